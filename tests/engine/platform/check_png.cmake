# Runs `lanerunner --headless ... --screenshot FILE` afresh (no picture left from an earlier run
# counts) and passes when it exits cleanly and FILE is a PNG with a picture in it.
#   cmake -DEXE=... -DFILE=... -DLSAN=... -P check_png.cmake
file(REMOVE ${FILE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${LSAN} ${EXE} --headless --scene showroom --seconds 0.5 --screenshot ${FILE}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lanerunner exited with ${rc}")
endif()
if(NOT EXISTS ${FILE})
  message(FATAL_ERROR "no picture was written to ${FILE}")
endif()
file(READ ${FILE} head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${FILE} is not a PNG (starts ${head})")
endif()
file(SIZE ${FILE} size)
if(size LESS 10000)
  message(FATAL_ERROR "${FILE} is only ${size} bytes: no picture in it")
endif()
