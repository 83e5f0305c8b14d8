#pragma once
// The traffic pool: a fixed set of cars made once, each re-placed 100 to 299 m ahead of the camera
// when it falls 15 m behind or strays 325 m ahead.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/physics/collider.h"

class TROVA_ZR_TrafficCar;

class TROVA_ZR_TrafficPooling : public engine::Component {
 public:
  struct TrafficCars {
    std::shared_ptr<const engine::Template> trafficCar;
    int frequence = 1;  // copies of this car in the pool
  };

  static inline engine::SceneInstance<TROVA_ZR_TrafficPooling> instance;  // the enabled pool
  engine::Handle<engine::Transform> reference;                   // the main camera
  std::vector<engine::Handle<engine::Transform>> lines;          // one per lane; only x is used
  std::vector<TrafficCars> trafficCars;
  std::vector<engine::Handle<TROVA_ZR_TrafficCar>> _trafficCars;  // the pool

  static TROVA_ZR_TrafficPooling* Instance() { return instance.get(); }
  // Cars move only while the run is on (always, in a scene without a run controller).
  bool animateNow() const;

  void CreateTraffic();
  void AnimateTraffic();
  void ReAlignTraffic(TROVA_ZR_TrafficCar& car);
  bool CheckIfClipping(const engine::BoxCollider& trafficCarBound) const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
};
