#pragma once
// Runs a program of the game as its own process, on SDL's dummy drivers (the tests' main()
// sets them, and the program inherits them), catching what it writes on standard error and
// watching the memory it holds. Each system has its own way (<system>/run_program.cpp).

#include <chrono>
#include <filesystem>
#include <string>

namespace pelmora::test {

struct ProgramRun {
  bool finished = false;       // by itself, before `runningFor` was up
  bool quitRequested = false;  // asked to quit as the desktop asks, rather than ended by force
  int status = -1;             // exit status, or -1 when ended by force or by a signal
  std::string stderrText;
  long peakKilobytes = 0;  // the most memory it held
};

// Runs `program` in `folder`. A program still running after `runningFor` is asked to quit as
// the desktop asks where the system can ask a windowless program (Linux: SIGTERM, which SDL
// turns into a quit request), else ended by force; one that has not ended by `timeout` is
// killed and reported as hanging, and one whose memory passes `mostKilobytes` is killed
// before it takes the machine's.
ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      std::chrono::milliseconds runningFor, std::chrono::milliseconds timeout, long mostKilobytes);

}  // namespace pelmora::test
