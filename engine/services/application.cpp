/*
 * Passes the game's requests to the PlatformServices held by the engine's services, and keeps the
 * focus flag and frame-rate target in a record of their own there. Web addresses are checked
 * before the platform gets them. The base OpenURL and SetClipboardText record the request and
 * report success, which lets the calling code run without a window.
 */
#include "engine/services/application.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
struct AppState {
  bool focused = true;
  int targetFrameRate = 0;
};
AppState& State() {
  return Engine::Get().services.GetOrAdd<AppState>();
}

// The scheme must be in lower case and the whole address at most 2048 bytes. The unsigned cast
// lets bytes from 0x80 up pass; as negative chars they would count as control characters.
bool PlainWebAddress(std::string_view url) {
  const bool scheme = url.substr(0, 7) == "http://" || url.substr(0, 8) == "https://";
  if (!scheme || url.size() > 2048) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no blanks or control characters
  return true;
}
}  // namespace

bool PlatformServices::OpenURL(const std::string& url) {
  openedUrls.push_back(url);
  Debug::Log("Open URL: " + url);
  return true;
}

PlatformServices& Application::platform() {
  return Engine::Get().services.GetOrAdd<PlatformServices>();
}

void Application::Quit() { Engine::Get().RequestQuit(); }

bool Application::OpenURL(std::string_view url) {
  if (!PlainWebAddress(url)) {
    Debug::LogError("Refused to open '" + std::string(url.substr(0, 80)) + "': not an http(s) address");
    return false;
  }
  return platform().OpenURL(std::string(url));
}

bool PlatformServices::SetClipboardText(const std::string& text) {
  clipboardText = text;
  return true;
}

ShareResult Application::ShareText(std::string_view subject, std::string_view text) {
  if (!platform().SetClipboardText(std::string(text))) {
    Debug::LogWarning("Could not put the shared text on the clipboard");
    return ShareResult::Failed;
  }
  Debug::Log("Shared \"" + std::string(subject) + "\" to the clipboard");
  return ShareResult::CopiedToClipboard;
}

bool Cursor::visible() { return Application::platform().cursorShown; }
void Cursor::SetVisible(bool visible) {
  PlatformServices& p = Application::platform();
  // The platform is called only on a change. An override of ShowCursor has to keep cursorShown
  // current, since that field is what is compared here and returned by visible().
  if (p.cursorShown != visible) p.ShowCursor(visible);
}

bool Application::isHeadless() { return platform().isHeadless(); }
bool Application::isFocused() { return State().focused; }
void Application::SetFocused(bool f) { State().focused = f; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps < 0 ? 0 : fps; }

}  // namespace engine
