# The game's version, said in one place: the project's version (project() in CMakeLists.txt) and,
# when the source is a git checkout and git is at hand, the commit it was configured from as a
# suffix: "0.1+g1a2b3c4d5e". Without git (a source archive) it is the project's version alone, so
# such builds stay reproducible. -DLR_VERSION_COMMIT=<text> names the commit by hand (empty for
# none). The commit is read when CMake configures, not at every build.
#
# app/version.cpp.in turns it into app::Version() (library lr_version): --version, the window's
# title and the --report all read it there.
if(NOT DEFINED LR_VERSION_COMMIT)
  set(LR_VERSION_COMMIT "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only this project's own repository: a source archive unpacked inside another checkout
    # must not take that checkout's commit.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _lr_top RESULT_VARIABLE _lr_rc
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_lr_rc EQUAL 0 AND EXISTS "${_lr_top}")
      file(REAL_PATH "${_lr_top}" _lr_top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" _lr_src)
      if(_lr_top STREQUAL _lr_src)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=10 HEAD
          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE LR_VERSION_COMMIT RESULT_VARIABLE _lr_rc
          OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT _lr_rc EQUAL 0)
          set(LR_VERSION_COMMIT "")
        endif()
      endif()
    endif()
  endif()
endif()

set(LR_VERSION "${PROJECT_VERSION}")
if(NOT LR_VERSION_COMMIT STREQUAL "")
  string(APPEND LR_VERSION "+g${LR_VERSION_COMMIT}")
endif()
message(STATUS "Lane Runner ${LR_VERSION}")
