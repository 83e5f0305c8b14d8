// The real highway frame at 1280 x 720 through the real renderer on whatever GLES 3 the machine
// has (llvmpipe without a GPU): the day or night highway scene of the game, in time-attack mode
// with the autopilot driving, 10 s into the run (traffic, road pieces, lamps and the interface as
// a player sees them), at each quality level. The game goes on between pictures, as in a run;
// only the drawing is timed.
//
//   frame_ms      wall milliseconds per picture, waiting for the GPU to finish it (the time
//                 column shows the same)
//   cpu_ms        the renderer's submission: culling, lights, sorting and GL calls up to the copy
//                 into the output (on llvmpipe this includes vertex shading and binning, which it
//                 does on the calling thread)
//   main_cpu_ms   CPU time of the drawing thread per picture, and all_cpu_ms of every thread (the
//                 driver's rasteriser threads too): the work done, which other programs on the
//                 machine do not inflate as they do the wall figures
//   draw_calls    GL draw calls per picture, every pass included
//   triangles     triangles sent per picture, copies and the shadow pass included
//   shadow_tris   the shadow pass's part of them
//   casters       shadow casters drawn (0 without a shadow map)
//   page_faults   minor page faults of the process per picture (the driver's heap growing back)
//   cull_sort_ms  (BM_HighwayCullAndSort) the CPU draw lists alone, no GL: what the game thread
//                 pays on any GPU
//
// BM_HighwayFrameSkidMarks is the night case at level 3 with a full ring of skid marks (1024
// sections in four strips) laid on the road ahead before measuring.
//
// LR_BENCH_PICTURES=DIR saves the last picture of each case there (highway_<scene>_q<level>.png),
// to look at what was measured. LR_BENCH_FRAMES=N draws exactly N pictures per case instead of
// 2 s worth; run under `valgrind --tool=callgrind --instr-atstart=no` only those pictures (and
// the game frames between them, under 1 % of it) are counted: every thread's instructions, a
// figure no other load on the machine moves (docs/performance.md, "Drawn frame").
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/quality.h"
#include "engine/render/registry.h"
#include "engine/render/render_queue.h"
#include "player_data/pref_keys.h"
#include "vehicle/gvm.h"
#include "vehicle/skidmarks/skidmarks.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kTimeAttack = 2;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kInto = 10;  // s of game time before measuring: the bus handed over, traffic about

long PageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// CPU seconds used so far by this thread (RUSAGE_THREAD) or by every thread of the process.
double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A fresh engine with highway scene `scene` (2 day, 3 night, 4 rain, 5 snow) loaded, the
// autopilot driving.
std::unique_ptr<Engine> StartRun(int scene) {
  auto engine = std::make_unique<Engine>(Engine::Options{kFrame, 1});
  content::GameOptions::Current().autopilot = true;
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, kTimeAttack);
  engine->LoadNow(*SceneManager::Find(scene));
  return engine;
}

const char* SceneName(int scene) {
  static const char* const kNames[] = {"day", "night", "rain", "snow"};
  return scene >= 2 && scene <= 5 ? kNames[scene - 2] : "day";
}

bool layingSkidMarks = false;  // set by BM_HighwayFrameSkidMarks around its run

// Four strips of 256 sections each over the 200 m ahead of the player's bus, filling the scene's
// ring of skid marks.
void LaySkidMarks() {
  auto* marks = FindObjectOfType<TROVA_GVM_Skidmarks>();
  const TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  if (!marks || !bus) return;
  const Vector3 at = bus->transform()->position();
  for (int w = 0; w < 4; ++w) {
    int last = -1;
    // Two wheels' pair of strips either side of the bus's path.
    const float x = at.x + (w < 2 ? -1.05f : 1.05f) + (w % 2 ? 0.3f : -0.3f);
    for (int i = 0; i < 256; ++i) {
      const float z = at.z + 20 + 0.8f * static_cast<float>(i);
      last = marks->AddSkidMark({x + 0.2f * std::sin(z * 0.1f), 0, z}, Vector3::up(), 0.7f, last);
    }
  }
}

