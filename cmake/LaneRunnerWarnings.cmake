# Warnings are errors in our own code; third-party headers come in as SYSTEM includes.
# GCC 12 at -O3 reports impossible overlapping copies inside std::string's own concatenation
# (a known false positive of its -Wrestrict), so that one check is left out. In a unity build
# GCC takes every source for a header and reports anonymous-namespace types used in classes
# (-Wsubobject-linkage), which it skips in a main file; that check is left to the other builds.
# A precompiled header the compiler cannot use (-Winvalid-pch) makes a slower build, not a fault in
# our code, so it stays a warning.
set(LR_WARNING_OPTIONS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers -Wno-error=invalid-pch
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)
function(lr_warnings target)
  target_compile_options(${target} PRIVATE ${LR_WARNING_OPTIONS})
endfunction()

# One helper for every library of ours: sources, include root, warnings.
function(lr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  lr_warnings(${name})
endfunction()
