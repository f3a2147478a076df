// Running the program on Linux: fork and exec, standard error through a pipe, the memory from
// /proc while it runs and from the kernel's account once it has ended. The dummy drivers come
// from this process's own environment, which the program inherits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "run_program.h"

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

void Drain(int fd, std::string& text) {
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      std::chrono::milliseconds runningFor, std::chrono::milliseconds timeout, long mostKilobytes) {
  int errPipe[2];
  if (::pipe(errPipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errPipe[1], STDERR_FILENO);
    ::close(errPipe[0]);
    ::close(errPipe[1]);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(errPipe[1]);
  ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  ProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  bool asked = false;
  int status = 0;
  rusage usage{};
  for (;;) {
    Drain(errPipe[0], run.stderrText);
    if (::wait4(pid, &status, WNOHANG, &usage) == pid) break;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!asked && elapsed >= runningFor) {
      ::kill(pid, SIGTERM);
      asked = true;
    }
    if (elapsed >= timeout) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      run.stderrText += "(killed: it hung)\n";
      break;
    }
    if (ResidentKilobytes(pid) > mostKilobytes) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      run.stderrText += "(killed: it held more than " + std::to_string(mostKilobytes) + " kB)\n";
      break;
    }
    ::poll(nullptr, 0, 10);
  }
  Drain(errPipe[0], run.stderrText);
  ::close(errPipe[0]);
  run.finished = !asked;
  run.quitRequested = asked;
  run.peakKilobytes = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace pelmora::test
