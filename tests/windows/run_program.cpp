// Running the program on Windows: CreateProcess in the folder, standard error through a pipe,
// the memory from the process's counters. A windowless program (SDL's dummy video driver)
// gets no close request on Windows: one still running after `runningFor` is ended by force.
// The dummy drivers come from this process's own environment, which the program inherits.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <string>

#include "run_program.h"

namespace pelmora::test {
namespace {

// The most memory the process has held so far, kB, by its own peak where the system keeps one.
long PeakKilobytes(HANDLE process, long sofar) {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return sofar;
  const std::size_t most = std::max(counters.PeakWorkingSetSize, counters.WorkingSetSize);
  return std::max(sofar, static_cast<long>(most / 1024));
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      std::chrono::milliseconds runningFor, std::chrono::milliseconds timeout, long mostKilobytes) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE errRead = nullptr, errWrite = nullptr;
  if (!CreatePipe(&errRead, &errWrite, &inheritable, 0)) return {};
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = nul;
  startup.hStdError = errWrite;
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.wstring().c_str(), &startup, &process);
  CloseHandle(errWrite);
  CloseHandle(nul);
  if (!started) {
    CloseHandle(errRead);
    return {};
  }
  CloseHandle(process.hThread);

  ProgramRun run;
  const auto drain = [&] {
    DWORD available = 0;
    while (PeekNamedPipe(errRead, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      char buffer[4096];
      DWORD got = 0;
      if (!ReadFile(errRead, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0) break;
      run.stderrText.append(buffer, got);
    }
  };
  const auto start = std::chrono::steady_clock::now();
  bool forced = false;
  for (;;) {
    drain();
    run.peakKilobytes = PeakKilobytes(process.hProcess, run.peakKilobytes);
    if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const bool hung = elapsed >= timeout;
    const bool tooLarge = run.peakKilobytes > mostKilobytes;
    if (elapsed >= runningFor || hung || tooLarge) {
      if (hung) run.stderrText += "(killed: it hung)\n";
      if (tooLarge) run.stderrText += "(killed: it held more than " + std::to_string(mostKilobytes) + " kB)\n";
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      forced = true;
      break;
    }
  }
  drain();
  run.peakKilobytes = PeakKilobytes(process.hProcess, run.peakKilobytes);
  DWORD exitCode = 0;
  run.finished = !forced;
  run.status = !forced && GetExitCodeProcess(process.hProcess, &exitCode) ? static_cast<int>(exitCode) : -1;
  CloseHandle(process.hProcess);
  CloseHandle(errRead);
  return run;
}

}  // namespace pelmora::test
