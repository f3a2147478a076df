// The entry of the headless tests: SDL's dummy video and audio drivers, whatever the
// environment holds, so that no test opens a real window or sound device.
#include <gtest/gtest.h>

#include "test_kit.h"

int main(int argc, char** argv) {
  pelmora::test::UseDummyDrivers();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
