/*
 * Locates the content folder, reads JSON and text assets below it, and keeps them in the
 * ResourceState held by the engine. A load checks its cache first, then SafePath, then the file,
 * so a cached name costs no file access. Typed loads pass the parsed document through IsClass and
 * Convert, which turn a wrong class or a throwing reader into a logged refusal. Templates live in
 * the same state, and Instantiate turns one into an object. The content root can be set before an
 * engine exists, while loading, registering and lookup go through Engine::Get.
 */
#include "engine/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"

// The source tree's content folder, for runs from a build tree (CMakeLists.txt).
#ifndef LR_CONTENT_DIR
#define LR_CONTENT_DIR "content"
#endif
// The installed content folder seen from the installed executable's folder
// (cmake/LaneRunnerInstall.cmake: <prefix>/bin/lanerunner reads <prefix>/share/lanerunner).
#ifndef LR_CONTENT_FROM_EXE
#define LR_CONTENT_FROM_EXE "../share/lanerunner"
#endif

namespace engine {

namespace {
// The first of: LANERUNNER_CONTENT; the installed folder beside the executable, when it holds
// assets; the source tree the build came from. So an installed game never needs the source, and
// a developer's build-tree run reads the files being edited.
std::filesystem::path FindContentRoot() {
  // A variable that is set but empty counts as unset. A non-empty value is taken as it stands,
  // without checking that the folder exists.
  if (const char* env = std::getenv("LANERUNNER_CONTENT"); env && *env) return std::filesystem::path(env);
  std::error_code ec;
  // The error_code forms report failure without throwing, so a system without /proc simply falls
  // through to the source tree.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    // With the default suffix, /usr/bin/lanerunner gives /usr/share/lanerunner. The ".." is
    // resolved on the text of the path alone.
    const std::filesystem::path installed = (exe.parent_path() / LR_CONTENT_FROM_EXE).lexically_normal();
    if (std::filesystem::is_directory(installed / "assets", ec)) return installed;
  }
  return std::filesystem::path(LR_CONTENT_DIR);
}

std::filesystem::path& DefaultRoot() {
  // The search runs once, on first use, so later changes to the environment variable have no
  // effect. SetContentRoot overwrites the result through the returned reference.
  static std::filesystem::path root = FindContentRoot();
  return root;
}

// Resource paths come from code and content files: relative, no "..", no empty parts.
bool SafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "cars/", start becomes 5, equal to the
  // size, and the last part is empty and refused.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path AssetFile(std::string_view path, std::string_view ext) {
  // The extension is appended rather than replaced, so a dot in the name survives: "level.1"
  // becomes "level.1.json".
  return Resources::ContentRoot() / "assets" / (std::string(path) + std::string(ext));
}
}  // namespace

ResourceState& Resources::State() { return Engine::Get().resources; }

void Resources::SetContentRoot(std::filesystem::path root) {
  // Copied here and moved only on the next line; the other order would leave the default empty or
  // unspecified. Assets already cached are kept, so a new root affects only names not yet loaded.
  DefaultRoot() = root;
  if (Engine::Exists()) State().contentRoot = std::move(root);
}

const std::filesystem::path& Resources::ContentRoot() {
  // The engine's own root wins once it is set; while it is empty, the process-wide default
  // applies.
  if (Engine::Exists() && !State().contentRoot.empty()) return State().contentRoot;
  return DefaultRoot();
}

std::shared_ptr<const nlohmann::json> Resources::LoadJson(std::string_view path) {
  auto& cache = State().json;
  // The test is for the entry, not its value, so a remembered refusal returns null here without
  // touching the file again.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // A refusal is kept as null, so it is said once.
  if (!SafePath(path)) {
    Debug::LogError("Resource path '" + std::string(path) + "' is not a plain relative path");
    cache.emplace(std::string(path), nullptr);
    return nullptr;
  }
  const auto file = AssetFile(path, ".json");
  const auto text = ReadFile(file);
  if (!text) return nullptr;
  std::string error;
  auto doc = ParseJsonText(*text, error);
  if (!doc) {
    Debug::LogError("Asset " + file.string() + " is malformed at " + error + "; it is not used");
    cache.emplace(std::string(path), nullptr);
    return nullptr;
  }
  auto shared = std::make_shared<const nlohmann::json>(std::move(*doc));
  cache.emplace(std::string(path), shared);
  return shared;
}

