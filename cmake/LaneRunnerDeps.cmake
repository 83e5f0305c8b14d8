# Every dependency comes from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
# Found here rather than in tests/ and bench/ so that every directory, and the precompiled
# headers' set-up at the end of the top CMakeLists.txt, sees the same targets.
if(LR_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

# Bullet's and ImGui's headers are not ours: mark them SYSTEM so our warning flags skip them.
foreach(tgt PkgConfig::BULLET PkgConfig::SDL2 PkgConfig::GLES PkgConfig::EGL PkgConfig::OPENAL)
  get_target_property(_inc ${tgt} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${tgt} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()

# Debian ships Dear ImGui as a static library with its SDL2 and OpenGL3 back ends inside.
find_library(IMGUI_LIBRARY NAMES imgui REQUIRED)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
add_library(lr_imgui INTERFACE)
target_include_directories(lr_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(lr_imgui INTERFACE ${IMGUI_LIBRARY})

find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_library(lr_stb INTERFACE)
target_include_directories(lr_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
