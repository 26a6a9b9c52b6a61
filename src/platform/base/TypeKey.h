#pragma once

namespace tiedown {

/// A key unique to the type T, for tables that look things up by type without RTTI: the
/// address of a constant made once per type. Never written; the same in every file.
template <class T>
const void* TypeKey() {
  static const char key = 0;
  return &key;
}

}  // namespace tiedown
