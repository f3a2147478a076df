# The game's times and sizes for the build, read from game/TimesAndSizes.h at configure time,
# so that what the build configures (the page, the browser tests' kit) takes them from there:
#   PELMORA_GIBIER_INTERVAL_MS, PELMORA_HIT_SPEED_UP_MS, PELMORA_VISEUR_INTERVAL_MS
#   PELMORA_FRAME_WIDTH, PELMORA_FRAME_HEIGHT
#   PELMORA_TEXT_LEFT, PELMORA_TEXT_TOP, PELMORA_TEXT_WIDTH, PELMORA_TEXT_HEIGHT
set(header ${CMAKE_CURRENT_LIST_DIR}/TimesAndSizes.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
file(READ ${header} text)
foreach(pair IN ITEMS GibierIntervalMs:GIBIER_INTERVAL_MS HitSpeedUpMs:HIT_SPEED_UP_MS
                      ViseurIntervalMs:VISEUR_INTERVAL_MS FrameWidth:FRAME_WIDTH FrameHeight:FRAME_HEIGHT
                      TextLeft:TEXT_LEFT TextTop:TEXT_TOP TextWidth:TEXT_WIDTH TextHeight:TEXT_HEIGHT)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 variable)
  if(NOT text MATCHES "constexpr int k${name} = ([0-9]+);")
    message(FATAL_ERROR "${header} gives k${name} no plain number")
  endif()
  set(PELMORA_${variable} ${CMAKE_MATCH_1})
endforeach()
