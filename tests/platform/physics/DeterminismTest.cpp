/*
 * Builds one fixed pile of bodies, steps it a set number of times and compares the final poses as
 * exact text. The piles compared are two stepped alternately, one built after them, and two built
 * in child processes. A child is this same program run again with a filter that selects the
 * disabled test, which prints its poses between markers on standard output. The parent reads that
 * output through a pipe and cuts out the text between the markers.
 */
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
#include "platform/physics/internal/CapsuleCollider.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

constexpr const char* kHelperVariable = "TIEDOWN_PHYSICS_POSES_FOR_PARENT";

/// A pile of boxes, spheres and capsules shoved by a kinematic pusher.
class Pile {
 public:
  Pile() {
    s.Box("Ground", {0, -0.5f, 0}, {30, 1, 30}, Motion::Static);
    pusher_ = &PhysicsScene::Body(s.Box("Pusher", {-4, 0.75f, 0}, {0.3f, 1.5f, 4}, Motion::Kinematic));
    // Each piece's set-up follows from its index alone, so two piles get identical input. Piece 5
    // starts at (0.6, 6.1, 0.2) with mass 2.25 and is a capsule, since 5 % 3 is 2.
    for (int i = 0; i < 12; ++i) {
      const float f = static_cast<float>(i);
      SceneObject& object = s.world.scene().CreateObject("Piece");
      object.GetTransform().SetPosition(
          {0.3f * static_cast<float>(i % 3), 0.6f + 1.1f * f, 0.2f * static_cast<float>(i % 4)});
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
      pieces_.push_back(&object.GetTransform());
    }
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i, ++done_) {
      // done_ counts across calls, so 150 calls of Steps(1) drive the pusher exactly as one
      // Steps(150) does; the test compares both. The pusher waits 31 steps, then moves 0.05 a
      // step: 119 moves in 150 steps, from x = -4 to about 1.95.
      if (done_ > 30) pusher_->MovePosition(PhysicsScene::At(*pusher_) + Vec3{0.05f, 0, 0});
      s.Steps(1);
    }
  }

  /// Every piece's pose as hex floats, exact to the bit.
  std::string Poses() const {
    std::string out;
    char buffer[64];
    for (const Transform* t : pieces_) {
      const Vec3 p = t->Position();
      const Quat q = t->Rotation();
      for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
        std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(v));
        out += buffer;
      }
      out += ';';
    }
    return out;
  }

 private:
  // The scene owns the bodies; pusher_ and pieces_ only point into it.
  PhysicsScene s;
  RigidBody* pusher_ = nullptr;
  std::vector<Transform*> pieces_;
  int done_ = 0;
};

std::string RunPile(int steps) {
  Pile pile;
  pile.Steps(steps);
  return pile.Poses();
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
    std::string filter = "--gtest_filter=DeterminismTest.DISABLED_PrintsPosesForAParentProcess";
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), alsoDisabled.data(), nullptr};
    execv(self.c_str(), argv);
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the parent, and the non-zero status becomes "helper failed" there.
    _exit(127);
  }
  // The parent must drop its own write end first: read reports the end only once no write end is
  // open, so the loop below would otherwise never finish.
  close(fds[1]);
  std::string output;
  char chunk[4096];
  // Drained before waitpid, because a child blocked on a full pipe could not exit while the parent
  // waited for it.
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "helper failed:\n" + output;
  const auto begin = output.find("POSES[");
  const auto end = output.find("]POSES");
  if (begin == std::string::npos || end == std::string::npos) return "no poses in:\n" + output;
  // 6 is the length of "POSES[". The markers separate the poses from what the test runner prints
  // around them. The error texts returned above match no poses, so the caller's comparison fails
  // and shows them.
  return output.substr(begin + 6, end - begin - 6);
}

// Disabled: it is the child process of the test below, never a test of its own.
TEST(DeterminismTest, DISABLED_PrintsPosesForAParentProcess) {
  // The variable is set only in the forked child, so a plain run with disabled tests switched on
  // skips this one.
  if (!std::getenv(kHelperVariable)) GTEST_SKIP() << "run by SameSetUpGivesBitIdenticalPoses";
  std::printf("POSES[%s]POSES\n", RunPile(kSteps).c_str());
}

TEST(DeterminismTest, SameSetUpGivesBitIdenticalPosesInOneProcessAndAcrossProcesses) {
  // Two worlds and scenes alive at once in this process, stepped in turn.
  Pile a, b;
  for (int i = 0; i < kSteps; ++i) {
    a.Steps(1);
    b.Steps(1);
  }
  const std::string first = a.Poses();
  EXPECT_EQ(b.Poses(), first);
  // One further step must change the poses; a pile already at rest would make the equalities say
  // little.
  a.Steps(1);
  EXPECT_NE(a.Poses(), first) << "the pile still moves at the end";
  EXPECT_EQ(RunPile(kSteps), first) << "a world built after others were";
  EXPECT_EQ(PosesFromAnotherProcess(), first);
  EXPECT_EQ(PosesFromAnotherProcess(), first);
}

}  // namespace
}  // namespace tiedown
