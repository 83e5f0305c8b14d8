#pragma once
// Component-wise closeness of vectors, for the tests' expectations.
#include <gtest/gtest.h>

#include "engine/core/math/vector.h"

namespace lrtest {

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace lrtest
