#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tiedown {

/// A parsed JSON value: the form of every JSON file the game reads. Declared here without its
/// definition, so that a header which only names it (a template, a level) does not hand the
/// whole JSON library to each of its users; code that reads or builds values includes
/// FieldCodec.h or TextFile.h.
using Json = nlohmann::json;

}  // namespace tiedown
