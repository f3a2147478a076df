# Tests of the frame composition, the whole game loop and the real window.
# Headless ones run on SDL's dummy video and audio drivers, which their main() sets.

# Every layer of a frame against a frame painted by hand from fixture sprites.
add_executable(compose_frame_test compose_frame_test.cpp)
target_link_libraries(compose_frame_test PRIVATE pelmora_display pelmora_headless_main)
pelmora_warnings(compose_frame_test)
gtest_discover_tests(compose_frame_test)

# Whole games through the real loop on the built pictures, with a hand-driven clock.
add_library(pelmora_game_driver STATIC game_driver.cpp)
target_link_libraries(pelmora_game_driver PUBLIC pelmora_display pelmora_test_kit GTest::gtest)
pelmora_warnings(pelmora_game_driver)

add_executable(whole_game_test whole_game_test.cpp)
target_link_libraries(whole_game_test PRIVATE pelmora_game_driver pelmora_headless_main)
add_dependencies(whole_game_test pelmora_data)
pelmora_warnings(whole_game_test)
gtest_discover_tests(whole_game_test)

# Counts heap allocations by replacing the C allocator, which the sanitizers replace too.
if(NOT PELMORA_SANITIZE)
  add_executable(no_allocation_test no_allocation_test.cpp)
  target_link_libraries(no_allocation_test PRIVATE pelmora_game_driver pelmora_heap_counter pelmora_headless_main)
  add_dependencies(no_allocation_test pelmora_data)
  pelmora_warnings(no_allocation_test)
  gtest_discover_tests(no_allocation_test)
endif()

# The built programs in real windows under Xvfb, driven with xdotool: Linux tools, so a Linux
# build only. It runs the Windows package under Wine too (scripts/windows.sh).
if(NOT WIN32)
  # Each test starts its own X server on a free display and reads the screen back from it.
  add_executable(real_window_test real_window_test.cpp linux/child_process.cpp)
  target_link_libraries(real_window_test PRIVATE pelmora_display pelmora_test_kit GTest::gtest_main)
  # The tests keep some of the frames they see in ${CMAKE_BINARY_DIR}/frames, for review and for
  # the README's pictures in docs/.
  target_compile_definitions(real_window_test PRIVATE PELMORA_TEST_BIN_DIR="${PELMORA_BIN_DIR}"
                                                      PELMORA_TEST_FRAMES_DIR="${CMAKE_BINARY_DIR}/frames")
  add_dependencies(real_window_test Pelmora Zazivuduzevi pelmora_data)
  pelmora_warnings(real_window_test)
  gtest_discover_tests(real_window_test PROPERTIES TIMEOUT 90 LABELS xvfb)

  # Which X errors the game survives, on an X server of the test's own.
  add_executable(x_errors_test linux/x_errors_test.cpp linux/child_process.cpp)
  target_link_libraries(x_errors_test PRIVATE pelmora_platform GTest::gtest_main)
  target_include_directories(x_errors_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  pelmora_warnings(x_errors_test)
  gtest_discover_tests(x_errors_test PROPERTIES TIMEOUT 60 LABELS xvfb)
endif()
