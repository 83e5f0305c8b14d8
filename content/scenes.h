#pragma once
// Registers every scene the game has, by build index and by name:
// 0 loader, 1 main menu and garage, 2-5 highway (day, night, rain, snow), 6 race set-up,
// 7 the difficulty race, 8 livery showroom, 9-28 levels 1-20; and the extra scenes reachable by
// name only ("proving-ground", "race-proving-ground", "showroom").
#include <string_view>

namespace content {

void RegisterScenes();
// How many buses `--bus` may pick from when the game starts at the scene named `sceneName`: the
// proving grounds have their own lists; every other scene leads to highway runs, which take the
// bus catalogue's.
int BusesOffered(std::string_view sceneName);

}  // namespace content
