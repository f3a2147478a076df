#pragma once
// A child process on Linux, for the tests that run programs: fork and exec, with its folder,
// environment and output files, ended if it still runs when the object goes.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::test {

// A child process, ended (TERM, then KILL) if it still runs when this goes.
class Child {
 public:
  // Runs argv in `folder` with `env` added to the environment ("NAME=value"; "-NAME" removes
  // NAME); its standard output goes to `out` and its standard error to `err` (files; empty =
  // inherited, "-" = closed). `extraFd` stays open in the child under the same number.
  // `addressSpace`, when not 0, limits the child's address space (as ulimit -v does).
  Child(const std::vector<std::string>& argv, const std::filesystem::path& folder,
        const std::vector<std::string>& env, const std::filesystem::path& out = {},
        const std::filesystem::path& err = {}, int extraFd = -1, rlim_t addressSpace = 0);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Sends `signal` to the child while it runs.
  void Signal(int signal);
  // Waits up to `limit` for the child to end; its exit status, or nothing if it still runs
  // (-signal when a signal ended it).
  std::optional<int> Wait(std::chrono::milliseconds limit);
  // The most memory the child held, once it has ended.
  long PeakKilobytes() const { return peakKilobytes_; }

 private:
  void Reap();

  pid_t pid_ = -1;
  std::optional<int> status_;
  long peakKilobytes_ = 0;
};

// An Xvfb of the test's own, on a display number it picks itself, with `arguments` (its
// screen, and so on) besides; ended when this goes. Its display (":N") once it accepts
// clients, which is waited for up to 10 s; empty if it did not start.
class Xvfb {
 public:
  explicit Xvfb(const std::vector<std::string>& arguments);
  bool Ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

}  // namespace pelmora::test