bool Resources::Refused(std::string_view path) {
  const auto& cache = State().json;
  const auto it = cache.find(path);
  // A null entry means refused, and no entry means missing or not yet asked for. Load relies on
  // the difference to remember refusals while still retrying missing files.
  return it != cache.end() && !it->second;
}

const nlohmann::json& Resources::EmptyObject() {
  static const nlohmann::json empty = nlohmann::json::object();
  return empty;
}

void Resources::Defaulted(std::string_view path, std::string_view cls) {
  Debug::LogWarning("Asset '" + std::string(path) + "' is missing or refused; using the built-in " + std::string(cls) +
                    " defaults");
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto& cache = State().text;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  if (!SafePath(path)) {
    Debug::LogError("Resource path '" + std::string(path) + "' is not a plain relative path");
    return std::nullopt;
  }
  auto text = ReadFile(AssetFile(path, ".txt"));
  if (!text) return std::nullopt;
  cache.emplace(std::string(path), *text);
  return text;
}

bool Resources::IsClass(const nlohmann::json& doc, std::string_view cls, std::string_view path) {
  // An array or bare value as the document has no class field and takes the end() path. The string
  // test must precede the get, which would throw on another type, and this runs outside Convert's
  // try block.
  const auto it = doc.is_object() ? doc.find("class") : doc.end();
  if (it == doc.end() || !it->is_string() || it->get<std::string>() != cls) {
    Debug::LogWarning("Resource '" + std::string(path) + "' is not a " + std::string(cls));
    return false;
  }
  return true;
}

bool Resources::Convert(std::string_view path, const std::function<void()>& fn) {
  // A reader rejects a field by throwing; the exception's text becomes the reason in the log line,
  // and Read then returns null.
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Debug::LogError("Asset " + AssetFile(path, ".json").string() + " is refused: " + e.what() + "; it is not used");
    return false;
  }
}

void Resources::RegisterTemplate(Template t) {
  // The name is copied out first because t is moved from below. Registering a name again replaces
  // the entry, while holders of the old shared pointer keep their template.
  auto name = t.name;
  State().templates[name] = std::make_shared<const Template>(std::move(t));
}

void Resources::RegisterTemplate(std::string path, Template t) {
  State().templates[std::move(path)] = std::make_shared<const Template>(std::move(t));
}

std::shared_ptr<const Template> Resources::FindTemplate(std::string_view name) {
  auto& m = State().templates;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

GameObject* Instantiate(const Template& t, Transform* parent) {
  // The copy starts at the parent's position and rotation, or at the origin unrotated when parent
  // is null.
  return Instantiate(t, parent ? parent->position() : Vector3{}, parent ? parent->rotation() : Quaternion::identity(),
                     parent);
}

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* root = GameObject::Create(t.name, parent);
  // Built inactive so nothing wakes before the copy is whole.
  root->SetActive(false);
  if (t.build) {
    try {
      t.build(*root);
    } catch (const std::exception& e) {
      // A failed build does not stop the copy: the root keeps whatever was added before the throw
      // and is still placed, named and returned.
      Debug::LogError("Template '" + t.name + "' failed to build: " + e.what());
    }
  }
  // Placed after build, so this pose overrides one that build gave the root, and before
  // activation, so waking components find the final pose and name.
  root->transform()->SetPositionAndRotation(position, rotation);
  root->name = t.name + "(Clone)";
  if (t.active) root->SetActive(true);
  return root;
}

}  // namespace engine
