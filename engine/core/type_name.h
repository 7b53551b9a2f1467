#pragma once
// Readable names of C++ types for log lines and messages. Any thread.

#include <string>
#include <typeinfo>

namespace tovak::engine {

// "tovak::game::ITutorialService"
std::string FullTypeName(const std::type_info& type);
// "ITutorialService": the full name without namespaces (template arguments kept)
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName() { return FullTypeName(typeid(T)); }
template <class T>
std::string ShortTypeName() { return ShortTypeName(typeid(T)); }

}  // namespace tovak::engine
