#pragma once
// Reading one of the game's files whole, safely: only a regular file is read, without ever
// blocking on it, and only up to a limit. A FIFO, a device (/dev/zero, a terminal), a
// directory or a file larger than the limit is refused with a reason, and nothing of it is
// kept. The same rules on every system (ReadFile.cpp), over the system's own file calls
// (SystemFile.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

enum class ReadOutcome {
  kRead,        // `bytes` holds the whole file
  kCannotOpen,  // there is no such file, or it may not be opened
  kRefused,     // it is not a regular file, is too large, or reading it failed
};

// Reads the file `name` (a bare name: from the current folder) whole into `bytes`. Unless the
// file is read, `bytes` is left empty and `error` says why in words that follow the file's
// name ("is not a regular file but a FIFO", "is larger than the ... bytes it may have",
// "cannot be opened: No such file or directory").
ReadOutcome ReadWholeFile(std::string_view name, std::size_t limit, std::vector<unsigned char>& bytes,
                          std::string& error);

}  // namespace pelmora
