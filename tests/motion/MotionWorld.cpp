/*
 * Sets up the component registry, template loader and core managers for tests that spawn
 * templates, and turns inline JSON or asset files into templates.
 */
#include "MotionWorld.h"

#include <gtest/gtest.h>

#include "core/CoreComponents.h"
#include "motion/MotionComponents.h"

namespace tiedown::test {

MotionWorld::MotionWorld() : assets(std::string(TIEDOWN_SOURCE_DIR) + "/assets", registry) {
  RegisterCoreComponents(registry);
  RegisterMotionComponents(registry);
  RegisterTemplateLoader(assets);
  world.scene().SetRegistry(&registry);
  assets.SetLog(&world.services().log);
  world.WithCoreManagers();
}

TemplateRef MotionWorld::AddTemplate(const std::string& path, const std::string& json) {
  auto made = Template::FromJson(Json::parse(json), path, assets);
  EXPECT_TRUE(made.Ok()) << made.ErrorMessage();
  // EXPECT_TRUE only records the failure and lets the test go on, so this return keeps Value()
  // from being read off a failed result.
  if (!made) return nullptr;
  assets.Add(path, made.Value());
  return made.Value();
}

TemplateRef MotionWorld::LoadTemplate(const std::string& path) {
  auto loaded = assets.Load<Template>(path);
  EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  return loaded.Ok() ? loaded.Value() : nullptr;
}

}  // namespace tiedown::test
