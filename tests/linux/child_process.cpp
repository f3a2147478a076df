/*
 * Runs programs for the tests: Child forks and, in the child alone, sets the folder, the
 * environment, the output files, an inherited descriptor and an address-space limit before exec;
 * the parent only records the pid. Running, Signal and Wait all reap through a non-blocking wait4
 * that records the exit status and peak memory once. Xvfb runs the server as a Child and reads its
 * display number from a pipe.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace pelmora::test {
namespace {

using namespace std::chrono_literals;

void Redirect(const std::filesystem::path& file, int fd) {
  const int opened = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // If the file cannot be opened, the descriptor stays as inherited.
  if (opened >= 0) ::dup2(opened, fd);
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::filesystem::path& folder,
             const std::vector<std::string>& env, const std::filesystem::path& out, const std::filesystem::path& err,
             int extraFd, rlim_t addressSpace) {
  // A failed fork leaves pid_ at -1; the parent returns and Running then reports false.
  pid_ = ::fork();
  if (pid_ != 0) return;
  // The distinct _exit codes tell a failed chdir (126), address-space limit (125) or exec (127)
  // apart in Wait's status.
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
  for (const std::string& e : env) {
    if (e.front() == '-') {
      ::unsetenv(e.c_str() + 1);
    } else {
      ::putenv(const_cast<char*>(e.c_str()));
    }
  }
  if (!out.empty()) Redirect(out, STDOUT_FILENO);
  if (err == "-") {
    ::close(STDERR_FILENO);
  } else if (!err.empty()) {
    Redirect(err, STDERR_FILENO);
  }
  // Clearing FD_CLOEXEC keeps this descriptor open across exec.
  if (extraFd >= 0) ::fcntl(extraFd, F_SETFD, 0);
  const rlimit space = {addressSpace, addressSpace};
  // Sets the soft and hard limits alike.
  if (addressSpace != 0 && ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(125);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

Child::~Child() {
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  if (!Wait(3s)) {
    ::kill(pid_, SIGKILL);
    Wait(3s);
  }
}

bool Child::Running() {
  Reap();
  return pid_ > 0 && !status_;
}

void Child::Signal(int signal) {
  if (Running()) ::kill(pid_, signal);
}

std::optional<int> Child::Wait(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (Running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
  return status_;
}

void Child::Reap() {
  if (pid_ <= 0 || status_) return;
  int raw = 0;
  rusage usage{};
  if (::wait4(pid_, &raw, WNOHANG, &usage) == pid_) {
    // A child ended by signal 9 gives -9; ru_maxrss is in kilobytes on Linux.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    peakKilobytes_ = usage.ru_maxrss;
  }
}

Xvfb::Xvfb(const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  // Xvfb writes its display number to the descriptor named here; the pipe's write end is passed as
  // extraFd so that it survives exec.
  std::vector<std::string> command = {"Xvfb", "-displayfd", std::to_string(fds[1])};
  command.insert(command.end(), arguments.begin(), arguments.end());
  server_ = std::make_unique<Child>(command, std::filesystem::path(), std::vector<std::string>{}, "/dev/null",
                                    "/dev/null", fds[1]);
  ::close(fds[1]);
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  pollfd ready = {fds[0], POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until && ::poll(&ready, 1, 200) >= 0) {
    char c = 0;
    // A poll timeout only loops again, until the 10 s run out.
    if ((ready.revents & (POLLIN | POLLHUP)) == 0) continue;
    // End of file, a read error or the newline all end the number.
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  // With no digits read, display_ stays empty and Ready reports false.
  if (!number.empty()) display_ = ":" + number;
}

}  // namespace pelmora::test
