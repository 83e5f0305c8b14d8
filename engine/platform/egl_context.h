#pragma once
// A GLES 3 context with no window and no display: Mesa's surfaceless platform (llvmpipe when
// there is no GPU). Used for --screenshot in headless runs, tests and benches; whatever is drawn
// goes into framebuffer objects. Every EglContext of a process shares one context, made on
// first use and kept until the process ends.
#include <memory>
#include <string>

namespace engine {

class EglContext {
 public:
  // Null with `error` saying what is missing.
  static std::unique_ptr<EglContext> Create(std::string& error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  bool MakeCurrent();

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine
