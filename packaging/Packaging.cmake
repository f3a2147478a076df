# Installs Pelmora the way Linux games install, and packs the same tree into a .deb:
#
#   <prefix>/games/pelmora, pelmora-training          launchers on the PATH
#   <prefix>/lib/games/pelmora/Pelmora, Zazivuduzevi  the programs
#   <prefix>/share/games/pelmora/                     the twenty files the programs read
#   <prefix>/share/applications/                      one desktop entry per program
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/        the icon, drawn by the build
#   <prefix>/share/metainfo/                          the AppStream description
#   <prefix>/share/doc/pelmora/, share/man/man6/      copyright, changelog, manual pages
#                                                     (debian/Debian.cmake)
#
# The programs read their files by bare name from the current folder; the launchers find the
# data folder relative to their own location and make it current, so any prefix works,
# including a package unpacked where it lies. `cmake --install` uses CMAKE_INSTALL_PREFIX;
# `cpack` (target `package`) builds the .deb for /usr.
#
# Included from the top CMakeLists.txt after every target exists.

include(GNUInstallDirs)

set(PELMORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PELMORA_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The application id names the desktop entry, the icon and the metainfo file alike.
set(PELMORA_APP_ID org.pelmora.Pelmora)
set(PELMORA_TRAINING_APP_ID org.pelmora.Zazivuduzevi)
set(PELMORA_HOMEPAGE "https://pelmora.org/")
# The site serves the repository's docs/ folder, where docs/screenshot.png lives.
set(PELMORA_SCREENSHOT_URL "https://pelmora.org/docs/screenshot.png")
set(PELMORA_MAINTAINER "The Pelmora developers <maintainers@pelmora.org>")
# No licence has been granted yet: all rights reserved.
set(PELMORA_LICENSE "LicenseRef-proprietary")
# The date of the release that project(VERSION) names; change the two together.
set(PELMORA_RELEASE_DATE "2026-12-13")

# Destinations, relative to the prefix.
set(PELMORA_INSTALL_LAUNCHERDIR games)
set(PELMORA_INSTALL_PROGRAMDIR lib/games/pelmora)
set(PELMORA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/pelmora)
set(PELMORA_ICON_SIZES 48 64 128 256)

foreach(program IN ITEMS Pelmora Zazivuduzevi pelmora_data)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "packaging: target ${program} is not defined; include Packaging.cmake after it")
  endif()
endforeach()

# --- the programs and the files they read -----------------------------------------------

install(TARGETS Pelmora Zazivuduzevi RUNTIME DESTINATION ${PELMORA_INSTALL_PROGRAMDIR})

# The twenty files by name: whatever else lands in the build's data folder stays out of the
# installation.
install(FILES ${PELMORA_DATA_FILES} DESTINATION ${PELMORA_INSTALL_DATADIR})

# --- launchers ---------------------------------------------------------------------------

# Paths from the launchers' folder back to the prefix; the rest is relative to the prefix.
file(RELATIVE_PATH PELMORA_LAUNCHER_TO_PREFIX
  /prefix/${PELMORA_INSTALL_LAUNCHERDIR} /prefix)
foreach(launcher IN ITEMS "pelmora:Pelmora" "pelmora-training:Zazivuduzevi")
  string(REPLACE ":" ";" launcher ${launcher})
  list(GET launcher 0 LAUNCHER_NAME)
  list(GET launcher 1 PROGRAM)
  set(LAUNCHER_TO_PREFIX ${PELMORA_LAUNCHER_TO_PREFIX})
  set(DATA_DIR ${PELMORA_INSTALL_DATADIR})
  set(PROGRAM_DIR ${PELMORA_INSTALL_PROGRAMDIR})
  configure_file(${PELMORA_PACKAGING_DIR}/launcher.in ${PELMORA_PACKAGING_OUT}/${LAUNCHER_NAME} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${PELMORA_PACKAGING_OUT}/${LAUNCHER_NAME} DESTINATION ${PELMORA_INSTALL_LAUNCHERDIR})
endforeach()

# --- desktop entries, icon, metainfo -----------------------------------------------------

