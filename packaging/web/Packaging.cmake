# The browser's site: a folder that any static host serves as it is (relative addresses only,
# no server code, no threads, so no special headers), and a .zip of it.
#
#   site/  (in the .zip: pelmora-<version>-web/)
#     index.html                          the page: offers both programs, loads one and plays it
#     README.txt                          for players: what it is, how to play and open it, licences
#     Pelmora.js, Pelmora.wasm.gz         the game (its .wasm gzip-compressed; the page unpacks it)
#     Zazivuduzevi.js, Zazivuduzevi.wasm.gz  the training program
#     pelmora.data.gz                     the twenty data files, shared by both
#     from-disk/                          the same .gz files in scripts, for a copy opened from disk
#     licences/                           the licences of the libraries and runtime compiled in
#
# Target pelmora_site (built by default) writes site/ and pelmora-<version>-web.zip in the
# build folder. Included from the top CMakeLists.txt after every target exists.

set(PELMORA_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PELMORA_PAGE_DIR ${PROJECT_SOURCE_DIR}/platform/web)
set(PELMORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The data package: the programs' file system, read by bare name from its root as on the
# desktop. Both programs load it with the loader that emscripten's file packager writes,
# linked into each.
set(PELMORA_DATA_PACKAGE ${CMAKE_BINARY_DIR}/pelmora.data)
set(PELMORA_DATA_LOADER ${CMAKE_BINARY_DIR}/pelmora-data.js)
set(packed ${CMAKE_BINARY_DIR}/packed)
# Straight from the native build that made them, as a rule here cannot wait on the copies.
set(native_data "")
foreach(file IN LISTS PELMORA_DATA_FILES)
  get_filename_component(name "${file}" NAME)
  list(APPEND native_data "${PELMORA_NATIVE_BUILD}/data/${name}")
endforeach()
add_custom_command(
  OUTPUT ${PELMORA_DATA_PACKAGE} ${PELMORA_DATA_LOADER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${packed}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}
  COMMAND ${CMAKE_COMMAND} -E copy ${native_data} ${packed}
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${PELMORA_DATA_PACKAGE} --preload ${packed}@/
          --js-output=${PELMORA_DATA_LOADER} --no-node
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${native_data}
  COMMENT "Packing the data files into pelmora.data"
  VERBATIM)
add_custom_target(pelmora_data_package DEPENDS ${PELMORA_DATA_PACKAGE} ${PELMORA_DATA_LOADER})

# A program for the page, on one thread, reading the data package. The JavaScript helpers that
# the self-built SDL calls are named (library_helpers.txt, one a line: names that start with
# "$", which no build line keeps whole), as no port brings them in. Memory grows with what is
# loaded.
function(pelmora_page_program target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PELMORA_WEB_DIR}/library_helpers.txt
    "SHELL:--pre-js ${PELMORA_DATA_LOADER}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PELMORA_DATA_LOADER} ${PELMORA_WEB_DIR}/library_helpers.txt)
  add_dependencies(${target} pelmora_data_package)
endfunction()
# Each program is a module the page makes (createPelmora, createZazivuduzevi), and may make
# again for another game.
foreach(program Pelmora Zazivuduzevi)
  pelmora_page_program(${program})
  target_link_options(${program} PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=create${program})
endforeach()
if(TARGET page_compose_bench)
  pelmora_page_program(page_compose_bench)
endif()

# The site and its .zip.
file(GLOB PELMORA_LIBRARY_LICENCES "${PELMORA_DEPENDENCIES}/licences/*.txt")
if(NOT PELMORA_LIBRARY_LICENCES)
  message(FATAL_ERROR "no licence texts in ${PELMORA_DEPENDENCIES}/licences (PELMORA_DEPENDENCIES)")
endif()
# Besides SDL, emscripten compiles its own runtime and C library (musl, which has its own
# notice) into the programs: their licences as Debian's emscripten states them.
set(PELMORA_RUNTIME_LICENCES "emscripten=/usr/share/doc/emscripten/copyright"
    "musl=${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/COPYRIGHT")
foreach(entry IN LISTS PELMORA_RUNTIME_LICENCES)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 text)
  if(NOT EXISTS "${text}")
    message(FATAL_ERROR "no licence text for ${name} at ${text}")
  endif()
  configure_file("${text}" "${CMAKE_BINARY_DIR}/licences/${name}.txt" COPYONLY)
  list(APPEND PELMORA_LIBRARY_LICENCES "${CMAKE_BINARY_DIR}/licences/${name}.txt")
endforeach()
set(PELMORA_SITE_NAME pelmora-${PROJECT_VERSION}-web)
# gzip and base64 (coreutils) store the site's large files compressed, and in scripts.
find_program(PELMORA_GZIP gzip REQUIRED)
find_program(PELMORA_BASE64 base64 REQUIRED)
set(PELMORA_SITE_ZIP ${CMAKE_BINARY_DIR}/${PELMORA_SITE_NAME}.zip)
add_custom_command(
  OUTPUT ${PELMORA_SITE_ZIP}
  COMMAND ${CMAKE_COMMAND}
          -DPAGE=${PELMORA_PAGE_DIR}/index.html.in -DREADME=${PELMORA_WEB_DIR}/README.txt.in
          -DSITE=${PELMORA_SITE_DIR} -DNAME=${PELMORA_SITE_NAME} -DGZIP=${PELMORA_GZIP} -DBASE64=${PELMORA_BASE64}
          -DPELMORA_FRAME_WIDTH=${PELMORA_FRAME_WIDTH} -DPELMORA_FRAME_HEIGHT=${PELMORA_FRAME_HEIGHT}
          -DZIP=${PELMORA_SITE_ZIP} -DVERSION=${PROJECT_VERSION}
          -DPROGRAM_DIR=$<TARGET_FILE_DIR:Pelmora> -DDATA=${PELMORA_DATA_PACKAGE}
          "-DLICENCES=${PELMORA_LIBRARY_LICENCES}"
          -P ${PELMORA_WEB_DIR}/MakeSite.cmake
  DEPENDS Pelmora Zazivuduzevi ${PELMORA_DATA_PACKAGE} ${PELMORA_PAGE_DIR}/index.html.in
          ${PELMORA_WEB_DIR}/README.txt.in ${PELMORA_WEB_DIR}/MakeSite.cmake ${PELMORA_LIBRARY_LICENCES}
  COMMENT "Writing the site and ${PELMORA_SITE_NAME}.zip"
  VERBATIM)
add_custom_target(pelmora_site ALL DEPENDS ${PELMORA_SITE_ZIP})

# The game's sizes for the browser tests' kit (tests/web/kit.js), which scripts/web.sh points
# it to.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/game-sizes.json CONTENT [[{
  "frame": { "width": @PELMORA_FRAME_WIDTH@, "height": @PELMORA_FRAME_HEIGHT@ },
  "text": { "left": @PELMORA_TEXT_LEFT@, "top": @PELMORA_TEXT_TOP@, "width": @PELMORA_TEXT_WIDTH@, "height": @PELMORA_TEXT_HEIGHT@ }
}
]] @ONLY)
