# Writes the site folder and its .zip (cmake -P; the variables come from Packaging.cmake).
# The .wasm files and the data are stored gzip-compressed (NAME.gz), so that a host that
# compresses nothing sends little; the page unpacks them. For a copy opened from disk, where
# browsers refuse fetch, each is also in a script, from-disk/NAME.js, that hands its bytes to
# the page in base64. The page learns each file's sizes, stored and unpacked, from itself, so
# that its progress bar counts the bytes of the download whatever the server says, and a
# download that ended short is named as such.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}/licences" "${SITE}/from-disk")

set(files "")
# pack(<file> <name>): NAME.gz and from-disk/NAME.js in the site, and NAME's sizes in `files`.
function(pack file name)
  execute_process(COMMAND "${GZIP}" -9 -n -c "${file}" OUTPUT_FILE "${SITE}/${name}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
  execute_process(COMMAND "${BASE64}" -w 0 "${SITE}/${name}.gz" OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot write ${name} in base64")
  endif()
  file(WRITE "${SITE}/from-disk/${name}.js" "pelmoraFile(\"${name}\", \"${text}\");\n")
  file(SIZE "${SITE}/${name}.gz" stored)
  file(SIZE "${file}" size)
  if(files)
    string(APPEND files ", ")
  endif()
  set(files "${files}\"${name}\": [${stored}, ${size}]" PARENT_SCOPE)
endfunction()

foreach(name IN ITEMS Pelmora Zazivuduzevi)
  file(COPY "${PROGRAM_DIR}/${name}.js" DESTINATION "${SITE}")
  pack("${PROGRAM_DIR}/${name}.wasm" "${name}.wasm")
endforeach()
get_filename_component(data_name "${DATA}" NAME)
pack("${DATA}" "${data_name}")
set(PELMORA_FILES "{${files}}")
set(PELMORA_VERSION "${VERSION}")
configure_file("${PAGE}" "${SITE}/index.html" @ONLY)
# The README names the libraries whose licences the site carries.
set(names "")
foreach(licence IN LISTS LICENCES)
  get_filename_component(name "${licence}" NAME_WE)
  list(APPEND names "${name}")
endforeach()
list(SORT names)
list(JOIN names ", " PELMORA_LIBRARY_NAMES)
configure_file("${README}" "${SITE}/README.txt" @ONLY)
file(COPY ${LICENCES} DESTINATION "${SITE}/licences")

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
