// Reading a file whole on Windows: opened for reading only, checked to be a file on disk, read
// to a limit.
#include "platform/ReadFile.h"

#include <windows.h>

namespace pelmora {
namespace {

std::string WindowsError(DWORD code) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  std::string said(text, length);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
  return said.empty() ? "Windows error " + std::to_string(code) : said;
}

// Closes the handle however the reading ends.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

ReadOutcome ReadWholeFile(std::string_view name, std::size_t limit, std::vector<unsigned char>& bytes,
                          std::string& error) {
  bytes.clear();
  const std::string path(name);
  const Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      error = "is a directory";
      return ReadOutcome::kRefused;
    }
    error = "cannot be opened: " + WindowsError(code);
    return ReadOutcome::kCannotOpen;
  }
  // A pipe or a device (a console, a serial port) is no picture and no sound.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    error = "is not a regular file";
    return ReadOutcome::kRefused;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    error = "cannot be read: " + WindowsError(GetLastError());
    return ReadOutcome::kRefused;
  }
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > limit) {
    error = "is larger than the " + std::to_string(limit) + " bytes it may have (" + std::to_string(size.QuadPart) + ")";
    return ReadOutcome::kRefused;
  }
  // One byte more than the size, to see a file that grows while it is read.
  bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr)) {
      error = "cannot be read: " + WindowsError(GetLastError());
      bytes.clear();
      return ReadOutcome::kRefused;
    }
    if (n == 0) break;
    got += n;
  }
  if (got > static_cast<std::size_t>(size.QuadPart)) {
    error = "changed while it was read";
    bytes.clear();
    return ReadOutcome::kRefused;
  }
  bytes.resize(got);
  return ReadOutcome::kRead;
}

}  // namespace pelmora
