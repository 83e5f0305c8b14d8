#include "content/racing/race_circuit.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "content/art/art.h"
#include "content/racing/race_surfaces.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace content {

namespace {

// Static colliders of the given surface from the mesh a circuit part shows, cut into pieces:
// along the loop (at most kPieceLength metres, or kPieceTurn degrees of heading), one for the
// road's width and one for each side beyond it. A piece's bounds then hug its strip, so a wheel's
// ray on the road meets the road piece under it (a kerb or a verge only when it is on or beside
// one) and a body's box only the pieces beside it. Rails are cut in kPieceLength squares instead,
// each side apart: cut along the loop, buses pressed against the outer rail of the test oval's
// left bend stopped dead there (three Hard AI racers in one race), in squares they slide on.
constexpr float kPieceLength = 40;
constexpr float kPieceTurn = 30;

enum class CircuitCut { AlongTheLoop, InSquares };

struct CircuitPieces {
  const art::CircuitPath& path;
  float halfWidth;
  std::vector<int> ofSample;  // the piece along the loop each centre-line sample starts or continues

  CircuitPieces(const art::CircuitPath& p, float half) : path(p), halfWidth(half), ofSample(p.points.size(), 0) {
    size_t start = 0;
    int piece = 0;
    for (size_t i = 0; i < path.points.size(); ++i) {
      const float turned = Vector3::Angle(path.tangents[start], path.tangents[i]);
      if (path.distance[i] - path.distance[start] > kPieceLength || turned > kPieceTurn) {
        start = i;
        ++piece;
      }
      ofSample[i] = piece;
    }
  }

  // A triangle's piece, by its centre: along the loop, the piece of the nearest sample; in
  // squares, its square; and the side it lies on (-1 left, 0 within the road's width, +1 right).
  std::array<int, 3> Of(Vector3 c, CircuitCut cut) const {
    size_t best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0; i < path.points.size(); ++i) {
      const float dx = path.points[i].x - c.x, dz = path.points[i].z - c.z;
      const float d = dx * dx + dz * dz;
      if (d < bestD) bestD = d, best = i;
    }
    const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[best]).normalized();
    const float offset = Vector3::Dot(c - path.points[best], right);
    const int side = offset > halfWidth ? 1 : (offset < -halfWidth ? -1 : 0);
    if (cut == CircuitCut::AlongTheLoop) return {ofSample[best], 0, side};
    return {static_cast<int>(std::floor(c.x / kPieceLength)), static_cast<int>(std::floor(c.z / kPieceLength)), side};
  }
};

void Solid(Transform* part, const char* surface, const CircuitPieces& pieces, CircuitCut cut) {
  if (!part) return;
  const auto* filter = part->gameObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  const Mesh& mesh = *filter->sharedMesh;
  std::map<std::array<int, 3>, CollisionMesh> meshes;
  std::map<std::array<int, 3>, std::map<int, int>> remap;  // mesh vertex -> piece vertex
  const std::vector<int> triangles = mesh.allTriangles();
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vector3 c = (mesh.vertices[static_cast<size_t>(triangles[t])] + mesh.vertices[static_cast<size_t>(triangles[t + 1])] +
                       mesh.vertices[static_cast<size_t>(triangles[t + 2])]) / 3.0f;
    const std::array<int, 3> key = pieces.Of(c, cut);
    CollisionMesh& piece = meshes[key];
    auto& index = remap[key];
    for (size_t k = 0; k < 3; ++k) {
      const int v = triangles[t + k];
      auto [it, fresh] = index.emplace(v, static_cast<int>(piece.vertices.size()));
      if (fresh) piece.vertices.push_back(mesh.vertices[static_cast<size_t>(v)]);
      piece.triangles.push_back(it->second);
    }
  }
  int n = 0;
  for (auto& [key, piece] : meshes) {
    GameObject* holder = GameObject::Create(part->gameObject()->name + " Collider " + std::to_string(n++), part);
    auto* c = holder->AddComponent<MeshCollider>();
    c->sharedMesh = std::make_shared<CollisionMesh>(std::move(piece));
    c->sharedMaterial = RaceGround(surface);
  }
}

