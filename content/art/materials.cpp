/*
 * Defines the art's materials by name and makes them on demand. A table of recipes, built once,
 * holds plain settings; GetMaterial first looks for a finished material in the engine's resources,
 * and otherwise turns the recipe into one and registers it there. Later requests then share the
 * same object. The small functions before the table set the common finishes, such as paint, lamps
 * and flat ground, so that entries state little more than a colour.
 */
#include "content/art/materials.h"

#include <functional>
#include <map>

#include "content/art/palette.h"
#include "content/art/textures.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/builtin_textures.h"

namespace content::art {

namespace {

using engine::Color;
using engine::Material;
namespace pal = palette;

// The settings of one material, before any engine object exists. Many entries fill it by position,
// as {colour, smoothness, emission}, so the order of the first fields matters: a new field belongs
// further down.
struct Recipe {
  Color color;
  float smoothness = 0.3f;
  Color emission = Color::black();  // black: not emissive
  // A function rather than a texture, so filling the table creates no textures; Make calls it when
  // the material is first needed. Empty means untextured.
  std::function<std::shared_ptr<engine::Texture>()> texture;
  bool vertexColors = false;
  bool unlit = false;
  bool doubleSided = false;
  bool castShadows = true;
  bool additive = false;  // a glow laid over what is behind it (unlit, transparent)
};

// Paint and Matte differ only in smoothness: 0.65 gives a gloss, 0.15 a dull surface.
Recipe Paint(Color c) { return {c, 0.65f}; }
Recipe Matte(Color c) { return {c, 0.15f}; }
// Lamp glass: the colour of the lens and how strongly it glows before any lamp drives it
// (head lamps lit, tail lamps at their dim tail level, the rest a faint glint so they read).
// Lamps sit on a body whose shadow already covers theirs.
Recipe Lamp(Color c, float glow) {
  // The emission is the lens colour scaled by `glow`, so 0.35 on the brake lamp glows at about a
  // third of its colour.
  Recipe r{c, 0.8f, c * glow};
  r.castShadows = false;
  return r;
}
// Paint and ground that lie flat on what is under them throw no shadow anyone could see, and
// they would cover the whole shadow map.
Recipe Flat(Recipe r) {
  r.castShadows = false;
  return r;
}
// Takes a plain function pointer, so pass the texture function itself, not its result.
Recipe Textured(Color c, std::shared_ptr<engine::Texture> (*tex)(), float smooth = 0.1f) {
  Recipe s{c, smooth};
  s.texture = tex;
  return s;
}
// A soft glow of light on a wet road: a lamp's reflection, drawn over the road and not lit by
// anything (it is light itself).
Recipe Glow(Color c) {
  Recipe r{c, 0};
  r.texture = &engine::BuiltinTextures::SoftDisc;
  r.unlit = true;
  r.additive = true;
  r.castShadows = false;
  return r;
}
// Colour `c` under a coat of snow: mostly white, some of the colour showing through.
Color Snowed(Color c, float cover) { return Color::Lerp(c, pal::kSnow, cover); }

// The table is filled by a lambda on the first call and is constant afterwards. Writing goes
// through operator[], so a name entered twice keeps its last recipe. std::less<> lets a
// string_view be looked up without first copying it to a string.
const std::map<std::string, Recipe, std::less<>>& Recipes() {
  static const std::map<std::string, Recipe, std::less<>> recipes = [] {
    std::map<std::string, Recipe, std::less<>> m;
    m["Paint/CityBus"] = Paint(pal::kCityBusRed);
    m["Paint/Coach"] = Paint(pal::kCoachWhite);
    m["Paint/SchoolBus"] = Paint(pal::kSchoolYellow);
    m["Paint/DoubleDecker"] = Paint(pal::kDeckerRed);
    m["Paint/Van"] = Paint(pal::kVanWhite);
    m["Paint/Truck"] = Paint(pal::kTruckBlue);
    m["Paint/BombBus"] = Paint(pal::kBombOrange);
    m["Accent/CityBus"] = Paint(pal::kAccentWhite);
    m["Accent/Coach"] = Paint(pal::kAccentBlue);
    m["Accent/SchoolBus"] = Paint(pal::kAccentBlack);
    m["Accent/DoubleDecker"] = Paint(pal::kAccentCream);
    m["Accent/Van"] = Paint(pal::kAccentTeal);
    m["Accent/Truck"] = Paint(pal::kAccentWhite);
    m["Accent/BombBus"] = Paint(pal::kAccentBlack);
    m["Paint/Motorbike"] = Paint(pal::kMotorbikeBlue);
    m["Accent/Motorbike"] = Paint(pal::kAccentWhite);
    m["Rider/Suit"] = Matte(pal::kRiderSuit);
    m["Rider/Helmet"] = Paint(pal::kRiderHelmet);
    m["Cargo"] = Matte(pal::kCargoBoxWhite);
    // Names and paints are parallel arrays read with one index, so both need kCarPaintCount
    // entries in the same order.
    for (int i = 0; i < pal::kCarPaintCount; ++i)
      m[std::string("Paint/Car/") + pal::kCarPaintNames[i]] = Paint(pal::kCarPaints[i]);
    m["Paint/Car/Taxi"] = Paint(pal::kTaxiYellow);
    m["Accent/Taxi"] = Textured(Color::white(), &CheckerTexture, 0.4f);

    m["Trim"] = Matte(pal::kTrim);
    // Written directly as {colour, smoothness} where neither Paint nor Matte has the right gloss.
    m["Chrome"] = {pal::kChrome, 0.9f};
    m["Glass"] = {pal::kGlass, 0.95f};
    m["Rubber"] = {pal::kRubber, 0.05f};
    m["WheelDark"] = Matte(pal::kWheelDark);
    m["Rim/Steel"] = {pal::kRimSteel, 0.5f};
    m["Rim/Silver"] = {pal::kRimSilver, 0.85f};
    m["Rim/Gunmetal"] = {pal::kRimGunmetal, 0.75f};
    m["Rim/Gold"] = {pal::kRimGold, 0.85f};
    m["Rim/Black"] = {pal::kRimBlack, 0.6f};
    m["Rim/White"] = {pal::kRimWhite, 0.6f};

    m["Lamp/Head"] = Lamp(pal::kLampHead, 1.0f);
    m["Lamp/Brake"] = Lamp(pal::kLampBrake, 0.35f);
    m["Lamp/Reverse"] = Lamp(pal::kLampReverse, 0.1f);
    m["Lamp/Indicator"] = Lamp(pal::kLampIndicator, 0.25f);
    m["Lamp/SirenRed"] = Lamp(pal::kSirenRed, 0.6f);
    m["Lamp/SirenBlue"] = Lamp(pal::kSirenBlue, 0.6f);
    m["Lamp/Sign"] = Lamp(pal::kLampIndicator, 0.9f);
    m["Lamp/Taxi"] = Lamp(pal::kLampHead, 0.7f);
    m["Bomb/Display"] = Lamp(pal::kBombDisplay, 1.0f);
    m["Bomb/Dynamite"] = Matte(pal::kDynamite);

    m["Road/Asphalt"] = Flat(Textured(pal::kAsphalt * 1.2f, &AsphaltTexture));
    m["Road/Shoulder"] = Flat(Textured(pal::kShoulder * 1.2f, &AsphaltTexture));
    m["Road/LineWhite"] = Flat(Textured(pal::kLaneWhite, &LaneLineTexture, 0.2f));
    m["Road/LineYellow"] = Flat(Textured(pal::kLaneYellow, &LaneLineTexture, 0.2f));
    m["Road/Concrete"] = Matte(pal::kConcrete);
    m["Road/GuardRail"] = {pal::kGuardRail, 0.7f};
    m["Road/LampPost"] = {pal::kLampPost, 0.5f};
    m["Road/LampGlow"] = Lamp(pal::kLampGlow, 0.8f);
    // Not wrapped in Flat, unlike the start line and the road: kerbs keep casting shadows.
    m["Road/Kerb"] = Textured(Color::white(), &KerbTexture, 0.2f);
    m["Road/StartLine"] = Flat(Textured(Color::white(), &CheckerTexture, 0.2f));
    m["Ground/Grass"] = Flat(Textured(pal::kGrass, &GrassTexture, 0.05f));
    m["Ground/Gravel"] = Flat(Textured(pal::kGravel * 1.2f, &AsphaltTexture, 0.05f));
    m["Ground/Sand"] = Flat(Textured(pal::kSand, &AsphaltTexture, 0.05f));

    // The index becomes part of the name, "Tree/Foliage0" to "Tree/Foliage2". The snowy foliage
    // further down uses the same numbers, so each has its counterpart.
    for (int i = 0; i < 3; ++i) m["Tree/Foliage" + std::to_string(i)] = Matte(pal::kFoliage[i]);
    m["Tree/Bark"] = Matte(pal::kBark);
    for (int i = 0; i < 4; ++i) m["Building/Facade" + std::to_string(i)] = Textured(pal::kFacades[i], &FacadeTexture, 0.2f);
    m["Building/Roof"] = Matte(pal::kRoof);
    // White, because the hill's colours come from its mesh's vertices.
    Recipe hill = Matte(Color::white());
    hill.vertexColors = true;
    m["Hill"] = hill;
    m["Rock"] = Matte(pal::kRock);

    // What rain and snow make of the road and the land (the highway scenes' dressing swaps them in).
    m["Road/AsphaltWet"] = Flat(Textured(pal::kAsphaltWet * 1.2f, &AsphaltTexture, 0.72f));
    // Wet surfaces are mainly smoother than dry ones: the shoulder goes from the default 0.1 to
    // 0.65, grass from 0.05 to 0.3.
    m["Road/ShoulderWet"] = Flat(Textured(pal::kShoulderWet * 1.2f, &AsphaltTexture, 0.65f));
    m["Ground/GrassWet"] = Flat(Textured(pal::kGrassWet, &GrassTexture, 0.3f));
    m["Road/AsphaltSnow"] = Flat(Textured(pal::kAsphaltSnow, &AsphaltTexture, 0.25f));
    m["Road/ShoulderSnow"] = Flat(Textured(pal::kSnowShade, &GrassTexture, 0.1f));
    m["Road/TyreTrack"] = Flat(Textured(pal::kTyreTrack * 1.2f, &AsphaltTexture, 0.55f));
    m["Ground/Snow"] = Flat(Textured(pal::kSnow, &GrassTexture, 0.12f));
    m["Ground/GravelSnow"] = Flat(Textured(pal::kSnowShade, &AsphaltTexture, 0.1f));
    m["Snow"] = Matte(pal::kSnow);
    // 0.62 moves the leaf colour 62 percent of the way to snow, so the three foliage shades still
    // differ a little.
    for (int i = 0; i < 3; ++i) m["Tree/FoliageSnow" + std::to_string(i)] = Matte(Snowed(pal::kFoliage[i], 0.62f));
    m["Building/RoofSnow"] = Matte(pal::kSnow);
    // Unlike "Hill", this does not read vertex colours: one mixed colour covers the whole hill.
    m["HillSnow"] = Matte(Snowed(pal::kHillHigh, 0.8f));
    // Lamps' light on a wet road; the glow's colour is in its mesh (a lamp's, a tail lamp's...).
    Recipe glow = Glow(engine::Color::white());
    glow.vertexColors = true;
    m["Glow"] = glow;

    // The menu garage's turntable takes its disc and ring from these, and its spokes from
    // "Garage/Stripe".
    m["Showroom/Turntable"] = {pal::kTurntable, 0.6f};
    m["Showroom/Ring"] = Lamp(pal::kTurntableRing, 0.8f);
    m["Showroom/Floor"] = Textured(pal::kShowroomFloor, &AsphaltTexture, 0.3f);
    m["Garage/Floor"] = Flat(Textured(pal::kGarageFloor, &AsphaltTexture, 0.55f));
    m["Garage/Wall"] = Matte(pal::kGarageWall);
    m["Garage/Panel"] = {pal::kGaragePanel, 0.35f};
    m["Garage/Light"] = Lamp(pal::kGarageLight, 1.0f);
    m["Garage/Stripe"] = Flat({pal::kGarageStripe, 0.3f});
    m["Garage/Chest"] = Paint(pal::kGarageChest);
    m["Garage/Steel"] = {pal::kGarageSteel, 0.7f};
    m["Garage/Door"] = {pal::kGarageDoor, 0.45f};
    return m;
  }();
  return recipes;
}

// Turns a recipe into a new material without registering it; GetMaterial does that. Each call
// gives a separate object.
std::shared_ptr<Material> Make(const std::string& name, const Recipe& s) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = s.color;
  m->smoothness = s.smoothness;
  // Emission is switched on only when its colour is not black, so a Lamp with a glow of 0 would
  // come out as not emissive.
  m->emission = !(s.emission == Color::black());
  m->emissionColor = s.emission;
  if (s.texture) m->mainTexture = s.texture();
  m->vertexColors = s.vertexColors;
  m->unlit = s.unlit;
  m->doubleSided = s.doubleSided;
  m->castShadows = s.castShadows;
  // Additive blending needs the material marked transparent as well, so the two are set together.
  if (s.additive) {
    m->transparent = true;
    m->blendMode = engine::BlendMode::Additive;
  }
  return m;
}

}  // namespace

