#pragma once
// The rule every resource name must pass before it is joined to the resource root.

#include <string_view>

namespace tovak::engine {

// True for a clean relative name ("Menus/Main", "Data/PathData.bytes"). False for an empty name, an
// absolute one, a backslash, a NUL, an empty segment ("a//b", "a/") and a "." or ".." segment, so a
// name can never reach outside the root.
bool IsSafeResourcePath(std::string_view path);

}  // namespace tovak::engine
