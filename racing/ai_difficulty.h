#pragma once
// How hard the AI opponents drive. The race manager hands it to every AI driver; the race AI
// keeps it as its own nested type. "Meduim" is the name the stored set-up and the scenes use.
namespace CVLN {

enum class AiDifficulty { Custom = 0, Easy = 1, Meduim = 2, Hard = 3 };

}  // namespace CVLN
