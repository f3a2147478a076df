// The window's font file on Linux: fontconfig's best bold serif, or a reason when it offers none.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform_fixtures.h"

namespace pelmora::test {
namespace {

TEST(WindowLoad, WithoutAnyFontLoadingFailsWithAReason) {
  TempFolder folder;
  {
    // The configuration names only a cache folder and no font directories, so fontconfig has no
    // font to offer.
    const std::string conf = (folder.path() / "no-fonts.conf").string();
    const std::string text = "<?xml version=\"1.0\"?><fontconfig><cachedir>" + folder.path().string() +
                             "</cachedir></fontconfig>";
    WriteFile("no-fonts.conf", text);
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  }
  // FcInitReinitialize makes fontconfig reread its configuration, which picks up the new
  // FONTCONFIG_FILE.
  ASSERT_TRUE(FcInitReinitialize());
  ManualClock clock;
  RecordingEvents events;
  {
    GameWindow window(clock, events);
    EXPECT_EQ(window.hWnd(), nullptr);
    EXPECT_NE(window.LoadError().find("no font"), std::string::npos) << window.LoadError();
    EXPECT_NE(window.LoadError().find("Times New Roman"), std::string::npos) << window.LoadError();
  }
  // The window that failed to load delivered no event.
  EXPECT_TRUE(events.log.empty());
  // Restores the system configuration for the tests that follow.
  unsetenv("FONTCONFIG_FILE");
  FcInitReinitialize();
}

}  // namespace
}  // namespace pelmora::test
