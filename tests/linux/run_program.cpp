// Running the program on Linux: a Child with its standard error in a scratch file, the memory
// from /proc while it runs and from the kernel's account once it has ended. The dummy drivers
// come from this process's own environment, which the program inherits.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "child_process.h"
#include "run_program.h"
#include "test_kit.h"

namespace pelmora::test {
namespace {

// The memory a running process holds now, kB; 0 once it has ended.
long ResidentKilobytes(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r");
  if (status == nullptr) return 0;
  long pages = 0, resident = 0;
  const bool read = std::fscanf(status, "%ld %ld", &pages, &resident) == 2;
  std::fclose(status);
  return read ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      std::chrono::milliseconds runningFor, std::chrono::milliseconds timeout, long mostKilobytes) {
  const ScratchFolder scratch;
  const std::filesystem::path errors = scratch.path() / "stderr.txt";
  Child child({program.string()}, folder, {}, "/dev/null", errors);
  ProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  bool asked = false;
  std::string killed;
  while (child.Running()) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!asked && elapsed >= runningFor) {
      child.Signal(SIGTERM);
      asked = true;
    }
    if (elapsed >= timeout) {
      killed = "(killed: it hung)\n";
    } else if (ResidentKilobytes(child.pid()) > mostKilobytes) {
      killed = "(killed: it held more than " + std::to_string(mostKilobytes) + " kB)\n";
    }
    if (!killed.empty()) {
      child.Signal(SIGKILL);
      child.Wait(std::chrono::seconds(10));
      break;
    }
    ::poll(nullptr, 0, 10);
  }
  const std::optional<int> status = child.Wait(std::chrono::milliseconds(0));
  run.stderrText = ReadFile(errors) + killed;
  run.finished = !asked;
  run.quitRequested = asked;
  run.peakKilobytes = child.PeakKilobytes();
  run.status = status && *status >= 0 ? *status : -1;
  return run;
}

}  // namespace pelmora::test
