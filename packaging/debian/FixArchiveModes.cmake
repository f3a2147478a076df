# Run by cpack after it writes the .deb: the package's outer archive gives each of its three
# members (debian-binary, control, data) the mode of the file cpack packed, which follows the
# builder's umask. Every member's mode becomes 100644, as dpkg-deb writes it, so that the
# package's bytes do not depend on the umask.
#
# An ar archive: "!<arch>\n", then per member a 60-byte header (name 16, time 12, owner 6,
# group 6, mode 8, size 10, "`\n"), its bytes, and a newline after an odd size.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" total)
  set(offset 8)
  while(offset LESS total)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    string(SUBSTRING "${header}" 58 2 magic)
    if(NOT size MATCHES "^[0-9]+$" OR NOT magic STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no archive member header at byte ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc status=none" "${package}" ${mode_at}
      RESULT_VARIABLE written)
    if(NOT written EQUAL 0)
      message(FATAL_ERROR "${package}: cannot set the mode of the member at byte ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
