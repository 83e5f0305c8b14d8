#include "tests/highway/highway_fixture.h"

#include "content/surfaces.h"

using namespace engine;

namespace htest {

Template BoxCar(const char* name, float maximumSpeed) {
  return Template{name, true, [maximumSpeed](GameObject& root) {
                    root.tag = "Traffic";
                    auto* body = root.AddComponent<RigidBody>();
                    body->mass = 1300;
                    body->useGravity = false;
                    GameObject* hull = GameObject::Create("Body Collider", root.transform());
                    // Centred at 1 m with a height of 1.5 m, the box spans y 0.25 to 1.75.
                    hull->transform()->SetLocalPosition({0, 1.0f, 0});
                    auto* box = hull->AddComponent<BoxCollider>();
                    box->size = {1.8f, 1.5f, 4.4f};
                    auto* car = root.AddComponent<TROVA_ZR_TrafficCar>();
                    car->bodyCollider = box;
                    car->maximumSpeed = maximumSpeed;
                    GameObject* lamps = GameObject::Create("Lamps", root.transform());
                    // Left side first, so index 0 of both light lists is x = -0.7. The brake lamps
                    // sit on the box's rear face (4.4 / 2 = 2.2 m back), the signals 5 cm behind
                    // it.
                    for (float x : {-0.7f, 0.7f}) {
                      GameObject* b = GameObject::Create("Brake", lamps->transform());
                      b->transform()->SetLocalPosition({x, 0.8f, -2.2f});
                      car->brakeLights.emplace_back(b->AddComponent<Light>());
                      GameObject* s = GameObject::Create("Signal", lamps->transform());
                      s->transform()->SetLocalPosition({x, 0.8f, -2.25f});
                      car->signalLights.emplace_back(s->AddComponent<Light>());
                    }
                  }};
}

void HighwayTest::SetUp() {
  content::RegisterLayers();
  content::RegisterSurfaces();
}

Camera* HighwayTest::MakeCamera(Vector3 at) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition(at);
  cam->AddComponent<Dolly>();
  return cam->AddComponent<Camera>();
}

TROVA_ZR_TrafficPooling* HighwayTest::MakePool(const std::vector<Template>& cars, int frequence) {
  auto* pool = GameObject::Create("TrafficPooling")->AddComponent<TROVA_ZR_TrafficPooling>();
  for (float x : kLanes) {
    GameObject* lane = GameObject::Create("Lane", pool->transform());
    lane->transform()->SetPosition({x, 0, 0});
    pool->lines.emplace_back(lane->transform());
  }
  for (const Template& t : cars) {
    keep_.push_back(std::make_shared<const Template>(t));
    pool->trafficCars.push_back({keep_.back(), frequence});
  }
  return pool;
}

TROVA_ZR_GamePlayHandler* HighwayTest::MakeRun(TROVA_ZR_GamePlayHandler::Mode mode, bool started) {
  // Its mode and start flag are all traffic reads.
  auto* run = GameObject::Create("GamePlayHandler")->AddComponent<StandInRun>();
  // Written before a frame can run, so traffic's first update already sees them.
  run->mode = mode;
  run->gameStarted = started;
  return run;
}

}  // namespace htest
