// Hostile files only Windows has: a file another program holds open without sharing it, which
// cannot be opened at all.
#include <windows.h>

#include <gtest/gtest.h>

#include "bad_files.h"
#include "platform/ShotSound.h"

namespace pelmora::test {
namespace {

// Leaves the file as it was, but held open by this process with no sharing for as long as
// the data copy lives: every other opening of it fails, in this process and in the program.
void HoldWithoutSharing(const DataCopy& data, std::string_view file) {
  const HANDLE handle = CreateFileW((data / file).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "cannot hold " << file << " open";
  data.Hold(std::shared_ptr<void>(handle, [](HANDLE h) { CloseHandle(h); }));
}

constexpr std::string_view kSound = kShotSoundFile;

const PictureCase kPictureCases[] = {
    {"HeldOpenWithoutSharing", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       d.Replace(f, o.bytes);
       HoldWithoutSharing(d, f);
     },
     nullptr},
};

const HostileSound kHostileSounds[] = {
    {"HeldOpenWithoutSharing",
     [](const DataCopy& d) {
       d.Replace(kSound, ReadFile(d / kSound));  // its own file, not the built one a link leads to
       HoldWithoutSharing(d, kSound);
     },
     "cannot be opened"},
};

}  // namespace

std::span<const PictureCase> SystemPictureCases() { return kPictureCases; }
std::span<const HostileSound> SystemHostileSounds() { return kHostileSounds; }

}  // namespace pelmora::test
