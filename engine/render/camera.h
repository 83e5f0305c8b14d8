#pragma once
// A camera draws the scene from its object's pose: it looks along its forward axis (+Z) with +X to
// the right of the picture and +Y up. Cameras draw in order of `depth` (lower first) into their
// viewport rectangle of the screen; one that clears only depth draws over the cameras before it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/color.h"
#include "engine/core/math/matrix.h"

namespace engine {

// A line from the camera through a screen point (direction of unit length).
struct ViewRay {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
 public:
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;  // m
  float farClipPlane = 1000;   // m
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in m
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color::FromBytes(49, 77, 121);
  float depth = 0;                 // draw order: lower first
  Rect rect{0, 0, 1, 1};           // viewport, fractions of the screen from the bottom left
  int cullingMask = -1;            // layers drawn
  // Left and right swapped, as in a rear-view mirror; triangle winding flips with it.
  bool mirrored = false;

  // The first enabled camera tagged "MainCamera" (null when there is none).
  static Camera* main();
  // Enabled cameras in the order they draw (depth, then enable order).
  static std::vector<Camera*> allCameras();

  // Viewport in screen pixels, and its aspect ratio (width / height).
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to view space (+Z forward, left-handed, no scale) and view to GL clip space.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;  // includes the mirror flip
  Matrix4x4 projectionMatrix(float aspectRatio) const;

  // Screen points are pixels from the bottom left of the screen; z is metres in front of the
  // camera (negative behind it). Viewport points are fractions of this camera's rectangle.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  ViewRay ScreenPointToRay(Vector3 screen) const;
  ViewRay ViewportPointToRay(Vector3 viewport) const;

  // How fast the camera moved over the last frame, m/s of game time, measured after every frame's
  // updates (zero while time stands still, and for a jump of more than kMaxTrackedSpeed: a cut).
  // Stretched particles draw their streaks against it.
  Vector3 velocity() const { return velocity_; }
  static constexpr float kMaxTrackedSpeed = 200;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Vector3 velocity_, lastPosition_;
  bool tracked_ = false;
};

}  // namespace engine
