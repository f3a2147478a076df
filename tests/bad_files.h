#pragma once
// What the bad-files test shares with its system's own hostile files (bad_files_<system>.cpp):
// the data copy a case changes, and the shape of a case. Files only one system has (a FIFO, a
// link to a device, a file another program holds open) are made in that system's file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bmp_files.h"
#include "test_kit.h"

namespace pelmora::test {

// A copy of the data folder made of links to the built files (copies where links cannot be
// made, as under Wine), one of which the test replaces.
class DataCopy {
 public:
  DataCopy();
  std::filesystem::path operator/(std::string_view file) const { return folder_.path() / file; }
  const std::filesystem::path& path() const { return folder_.path(); }
  // Removes the file of that name, leaving nothing in its place.
  void Remove(std::string_view file) const { std::filesystem::remove(*this / file); }
  void Replace(std::string_view file, const std::string& bytes) const {
    Remove(file);
    WriteFile(*this / file, bytes);
  }
  // Keeps `thing` (an open file, say) for as long as the copy lives; let go before the folder goes.
  void Hold(std::shared_ptr<void> thing) const { held_.push_back(std::move(thing)); }

 private:
  ScratchFolder folder_;
  mutable std::vector<std::shared_ptr<void>> held_;
};

// A file of `bytes` starting with `head`, the rest a hole that reads as zeros.
void PutSparse(const DataCopy& data, std::string_view file, const std::string& head, std::uintmax_t bytes);

enum class Outcome { kLoads, kFails, kLoadsOrFails };

// What a case puts in place of a picture, and what that picture then looks like.
struct Original {
  std::string bytes;
  Image image;
};

struct PictureCase {
  const char* name;
  Outcome outcome;
  // Puts the replacement for `file` into `data`.
  void (*make)(const DataCopy& data, std::string_view file, const Original& original);
  // The picture the replacement holds, for the cases that may load.
  Image (*expected)(const Original& original);
};

// Sounds the game must not wait on, nor hold much memory for: each means silence, and says why.
struct HostileSound {
  const char* name;
  void (*make)(const DataCopy& data);
  const char* reason;  // part of the silence reason
};

// This system's own files in place of a picture, all of which must end the start-up, and in
// place of the sound.
std::span<const PictureCase> SystemPictureCases();
std::span<const HostileSound> SystemHostileSounds();

}  // namespace pelmora::test
