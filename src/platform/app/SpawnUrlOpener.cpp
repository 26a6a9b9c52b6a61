#include "platform/app/SpawnUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/app/internal/WebAddress.h"
#include "platform/log/Log.h"

extern char** environ;

namespace tiedown {

namespace {

// The process's environment less the ad SDK's variables: the key (TIEDOWN_AD_SDK_KEY) is a
// secret, and the opener starts the browser and whatever the desktop hands the address to.
// The pointers are into `environ`, which stays put until the program is started.
std::vector<char*> ChildEnvironment() {
  std::vector<char*> kept;
  for (char** entry = environ; entry && *entry; ++entry)
    if (!std::string_view(*entry).starts_with("TIEDOWN_AD_")) kept.push_back(*entry);
  kept.push_back(nullptr);
  return kept;
}

}  // namespace

SpawnUrlOpener::~SpawnUrlOpener() { Collect(false); }

void SpawnUrlOpener::Open(const std::string& url) {
  Collect(false);
  if (auto checked = CheckWebAddress(url); !checked) {
    log_.Warning("URL not opened: " + checked.ErrorMessage() + ": " + PrintableAddress(url));
    return;
  }
  // The program reads nothing from the game's standard input.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = program_, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  std::vector<char*> environment = ChildEnvironment();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    log_.Warning("URL not opened: cannot start " + program_ + ": " + std::strerror(failed));
    return;
  }
  children_.push_back(pid);
  log_.Info("Opening URL: " + url);
}

void SpawnUrlOpener::WaitForChildren() { Collect(true); }

void SpawnUrlOpener::Collect(bool block) {
  std::erase_if(children_, [&](pid_t pid) {
    int status = 0;
    pid_t done = 0;
    do done = waitpid(pid, &status, block ? 0 : WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0) return false;  // still running
    if (done < 0) return true;    // not ours to wait for any more
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      log_.Warning(program_ + " could not open the URL (exit code " + std::to_string(WEXITSTATUS(status)) + ")");
    else if (WIFSIGNALED(status))
      log_.Warning(program_ + " ended on signal " + std::to_string(WTERMSIG(status)) + " while opening a URL");
    return true;
  });
}

}  // namespace tiedown
