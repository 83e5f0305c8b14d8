/*
 * Records frame timings and draws them with the published figures and the scene tree in an ImGui
 * window. InputPhase runs on the engine's input event: it closes the previous frame's sample,
 * opens the next and keeps this overlay's pass last; the physics event stamps each step's end in
 * between. Recording goes on while the window is hidden, so its history is there when it opens.
 * The render pass calls Draw, which builds the ImGui context on first need, feeds it input and
 * hands the result to the UI pass. The engine's services hold the overlay.
 */
#include "engine/debug/debug_overlay.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/debug/watch.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/material.h"
#include "engine/ui/gles/ui_pass.h"

// Linking lr_engine_debug pulls this object in by this symbol (see CMakeLists.txt).
extern "C" {
int lr_debug_overlay_anchor = 0;
}

namespace engine::debug {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHistory = 120;  // frames of timing kept
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class OverlayImpl final : public Overlay {
 public:
  // Only a value starting with '1' shows the overlay at the start; unset or "0" leaves it hidden.
  explicit OverlayImpl(Engine& engine) : engine_(engine) {
    const char* env = std::getenv("LANERUNNER_DEBUG_OVERLAY");
    shown_ = env && env[0] == '1';
    roots_.reserve(256);
  }
  ~OverlayImpl() override {
    engine_.inputHandled.Remove(inputSub_);
    engine_.physicsStepped.Remove(stepSub_);
    if (context_) ImGui::DestroyContext(context_);
  }

  bool shown() const override { return shown_; }
  void SetShown(bool shown) override { shown_ = shown; }
  int drawnFrames() const override { return drawn_; }

  void Attach(const std::weak_ptr<OverlayImpl>& self) {
    // The subscriptions go with the overlay (its destructor removes them), so they may hold it
    // by address; a pointer also keeps the copy that raising an event makes free of allocation.
    inputSub_ = engine_.inputHandled.Add([this] { InputPhase(); });
    stepSub_ = engine_.physicsStepped.Add([this] { lastStepEnd_ = Clock::now(); });
    gles::RenderOverlays::Get().passes.push_back(Pass{self});
  }

 private:
  // The renderer's overlay pass: a functor type of its own, so the overlay can find itself among
  // the passes and stay the last one drawn.
  struct Pass {
    // Weak, so the list of passes does not keep the overlay alive; once it is gone the pass does
    // nothing.
    std::weak_ptr<OverlayImpl> self;
    void operator()(int width, int height) const {
      if (auto o = self.lock()) o->Draw(width, height);
    }
  };

  void InputPhase() {
    if (Input::GetKeyDown(KeyCode::F1)) shown_ = !shown_;
    // Timings of the frame that just ended: from its input phase to this one, the physics steps
    // (which run right after the input phase) up to the last step's end.
    const Clock::time_point now = Clock::now();
    // The first call has no earlier frame to measure and only sets the start marks below.
    if (frameStart_ != Clock::time_point{}) {
      const long steps = engine_.time.physicsStepCount - stepsAtStart_;
      frameMs_[cursor_] = static_cast<float>(Ms(now - frameStart_));
      // With no step in the frame, lastStepEnd_ still dates from an earlier one and the difference
      // would be negative, so 0 is stored. A frame begun at 100 ms whose last step ended at 103 ms
      // stores 3.
      physicsMs_[cursor_] = steps > 0 ? static_cast<float>(Ms(lastStepEnd_ - frameStart_)) : 0.0f;
      steps_[cursor_] = static_cast<int>(steps);
      // The ring wraps from slot 119 to 0, overwriting the oldest sample, while filled_ stops at
      // 120.
      cursor_ = (cursor_ + 1) % kHistory;
      filled_ = std::min(filled_ + 1, kHistory);
    }
    frameStart_ = now;
    stepsAtStart_ = engine_.time.physicsStepCount;
    // Stay above whatever joined the renderer's overlays after us (the canvases' pass joins with
    // the first canvas, which may come after the first scene load).
    auto& passes = gles::RenderOverlays::Get().passes;
    if (!passes.empty() && !passes.back().target<Pass>()) {
      for (size_t i = 0; i < passes.size(); ++i) {
        if (!passes[i].target<Pass>()) continue;
        auto mine = std::move(passes[i]);
        passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(i));
        passes.push_back(std::move(mine));
        break;
      }
    }
  }

