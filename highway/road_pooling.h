#pragma once
// The endless road: a fixed set of road pieces laid end to end along +z, each piece the camera
// has left far enough behind jumping to the front of the row. Pieces are made once and only moved.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/highway_hooks.h"

class TROVA_ZR_RoadPooling : public HighwayRoad {
 public:
  struct RoadObjects {
    std::shared_ptr<const engine::Template> roadObject;
  };

  engine::Handle<engine::Transform> reference;  // the main camera, taken on creation
  bool animateNow = true;
  int roadAmountInPool = 10;        // copies of the whole template set
  std::vector<float> roadLength;    // m along z, one per template
  bool automaticRoadLength = true;
  float manualRoadLength = 60;      // m
  engine::LayerMask asphaltLayer;   // renderers on this layer define a piece's length
  std::vector<RoadObjects> roadObjects;
  std::vector<engine::Handle<engine::GameObject>> roads;  // the pieces in creation order
  // roadWidth (from HighwayRoad): the road's half-width, m.
  int index = 0;

  static TROVA_ZR_RoadPooling* Instance() { return instance_.get(); }

  float GetRoadLength(int roadIndex);
  void CreateRoads();
  void AnimateRoads();
  // Length of the whole row, m: what a recycled piece jumps.
  float rowLength() const { return rowLength_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static inline engine::SceneInstance<TROVA_ZR_RoadPooling> instance_;
  float rowLength_ = 0;
};

// Copies the baked-lighting settings of a template's renderers onto a copy's. The renderer here
// lights everything at run time, so there is nothing baked to carry: the renderer lists are kept
// for whoever inspects them.
class TROVA_ZR_SetLightmapsManually : public engine::Component {
 public:
  static inline engine::SceneInstance<TROVA_ZR_SetLightmapsManually> _instance;
  std::vector<engine::Handle<engine::Renderer>> referenceRenderers, targetRenderers;

  // The scene's enabled one; one named "SetLightmaps" is made when there is none.
  static TROVA_ZR_SetLightmapsManually* Instance();
  void AlignLightmaps(engine::GameObject& reference, engine::GameObject& target);

  void OnEnable() override { _instance.Claim(*this); }
  void OnDisable() override { _instance.Release(*this); }
};
