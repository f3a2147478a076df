// The window's font on Windows: "Times New Roman" bold where Windows has it, found through the
// registry's list of installed fonts, then in the fonts folder; else the Liberation Serif Bold
// shipped beside the program (Wine, for one, has no Times New Roman).
#include "platform/FontFile.h"

#include <windows.h>
#include <shlobj.h>

#include <SDL.h>

#include <string>

namespace pelmora {
namespace {

constexpr wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr wchar_t kFontValue[] = L"Times New Roman Bold (TrueType)";
constexpr wchar_t kFontFileName[] = L"timesbd.ttf";
constexpr char kShippedFontFileName[] = "LiberationSerif-Bold.ttf";

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// SDL opens files by UTF-8 names.
std::string Utf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), length, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(length - 1));
  return out;
}

std::wstring FontsFolder() {
  PWSTR folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) path = folder;
  CoTaskMemFree(folder);
  return path;
}

// The file the registry names for the font under `root`: a bare name is in the fonts folder,
// a per-user font has its full path. "" when the value is missing or its file is.
std::wstring RegisteredFontFile(HKEY root, const std::wstring& fontsFolder) {
  wchar_t value[MAX_PATH] = {};
  DWORD bytes = sizeof value;
  if (RegGetValueW(root, kFontsKey, kFontValue, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, value, &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::wstring file = value;
  if (file.find(L'\\') == std::wstring::npos && file.find(L'/') == std::wstring::npos) {
    if (fontsFolder.empty()) return {};
    file = fontsFolder + L"\\" + file;
  }
  return IsFile(file) ? file : std::wstring();
}

}  // namespace

bool FindWindowFontFile(std::string& file, std::string& error) {
  const std::wstring fontsFolder = FontsFolder();
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    if (const std::wstring found = RegisteredFontFile(root, fontsFolder); !found.empty()) {
      file = Utf8(found);
      return true;
    }
  }
  if (!fontsFolder.empty() && IsFile(fontsFolder + L"\\" + kFontFileName)) {
    file = Utf8(fontsFolder + L"\\" + kFontFileName);
    return true;
  }
  // The program's own folder, whatever the current folder is.
  if (char* base = SDL_GetBasePath()) {
    file = std::string(base) + kShippedFontFileName;
    SDL_free(base);
    if (SDL_RWops* font = SDL_RWFromFile(file.c_str(), "rb")) {
      SDL_RWclose(font);
      return true;
    }
  }
  error = std::string("no font: Windows has no \"Times New Roman\" bold and \"") + kShippedFontFileName +
          "\" is not beside the program";
  return false;
}

}  // namespace pelmora
