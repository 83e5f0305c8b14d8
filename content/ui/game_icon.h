#pragma once
// The game's icon, for the desktop (cmake/LaneRunnerInstall.cmake installs it in the icon theme's
// sizes): the red city bus on the highway under a blue sky, on a rounded badge, in the art
// palette's colours. Each size is painted for its own pixels rather than scaled from a large one,
// and the smallest sizes leave out what would only blur (lane marks, window pillars, the livery
// stripe).
#include "content/ui/raster.h"

namespace content::ui_art {

// A size x size picture, straight alpha, transparent outside the badge.
Raster PaintGameIcon(int size);

}  // namespace content::ui_art
