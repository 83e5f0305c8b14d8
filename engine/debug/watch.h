#pragma once
// Live figures for the debug overlay. Game code registers a block of figures under a title with a
// function that fills it; the overlay calls the function each frame it is shown, so nothing is
// computed while it is hidden. No GL and no ImGui here: any library can publish figures.
//
//   engine::debug::Watch(owner, "Player vehicle", [](engine::debug::Figures& f) {
//     f.Add("speed km/h", vehicle->speed, "%.1f");
//   });
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace engine::debug {

class Figures {
 public:
  // `name`, `format` and `text` must outlive the frame (string literals): a filled block copies no
  // strings, so filling it every frame allocates nothing once its lines are reserved.
  void Add(const char* name, double value, const char* format = "%.2f");
  void Add(const char* name, const char* text);

  struct Line {
    const char* name;
    double value;
    const char* format;  // null for a text line
    const char* text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

using Fill = std::function<void(Figures&)>;

// Shows `title`'s figures while `owner` lives (null: for the engine's life); returns an id.
int Watch(const Object* owner, std::string title, Fill fill);
void Unwatch(int id);
// Blocks held now: the live ones, and those whose owner went since the last block was added or
// the overlay last drew.
size_t WatchCount();
// Fills and hands every live block to `fn`, in the order they were added.
void EachWatch(const std::function<void(const std::string& title, const Figures& figures)>& fn);

}  // namespace engine::debug
