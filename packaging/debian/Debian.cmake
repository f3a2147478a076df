# What a Debian package of the game holds besides the game, and what makes it the same bytes
# from every build of one commit:
#
#   <prefix>/share/doc/pelmora/copyright     machine-readable (DEP-5), as written here
#   <prefix>/share/doc/pelmora/changelog.gz  this folder's changelog, compressed
#   <prefix>/share/man/man6/pelmora.6.gz, pelmora-training.6.gz
#                                            both written from pelmora.6.in, compressed
#
# The manual pages are plain roff written by hand; configure_file fills in each launcher's
# names and gzip -9n compresses them (no name, no time in the header). The package's time is
# SOURCE_DATE_EPOCH, taken from the last commit when the build is configured and handed to
# cpack, which stamps every member with it; the outer archive's member modes are fixed after.
#
# Included from Packaging.cmake, on Linux.

set(PELMORA_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PELMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/pelmora)
find_program(PELMORA_GZIP gzip REQUIRED)

# --- copyright, changelog, manual pages ----------------------------------------------------

install(FILES ${PELMORA_DEBIAN_DIR}/copyright DESTINATION ${PELMORA_DOC_DIR})

set(PELMORA_COMPRESSED)
function(pelmora_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${PELMORA_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(PELMORA_COMPRESSED ${PELMORA_COMPRESSED} ${output} PARENT_SCOPE)
endfunction()

pelmora_gzip(${PELMORA_DEBIAN_DIR}/changelog ${PELMORA_PACKAGING_OUT}/changelog.gz)
install(FILES ${PELMORA_PACKAGING_OUT}/changelog.gz DESTINATION ${PELMORA_DOC_DIR})

# Where the package puts the data; the page is the package's.
set(PELMORA_MAN_DATA_DIR /usr/${PELMORA_INSTALL_DATADIR})
foreach(page IN ITEMS
    "pelmora:Pelmora:pelmora-training:the shooting gallery"
    "pelmora-training:Zazivuduzevi:pelmora:the training shooting gallery")
  string(REPLACE ":" ";" page "${page}")
  list(GET page 0 MAN_NAME)
  list(GET page 1 MAN_PROGRAM)
  list(GET page 2 MAN_OTHER)
  list(GET page 3 MAN_SUMMARY)
  string(TOUPPER ${MAN_NAME} MAN_NAME_UPPER)
  string(REPLACE "-" "\\-" MAN_NAME "${MAN_NAME}")
  string(REPLACE "-" "\\-" MAN_OTHER "${MAN_OTHER}")
  set(MAN_DATA_DIR ${PELMORA_MAN_DATA_DIR})
  if(MAN_PROGRAM STREQUAL "Pelmora")
    set(MAN_DESCRIPTION "a full-screen shooting gallery for one player with a mouse.
A landscape fills the screen, and every few seconds a new animal steps out at its own
spot.
Hold the rifle steady, let the swaying crosshair settle and fire.
A hit earns a trophy and gives the cartridge back, and the animals come a little faster;
a miss costs a cartridge.
The game starts with six; when the last one is gone, the trophy board shows every kill.")
  else()
    set(MAN_DESCRIPTION "the training gallery of
.BR pelmora (6):
the same landscape and rifle, but the animal is the deer every time and the cartridges
never run out.")
  endif()
  string(REPLACE "\\-" "-" file_name "${MAN_NAME}")
  configure_file(${PELMORA_DEBIAN_DIR}/pelmora.6.in ${PELMORA_PACKAGING_OUT}/man/${file_name}.6 @ONLY)
  pelmora_gzip(${PELMORA_PACKAGING_OUT}/man/${file_name}.6 ${PELMORA_PACKAGING_OUT}/man/${file_name}.6.gz)
  install(FILES ${PELMORA_PACKAGING_OUT}/man/${file_name}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
add_custom_target(pelmora_compressed_docs ALL DEPENDS ${PELMORA_COMPRESSED})

# --- the same bytes from every build ---------------------------------------------------------

# The time of the last commit, unless the caller set SOURCE_DATE_EPOCH; without either, the
# release date, so that a tree without its history still builds the same package.
set(PELMORA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(PELMORA_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE PELMORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT PELMORA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  execute_process(COMMAND date -u -d "${PELMORA_RELEASE_DATE}" +%s
    OUTPUT_VARIABLE PELMORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
# cpack reads its project configuration before it packs: the time goes to it from there.
configure_file(${PELMORA_DEBIAN_DIR}/CPackProjectConfig.cmake.in ${PELMORA_PACKAGING_OUT}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PELMORA_PACKAGING_OUT}/CPackProjectConfig.cmake)
# The outer archive's member modes follow the umask; they are set once the .deb is written.
set(CPACK_POST_BUILD_SCRIPTS ${PELMORA_DEBIAN_DIR}/FixArchiveModes.cmake)
