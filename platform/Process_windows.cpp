// The process on Windows. The programs are GUI programs: started from Explorer they have no
// standard error, so the failure line goes into a message box the player sees. Started with
// a standard error (from a shell, by a test, under Wine), the line goes there and no box shows.
#include "platform/Process.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace pelmora {
namespace {

bool HasStandardError() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

// The program's name, from its file: the box's title.
std::wstring ProgramName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  if (const std::size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) name.erase(0, slash + 1);
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.erase(dot);
  return name;
}

}  // namespace

void PrepareStandardStreams() {}

void ReportStartupFailure(std::string_view line) {
  if (HasStandardError()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    return;
  }
  MessageBoxW(nullptr, Wide(line).c_str(), ProgramName().c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace pelmora
