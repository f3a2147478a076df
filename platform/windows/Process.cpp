// The process on Windows. The programs are GUI programs: started from Explorer they have no
// standard error, so the failure line goes into a message box the player sees. Started with
// a standard error (from a shell, by a test, under Wine), the line goes there and no box shows.
// Whatever the libraries print on standard error goes to NUL; the game keeps its own copy of
// the real standard error for its line.
#include "platform/Process.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace pelmora {
namespace {

HANDLE gameStderr = nullptr;  // the real standard error, once the C run time's is silenced
bool prepared = false;

bool IsUsable(HANDLE handle) {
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

void PrepareStandardStreams() {
  if (prepared) return;
  prepared = true;
  const HANDLE original = GetStdHandle(STD_ERROR_HANDLE);
  if (!IsUsable(original)) return;  // no standard error: the line will go into a box
  if (!DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &gameStderr, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    gameStderr = nullptr;
    return;  // then the libraries' lines may show; the game's line does too
  }
  std::fflush(stderr);
  if (std::freopen("NUL", "w", stderr) == nullptr) return;
  const HANDLE quiet = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
  if (quiet != INVALID_HANDLE_VALUE) SetStdHandle(STD_ERROR_HANDLE, quiet);
}

// Windows' own services are the system's: none is started for the game.
void PrepareEnvironment() {}

void ReportStartupFailure(std::string_view line) {
  const HANDLE out = gameStderr != nullptr ? gameStderr : GetStdHandle(STD_ERROR_HANDLE);
  if (IsUsable(out)) {
    std::string text(line);
    text += "\r\n";
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  MessageBoxW(nullptr, Wide(line).c_str(), ProgramName().c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace pelmora
