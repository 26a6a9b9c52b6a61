#pragma once

#include <string>
#include <vector>

#include "platform/app/IUrlOpener.h"

namespace tiedown {

/// A test double: keeps every address it is asked to open, in order, and opens nothing.
class RecordingUrlOpener final : public IUrlOpener {
 public:
  void Open(const std::string& url) override { asked_.push_back(url); }
  const std::vector<std::string>& Asked() const { return asked_; }

 private:
  std::vector<std::string> asked_;
};

}  // namespace tiedown
