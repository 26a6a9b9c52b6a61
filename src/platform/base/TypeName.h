#pragma once

#include <string>
#include <typeinfo>

namespace tiedown {

/// Readable name of a C++ type, without namespaces ("tiedown::Transform" -> "Transform").
std::string Demangle(const std::type_info& type);

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = Demangle(typeid(T));
  return name;
}

}  // namespace tiedown
