#pragma once
// Surface description for the forward renderer. Materials are shared by default; a renderer that
// changes its own look asks for a per-instance copy (MeshRenderer::material()).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"

namespace engine {

// RGBA8 pixels, row 0 at the bottom. Generated in code (asphalt grain, lane lines, signs).
struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  bool repeat = true;           // wrap (tiling) rather than clamp
  bool mipmaps = true;
  uint64_t version = 1;
};

// How a transparent material mixes with what is behind it.
enum class BlendMode {
  Alpha,     // colour over the background by its alpha (glass, smoke)
  Additive,  // adds light (flames, sparks, lamp glow, head-light pools)
  Multiply,  // darkens by its colour (blob shadows, skid marks under a projector)
};

struct Material {
  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture> mainTexture;
  Vector2 textureScale{1, 1};
  Vector2 textureOffset{0, 0};
  bool emission = false;
  Color emissionColor = Color::black();
  bool transparent = false;   // alpha blended, drawn after opaque geometry
  bool vertexColors = false;  // multiply by the mesh's colours
  bool unlit = false;         // sky, lamps' glow, decals
  bool doubleSided = false;
  float smoothness = 0.3f;    // 0 matte .. 1 mirror-like highlight
  int renderQueue = 0;        // draw order within opaque/transparent
  BlendMode blendMode = BlendMode::Alpha;  // used when `transparent`
  bool castShadows = true;    // a renderer's own flag must also allow it
  std::map<std::string, float, std::less<>> floats;  // further properties by name
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;  // "_MainTex" is mainTexture
  uint64_t version = 1;

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  void MarkChanged() { ++version; }
  float GetFloat(std::string_view n, float fallback = 0) const {
    auto it = floats.find(n);
    return it == floats.end() ? fallback : it->second;
  }
  void SetFloat(std::string_view n, float v) {
    floats[std::string(n)] = v;
    MarkChanged();
  }
  Color GetColor(std::string_view n) const;
  void SetColor(std::string_view n, Color c);
  std::shared_ptr<Texture> GetTexture(std::string_view n) const;
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t);
  // The built-in properties every material has ("_Color", "_EmissionColor", "_MainTex") and any
  // set by name.
  bool HasProperty(std::string_view n) const;
  // "_EMISSION" switches `emission`; other keywords are kept as floats named after them.
  void EnableKeyword(std::string_view k) { SetKeyword(k, true); }
  void DisableKeyword(std::string_view k) { SetKeyword(k, false); }
  bool IsKeywordEnabled(std::string_view k) const { return k == "_EMISSION" ? emission : GetFloat(k) != 0; }

 private:
  void SetKeyword(std::string_view k, bool on) {
    if (k == "_EMISSION") {
      emission = on;
      MarkChanged();
    } else {
      SetFloat(k, on ? 1.0f : 0.0f);
    }
  }
};

inline Color Material::GetColor(std::string_view n) const {
  if (n == "_Color") return color;
  if (n == "_EmissionColor") return emissionColor;
  auto it = colors.find(n);
  return it == colors.end() ? Color::black() : it->second;
}

inline void Material::SetColor(std::string_view n, Color c) {
  if (n == "_Color") {
    color = c;
  } else if (n == "_EmissionColor") {
    emissionColor = c;
  } else {
    colors[std::string(n)] = c;
  }
  MarkChanged();
}

inline std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
  if (n == "_MainTex") return mainTexture;
  auto it = textures.find(n);
  return it == textures.end() ? nullptr : it->second;
}

inline void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
  if (n == "_MainTex") {
    mainTexture = std::move(t);
  } else {
    textures[std::string(n)] = std::move(t);
  }
  MarkChanged();
}

inline bool Material::HasProperty(std::string_view n) const {
  return n == "_Color" || n == "_EmissionColor" || n == "_MainTex" || floats.count(n) || colors.count(n) ||
         textures.count(n);
}

}  // namespace engine
