/*
 * Sets up a scene with captured logging and quits it before detaching the sink.
 */
#include "TestWorld.h"

namespace tiedown::test {

TestWorld::TestWorld() : scene_(std::make_unique<Scene>(services_)), loop_(*scene_) {
  services_.log.AddSink(log_);
}

TestWorld::~TestWorld() {
  scene_->Quit();
  services_.log.RemoveSink(log_);
}

}  // namespace tiedown::test
