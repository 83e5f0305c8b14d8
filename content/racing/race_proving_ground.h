#pragma once
// "race-proving-ground" (outside the build list): a closed test circuit of about 1 km for the race
// vehicles — the start straight, a right-hand bend banked at 10°, the back straight, a tight
// hairpin with a sand trap outside it, a left-hand sweeper and a long right-hander home — with
// kerbs, paved run-off, grass all round and guard rails. One race vehicle starts just past the
// start line: `--bus N` picks it (0-6 the buses in catalogue order, 7 the motorbike; the stored
// bus otherwise), `--autopilot` hands it to the lap driver, and otherwise the keyboard, a game
// controller or `--script` drive it. `--telemetry` records it; `--report` gives its laps.
#include <string>

#include "content/art/circuit.h"
#include "engine/core/scene.h"
#include "racing/race_vehicle.h"

namespace content {

const art::CircuitLayout& ProvingCircuit();
// The race template for `index` (out-of-range indices fall back to the first bus).
std::string ProvingGroundRacer(int index);
void BuildRaceProvingGround(engine::Scene& scene);
// Its parts, for scenes of more racers (benchmarks): the circuit with its surfaces and scenery,
// and a racer from a race template `along` metres round the loop from the start line, facing
// the way it runs, with a lap driver if asked.
void BuildProvingCircuit(engine::Scene& scene);
CVLN::RaceVehicle* SpawnProvingGroundRacer(const std::string& templatePath, float along, bool lapDriver);
void RegisterRaceScenes();

}  // namespace content
