/*
 * Tracks the place in the document, the first error and the postponed work while a file is read.
 */
#include "platform/assets/LoadContext.h"

namespace tiedown {

LoadContext::LoadContext(std::string file, const ComponentRegistry& registry, AssetDatabase* assets)
    : file_(std::move(file)), registry_(registry), assets_(assets) {}

std::string LoadContext::Pointer() const {
  if (path_.empty()) return "/";
  std::string out;
  for (const std::string& segment : path_) {
    out += '/';
    // JSON pointer escaping, so a key with '/' or '~' still names one place.
    for (char c : segment) {
      // The key "a/b" comes out as "/a~1b".
      if (c == '~') {
        out += "~0";
      } else if (c == '/') {
        out += "~1";
      } else {
        out += c;
      }
    }
  }
  return out;
}

void LoadContext::Fail(const std::string& message) {
  if (failed_) return;
  failed_ = true;
  firstError_ = file_ + ": " + Pointer() + ": " + message;
}

void LoadContext::Warn(const std::string& message) { warnings_.push_back(file_ + ": " + Pointer() + ": " + message); }

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) { fixups_.push_back({path_, std::move(fixup)}); }

void LoadContext::RunFixups() {
  std::vector<Fixup> fixups;
  // Emptied first, so a fix-up that calls Defer does not grow the list being walked; its new entry
  // waits for another RunFixups.
  std::swap(fixups, fixups_);
  std::vector<std::string> saved = path_;
  for (Fixup& f : fixups) {
    if (failed_) break;
    path_ = f.path;
    f.run(*this);
  }
  // The caller's open Scopes still have their segments to pop, so the path must be put back.
  path_ = saved;
}

SceneObject* LoadContext::FindObjectId(const std::string& id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

}  // namespace tiedown
