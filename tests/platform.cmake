# The platform: random source, timers and the window's presence rules without SDL; the display
# layer, the game window and the sound headless, on SDL's dummy video and audio drivers, which
# their main() sets.

add_executable(platform_core_test platform_core_test.cpp window_presence_test.cpp)
target_link_libraries(platform_core_test PRIVATE pelmora_platform GTest::gtest_main)
pelmora_warnings(platform_core_test)
gtest_discover_tests(platform_core_test)

set(PELMORA_HEADLESS_TESTS platform_display_test platform_window_test platform_alloc_test)
add_executable(platform_display_test platform_display_test.cpp platform_fixtures.cpp)
add_executable(platform_window_test platform_window_test.cpp platform_fixtures.cpp)
# Counts every allocation over steady-state frames; its own binary, since it replaces the
# process's allocator.
add_executable(platform_alloc_test platform_alloc_test.cpp platform_fixtures.cpp)
foreach(test IN LISTS PELMORA_HEADLESS_TESTS)
  target_link_libraries(${test} PRIVATE pelmora_display pelmora_headless_main)
  pelmora_warnings(${test})
  gtest_discover_tests(${test})
endforeach()
target_link_libraries(platform_alloc_test PRIVATE pelmora_heap_counter)
