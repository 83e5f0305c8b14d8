// Highway pieces tile exactly; the circuit closes on itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/racing/race_proving_ground.h"
#include "tests/content/art_checks.h"

using namespace arttest;
using engine::Vector3;
namespace hw = content::art::highway;

namespace {
class ArtRoad : public ArtTest {};

// The (x, y) points of a mesh's vertices lying in the plane z = at, rounded to millimetres.
std::set<std::pair<int, int>> SectionAt(const Mesh& m, float at) {
  std::set<std::pair<int, int>> out;
  for (const Vector3& v : m.vertices)
    if (std::fabs(v.z - at) < 1e-4f) out.insert({static_cast<int>(std::lround(v.x * 1000)), static_cast<int>(std::lround(v.y * 1000))});
  return out;
}
}  // namespace

TEST_F(ArtRoad, PiecesSpanExactlyTheirLengthAndMeetTheirNeighbours) {
  for (float length : hw::kPieceLengths) {
    for (bool trees : {false, true}) {
      if (trees && length != hw::kPieceLengths[0]) continue;
      SCOPED_TRACE(content::art::RoadTemplateName(length, trees));
      engine::GameObject* piece = Make(content::art::RoadTemplateName(length, trees));
      ASSERT_NE(piece, nullptr);
      // Measured the way the road pool does: the first renderer is the asphalt, which alone
      // spans the piece; nothing else reaches past either end.
      const auto renderers = piece->GetComponentsInChildren<engine::MeshRenderer>(true);
      ASSERT_FALSE(renderers.empty());
      EXPECT_EQ(renderers.front()->gameObject()->name, "Asphalt");
      const engine::Bounds asphalt = renderers.front()->bounds();
      EXPECT_NEAR(asphalt.min().z, 0.0f, 1e-4f);
      EXPECT_NEAR(asphalt.max().z, length, 1e-4f);
      EXPECT_NEAR(asphalt.max().y, 0.0f, 1e-5f);
      const engine::Bounds all = WorldBounds(*piece);
      EXPECT_NEAR(all.min().z, 0.0f, 1e-4f);
      EXPECT_NEAR(all.max().z, length, 1e-4f);

      // Continuous parts end in the same cross-section they start with, so the next piece
      // carries on without a step.
      for (const char* part : {"Asphalt", "Markings", "Verge", "Median", "GuardRails"}) {
        SCOPED_TRACE(part);
        const Mesh* m = MeshOf(piece->transform()->Find(part));
        ASSERT_NE(m, nullptr);
        const auto start = SectionAt(*m, 0), end = SectionAt(*m, length);
        EXPECT_FALSE(start.empty());
        EXPECT_EQ(start, end);
      }
      // The driving surface is level and faces up; its grain repeats a whole number of times
      // along a piece.
      const Mesh* a = MeshOf(piece->transform()->Find("Asphalt"));
      for (const Tri& t : Triangles(*a)) {
        if (t.centroid().y > -0.01f) {
          EXPECT_GT(t.normal().y, 0.999f);
        }
      }
      for (size_t i = 0; i < a->vertices.size(); ++i) {
        if (std::fabs(a->vertices[i].z - length) < 1e-4f && a->normals[i].y > 0.9f) {
          EXPECT_NEAR(a->uv[i].y, std::round(a->uv[i].y), 1e-4f);
        }
      }
    }
  }
}

