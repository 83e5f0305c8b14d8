#pragma once
// The scene's skid marks: one ring of sections that the wheels of every vehicle append to (each
// wheel continues its own strip through the index it got back last time), turned into one
// world-space mesh of quads after all frame updates, in frames in which something was added.
// When the ring wraps, the oldest sections are overwritten and the quads that joined them vanish.
//
// The manager comes from the settings' `skidmarksManager` template (the first wheel that finds
// none in the scene makes it); its renderer's material takes the vertex colour's alpha as the
// mark's opacity (colours are black, alpha = the slip intensity 0 .. 1).
//
// Mesh layout, for the k-th drawn quad (k from 0) joining section s to its predecessor p:
//   vertices 4k .. 4k+3   p.posl, p.posr, s.posl, s.posr   (normals and tangents likewise)
//   colours               black with alpha p.intensity, p.intensity, s.intensity, s.intensity
//   uv                    (0, 0), (1, 0), (0, 1), (1, 1)
//   triangles             (4k, 4k+2, 4k+1), (4k+2, 4k+3, 4k+1)
// Positions are metres in the world (the manager stands at the origin).
#include <memory>
#include <vector>

#include "engine/core/math/vector.h"
#include "engine/render/mesh.h"
#include "vehicle/wheel_collider.h"

class TROVA_GVM_Skidmarks final : public SkidmarkSink {
 public:
  // One ring slot: a cross-section of a strip.
  struct markSection {
    engine::Vector3 pos;      // world, lifted off the ground by `groundOffset`
    engine::Vector3 normal;   // the ground's
    engine::Vector4 tangent;  // (sideways direction, 1)
    engine::Vector3 posl, posr;  // left and right edge points
    float intensity = 0;      // 0 .. 1, the mark's opacity
    int lastIndex = 0;        // running index of the strip's previous section, -1 for a strip's first
  };

  int maxMarks = 1024;        // ring size (sections)
  float markWidth = 0.275f;   // m
  float groundOffset = 0.02f; // m along the ground normal
  float minDistance = 0.1f;   // m; carried by the template, not used in placing marks
  int indexShift = 0;         // not used
  int numMarks = 0;           // sections ever added; the ring slot is numMarks mod maxMarks
  std::vector<markSection> skidmarks;
  bool updated = false;       // the ring changed since the last mesh rebuild

  // Adds a section at `pos` (the contact point, lifted by `groundOffset` along `normal`) that
  // continues the strip whose last section had running index `lastIndex` (-1 starts a strip).
  // Returns the new section's running index, or -1 (adding nothing) for a negative intensity;
  // intensities above 1 count as 1.
  int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, int lastIndex) override;
  // Rebuilds the mesh from the ring now (LateUpdate does it when something was added).
  void UpdateSkidmarksMesh();
  // Empties the ring and the mesh (a replay's restart, a new run).
  void ClearSkidmarks();
  // The mesh the ring is drawn with (the object's own).
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  markSection& Slot(int runningIndex) {
    return skidmarks[static_cast<size_t>(runningIndex % static_cast<int>(skidmarks.size()))];
  }
  std::shared_ptr<engine::Mesh> mesh_;
};
