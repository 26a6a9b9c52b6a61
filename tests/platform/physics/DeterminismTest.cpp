#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/CapsuleCollider.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

constexpr const char* kHelperVariable = "TIEDOWN_PHYSICS_POSES_FOR_PARENT";

/// A pile of boxes, spheres and capsules shoved by a kinematic pusher, stepped `steps` times;
/// every body's pose as hex floats, exact to the bit.
std::string RunPile(int steps) {
  PhysicsScene s;
  s.Box("Ground", {0, -0.5f, 0}, {30, 1, 30}, Motion::Static);
  BoxCollider& pusher = s.Box("Pusher", {-4, 0.75f, 0}, {0.3f, 1.5f, 4}, Motion::Kinematic);
  std::vector<Collider*> bodies;
  for (int i = 0; i < 12; ++i) {
    const float f = static_cast<float>(i);
    const Vec3 at{0.3f * static_cast<float>(i % 3), 0.6f + 1.1f * f, 0.2f * static_cast<float>(i % 4)};
    SceneObject& object = s.world.scene().CreateObject("Piece");
    object.GetTransform().SetPosition(at);
    object.GetTransform().SetEulerAngles({7 * f, 13 * f, 3 * f});
    object.AddComponent<RigidBody>().mass = 1 + 0.25f * f;
    if (i % 3 == 0) {
      object.AddComponent<BoxCollider>().size = {1, 0.8f, 0.6f};
    } else if (i % 3 == 1) {
      object.AddComponent<SphereCollider>().radius = 0.4f;
    } else {
      auto& capsule = object.AddComponent<CapsuleCollider>();
      capsule.radius = 0.2f;
      capsule.height = 1;
      capsule.axis = CapsuleAxis::Z;
    }
    bodies.push_back(object.GetComponent<Collider>().TryGet());
  }
  for (int i = 0; i < steps; ++i) {
    if (i > 30) PhysicsScene::Body(pusher).MovePosition(PhysicsScene::At(pusher) + Vec3{0.05f, 0, 0});
    s.Steps(1);
  }
  std::string out;
  char buffer[64];
  for (Collider* c : bodies) {
    const Vec3 p = c->GetTransform().Position();
    const Quat q = c->GetTransform().Rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
      std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(v));
      out += buffer;
    }
    out += ';';
  }
  return out;
}

constexpr int kSteps = 150;

/// Runs this test program again, in a process of its own, for the helper test below; returns
/// what the helper printed.
std::string PosesFromAnotherProcess() {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    setenv(kHelperVariable, "1", 1);
    std::string filter = "--gtest_filter=DeterminismTest.PrintsPosesForAParentProcess";
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
    execv(self.c_str(), argv);
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  char chunk[4096];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "helper failed:\n" + output;
  const auto begin = output.find("POSES[");
  const auto end = output.find("]POSES");
  if (begin == std::string::npos || end == std::string::npos) return "no poses in:\n" + output;
  return output.substr(begin + 6, end - begin - 6);
}

TEST(DeterminismTest, PrintsPosesForAParentProcess) {
  if (!std::getenv(kHelperVariable)) GTEST_SKIP() << "run by SameSetUpGivesBitIdenticalPoses";
  std::printf("POSES[%s]POSES\n", RunPile(kSteps).c_str());
}

TEST(DeterminismTest, SameSetUpGivesBitIdenticalPosesInOneProcessAndAcrossProcesses) {
  const std::string first = RunPile(kSteps);
  EXPECT_NE(first, RunPile(kSteps - 1)) << "the pile still moves at the end";
  EXPECT_EQ(first, RunPile(kSteps)) << "a second world and scene in the same process";
  // Two scenes alive at once, stepped in turn.
  EXPECT_EQ(PosesFromAnotherProcess(), first);
  EXPECT_EQ(PosesFromAnotherProcess(), first);
}

}  // namespace
}  // namespace tiedown
