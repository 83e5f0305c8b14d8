#pragma once
// The player's devices as SDL reports them, turned into what the input layer reads each frame.
//
//   keyboard       keys by KeyCode; typed text
//   mouse          position (pixels, origin bottom-left), buttons Mouse0..2, axes "Mouse X",
//                  "Mouse Y", "Mouse ScrollWheel"; the left button is also a touch
//   touch screen   every finger a touch; ids are the smallest free numbers from 0
//   controllers    any number, plugged in and out while running; buttons A, B, X, Y, LB, RB,
//                  Back, Start and the stick clicks are JoystickButton0..9 (so "A", "B", "Y",
//                  "Start", "Back", "LB", "RB" read them); axes "LeftAnalogHorizontal",
//                  "LeftAnalogVertical", "RightAnalogHorizontal", "RightAnalogVertical" (up and
//                  right positive, with a dead zone), "RT" and "LT" (0..1), "Triggers" (RT - LT);
//                  the left stick and d-pad also drive "Horizontal" and "Vertical"
//   accelerometer  SDL's sensor (a phone's, or a controller's motion sensor) in g, lying flat
//                  face up reads (0, 0, -1); without one, Left Alt + arrow keys tilt a pretend
//                  phone up to half a g each way, easing back to flat when released
//   vibration      rumble on every connected controller
#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>

#include "engine/input/input.h"

namespace engine {

class SdlDevices {
 public:
  SdlDevices();
  ~SdlDevices();
  SdlDevices(const SdlDevices&) = delete;
  SdlDevices& operator=(const SdlDevices&) = delete;

  // Window size in SDL's coordinates and in drawable pixels, for pointer positions.
  void SetWindowSize(int windowW, int windowH, int drawableW, int drawableH);
  // Takes one event; false when it was not a device event.
  bool Handle(const SDL_Event& e);
  // Writes the devices' state for the frame about to run (`dt`: its real length, s).
  void Fill(InputDevices& out, float dt);
  void Rumble(float seconds, float strength);

  int controllerCount() const { return static_cast<int>(pads_.size()); }
  bool hasAccelerometer() const { return sensor_ != nullptr || sensorPad_ != nullptr; }

 private:
  struct Pad {
    SDL_GameController* handle = nullptr;
    std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;
  };
  struct Finger {
    int id = 0;
    Vector2 position, last;
    bool began = true, lifted = false;
  };
  Pad& PadFor(SDL_JoystickID id);
  void OpenController(int deviceIndex);
  void OpenSensor();
  Vector2 FromWindow(float x, float y) const;
  int FreeFingerId() const;
  void Down(int64_t key, Vector2 p);
  void Move(int64_t key, Vector2 p);
  void Up(int64_t key);

  void Press(KeyCode k, bool down);

  std::bitset<kKeyCodeCount> keys_;
  // Keys pressed since the last frame, and those released again before it saw them: a tap
  // shorter than a frame still reads as down for one frame.
  std::bitset<kKeyCodeCount> pressed_, releaseNext_;
  std::map<SDL_JoystickID, Pad> pads_;
  std::map<int64_t, Finger> fingers_;
  std::string typed_;
  Vector2 mouse_;
  bool mouseIn_ = false;
  float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
  int winW_ = 1280, winH_ = 720, drawW_ = 1280, drawH_ = 720;
  SDL_Sensor* sensor_ = nullptr;
  SDL_GameController* sensorPad_ = nullptr;
  Vector2 tilt_;  // emulated, in g
  bool padAxesShown_ = false;
};

// The input layer's backend in a window.
class SdlInputBackend final : public InputBackend {
 public:
  explicit SdlInputBackend(SdlDevices& devices) : devices_(devices) {}
  void Poll(InputDevices& out) override;
  void Vibrate(float seconds, float strength) override { devices_.Rumble(seconds, strength); }

 private:
  SdlDevices& devices_;
  Uint64 last_ = 0;
};

}  // namespace engine