# Exec names the launcher by its installed path: root's PATH has no games folder. The prefix
# is known only when installing (cpack installs for /usr), so the entries are written then.
foreach(id IN ITEMS ${PELMORA_APP_ID} ${PELMORA_TRAINING_APP_ID})
  install(CODE "
    set(PELMORA_LAUNCHER_DIR \"\${CMAKE_INSTALL_PREFIX}/${PELMORA_INSTALL_LAUNCHERDIR}\")
    configure_file(\"${PELMORA_PACKAGING_DIR}/${id}.desktop.in\" \"${PELMORA_PACKAGING_OUT}/${id}.desktop\" @ONLY)")
  install(FILES ${PELMORA_PACKAGING_OUT}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()

configure_file(${PELMORA_PACKAGING_DIR}/${PELMORA_APP_ID}.metainfo.xml.in
  ${PELMORA_PACKAGING_OUT}/${PELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PELMORA_PACKAGING_OUT}/${PELMORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is our own drawing (packaging/icon.svg), rendered at each theme size.
pkg_check_modules(PELMORA_ICON_DEPS REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
add_executable(pelmora_icon ${PELMORA_PACKAGING_DIR}/icon_tool.cpp)
target_link_libraries(pelmora_icon PRIVATE PkgConfig::PELMORA_ICON_DEPS)
pelmora_warnings(pelmora_icon)
# A build tool, not a program of the game: keep it out of bin/.
set_target_properties(pelmora_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELMORA_PACKAGING_OUT})

set(PELMORA_ICON_SOURCE ${PELMORA_PACKAGING_DIR}/icon.svg)
set(PELMORA_ICONS)
foreach(size IN LISTS PELMORA_ICON_SIZES)
  set(theme_dir ${size}x${size}/apps)
  set(icon ${PELMORA_PACKAGING_OUT}/icons/${theme_dir}/${PELMORA_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PELMORA_PACKAGING_OUT}/icons/${theme_dir}
    COMMAND pelmora_icon ${PELMORA_ICON_SOURCE} ${size} ${icon}
    DEPENDS pelmora_icon ${PELMORA_ICON_SOURCE}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND PELMORA_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${theme_dir})
endforeach()
# The same drawing as a Windows icon, for the Windows build's .exe files (it cannot run this
# tool itself; packaging/windows).
set(PELMORA_WINDOWS_ICON ${PELMORA_PACKAGING_OUT}/Pelmora.ico)
add_custom_command(
  OUTPUT ${PELMORA_WINDOWS_ICON}
  COMMAND pelmora_icon ${PELMORA_ICON_SOURCE} 16,24,32,48,64,256 ${PELMORA_WINDOWS_ICON}
  DEPENDS pelmora_icon ${PELMORA_ICON_SOURCE}
  COMMENT "Drawing the Windows icon"
  VERBATIM)
list(APPEND PELMORA_ICONS ${PELMORA_WINDOWS_ICON})
add_custom_target(pelmora_icons ALL DEPENDS ${PELMORA_ICONS})

# --- the .deb ------------------------------------------------------------------------------

include(${PELMORA_PACKAGING_DIR}/debian/Debian.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT ${PELMORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen shooting gallery for one player with a mouse")
set(CPACK_PACKAGE_DESCRIPTION [=[
A landscape fills the screen, and every few seconds a new animal steps out at
its own spot. Hold the rifle steady with the right button, let the swaying
crosshair settle and fire with the left. A hit earns a trophy and gives the
cartridge back; a miss costs one. When the last cartridge is gone the trophy
board shows every kill.

The training gallery, Zazivuduzevi, comes with it: the deer every time, and
cartridges that never run out.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELMORA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PELMORA_HOMEPAGE})
# The shared libraries the programs link (SDL2, SDL2_mixer, Xlib, the C and C++ run times)
# come from dpkg-shlibdeps; nothing else is needed at run time (the texts' pixels are built in).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# `package_source` packs the sources only, never build trees or the repository itself.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)

# --- test ----------------------------------------------------------------------------------

if(PELMORA_TESTS)
  # Runs cpack in this build tree (which writes install_manifest.txt and may rebuild) and
  # starts its own X server: alone, so it races no other test.
  add_test(NAME package_installs_and_starts_from_its_launcher
    COMMAND bash ${PELMORA_PACKAGING_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${PELMORA_DATA_DIR}
            ${PELMORA_FRAME_WIDTH}x${PELMORA_FRAME_HEIGHT})
  set_tests_properties(package_installs_and_starts_from_its_launcher PROPERTIES
    RUN_SERIAL TRUE TIMEOUT 300 LABELS package)
  # Two whole builds of the programs and their data: alone, so that they slow no other test.
  add_test(NAME package_is_the_same_bytes_from_two_folders
    COMMAND bash ${PELMORA_PACKAGING_DIR}/debian/reproducible_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(package_is_the_same_bytes_from_two_folders PROPERTIES
    RUN_SERIAL TRUE TIMEOUT 900 SKIP_RETURN_CODE 77 LABELS package)
endif()