TEST_F(ArtRoad, LanesAndPaintAreWhereTrafficExpectsThem) {
  engine::GameObject* piece = Make(content::art::RoadTemplateName(60));
  ASSERT_NE(piece, nullptr);
  const Mesh* marks = MeshOf(piece->transform()->Find("Markings"));
  ASSERT_NE(marks, nullptr);
  // Group the paint into strips: centre x -> the z ranges painted there.
  std::map<int, std::vector<std::pair<float, float>>> strips;
  for (size_t s = 0; s < marks->subMeshes.size(); ++s) {
    const auto& idx = marks->subMeshes[s];
    for (size_t i = 0; i + 5 < idx.size(); i += 6) {
      float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
      for (size_t k = 0; k < 6; ++k) {
        const Vector3 v = marks->vertices[static_cast<size_t>(idx[i + k])];
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        z0 = std::min(z0, v.z);
        z1 = std::max(z1, v.z);
      }
      strips[static_cast<int>(std::lround((x0 + x1) * 500))].push_back({z0, z1});
      // Lines are 15 to 20 cm wide.
      EXPECT_GE(x1 - x0, hw::kLaneLineWidth - 1e-4f);
      EXPECT_LE(x1 - x0, hw::kEdgeLineWidth + 1e-4f);
    }
  }
  // Six lines: edge, dashes, edge on each carriageway.
  ASSERT_EQ(strips.size(), 6u);
  std::vector<float> lineX;
  for (const auto& [xmm, runs] : strips) lineX.push_back(static_cast<float>(xmm) / 1000.0f);
  std::sort(lineX.begin(), lineX.end());
  // Each lane lies midway between the lines either side of it, 3.5 to 3.75 m apart.
  for (int lane = 0; lane < 4; ++lane) {
    SCOPED_TRACE(lane);
    const float c = hw::kLaneCentres[lane];
    const int carriage = lane < 2 ? 0 : 3;
    const float lo = lineX[static_cast<size_t>(carriage + (lane % 2))], hi = lineX[static_cast<size_t>(carriage + (lane % 2) + 1)];
    EXPECT_GT(c, lo);
    EXPECT_LT(c, hi);
    EXPECT_NEAR(c - lo, hi - c, 1e-3f);
    EXPECT_GE(hi - lo, 3.5f - 1e-3f);
    EXPECT_LE(hi - lo, 3.75f + 1e-3f);
  }
  // Edge lines run the whole piece; dashes are 3 m on a 10 m beat that never crosses a join.
  for (const auto& [xmm, runs] : strips) {
    SCOPED_TRACE(xmm);
    if (runs.size() == 1) {
      EXPECT_NEAR(runs[0].first, 0, 1e-4f);
      EXPECT_NEAR(runs[0].second, 60, 1e-4f);
      continue;
    }
    EXPECT_EQ(runs.size(), 6u);
    for (const auto& [z0, z1] : runs) {
      EXPECT_NEAR(z1 - z0, hw::kDashLength, 1e-4f);
      EXPECT_NEAR(std::fmod(z0, hw::kDashPeriod), (hw::kDashPeriod - hw::kDashLength) * 0.5f, 1e-3f);
      EXPECT_GT(z0, 0);
      EXPECT_LT(z1, 60);
    }
  }
  // The road is inside the half-width vehicles keep to.
  EXPECT_LT(hw::kGuardRailX, hw::kRoadHalfWidth);
  EXPECT_LT(hw::kPavedHalf, hw::kGuardRailX);
}

TEST_F(ArtRoad, CircuitSplinePassesThroughItsPointsAndClosesWithoutASeam) {
  for (const auto* layout : {&content::art::ValleyCircuit(), &content::art::KartCircuit()}) {
    SCOPED_TRACE(layout->name);
    const auto& cp = layout->controlPoints;
    const int n = static_cast<int>(cp.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_LT(Vector3::Distance(content::art::ClosedSplinePoint(cp, i, 0), cp[static_cast<size_t>(i)]), 1e-3f);
      EXPECT_LT(Vector3::Distance(content::art::ClosedSplinePoint(cp, i, 1), cp[static_cast<size_t>((i + 1) % n)]), 1e-3f);
      // Smooth through each point: the curve leaves in the direction it arrived.
      const Vector3 in = cp[static_cast<size_t>(i)] - content::art::ClosedSplinePoint(cp, i - 1 < 0 ? n - 1 : i - 1, 0.99f);
      const Vector3 out = content::art::ClosedSplinePoint(cp, i, 0.01f) - cp[static_cast<size_t>(i)];
      EXPECT_LT(Vector3::Angle(in, out), 3.0f);
    }
    const auto path = content::art::SampleClosedSpline(cp, layout->spacing);
    ASSERT_GT(path.points.size(), 20u);
    const float step = path.length / static_cast<float>(path.points.size());
    EXPECT_NEAR(step, layout->spacing, layout->spacing * 0.5f);
    for (size_t i = 0; i < path.points.size(); ++i) {
      const Vector3 next = path.points[(i + 1) % path.points.size()];
      EXPECT_NEAR(Vector3::Distance(path.points[i], next), step, step * 0.1f);
    }
    EXPECT_LT(Vector3::Distance(path.points[0], cp[0]), 1e-3f);

    // The road strip: welded by position, every edge is shared by two triangles except the two
    // long edges of the road, which run unbroken all the way round.
    const Mesh& road = *content::art::CircuitRoadMesh(*layout);
    std::map<std::pair<int, int>, int> edges;
    std::map<std::tuple<int, int, int>, int> weld;
    auto id = [&](Vector3 v) {
      const auto key = std::make_tuple(static_cast<int>(std::lround(v.x * 1000)), static_cast<int>(std::lround(v.y * 1000)),
                                       static_cast<int>(std::lround(v.z * 1000)));
      return weld.emplace(key, static_cast<int>(weld.size())).first->second;
    };
    for (const Tri& t : Triangles(road)) {
      const int a = id(t.a), b = id(t.b), c = id(t.c);
      for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edges[std::minmax(p, q)];
      EXPECT_GT(t.normal().y, 0.99f);
    }
    int open = 0;
    for (const auto& [e, uses] : edges) {
      EXPECT_LE(uses, 2);
      if (uses == 1) ++open;
    }
    EXPECT_EQ(open, 2 * static_cast<int>(path.points.size()));
    // The loop never comes so close to itself that a guard rail would stand on the road.
    const float railOff = layout->roadWidth * 0.5f + layout->kerbWidth + layout->railOffset;
    for (size_t i = 0; i < path.points.size(); ++i) {
      const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized();
      for (float side : {1.0f, -1.0f}) {
        const Vector3 rail = path.points[i] + right * (side * railOff);
        float nearest = 1e9f;
        for (const Vector3& p : path.points) nearest = std::min(nearest, Vector3::Distance(rail, p));
        EXPECT_GT(nearest, layout->roadWidth * 0.5f + layout->kerbWidth) << "section " << i;
      }
    }
    // Kerbs and rails follow; the start line sits on the first control point.
    engine::GameObject* circuit = Make("Art/Circuit_" + layout->name);
    ASSERT_NE(circuit, nullptr);
    for (const char* part : {"Road", "Kerbs", "StartLine", "StartGantry", "GuardRails", "Ground"})
      EXPECT_NE(circuit->transform()->Find(part), nullptr) << part;
    const Mesh* start = MeshOf(circuit->transform()->Find("StartLine"));
    EXPECT_LT(Vector3::Distance(start->bounds.center, cp[0] + Vector3{0, start->bounds.center.y, 0}), 0.05f);
    EXPECT_NEAR(std::max(start->bounds.size().x, start->bounds.size().z), layout->roadWidth, 0.5f);
  }
}