  bool EnsureContext() {
    if (context_) return true;
    // The previous context, which may be null, is put back at the end so other ImGui users are not
    // left with this one.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.LogFilename = nullptr;
    ImFont* font = nullptr;
    for (const char* path : kFonts)
      if (!font && std::filesystem::exists(path)) font = io.Fonts->AddFontFromFileTTF(path, 15.0f);
    if (!font) io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // Kept in ImGui's row order: the pass samples it with ImGui's own texture coordinates.
    fontTexture_ = std::make_shared<Texture>();
    fontTexture_->name = "DebugOverlayFont";
    fontTexture_->width = w;
    fontTexture_->height = h;
    fontTexture_->repeat = false;
    fontTexture_->mipmaps = false;
    // Four bytes a pixel, copied because ClearTexData below frees ImGui's own buffer.
    fontTexture_->pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // ImGui keeps only this raw address and returns it in its draw commands, so fontTexture_ must
    // live as long as the context.
    io.Fonts->SetTexID(fontTexture_.get());
    io.Fonts->ClearTexData();
    textures_ = {fontTexture_};
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 3;
    ImGui::SetCurrentContext(previous);
    return true;
  }

  void Draw(int width, int height) {
    // EnsureContext comes last so a hidden overlay or an empty target never builds the font atlas.
    if (!shown_ || width <= 0 || height <= 0 || !EnsureContext()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui needs a positive time step; a frame with 0 elapsed passes 0.0001.
    io.DeltaTime = std::max(1e-4f, engine_.time.unscaledDeltaTime);
    if (Input::mousePresent()) {
      const Vector2 m = Input::mousePosition();
      io.MousePos = ImVec2(m.x, static_cast<float>(height) - m.y);  // ImGui's y runs down
    } else {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
    io.MouseWheel = Input::GetAxis("Mouse ScrollWheel");
    ImGui::NewFrame();
    Window();
    ImGui::Render();
    // The draw data belongs to the current context, so it is drawn before the previous one is
    // restored.
    pass_.Draw(*ImGui::GetDrawData(), width, height, textures_);
    ImGui::SetCurrentContext(previous);
    ++drawn_;
  }

  void Window() {
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(440, 600), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    // Begin returns false when the window is collapsed, yet End is still due; a table or tree node
    // is closed only if it opened.
    if (!ImGui::Begin("Debug (F1)")) {
      ImGui::End();
      return;
    }
    Timings();
    EachWatch([](const std::string& title, const Figures& f) {
      if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
      if (!ImGui::BeginTable(title.c_str(), 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) return;
      for (const Figures::Line& l : f.lines()) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(l.name);
        ImGui::TableSetColumnIndex(1);
        if (l.format) {
          // The line's format is used as printf text with one double, so it must hold one
          // conversion that takes a double.
          ImGui::Text(l.format, l.value);
        } else {
          ImGui::TextUnformatted(l.text ? l.text : "");
        }
      }
      ImGui::EndTable();
    });
    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) SceneTree();
    ImGui::End();
  }

  void Timings() {
    float sum = 0, worst = 0, physics = 0;
    int steps = 0;
    for (int i = 0; i < filled_; ++i) {
      sum += frameMs_[i];
      worst = std::max(worst, frameMs_[i]);
      physics += physicsMs_[i];
      steps += steps_[i];
    }
    // At least 1, so an empty history gives zeros instead of dividing by zero. A mean of 20 ms
    // reads as 50 fps.
    const float n = static_cast<float>(std::max(filled_, 1));
    const float mean = sum / n;
    ImGui::Text("%.1f fps   frame %.2f ms   worst %.2f ms", mean > 0 ? 1000.0f / mean : 0.0f, mean, worst);
    ImGui::Text("physics %.3f ms a frame, %.2f steps   rest %.2f ms", physics / n, static_cast<float>(steps) / n,
                mean - physics / n);
    ImGui::Text("game %.2f s   scale %.2f   frame %d   step %ld", engine_.time.time, engine_.time.timeScale,
                engine_.time.frameCount, engine_.time.physicsStepCount);
    // cursor_ is the oldest slot once the ring is full, so the plot runs from old to new; unfilled
    // slots show as 0. The top is 33.4 ms unless the worst frame is longer.
    ImGui::PlotLines("##frames", frameMs_.data(), kHistory, cursor_, "frame ms", 0.0f, std::max(33.4f, worst), ImVec2(-1, 48));
  }

  void SceneTree() {
    // Rebuilt each draw, so no pointer from an earlier frame is followed; clear keeps the
    // capacity.
    roots_.clear();
    for (const auto& go : engine_.objects())
      if (go->alive() && !go->transform()->parent()) roots_.push_back(go.get());
    ImGui::Text("%zu objects, %zu at the root", engine_.objects().size(), roots_.size());
    if (!ImGui::BeginChild("##scene", ImVec2(0, 0), true)) {
      ImGui::EndChild();
      return;
    }
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(roots_.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) Node(*roots_[static_cast<size_t>(i)]);
    ImGui::EndChild();
  }

  void Node(const GameObject& go) {
    // The address tells apart nodes that all share the label ##node, even objects with equal
    // names.
    ImGui::PushID(&go);
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("##node", ImGuiTreeNodeFlags_SpanAvailWidth, "%s%s", go.name.c_str(),
                                        go.activeSelf() ? "" : "  (inactive)");
    // Popped before the children, which choose their own colour. A child of an inactive parent is
    // greyed but lacks the suffix while its own flag is on.
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    if (open) {
      for (const auto& c : go.components()) {
        if (!c) continue;
        const bool on = c->enabled();
        if (!on) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::BulletText("%s", TypeName(*c).c_str());
        if (!on) ImGui::PopStyleColor();
      }
      for (const Transform* child : go.transform()->children()) Node(*child->gameObject());
      ImGui::TreePop();
    }
    ImGui::PopID();
  }

  // The component's class name, worked out once per class.
  const std::string& TypeName(const Component& c) {
    const std::type_index key(typeid(c));
    auto it = names_.find(key);
    if (it != names_.end()) return it->second;
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    // If demangling fails the raw name is shown; the demangled buffer comes from malloc, hence
    // free, which accepts null.
    std::string name = status == 0 && readable ? readable : typeid(c).name();
    std::free(readable);
    return names_.emplace(key, std::move(name)).first->second;
  }

  Engine& engine_;
  bool shown_ = false;
  int drawn_ = 0;
  int inputSub_ = 0, stepSub_ = 0;
  ImGuiContext* context_ = nullptr;
  std::shared_ptr<Texture> fontTexture_;
  std::vector<std::shared_ptr<Texture>> textures_;
  ui::gles::UiPass pass_;
  std::vector<const GameObject*> roots_;
  std::unordered_map<std::type_index, std::string> names_;
  std::array<float, kHistory> frameMs_{}, physicsMs_{};
  std::array<int, kHistory> steps_{};
  int cursor_ = 0, filled_ = 0;
  Clock::time_point frameStart_{}, lastStepEnd_{};
  long stepsAtStart_ = 0;
};

// Every engine of a program that links the overlay gets it at its first scene load.
[[maybe_unused]] const bool kInstalled = (Engine::AddInstaller([](Engine& e) {
                                            // Later loads find the overlay already in the
                                            // services, so it attaches once per engine.
                                            e.scenes.loaded.Add([](Scene&) { Overlay::For(Engine::Get()); });
                                          }),
                                          true);

}  // namespace

// Attach follows construction because the pass needs a weak_ptr, which exists only once a
// shared_ptr owns the object.
Overlay& Overlay::For(Engine& engine) {
  if (auto* o = engine.services.Get<OverlayImpl>()) return *o;
  auto made = std::make_shared<OverlayImpl>(engine);
  OverlayImpl& ref = engine.services.Set(made);
  ref.Attach(made);
  return ref;
}

}  // namespace engine::debug
