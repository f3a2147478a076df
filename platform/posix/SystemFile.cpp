// A file on a POSIX system (Linux, and the browser's in-memory file system): opened without
// blocking, looked at with fstat, read with read.
#include "platform/SystemFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelmora {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is not a regular file but a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is not a regular file but a device";
  if (S_ISSOCK(mode)) return "is not a regular file but a socket";
  return "is not a regular file";
}

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

SystemFile::~SystemFile() {
  if (handle_ >= 0) ::close(Descriptor(handle_));
}

ReadOutcome SystemFile::Open(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; RegularFileSize then refuses it.
  handle_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (handle_ < 0) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return ReadOutcome::kCannotOpen;
  }
  return ReadOutcome::kRead;
}

bool SystemFile::RegularFileSize(std::uint64_t& size, std::string& error) {
  struct stat status {};
  if (::fstat(Descriptor(handle_), &status) != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = KindOf(status.st_mode);
    return false;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

long long SystemFile::Read(unsigned char* into, std::size_t count, std::string& error) {
  for (;;) {
    const ssize_t n = ::read(Descriptor(handle_), into, count);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return -1;
    }
  }
}

}  // namespace pelmora
