# The window's font where the system offers none of its own (Windows without Times New Roman,
# the browser): Debian's Liberation Serif Bold, Times New Roman's metric twin, and its licence.
set(PELMORA_FONT_FILE /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf
  CACHE FILEPATH "Liberation Serif Bold, shipped with the programs")
set(PELMORA_FONT_LICENCE /usr/share/doc/fonts-liberation2/copyright
  CACHE FILEPATH "The Liberation fonts' copyright and licence (SIL Open Font License 1.1)")
foreach(file IN ITEMS PELMORA_FONT_FILE PELMORA_FONT_LICENCE)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "${file}: ${${file}} is missing (the package fonts-liberation2 installs it)")
  endif()
endforeach()
