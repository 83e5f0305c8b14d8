# What keeps a clean build quick on a small machine (docs/build.md has the figures):
#
#  - Unity builds (CMAKE_UNITY_BUILD, on in the presets): every target compiles its sources in
#    batches, so the shared headers are read and their inline code optimised once per batch
#    instead of once per file. Names at file scope (anonymous namespaces, statics) must therefore
#    be unique within a target; a source that cannot share a batch (it defines a library's
#    implementation macros, say) sets SKIP_UNITY_BUILD_INCLUSION.
#  - Precompiled headers (LR_PRECOMPILED_HEADERS, on in the presets): the standard library, fmt,
#    nlohmann/json and the engine's core headers, plus GoogleTest for test code, are compiled once
#    and reused by every target of ours. Nothing has to be done per target:
#    lr_precompiled_headers(), called at the end of the top CMakeLists.txt, finds them all.
#    They stay on under ccache, which then compiles without caching: GCC optimises a little
#    differently with a precompiled header, enough to change which of its -O3 warnings fire, so
#    a developer's build must compile exactly as CI does.

option(LR_PRECOMPILED_HEADERS "Share precompiled headers between the targets" OFF)

set(LR_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <vector>
  <fmt/format.h> <nlohmann/json.hpp>
  "${PROJECT_SOURCE_DIR}/engine/core/engine.h" "${PROJECT_SOURCE_DIR}/engine/core/log.h")
set(LR_PCH_TEST_HEADERS ${LR_PCH_HEADERS} <gtest/gtest.h>)

# A header precompiled with one set of macros cannot be used with another, and some packages
# add their own (SDL2's -D_REENTRANT, GoogleTest's -DGTEST_HAS_PTHREAD=1). So the targets are
# grouped by the definitions and options their dependencies bring, and each group gets one owner:
# a small object library with those flags, built once, whose header the group reuses.
function(_lr_usage_flags target defs_out opts_out deps_out)
  set(seen ${target})
  set(defs)
  set(opts)
  get_target_property(queue ${target} LINK_LIBRARIES)
  while(queue)
    list(POP_FRONT queue t)
    if(NOT t OR t MATCHES "^\\$<" OR NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(v ${t} INTERFACE_COMPILE_DEFINITIONS)
    if(v)
      list(APPEND defs ${v})
    endif()
    get_target_property(v ${t} INTERFACE_COMPILE_OPTIONS)
    if(v)
      list(APPEND opts ${v})
    endif()
    get_target_property(v ${t} INTERFACE_LINK_LIBRARIES)
    if(v)
      list(APPEND queue ${v})
    endif()
  endwhile()
  foreach(l defs opts)
    if(${l})
      list(REMOVE_DUPLICATES ${l})
      list(SORT ${l})
    endif()
  endforeach()
  set(${defs_out} "${defs}" PARENT_SCOPE)
  set(${opts_out} "${opts}" PARENT_SCOPE)
  set(${deps_out} "${seen}" PARENT_SCOPE)
endfunction()

function(_lr_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _lr_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ library and executable of the project a shared precompiled header: the test
# one when it links GoogleTest, the plain one otherwise. A target with compile options of its
# own (a fuzzer's instrumentation, say), its own precompiled header or C sources (the owners are
# C++ only) is left alone.
function(lr_precompiled_headers)
  if(NOT LR_PRECOMPILED_HEADERS)
    return()
  endif()
  _lr_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(owners 0)
  set(users 0)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(disabled ${t} DISABLE_PRECOMPILE_HEADERS)
    get_target_property(sources ${t} SOURCES)
    if(NOT options STREQUAL LR_WARNING_OPTIONS OR own OR reused OR disabled OR sources MATCHES "\\.c(;|$)")
      continue()
    endif()
    _lr_usage_flags(${t} defs opts deps)
    set(headers ${LR_PCH_HEADERS})
    set(kind "")
    if("GTest::gtest" IN_LIST deps)
      set(headers ${LR_PCH_TEST_HEADERS})
      set(kind "test")
    endif()
    string(MD5 key "${kind}|${defs}|${opts}")
    string(SUBSTRING ${key} 0 8 key)
    set(owner lr_pch_${key})
    if(NOT TARGET ${owner})
      set(src ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
      file(CONFIGURE OUTPUT ${src} CONTENT "// Owner of a shared precompiled header (cmake/LaneRunnerBuildSpeed.cmake).\n")
      add_library(${owner} OBJECT ${src})
      target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR})
      target_compile_definitions(${owner} PRIVATE ${defs})
      target_compile_options(${owner} PRIVATE ${opts})
      lr_warnings(${owner})
      target_precompile_headers(${owner} PRIVATE ${headers})
      math(EXPR owners "${owners} + 1")
    endif()
    target_precompile_headers(${t} REUSE_FROM ${owner})
    math(EXPR users "${users} + 1")
  endforeach()
  message(STATUS "Precompiled headers: ${owners} shared by ${users} targets")
endfunction()
