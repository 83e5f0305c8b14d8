// Skid marks as a bus lays them on the proving ground.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "engine/core/engine.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/skidmarks/skidmarks.h"

using namespace engine;

namespace {
class SkidStrips : public vtest::BusTest {};
}  // namespace

TEST_F(SkidStrips, AHandbrakeTurnLeavesAStripBehindEachLockedWheel) {
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  ASSERT_TRUE(bus);
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bus->speed >= 60; }, 40));
  auto* marks = FindObjectOfType<TROVA_GVM_Skidmarks>();
  ASSERT_TRUE(marks) << "the first wheel makes the scene's manager from the settings' template";
  EXPECT_EQ(FindObjectsOfType<TROVA_GVM_Skidmarks>().size(), 1u);
  // Sections laid while accelerating are already counted here, so the turn is measured as a
  // difference from this figure.
  const int before = marks->numMarks;
  Throttle(0);
  Steer(1);
  h.input().SetKey(KeyCode::Space, true);
  std::set<const TROVA_GVM_WheelCollider*> marking;
  // The predicate doubles as a probe: it collects wheels that are marking at any check, since a
  // wheel whose strip has ended would be missed by one look at the end. The result is ignored; the
  // checks below judge the marks.
  RunUntil(
      [&] {
        for (const auto& w : bus->allWheelColliders)
          if (w->lastSkidmark >= 0) marking.insert(w.get());
        return bus->speed < 22;
      },
      10);
  // The mesh is rebuilt once a frame, so this lets it catch up with the last sections.
  h.Frame();
  std::cout << "[ measure ] " << marks->numMarks - before << " sections from " << marking.size() << " wheels\n";
  EXPECT_GT(marks->numMarks - before, 40);
  EXPECT_TRUE(marking.count(bus->RearLeftWheelCollider.get()) && marking.count(bus->RearRightWheelCollider.get()));
  // Each wheel's sections chain to its own: every quad joins two sections a step's travel apart.
  const Mesh& m = *marks->mesh();
  // Without quads the loop below would pass without checking anything.
  ASSERT_GT(m.vertexCount(), 0);
  // Vertices 4q and 4q+2 are the left edges of a quad's older and newer section, so q = 3 compares
  // 12 with 14.
  for (int q = 0; q < m.vertexCount() / 4; ++q)
    EXPECT_LT(Vector3::Distance(m.vertices[static_cast<size_t>(4 * q)], m.vertices[static_cast<size_t>(4 * q + 2)]), 1.0f);
}
