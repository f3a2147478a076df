// Hostile files only Linux has: a FIFO with no writer, on which opening for reading would wait
// for ever, and links to endless devices.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "bad_files.h"
#include "platform/ShotSound.h"

namespace pelmora::test {
namespace {

namespace fs = std::filesystem;

void PutFifo(const DataCopy& data, std::string_view file) {
  data.Remove(file);
  ASSERT_EQ(::mkfifo((data / file).c_str(), 0644), 0);
}
void PutLinkTo(const DataCopy& data, std::string_view file, const char* target) {
  data.Remove(file);
  fs::create_symlink(target, data / file);
}

constexpr std::string_view kSound = kShotSoundFile;

const PictureCase kPictureCases[] = {
    {"Fifo", Outcome::kFails, [](const DataCopy& d, std::string_view f, const Original&) { PutFifo(d, f); },
     nullptr},
    {"LinkToAnEndlessDevice", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original&) { PutLinkTo(d, f, "/dev/zero"); }, nullptr},
};

const HostileSound kHostileSounds[] = {
    {"Fifo", [](const DataCopy& d) { PutFifo(d, kSound); }, "not a regular file"},
    {"LinkToZeros", [](const DataCopy& d) { PutLinkTo(d, kSound, "/dev/zero"); }, "not a regular file"},
    {"LinkToRandomBytes", [](const DataCopy& d) { PutLinkTo(d, kSound, "/dev/urandom"); }, "not a regular file"},
};

}  // namespace

std::span<const PictureCase> SystemPictureCases() { return kPictureCases; }
std::span<const HostileSound> SystemHostileSounds() { return kHostileSounds; }

}  // namespace pelmora::test
