# Robustness: hours of random play through each program's loop, broken pictures and sounds,
# a lost screen, and the committed inputs that once broke the picture loader.
# All headless: their main() sets SDL's dummy video and audio drivers.
if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Hours of game time each program is played for. The sanitizer build plays fewer, to keep that
# stage short: the ten hours ran in the plain build already.
if(PELMORA_SANITIZE)
  set(PELMORA_SOAK_HOURS 3 CACHE STRING "Hours of game time the soak plays each program for")
else()
  set(PELMORA_SOAK_HOURS 10 CACHE STRING "Hours of game time the soak plays each program for")
endif()

# Not in the Windows build: the Linux build plays the same code for hours already.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(soak_test soak_test.cpp)
  target_link_libraries(soak_test PRIVATE pelmora_display pelmora_heap_counter pelmora_headless_main)
  add_dependencies(soak_test pelmora_data)
  pelmora_warnings(soak_test)
  gtest_discover_tests(soak_test
    PROPERTIES ENVIRONMENT PELMORA_SOAK_HOURS=${PELMORA_SOAK_HOURS} TIMEOUT 900 LABELS soak
    DISCOVERY_TIMEOUT 30)
endif()

# Broken and unusual pictures and sounds, in process and through the real program. What only
# one system has (FIFOs and links to devices on Linux, files held open without sharing on
# Windows) and how a program is run and watched are in one file per system.
add_executable(bad_files_test bad_files_test.cpp ${PELMORA_OS}/bad_files.cpp ${PELMORA_OS}/run_program.cpp)
if(NOT WIN32)
  target_sources(bad_files_test PRIVATE linux/child_process.cpp)
endif()
target_include_directories(bad_files_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bad_files_test PRIVATE pelmora_game_driver pelmora_headless_main)
if(WIN32)
  target_link_libraries(bad_files_test PRIVATE psapi)
endif()
target_compile_definitions(bad_files_test PRIVATE PELMORA_PROGRAM="$<TARGET_FILE:Pelmora>")
add_dependencies(bad_files_test Pelmora pelmora_data)
pelmora_warnings(bad_files_test)
gtest_discover_tests(bad_files_test PROPERTIES TIMEOUT 300)

# The renderer's device lost while the game runs.
add_executable(lost_screen_test lost_screen_test.cpp)
target_link_libraries(lost_screen_test PRIVATE pelmora_game_driver pelmora_headless_main)
add_dependencies(lost_screen_test pelmora_data)
pelmora_warnings(lost_screen_test)
gtest_discover_tests(lost_screen_test)

# The picture fuzzer's checks over its seeds and over every input that once broke the picture
# loading (tests/fuzz/regressions), in every build; the fuzzer itself is tests/fuzz.
add_executable(picture_fuzz_replay fuzz/replay.cpp fuzz/picture_fuzzer.cpp fuzz/picture_seeds.cpp)
target_link_libraries(picture_fuzz_replay PRIVATE pelmora_test_kit)
pelmora_warnings(picture_fuzz_replay)
add_test(NAME PictureLoading.KeepsItsPromisesOnTheSeedsAndEveryInputThatOnceBrokeIt
  COMMAND picture_fuzz_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions)
