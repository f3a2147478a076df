# The optimised frame path against a plain layer-by-layer composition, on the built pictures.
add_executable(frame_identity_test frame_identity_test.cpp)
target_link_libraries(frame_identity_test PRIVATE pelmora_display pelmora_headless_main)
add_dependencies(frame_identity_test pelmora_data)
pelmora_warnings(frame_identity_test)
gtest_discover_tests(frame_identity_test)
