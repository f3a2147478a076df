# The Windows package: one .zip that a player unzips and double-clicks.
#
#   pelmora-<version>-windows-x86_64/
#     Pelmora.exe, Zazivuduzevi.exe     the programs, linked statically
#     the twenty data files             read by bare name from the current folder, which a
#                                       double-click sets to the program's folder
#     README.txt                        how to play
#     licences/                         the static libraries' licences
#
# `cpack -G ZIP` (target `package`) in the build folder writes it. Included from the top
# CMakeLists.txt after every target exists.

set(PELMORA_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS Pelmora Zazivuduzevi RUNTIME DESTINATION .)
install(FILES ${PELMORA_DATA_FILES} DESTINATION .)

set(PELMORA_MINGW_LICENCE /usr/share/doc/mingw-w64-x86-64-dev/copyright
  CACHE FILEPATH "mingw-w64's copyright file, with the licence of winpthreads linked into the programs")
foreach(file IN ITEMS PELMORA_MINGW_LICENCE)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "${file}: ${${file}} is missing (scripts/setup.sh windows installs it)")
  endif()
endforeach()
install(FILES ${PELMORA_WINDOWS_DIR}/README.txt DESTINATION .)
install(FILES ${PELMORA_MINGW_LICENCE} DESTINATION licences RENAME mingw-w64.txt)
# SDL2 and SDL2_mixer (zlib licence), copied into the libraries' build folder when they were
# built.
file(GLOB PELMORA_LIBRARY_LICENCES "${PELMORA_DEPENDENCIES}/licences/*.txt")
if(NOT PELMORA_LIBRARY_LICENCES)
  message(FATAL_ERROR "no licence texts in ${PELMORA_DEPENDENCIES}/licences")
endif()
install(FILES ${PELMORA_LIBRARY_LICENCES} DESTINATION licences)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_FILE_NAME pelmora-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
