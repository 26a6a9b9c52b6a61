// Script text through the script parser, and the JSON parser against the library's own: they
// must agree on every text but one nested deeper than the bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "HeadlessScript.h"
#include "platform/assets/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)tiedown::HeadlessScript::ParseText(text, "fuzz.json");

  auto ours = tiedown::ParseJson(text, "fuzz.json");
  if (ours) {
    if (tiedown::Json::parse(text) != ours.Value()) __builtin_trap();
  } else if (tiedown::Json::accept(text) && ours.ErrorMessage().find("nested deeper than") == std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
