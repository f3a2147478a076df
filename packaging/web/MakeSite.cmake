# Writes the site folder and its .zip (cmake -P; the variables come from Packaging.cmake).
# The page learns each file's size from itself, so that its progress bar counts the bytes of
# the download whatever the server says (a server that compresses gives no usable length).
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}/licences")
set(sizes "")
foreach(name IN ITEMS Pelmora Zazivuduzevi)
  file(COPY "${PROGRAM_DIR}/${name}.js" "${PROGRAM_DIR}/${name}.wasm" DESTINATION "${SITE}")
  file(SIZE "${PROGRAM_DIR}/${name}.wasm" size)
  string(APPEND sizes "\"${name}.wasm\": ${size}, ")
endforeach()
file(COPY "${DATA}" DESTINATION "${SITE}")
get_filename_component(data_name "${DATA}" NAME)
file(SIZE "${DATA}" size)
string(APPEND sizes "\"${data_name}\": ${size}")
set(PELMORA_FILE_SIZES "{${sizes}}")
set(PELMORA_VERSION "${VERSION}")
configure_file("${PAGE}" "${SITE}/index.html" @ONLY)
file(COPY ${LICENCES} DESTINATION "${SITE}/licences")
file(COPY_FILE "${FONT_LICENCE}" "${SITE}/licences/LiberationSerif.txt")

# The .zip holds one folder named after the version.
get_filename_component(build "${ZIP}" DIRECTORY)
set(stage "${build}/zip-stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${SITE}/" DESTINATION "${stage}/${NAME}")
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${NAME}"
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${stage}")
if(failed)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
