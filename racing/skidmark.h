#pragma once
// The scene's skid marks: a ring of 1024 sections kept in one dynamic mesh. A wheel lays a trail
// by passing back the index AddSkidMark returned for its last section; a section closer than
// 1 m (squared distance under MIN_SQR_DISTANCE) to the wheel's last one adds nothing. Each section
// with a predecessor draws one quad, MARK_WIDTH wide, from the predecessor to itself; once 1024
// have been laid the oldest are overwritten in ring order. One per scene.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/scene_instance.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace CVLN {

class TROVA_Skidmark : public engine::Component {
 public:
  static constexpr int MAX_MARKS = 1024;
  static constexpr float MARK_WIDTH = 0.35f;     // m
  static constexpr float GROUND_OFFSET = 0.02f;  // m above the ground, along its normal
  static constexpr float MIN_DISTANCE = 1.0f;    // m between sections of one trail
  static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

  struct MarkSection {
    engine::Vector3 Pos;
    engine::Vector3 Normal;
    engine::Vector4 Tangent;
    engine::Vector3 Posl;  // left and right edge points
    engine::Vector3 Posr;
    uint8_t Intensity = 0;
    int LastIndex = -1;    // the section this one continues; -1 for a trail's first
  };

  std::shared_ptr<engine::Material> skidmarksMaterial;
  int markIndex = 0;     // next section to write
  std::array<MarkSection, MAX_MARKS> skidmarks{};
  bool updated = false;
  bool haveSetBounds = false;

  static TROVA_Skidmark* Instance() { return instance_.get(); }

  // Lays a section at `pos` (intensity 0..1, above 1 taken as 1) continuing the section
  // `lastIndex` (-1 to start a trail); returns the index the wheel passes next time: the new
  // section's, `lastIndex` when the wheel has not moved far enough, -1 for a negative intensity.
  int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, int lastIndex);
  void ClearSkidmarks();
  // The mesh the marks are drawn from (vertices 4 per section, 6 indices per section).
  const engine::Mesh* mesh() const { return mesh_.get(); }

  void Awake() override;
  void OnEnable() override { instance_.Claim(*this); }
  void OnDisable() override { instance_.Release(*this); }
  void Start() override;
  void LateUpdate() override;

 private:
  void UpdateSkidmarksMesh();

  std::shared_ptr<engine::Mesh> mesh_;
  static inline engine::SceneInstance<TROVA_Skidmark> instance_;
};

}  // namespace CVLN
