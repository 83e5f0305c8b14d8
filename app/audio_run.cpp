#include "app/hooks.h"

namespace app {

bool SetUpAudio(engine::Engine&, const Options& options, bool, std::string& error) {
  if (!options.audioOut.empty()) {
    error = "--audio-out needs the sound layer, which is not part of this build yet";
    return false;
  }
  return true;
}

bool FinishAudio(engine::Engine&, const Options&, std::string&) { return true; }

}  // namespace app
