# `cmake --install` into a fresh prefix, then the installed game as a player starts it: from a
# folder outside the source tree, with LANERUNNER_CONTENT unset and its own save and cache
# folders. It must reach the menu, exit 0 and read the installed content, not the source's.
#   cmake -DBUILD=<build tree> -DSOURCE=<source tree> -DVERSION=<x.y> -DICON_SIZES=16;32;.. -P check_install.cmake
# The scratch folder is a new one in the system's temporary folder (the build tree may lie inside
# the source tree), removed when everything held.
set(tmp /tmp)
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(tmp "$ENV{TMPDIR}")
endif()
string(RANDOM LENGTH 12 tag)
set(DIR ${tmp}/lanerunner-install-${tag})
file(REAL_PATH ${SOURCE} source_real)
file(REAL_PATH ${tmp} tmp_real)
string(FIND "${tmp_real}/" "${source_real}/" inside)
if(inside EQUAL 0)
  message(FATAL_ERROR "the temporary folder ${tmp} lies inside the source tree")
endif()
file(MAKE_DIRECTORY ${DIR}/run)
set(prefix ${DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

# Every content file the game reads at run time, and the ready-made scripts, as in the source.
file(GLOB_RECURSE shipped RELATIVE ${SOURCE}/content ${SOURCE}/content/assets/* ${SOURCE}/content/scripts/*)
list(LENGTH shipped count)
if(count EQUAL 0)
  message(FATAL_ERROR "no content found under ${SOURCE}/content")
endif()
foreach(f ${shipped})
  if(NOT EXISTS "${prefix}/share/lanerunner/${f}")
    message(FATAL_ERROR "share/lanerunner/${f} was not installed")
  endif()
endforeach()
foreach(f bin/lanerunner share/applications/lanerunner.desktop share/doc/lanerunner/copyright)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "${f} was not installed")
  endif()
endforeach()
file(STRINGS ${prefix}/share/applications/lanerunner.desktop exec REGEX "^Exec=")
file(STRINGS ${prefix}/share/applications/lanerunner.desktop icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=lanerunner" OR NOT icon STREQUAL "Icon=lanerunner")
  message(FATAL_ERROR "the desktop entry starts '${exec}' with '${icon}'")
endif()

# Each icon is a PNG of its folder's size: the width and height stand at bytes 16-23.
foreach(size ${ICON_SIZES})
  set(png ${prefix}/share/icons/hicolor/${size}x${size}/apps/lanerunner.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
  file(READ ${png} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 magic)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT magic STREQUAL "89504e470d0a1a0a" OR NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${w}x${h} (starts ${magic})")
  endif()
endforeach()

set(game ${prefix}/bin/lanerunner)
execute_process(COMMAND ${game} --version OUTPUT_VARIABLE said RESULT_VARIABLE rc)
string(REPLACE "." "[.]" number "${VERSION}")
if(NOT rc EQUAL 0 OR NOT said MATCHES "^lanerunner ${number}([+]g[0-9a-f]+)?\n$")
  message(FATAL_ERROR "the installed game's --version says '${said}' (${rc})")
endif()

# The loader hands over to the menu after a few seconds.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LANERUNNER_CONTENT XDG_DATA_HOME=${DIR}/data XDG_CACHE_HOME=${DIR}/cache
          ${game} --headless --seconds 6 --report ${DIR}/report.json
  WORKING_DIRECTORY ${DIR}/run
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${rc}")
endif()
file(READ ${DIR}/report.json report)
string(JSON scene GET "${report}" scene)
string(JSON index GET "${report}" sceneIndex)
string(JSON content GET "${report}" content)
string(JSON version GET "${report}" version)
if(NOT index EQUAL 1)
  message(FATAL_ERROR "the run ended in scene ${index} '${scene}', not the menu")
endif()
file(REAL_PATH ${prefix}/share/lanerunner installed)
file(REAL_PATH "${content}" used)
if(NOT used STREQUAL installed)
  message(FATAL_ERROR "the installed game read its content from '${content}', not ${installed}")
endif()
if(NOT said STREQUAL "lanerunner ${version}\n")
  message(FATAL_ERROR "the report's version '${version}' is not --version's '${said}'")
endif()
foreach(f data/lanerunner/prefs.db cache/lanerunner)
  if(NOT EXISTS ${DIR}/${f})
    message(FATAL_ERROR "the run left no ${DIR}/${f}")
  endif()
endforeach()
# LANERUNNER_CONTENT still comes first.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LANERUNNER_CONTENT=${SOURCE}/content XDG_DATA_HOME=${DIR}/data XDG_CACHE_HOME=${DIR}/cache
          ${game} --headless --seconds 0.5 --report ${DIR}/override.json
  WORKING_DIRECTORY ${DIR}/run
  RESULT_VARIABLE rc)
file(READ ${DIR}/override.json report)
string(JSON content GET "${report}" content)
if(NOT rc EQUAL 0 OR NOT content STREQUAL "${SOURCE}/content")
  message(FATAL_ERROR "with LANERUNNER_CONTENT set the installed game read '${content}' (${rc})")
endif()

message(STATUS "installed: reached '${scene}' reading ${installed}")
file(REMOVE_RECURSE ${DIR})
