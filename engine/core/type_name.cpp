/*
 * Turns the compiler's encoded type names into readable ones and can strip the namespaces from
 * them.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tovak::engine {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangled buffer is allocated with malloc, so free has to release it.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string full = FullTypeName(type);
  // Cut at the last "::" outside template arguments.
  int depth = 0;
  size_t start = 0;
  // For a::Box<b::Item> the cut falls after a::, while the :: at depth 1 is passed over, giving
  // Box<b::Item>.
  for (size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace tovak::engine