// Trees in clumps outside the rails where nothing of the circuit is near, and hills far off.
void Scenery(const art::CircuitLayout& layout, const art::CircuitPath& path, std::vector<FarScenery> far) {
  const float clear = layout.roadWidth * 0.5f + layout.kerbWidth + layout.railOffset + 5;
  RandomSource random(21);
  GameObject* trees = GameObject::Create("Trees");
  const char* kinds[] = {"Art/Tree_Pine_0", "Art/Tree_Pine_1", "Art/Tree_Pine_2", "Art/Tree_Round_0", "Art/Tree_Round_1",
                         "Art/Tree_Round_2"};
  for (size_t i = 0; i < path.points.size(); i += 7) {
    const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized();
    for (float side : {1.0f, -1.0f}) {
      const Vector3 at = path.points[i] + right * (side * (clear + random.Range(2.0f, 18.0f)));
      bool nearRoad = false;
      for (const Vector3& p : path.points) nearRoad = nearRoad || Vector3::Distance(p, at) < clear;
      if (nearRoad || random.value() < 0.35f) continue;
      if (auto t = Resources::FindTemplate(kinds[random.Range(0, 6)]))
        Instantiate(*t, {at.x, art::kCircuitGroundY, at.z}, Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0), trees->transform());
    }
  }
  if (far.empty()) {
    // A ring of hills round the circuit, well beyond its ground.
    Vector3 lo = path.points[0], hi = path.points[0];
    for (const Vector3& p : path.points) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    const Vector3 mid = (lo + hi) * 0.5f;
    const float reach = std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f + 180;
    for (int k = 0; k < 9; ++k) {
      const float a = static_cast<float>(k) / 9.0f * 6.2831853f + random.Range(-0.2f, 0.2f);
      const float r = reach * random.Range(0.9f, 1.25f);
      far.push_back({k % 3 == 1 ? "Art/Hill_Small" : "Art/Hill_Large", {mid.x + std::cos(a) * r, 0, mid.z + std::sin(a) * r},
                     random.Range(0.0f, 360.0f)});
    }
  }
  for (const FarScenery& f : far)
    if (auto t = Resources::FindTemplate(f.templateName)) Instantiate(*t, f.at + Vector3{0, art::kCircuitGroundY, 0}, Quaternion::Euler(0, f.yaw, 0));
}


}  // namespace

// The loop's length at a point: the sample nearest it.
float CircuitDistanceAt(const art::CircuitPath& path, Vector3 p) {
  size_t best = 0;
  for (size_t i = 1; i < path.points.size(); ++i)
    if (Vector3::Distance(path.points[i], p) < Vector3::Distance(path.points[best], p)) best = i;
  return path.distance[best];
}

size_t CircuitSampleAt(const art::CircuitPath& path, float along) {
  if (path.points.empty() || !(path.length > 0)) return 0;
  return static_cast<size_t>(std::lround(Mathf::Repeat(along, path.length) / path.length * static_cast<float>(path.points.size()))) %
         path.points.size();
}

void BuildRaceCircuit(Scene& scene, const art::CircuitLayout& layout, const std::vector<FarScenery>& far) {
  auto& sky = scene.System<RenderSettings>();
  sky.fog = true;
  sky.fogMode = FogMode::ExponentialSquared;
  sky.fogDensity = 0.0018f;
  sky.sunSize = 0.03f;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(46, 200, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = 1.0f;
  light->color = Color::FromBytes(255, 246, 228);
  light->shadows = LightShadows::Soft;
  light->shadowStrength = 0.7f;

  // The circuit and what it is made of: each surface a collider of its own material.
  GameObject* circuit = GameObject::Create("Circuit");
  art::BuildCircuit(*circuit, layout);
  Transform* c = circuit->transform();
  const art::CircuitPath path = art::SampleCircuit(layout);
  const CircuitPieces pieces(path, layout.roadWidth * 0.5f);
  Solid(c->Find("Road"), "Asphalt", pieces, CircuitCut::AlongTheLoop);
  Solid(c->Find("Kerbs"), "Kerb", pieces, CircuitCut::AlongTheLoop);
  Solid(c->Find("Embankment"), "Grass", pieces, CircuitCut::AlongTheLoop);
  Solid(c->Find("GuardRails"), "Barrier", pieces, CircuitCut::InSquares);
  for (const art::CircuitVerge& v : layout.verges)
    Solid(c->Find("Verge_" + v.name), v.material == std::string("Ground/Sand") ? "Sand" : "Asphalt", pieces,
          CircuitCut::AlongTheLoop);
  Vector3 lo = path.points[0], hi = path.points[0];
  for (const Vector3& p : path.points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  GameObject* field = GameObject::Create("Field");
  field->transform()->SetPosition({(lo.x + hi.x) * 0.5f, art::kCircuitGroundY - 0.5f, (lo.z + hi.z) * 0.5f});
  auto* ground = field->AddComponent<BoxCollider>();
  ground->size = {hi.x - lo.x + 600, 1, hi.z - lo.z + 600};
  ground->sharedMaterial = RaceGround("Grass");
  Scenery(layout, path, far);
  AddRaceSurfaces(scene);
}

}  // namespace content
