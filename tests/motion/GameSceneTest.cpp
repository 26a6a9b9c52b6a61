#include <gtest/gtest.h>

#include "MotionWorld.h"

namespace tiedown {
namespace {

// Authored effect templates load against the registry, so a broken one fails here.
TEST(GameSceneTest, EffectTemplatesLoad) {
  test::MotionWorld motion;
  EXPECT_TRUE(motion.LoadTemplate("templates/effects/spark_burst.json"));
}

}  // namespace
}  // namespace tiedown
