# The built data folder: the twenty files and what the frame layers need of each of them.
if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
pkg_check_modules(PELMORA_ASSETS_SDL REQUIRED IMPORTED_TARGET sdl2)

add_executable(assets_test assets_test.cpp)
target_link_libraries(assets_test PRIVATE pelmora_test_kit PkgConfig::PELMORA_ASSETS_SDL GTest::gtest_main)
target_compile_definitions(assets_test PRIVATE
  PELMORA_ASSET_SOURCES="${PROJECT_SOURCE_DIR}/assets"
  PELMORA_MAKE_ASSETS="$<TARGET_FILE:make_assets>")
add_dependencies(assets_test pelmora_data)
pelmora_warnings(assets_test)
gtest_discover_tests(assets_test)
