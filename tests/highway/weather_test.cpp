// The four highway scenes as their weather dresses them, and the drive that stays the same under
// every sky.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "highway/player_handler.h"
#include "highway/road_pooling.h"
#include "highway/traffic_car.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

struct Seen {
  std::set<std::string> materials;      // every material a mesh of the scene draws with
  std::map<std::string, int> objects;   // how many objects of each of the dressing's names
  int piecesWithTracks = 0, piecesWithRailSnow = 0, piecesWithReflections = 0, pieces = 0;
  int carsWithReflections = 0, cars = 0;
  int sprayBehindTheBus = 0;            // spray or powder particles close behind the bus's rear wheels
  bool streaks = false;                 // the falling weather is drawn along its motion
  // The drive: where the bus got to and what it scored.
  float distance = 0, score = 0, x = 0;
  int nearMisses = 0;
};

bool HasChild(GameObject& g, const std::string& name) {
  for (Transform* c : g.transform()->children())
    if (c->gameObject()->name == name) return true;
  return false;
}

Seen Look(int scene) {
  lrtest::Harness h;
  content::RegisterScenes();
  content::GameOptions::Current().autopilot = true;
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
  h.engine.LoadNow(*SceneManager::Find(scene));
  h.Seconds(12);
  Seen s;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true))
    for (const auto& m : r->sharedMaterials)
      if (m) s.materials.insert(m->name);
  for (const char* name : {"Reflections", "Spray", "Powder", "TyreTracks", "RailSnow"}) s.objects[name] = 0;
  for (Transform* t : FindObjectsOfType<Transform>(true))
    if (s.objects.contains(t->gameObject()->name)) ++s.objects[t->gameObject()->name];
  for (const Handle<GameObject>& piece : TROVA_ZR_RoadPooling::Instance()->roads) {
    ++s.pieces;
    s.piecesWithTracks += HasChild(*piece, "TyreTracks");
    s.piecesWithRailSnow += HasChild(*piece, "RailSnow");
    s.piecesWithReflections += HasChild(*piece, "Reflections");
  }
  for (TROVA_ZR_TrafficCar* car : FindObjectsOfType<TROVA_ZR_TrafficCar>(true)) {
    ++s.cars;
    s.carsWithReflections += HasChild(*car->gameObject(), "Reflections");
  }
  const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  for (const char* spray : {"Spray", "Powder"})
    if (GameObject* g = GameObject::Find(spray))
      if (auto* ps = g->GetComponent<ParticleSystem>())
        for (int i = 0; i < ps->particleCount(); ++i) {
          const Vector3 local = p->transform()->InverseTransformPoint(ps->WorldPosition(ps->particles()[i]));
          s.sprayBehindTheBus += local.z < -2 && local.z > -14 && std::fabs(local.x) < 2.5f ? 1 : 0;
        }
  for (const char* fall : {"Rain", "Snow"})
    if (GameObject* g = GameObject::Find(fall))
      if (auto* p = g->GetComponent<ParticleSystem>())
        s.streaks = p->renderer.renderMode == ParticleRenderMode::Stretch && p->renderer.cameraVelocityScale == 1;
  s.distance = p->distance;
  s.score = p->score;
  s.nearMisses = p->nearMisses;
  s.x = p->transform()->position().x;
  return s;
}

}  // namespace

TEST(Weather, EachSceneIsDressedForItsWeatherAndTheDriveIsTheSameInEvery) {
  const Seen day = Look(2), night = Look(3), rain = Look(4), snow = Look(5);
  ASSERT_GT(day.pieces, 0);
  ASSERT_GT(day.cars, 0);

  // Day and night are the art as made: no wet or snowy surface, nothing added.
  for (const Seen* s : {&day, &night}) {
    for (const char* m : {"Road/AsphaltWet", "Road/AsphaltSnow", "Ground/Snow", "Glow"}) EXPECT_FALSE(s->materials.contains(m)) << m;
    for (const auto& [name, n] : s->objects) EXPECT_EQ(n, 0) << name;
    EXPECT_EQ(s->sprayBehindTheBus, 0);
  }
  EXPECT_TRUE(day.materials.contains("Road/Asphalt"));
  EXPECT_TRUE(day.materials.contains("Ground/Grass"));

  // Rain: the whole road wet, each piece's lamps and each car's lamps on it, spray behind every
  // car and the bus's two rear wheels, streaks in the air.
  EXPECT_TRUE(rain.materials.contains("Road/AsphaltWet"));
  EXPECT_TRUE(rain.materials.contains("Ground/GrassWet"));
  EXPECT_FALSE(rain.materials.contains("Road/Asphalt"));
  EXPECT_FALSE(rain.materials.contains("Ground/Grass"));
  EXPECT_EQ(rain.piecesWithReflections, rain.pieces);
  EXPECT_EQ(rain.carsWithReflections, rain.cars);
  EXPECT_EQ(rain.objects.at("Spray"), 1);  // one field of spray for every wheel
  EXPECT_GT(rain.sprayBehindTheBus, 10);
  EXPECT_EQ(rain.objects.at("TyreTracks"), 0);
  EXPECT_TRUE(rain.streaks);

  // Snow: white verges, frosted trees, light lanes with tyre tracks, snow on the rails, powder.
  for (const char* m : {"Road/AsphaltSnow", "Ground/Snow", "Tree/FoliageSnow0", "Road/TyreTrack", "Snow"})
    EXPECT_TRUE(snow.materials.contains(m)) << m;
  for (const char* m : {"Road/Asphalt", "Ground/Grass", "Tree/Foliage0"}) EXPECT_FALSE(snow.materials.contains(m)) << m;
  EXPECT_EQ(snow.piecesWithTracks, snow.pieces);
  EXPECT_EQ(snow.piecesWithRailSnow, snow.pieces);
  EXPECT_EQ(snow.objects.at("Powder"), 1);
  EXPECT_GT(snow.sprayBehindTheBus, 10);
  EXPECT_EQ(snow.objects.at("Reflections"), 0);
  EXPECT_TRUE(snow.streaks);

  // The same seed drives the same run under every sky: the weather is only seen and heard. (The
  // lamps lit at night and in the rain leave the last bits of the floats to chance: the same run
  // to the millimetre.)
  for (const Seen* s : {&night, &rain, &snow}) {
    SCOPED_TRACE(s == &night ? "night" : s == &rain ? "rain" : "snow");
    EXPECT_NEAR(s->distance, day.distance, 1e-6f);  // km
    EXPECT_NEAR(s->score, day.score, 0.01f);
    EXPECT_EQ(s->nearMisses, day.nearMisses);
    EXPECT_NEAR(s->x, day.x, 0.001f);
  }
  EXPECT_GT(day.distance, 0.2f);
}
