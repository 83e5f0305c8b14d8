#pragma once
// What the game asks of the platform outside rendering and sound: quitting, opening a web page,
// sharing a text, the mouse cursor, focus. A window backend installs a PlatformServices of its
// own; headless runs keep the default, which only records what was asked (tests read it).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // Hands an http(s) address to the system browser. Returns false when nothing could open it.
  virtual bool OpenURL(const std::string& url);
  // Puts `text` on the system clipboard. False when the system refused it.
  virtual bool SetClipboardText(const std::string& text);
  // Shows or hides the mouse cursor over the game's window.
  virtual void ShowCursor(bool visible) { cursorShown = visible; }
  virtual bool isHeadless() const { return true; }

  std::vector<std::string> openedUrls;  // everything asked of this backend, in order
  std::string clipboardText;            // the last text put on the clipboard
  bool cursorShown = true;
};

// How a shared text reached the player's other programs.
enum class ShareResult {
  Failed,
  CopiedToClipboard,  // the desktop: the text waits on the clipboard for the player to paste
};

namespace Application {
// Ends the run after the current frame.
void Quit();
// Only absolute http and https addresses are handed on; anything else is refused and logged.
bool OpenURL(std::string_view url);
// Hands a text (a link to the game, say) to the player's other programs. A desktop has no share
// sheet: the text goes to the clipboard, and the caller tells the player so. `subject` is the
// title a share sheet would show; the clipboard gets `text` alone. Nothing runs a shell.
ShareResult ShareText(std::string_view subject, std::string_view text);
bool isHeadless();
bool isFocused();
void SetFocused(bool focused);
PlatformServices& platform();
// Target frames per second for a window (0: as the display's vsync allows).
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Application

// The mouse cursor over the window (a level pause shows it, play hides it).
namespace Cursor {
bool visible();
void SetVisible(bool visible);
}  // namespace Cursor

}  // namespace engine
