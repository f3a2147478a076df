# The twenty data files of a cross build, copied from the native build's data folder.
set(PELMORA_NATIVE_BUILD "" CACHE PATH "A native build of this tree whose data/ the cross build copies")
if(NOT EXISTS "${PELMORA_NATIVE_BUILD}/data/Pelmora.wav")
  message(FATAL_ERROR "PELMORA_NATIVE_BUILD must name a native build with its data built "
                      "(cmake --build <it> --target pelmora_data); it is \"${PELMORA_NATIVE_BUILD}\"")
endif()
foreach(name IN LISTS PELMORA_DATA_NAMES)
  add_custom_command(
    OUTPUT "${PELMORA_DATA_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PELMORA_NATIVE_BUILD}/data/${name}" "${PELMORA_DATA_DIR}/${name}"
    DEPENDS "${PELMORA_NATIVE_BUILD}/data/${name}"
    VERBATIM)
endforeach()
add_custom_target(pelmora_data ALL DEPENDS ${PELMORA_DATA_FILES})
