#pragma once
// What the game asks of the platform outside rendering and sound: quitting, opening a web page,
// focus. A window backend installs a PlatformServices of its own; headless runs keep the default,
// which only records what was asked.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // Hands an http(s) address to the system browser. Returns false when nothing could open it.
  virtual bool OpenURL(const std::string& url);
  virtual bool isHeadless() const { return true; }

  std::vector<std::string> openedUrls;  // everything asked of this backend, in order
};

namespace Application {
// Ends the run after the current frame.
void Quit();
// Only absolute http and https addresses are handed on; anything else is refused and logged.
bool OpenURL(std::string_view url);
bool isHeadless();
bool isFocused();
void SetFocused(bool focused);
PlatformServices& platform();
// Target frames per second for a window (0: as the display's vsync allows).
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Application

}  // namespace engine
