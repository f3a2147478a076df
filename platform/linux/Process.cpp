// The process on Linux. The game has no log: its standard error carries only its own start-up
// failure line. The libraries it uses (ALSA, the sound decoders, SDL itself) print
// lines of their own to fd 2, so fd 2 is pointed at /dev/null and the game keeps a private
// copy of the real standard error for its line.
#include "platform/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

// The sanitizers' runtime, when the program is built with one, writes its reports to the fd
// given here; without a sanitizer the symbol is absent and nothing is called.
extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void* fd);

namespace pelmora {
namespace {

int gameStderr = -1;  // the real standard error, once fd 2 is silenced

}  // namespace

void PrepareStandardStreams() {
  // A closed 0, 1 or 2 would be taken by the next file or socket opened (the X connection, the
  // sound file), and a library writing to "stderr" would write into it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  if (gameStderr >= 0) return;
  std::fflush(stderr);
  gameStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (gameStderr < 0) return;  // then the libraries' lines may show; the game's line does too
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet < 0) return;
  ::dup2(quiet, STDERR_FILENO);  // dup2 clears close-on-exec on fd 2
  ::close(quiet);
  // A sanitizer's report is not chatter: it goes where the player, or the test, reads.
  if (__sanitizer_set_report_fd != nullptr) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(gameStderr)));
  }
}

// SDL talks to the session's message bus (for the screen saver and input methods). With no
// bus address in the environment and no bus in the session's runtime folder, the message bus
// library would launch a bus of its own for the X display: a daemon that outlives the game,
// and its address written in the player's home. So it is told of a bus that cannot answer.
void PrepareEnvironment() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    struct stat status {};
    if (::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
}

void ReportStartupFailure(std::string_view line) {
  std::fflush(stderr);
  const int fd = gameStderr >= 0 ? gameStderr : STDERR_FILENO;
  std::string text(line);
  text += '\n';
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace pelmora
