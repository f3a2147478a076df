# The optimised frame path against a plain layer-by-layer composition, on the built pictures.
add_executable(frame_identity_test frame_identity_test.cpp headless_main.cpp)
target_link_libraries(frame_identity_test PRIVATE pelmora_display pelmora_display_test_support)
target_compile_definitions(frame_identity_test PRIVATE PELMORA_TEST_DATA_DIR="${PELMORA_DATA_DIR}")
add_dependencies(frame_identity_test pelmora_data)
pelmora_warnings(frame_identity_test)
gtest_discover_tests(frame_identity_test)
