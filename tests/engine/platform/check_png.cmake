# Passes when FILE starts with the PNG signature and is more than a header.
file(READ ${FILE} head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${FILE} is not a PNG (starts ${head})")
endif()
file(SIZE ${FILE} size)
if(size LESS 10000)
  message(FATAL_ERROR "${FILE} is only ${size} bytes: no picture in it")
endif()
