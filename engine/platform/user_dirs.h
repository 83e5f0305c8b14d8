#pragma once
// Where files for the player go, by the XDG rules of Linux desktops.
#include <filesystem>

namespace engine {

// The pictures folder (XDG_PICTURES_DIR from the environment or ~/.config/user-dirs.dirs, when it
// exists) plus "Lane Runner"; otherwise the data folder ($XDG_DATA_HOME or ~/.local/share) plus
// "lanerunner/screenshots". Empty when no home folder is known. Not created here.
std::filesystem::path ScreenshotFolder();

}  // namespace engine
