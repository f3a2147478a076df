#pragma once
// Platform-internal: the system's side of reading a file whole (ReadFile.h). ReadFile.cpp
// keeps the rules (the size limit, the one byte more, the file that changed while read);
// each system only opens, looks at and reads the file. POSIX calls serve Linux and the
// browser (platform/posix/), Windows has its own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ReadFile.h"

namespace pelmora {

// One open file, closed however the reading ends.
class SystemFile {
 public:
  SystemFile() = default;
  ~SystemFile();
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  // Opens `path` for reading, without waiting on it (a FIFO with no writer). kRead once open;
  // kCannotOpen, or kRefused for what is plainly no file (a directory), with the reason.
  ReadOutcome Open(const std::string& path, std::string& error);
  // The size of the open file if it is a regular file on disk; false with the reason ("is a
  // directory", "is not a regular file but a FIFO", "cannot be read: ...") if it is not.
  bool RegularFileSize(std::uint64_t& size, std::string& error);
  // Reads at most `count` bytes into `into`: how many it read, 0 at the end of the file, or
  // -1 with the reason ("cannot be read: ...").
  long long Read(unsigned char* into, std::size_t count, std::string& error);

 private:
  std::intptr_t handle_ = -1;  // the system's own: a descriptor, or a handle
};

}  // namespace pelmora
