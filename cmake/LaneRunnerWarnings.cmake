# Warnings are errors in our own code; third-party headers come in as SYSTEM includes.
# GCC 12 at -O3 reports impossible overlapping copies inside std::string's own concatenation
# (a known false positive of its -Wrestrict), so that one check is left out.
function(lr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

# One helper for every library of ours: sources, include root, warnings.
function(lr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  lr_warnings(${name})
endfunction()
