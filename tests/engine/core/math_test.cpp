#include <gtest/gtest.h>

#include "engine/core/math/mathf.h"
#include "engine/core/math/quaternion.h"

using namespace engine;

TEST(Math, Placeholder) { EXPECT_EQ(Mathf::Sign(0.0f), 1.0f); }
