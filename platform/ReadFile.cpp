// Reading a file whole, the same on every system over the system's own file calls
// (SystemFile.h): a regular file only, no larger than the limit, and read to its end with room
// for one byte more, so that a file that grew while it was read is seen and refused.
#include "platform/ReadFile.h"

#include "platform/SystemFile.h"

namespace pelmora {

ReadOutcome ReadWholeFile(std::string_view name, std::size_t limit, std::vector<unsigned char>& bytes,
                          std::string& error) {
  bytes.clear();
  SystemFile file;
  const ReadOutcome opened = file.Open(std::string(name), error);
  if (opened != ReadOutcome::kRead) return opened;
  std::uint64_t size = 0;
  if (!file.RegularFileSize(size, error)) return ReadOutcome::kRefused;
  if (size > limit) {
    error = "is larger than the " + std::to_string(limit) + " bytes it may have (" + std::to_string(size) + ")";
    return ReadOutcome::kRefused;
  }
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const long long n = file.Read(bytes.data() + got, bytes.size() - got, error);
    if (n < 0) {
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