// Returns the shared material, so a change made to it shows on everything that uses it. Clone it
// first for a variant, as the liveries do.
std::shared_ptr<Material> GetMaterial(std::string_view name) {
  const std::string key = "Art/Mat/" + std::string(name);
  if (auto found = engine::Resources::Find<Material>(key)) return found;
  const auto& recipes = Recipes();
  auto it = recipes.find(name);
  std::shared_ptr<Material> made;
  if (it == recipes.end()) {
    // An unknown name gives a grey matte material instead of null, so callers can use the result
    // without a check.
    engine::Debug::LogError("Art material '" + std::string(name) + "' is not defined; using grey");
    made = Make(std::string(name), Matte(engine::Color::gray()));
  } else {
    made = Make(it->first, it->second);
  }
  engine::Resources::Register<Material>(key, made);
  return made;
}

// Keeps the order given, and repeats, because a material's place in the list is the sub-mesh it
// covers.
std::vector<std::shared_ptr<Material>> GetMaterials(std::initializer_list<std::string_view> names) {
  std::vector<std::shared_ptr<Material>> out;
  for (std::string_view n : names) out.push_back(GetMaterial(n));
  return out;
}

// Reads the table only: it creates no material and does not see colour changes made to a live one.
// An unknown name gives grey, here without an error.
engine::Color MaterialRecipeColor(std::string_view name) {
  const auto& recipes = Recipes();
  auto it = recipes.find(name);
  return it == recipes.end() ? engine::Color::gray() : it->second.color;
}

// Lists the whole table, including materials nobody has asked for yet, in the map's alphabetical
// order. Grey replacements for unknown names are not in it.
std::vector<std::string> MaterialNames() {
  std::vector<std::string> out;
  for (const auto& [name, recipe] : Recipes()) out.push_back(name);
  return out;
}

}  // namespace content::art
