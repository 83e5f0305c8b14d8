# The game's version, said in one place: the project's version (project() in CMakeLists.txt) and,
# when the source is a git checkout and git is at hand, the commit it is built from as a suffix:
# "0.1+g1a2b3c4d5e". Without git (a source archive) it is the project's version alone, so such
# builds stay reproducible. -DLR_VERSION_COMMIT=<text> names the commit by hand (empty for none).
#
# app/version.cpp.in becomes app::Version() (library lr_version): --version, the window's title and
# the --report all read it there. The commit is read at configure time and again at every build
# (a quick step that rewrites the file only when the commit moved), so a build never names a
# commit it is not.
#
# Included from CMakeLists.txt, and run by that build step as a script:
#   cmake -DSOURCE=<tree> -DOUT=<version.cpp> -DVERSION=<x.y> [-DLR_VERSION_COMMIT=<text>] -P LaneRunnerVersion.cmake

# The commit of `source` when it is a git checkout of its own, else "".
function(lr_git_commit source out)
  set(${out} "" PARENT_SCOPE)
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    return()
  endif()
  # Only this project's own repository: a source archive unpacked inside another checkout must
  # not take that checkout's commit.
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel WORKING_DIRECTORY ${source}
    OUTPUT_VARIABLE top RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${top}")
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${source}" source)
  if(NOT top STREQUAL source)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=10 HEAD WORKING_DIRECTORY ${source}
    OUTPUT_VARIABLE commit RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0)
    set(${out} "${commit}" PARENT_SCOPE)
  endif()
endfunction()

# Writes `out` from app/version.cpp.in; an unchanged file keeps its time, so nothing rebuilds.
function(lr_write_version source out version)
  if(DEFINED LR_VERSION_COMMIT)
    set(commit "${LR_VERSION_COMMIT}")
  else()
    lr_git_commit(${source} commit)
  endif()
  set(LR_VERSION "${version}")
  if(NOT commit STREQUAL "")
    string(APPEND LR_VERSION "+g${commit}")
  endif()
  configure_file(${source}/app/version.cpp.in ${out} @ONLY)
  set(LR_VERSION "${LR_VERSION}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  lr_write_version(${SOURCE} ${OUT} ${VERSION})
  return()
endif()

set(LR_VERSION_SOURCE ${CMAKE_BINARY_DIR}/app/version.cpp)
lr_write_version(${PROJECT_SOURCE_DIR} ${LR_VERSION_SOURCE} ${PROJECT_VERSION})
message(STATUS "Lane Runner ${LR_VERSION}")
set(_lr_commit_arg "")
if(DEFINED LR_VERSION_COMMIT)
  set(_lr_commit_arg "-DLR_VERSION_COMMIT=${LR_VERSION_COMMIT}")
endif()
add_custom_target(lr_version_stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${LR_VERSION_SOURCE} -DVERSION=${PROJECT_VERSION}
          ${_lr_commit_arg} -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${LR_VERSION_SOURCE}
  COMMENT "Checking the version's git commit"
  VERBATIM)