// {scene, quality level}
void BM_HighwayFrame(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
  auto engine = StartRun(scene);
  std::string error;
  auto view = OffscreenView::Create(1280, 720, error);
  if (!view) {
    state.SkipWithError(error.c_str());
    return;
  }
  QualitySettings::SetQualityLevel(level);
  engine->RunFor(kInto);
  if (layingSkidMarks) LaySkidMarks();
  // Uploads and shader compiles happen before measuring.
  for (int i = 0; i < 3; ++i) {
    engine->Frame();
    view->Draw(static_cast<float>(kFrame));
  }
  double wall = 0, cpu = 0, mainCpu = 0, allCpu = 0;
  long draws = 0, triangles = 0, shadowTriangles = 0, casters = 0, faults = 0;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    engine->Frame();
    const long f0 = PageFaults();
    const double m0 = CpuSeconds(RUSAGE_THREAD), a0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    view->Draw(static_cast<float>(kFrame));
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    mainCpu += CpuSeconds(RUSAGE_THREAD) - m0;
    allCpu += CpuSeconds(RUSAGE_SELF) - a0;
    faults += PageFaults() - f0;
    state.SetIterationTime(s);
    wall += s;
    const gles::RenderStats& st = view->renderer().stats();
    cpu += st.cpuMilliseconds;
    draws += st.drawCalls;
    triangles += st.triangles;
    shadowTriangles += st.shadowTriangles;
    casters += st.shadowCasters;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = 1000 * wall / n;
  state.counters["cpu_ms"] = cpu / n;
  state.counters["main_cpu_ms"] = 1000 * mainCpu / n;
  state.counters["all_cpu_ms"] = 1000 * allCpu / n;
  state.counters["draw_calls"] = static_cast<double>(draws) / n;
  state.counters["triangles"] = static_cast<double>(triangles) / n;
  state.counters["shadow_tris"] = static_cast<double>(shadowTriangles) / n;
  state.counters["casters"] = static_cast<double>(casters) / n;
  state.counters["page_faults"] = static_cast<double>(faults) / n;
  state.SetLabel(std::string(SceneName(scene)) + ", " + QualitySettings::current().name + ", " +
                 (layingSkidMarks ? "skid marks, " : "") + gles::ForwardRenderer::Describe());
  if (const char* dir = std::getenv("LR_BENCH_PICTURES")) {
    const std::string path = std::string(dir) + "/highway_" + SceneName(scene) + "_q" + std::to_string(level) + ".png";
    if (!view->SavePng(path, error)) state.SkipWithError(error.c_str());
  }
}

// The draw lists of the day scene's main camera without GL, as the renderer builds them.
void BM_HighwayCullAndSort(benchmark::State& state) {
  auto engine = StartRun(2);
  engine->RunFor(kInto);
  Camera* cam = Camera::main();
  if (!cam) {
    state.SkipWithError("the highway has no main camera");
    return;
  }
  RenderQueue queue;
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine->Frame();
    state.ResumeTiming();
    ViewInfo view;
    view.view = cam->worldToCameraMatrix();
    view.projection = cam->projectionMatrix(1280.0f / 720.0f);
    view.viewProjection = view.projection * view.view;
    view.position = cam->transform()->position();
    view.forward = cam->transform()->forward();
    view.frustum = Frustum::FromMatrix(view.viewProjection);
    view.cullingMask = cam->cullingMask;
    const auto t0 = Clock::now();
    queue.CollectLights(RenderRegistry::Get());
    queue.Build(RenderRegistry::Get(), view, QualitySettings::level(3).pixelLightCount);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(queue.opaqueBatches.data());
  }
  state.counters["cull_sort_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["visible"] = queue.visibleCount;
  state.counters["batches"] = static_cast<double>(queue.opaqueBatches.size());
}

}  // namespace

// Level 3 is what a window starts with; 0 is the lightest; night has no sun shadow but lamps;
// rain and snow add their falling particles, spray and the road's dressing.
const bool registered = [] {
  auto* frame = benchmark::RegisterBenchmark("BM_HighwayFrame", BM_HighwayFrame)
                    ->ArgsProduct({{2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}})
                    ->ArgNames({"scene", "q"})
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
  const char* frames = std::getenv("LR_BENCH_FRAMES");
  if (frames && std::atoi(frames) > 0) {
    frame->Iterations(std::atoi(frames));
  } else {
    frame->MinTime(2.0);
  }
  auto* skids = benchmark::RegisterBenchmark("BM_HighwayFrameSkidMarks",
                                             [](benchmark::State& state) {
                                               layingSkidMarks = true;
                                               BM_HighwayFrame(state);
                                               layingSkidMarks = false;
                                             })
                    ->Args({3, 3})
                    ->ArgNames({"scene", "q"})
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
  if (frames && std::atoi(frames) > 0) {
    skids->Iterations(std::atoi(frames));
  } else {
    skids->MinTime(2.0);
  }
  benchmark::RegisterBenchmark("BM_HighwayCullAndSort", BM_HighwayCullAndSort)->Unit(benchmark::kMicrosecond);
  return true;
}();