// The race proving ground's layout: a banked bend and verges on the art library's circuit.
TEST_F(ArtRoad, ABankedCircuitTiltsItsRoadAndCarriesKerbsVergesAndRailsOnTheSurface) {
  const content::art::CircuitLayout& layout = content::ProvingCircuit();
  const auto path = content::art::SampleCircuit(layout);
  ASSERT_EQ(path.bank.size(), path.points.size());
  const float half = layout.roadWidth * 0.5f, edge = half + layout.kerbWidth;
  // The steepest section leans 10 degrees down to its right, the inner kerb still on the ground.
  size_t steep = 0;
  for (size_t i = 0; i < path.bank.size(); ++i)
    if (path.bank[i] > path.bank[steep]) steep = i;
  EXPECT_NEAR(path.bank[steep], 10, 0.1f);
  const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[steep]).normalized();
  EXPECT_NEAR(Vector3::Angle(content::art::CircuitSurfaceNormal(path, steep), Vector3::up()), 10, 0.1f);
  EXPECT_GT(Vector3::Dot(content::art::CircuitSurfaceNormal(path, steep), right), 0);
  const float low = content::art::CircuitSurfacePoint(path, steep, edge).y;
  const float high = content::art::CircuitSurfacePoint(path, steep, -edge).y;
  EXPECT_GT(low, content::art::kCircuitGroundY);
  EXPECT_LT(low, content::art::kCircuitGroundY + 0.25f);
  EXPECT_NEAR(high - low, 2 * edge * std::sin(10 * 3.14159265f / 180), 0.05f);

  // Every part: welded into one surface facing up (the road two open edges, as level ones),
  // never under the ground.
  engine::GameObject* circuit = engine::GameObject::Create("Proving");
  content::art::BuildCircuit(*circuit, layout);
  const Mesh& road = *content::art::CircuitRoadMesh(layout);
  for (const Tri& t : Triangles(road)) ASSERT_GT(t.normal().y, 0.98f);
  std::vector<std::string> parts = {"Road", "Kerbs", "Embankment", "GuardRails"};
  for (const auto& v : layout.verges) parts.push_back("Verge_" + v.name);
  for (const std::string& name : parts) {
    SCOPED_TRACE(name);
    const Mesh* m = MeshOf(circuit->transform()->Find(name));
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->vertexCount(), 0);
    for (const Vector3& v : m->vertices) ASSERT_GE(v.y, content::art::kCircuitGroundY - 1e-3f);
    if (name == "GuardRails") continue;
    int down = 0;
    for (const Tri& t : Triangles(*m))
      if (t.normal().y < 0.2f && t.area() > 1e-4f) ++down;
    EXPECT_EQ(down, 0);
  }
  // A verge lies beside its kerb along its stretch and nowhere else.
  for (const auto& v : layout.verges) {
    SCOPED_TRACE(v.name);
    const Mesh& m = *content::art::CircuitVergeMesh(layout, v);
    for (const Vector3& p : m.vertices) {
      size_t near = 0;
      for (size_t i = 1; i < path.points.size(); ++i)
        if (Vector3::Distance(path.points[i], p) < Vector3::Distance(path.points[near], p)) near = i;
      const float d = path.distance[near];
      const bool inside = v.from <= v.to ? (d >= v.from - 4 && d <= v.to + 4) : (d >= v.from - 4 || d <= v.to + 4);
      EXPECT_TRUE(inside) << d;
      const float off = Vector3::Distance({p.x, 0, p.z}, {path.points[near].x, 0, path.points[near].z});
      EXPECT_GE(off, edge + v.inner - 0.6f);
      EXPECT_LE(off, edge + v.outer + 0.6f);
    }
  }
}
