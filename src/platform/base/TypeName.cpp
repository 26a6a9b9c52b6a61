#include "platform/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tiedown {

std::string Demangle(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && raw ? raw.get() : type.name();
  for (const std::string ns : {"tiedown::", "(anonymous namespace)::"})
    for (auto pos = name.find(ns); pos != std::string::npos; pos = name.find(ns)) name.erase(pos, ns.size());
  // Types local to a function read "Outer()::Local"; the local name is what people know.
  if (auto local = name.rfind(")::"); local != std::string::npos) name = name.substr(local + 3);
  return name;
}

}  // namespace tiedown
