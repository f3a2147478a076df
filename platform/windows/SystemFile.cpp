// A file on Windows: opened for reading only, looked at as a file on disk, read with ReadFile.
#include "platform/SystemFile.h"

#include <windows.h>

namespace pelmora {
namespace {

// Turns a Windows error code into the system's own message, trimmed of its trailing line breaks
// and full stops; if FormatMessageA gives no text (length 0), the result is "Windows error" and
// the code's number.
std::string WindowsError(DWORD code) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  std::string said(text, length);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
  return said.empty() ? "Windows error " + std::to_string(code) : said;
}

// handle_ is kept as an integer; this turns it back into the HANDLE it was made from.
HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// A failed Open leaves INVALID_HANDLE_VALUE in handle_, so nothing is closed then.
SystemFile::~SystemFile() {
  if (Handle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(Handle(handle_));
}

ReadOutcome SystemFile::Open(const std::string& path, std::string& error) {
  handle_ = reinterpret_cast<std::intptr_t>(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (Handle(handle_) != INVALID_HANDLE_VALUE) return ReadOutcome::kRead;
  // Read before GetFileAttributesA, which could replace it. Opening a directory fails, and its
  // attributes tell that case (refused) apart from a file that cannot be opened.
  const DWORD code = GetLastError();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "is a directory";
    return ReadOutcome::kRefused;
  }
  error = "cannot be opened: " + WindowsError(code);
  return ReadOutcome::kCannotOpen;
}

bool SystemFile::RegularFileSize(std::uint64_t& size, std::string& error) {
  // A pipe or a device (a console, a serial port) is no picture and no sound.
  if (GetFileType(Handle(handle_)) != FILE_TYPE_DISK) {
    error = "is not a regular file";
    return false;
  }
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(Handle(handle_), &bytes) || bytes.QuadPart < 0) {
    error = "cannot be read: " + WindowsError(GetLastError());
    return false;
  }
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return true;
}

// One ReadFile call: returns the bytes it gave, which may be fewer than count, 0 at the end of the
// file, or -1 with error set.
long long SystemFile::Read(unsigned char* into, std::size_t count, std::string& error) {
  DWORD n = 0;
  if (!::ReadFile(Handle(handle_), into, static_cast<DWORD>(count), &n, nullptr)) {
    error = "cannot be read: " + WindowsError(GetLastError());
    return -1;
  }
  return n;
}

}  // namespace pelmora
