# The twenty data files and the texts' pixels of a cross build, copied from the native build.
set(PELMORA_NATIVE_BUILD "" CACHE PATH "A native build of this tree whose data/ the cross build copies")
set(native_text_pixels "${PELMORA_NATIVE_BUILD}/assets/TextPixels.cpp")
if(NOT EXISTS "${PELMORA_NATIVE_BUILD}/data/Pelmora.wav" OR NOT EXISTS "${native_text_pixels}")
  message(FATAL_ERROR "PELMORA_NATIVE_BUILD must name a native build with its data and texts built "
                      "(cmake --build <it> --target pelmora_data pelmora_text_pixels); "
                      "it is \"${PELMORA_NATIVE_BUILD}\"")
endif()
foreach(name IN LISTS PELMORA_DATA_NAMES)
  add_custom_command(
    OUTPUT "${PELMORA_DATA_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PELMORA_NATIVE_BUILD}/data/${name}" "${PELMORA_DATA_DIR}/${name}"
    DEPENDS "${PELMORA_NATIVE_BUILD}/data/${name}"
    VERBATIM)
endforeach()
add_custom_target(pelmora_data ALL DEPENDS ${PELMORA_DATA_FILES})
add_custom_command(
  OUTPUT ${PELMORA_TEXT_PIXELS}
  COMMAND ${CMAKE_COMMAND} -E copy "${native_text_pixels}" ${PELMORA_TEXT_PIXELS}
  DEPENDS "${native_text_pixels}"
  VERBATIM)
add_custom_target(pelmora_text_pixels DEPENDS ${PELMORA_TEXT_PIXELS})
