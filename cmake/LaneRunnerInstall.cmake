# Installing the game where a Linux desktop looks for it (`cmake --install <build> --prefix P`),
# and its Debian package (scripts/package.sh, through CPack):
#
#   P/bin/lanerunner                                   the game
#   P/share/lanerunner/assets, scripts                 its content: the JSON and text assets it
#                                                      reads at run time, and the ready-made input
#                                                      scripts for --script
#   P/share/applications/lanerunner.desktop            the desktop entry (packaging/)
#   P/share/icons/hicolor/<n>x<n>/apps/lanerunner.png  the icon, painted by the build
#   P/share/doc/lanerunner/copyright                   the copyright note (packaging/)
#
# The installed game finds its content from its own folder, so any prefix works
# (engine/core/resources.cpp; docs/engine.md has the order).
include(GNUInstallDirs)

set(LR_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/lanerunner)
file(RELATIVE_PATH _lr_content_from_exe ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/lanerunner)
target_compile_definitions(lr_engine_core PRIVATE LR_CONTENT_FROM_EXE="${_lr_content_from_exe}")

# The icon at the icon theme's usual sizes, each painted for its pixels on the CPU
# (content/ui/game_icon.h): no display or GPU is needed to build.
set(LR_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(LR_ICON_THEME_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(_lr_icons "")
foreach(size ${LR_ICON_SIZES})
  list(APPEND _lr_icons ${LR_ICON_THEME_DIR}/${size}x${size}/apps/lanerunner.png)
endforeach()
add_custom_command(OUTPUT ${_lr_icons}
  COMMAND lanerunner-icon ${LR_ICON_THEME_DIR} ${LR_ICON_SIZES}
  DEPENDS lanerunner-icon
  COMMENT "Painting the desktop icon"
  VERBATIM)
add_custom_target(lanerunner_icons ALL DEPENDS ${_lr_icons})

install(TARGETS lanerunner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/assets ${PROJECT_SOURCE_DIR}/content/scripts
  DESTINATION ${LR_INSTALL_CONTENT_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lanerunner.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${LR_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lanerunner)

# The Debian package: `cpack -G DEB` in a build configured for /usr (scripts/package.sh).
set(LR_PACKAGE_MAINTAINER "Lane Runner developers <lanerunner@example.org>"
  CACHE STRING "The Debian package's maintainer, as 'Name <address>'")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanerunner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lane Runner developers")
set(CPACK_PACKAGE_CONTACT ${LR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bus-driving game: highway runs through traffic and circuit races")
set(CPACK_PACKAGE_DESCRIPTION "Endless highway runs through traffic in four modes (one way, two way, time attack and
bomb) in day, night, rain and snow, and circuit races against AI buses on twenty levels,
with a garage of buses to buy and upgrade. The save lives in the player's data folder and
stays when the package is removed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the game opens at run time without linking it, which dpkg-shlibdeps cannot see: the
# interface font, and Mesa's drivers (llvmpipe on machines without a GPU).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
