// Reading a file whole on Linux: opened without blocking, checked with fstat, read to a limit.
#include "platform/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelmora {
namespace {

// Closes the descriptor however the reading ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is not a regular file but a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is not a regular file but a device";
  if (S_ISSOCK(mode)) return "is not a regular file but a socket";
  return "is not a regular file";
}

}  // namespace

ReadOutcome ReadWholeFile(std::string_view name, std::size_t limit, std::vector<unsigned char>& bytes,
                          std::string& error) {
  bytes.clear();
  const std::string path(name);
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the check below then refuses it.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return ReadOutcome::kCannotOpen;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return ReadOutcome::kRefused;
  }
  if (!S_ISREG(status.st_mode)) {
    error = KindOf(status.st_mode);
    return ReadOutcome::kRefused;
  }
  const auto size = static_cast<unsigned long long>(status.st_size);
  if (size > limit) {
    error = "is larger than the " + std::to_string(limit) + " bytes it may have (" + std::to_string(size) + ")";
    return ReadOutcome::kRefused;
  }
  // One byte more than the size, to see a file that grows while it is read.
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      bytes.clear();
      return ReadOutcome::kRefused;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > size) {
    error = "changed while it was read";
    bytes.clear();
    return ReadOutcome::kRefused;
  }
  bytes.resize(got);
  return ReadOutcome::kRead;
}

}  // namespace pelmora
