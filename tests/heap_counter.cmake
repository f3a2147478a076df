# Counts the heap allocations of a whole test or benchmark program (heap_counter.h). An object
# library, so that its allocator replacements always land in the program that links it.
add_library(pelmora_heap_counter OBJECT ${CMAKE_CURRENT_LIST_DIR}/heap_counter.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/${PELMORA_OS}/heap_counter.cpp)
if(WIN32)
  target_link_libraries(pelmora_heap_counter PUBLIC SDL2::SDL2-static psapi)
endif()
target_include_directories(pelmora_heap_counter PUBLIC ${CMAKE_CURRENT_LIST_DIR})
pelmora_warnings(pelmora_heap_counter)
