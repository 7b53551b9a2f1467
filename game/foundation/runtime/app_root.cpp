/*
 * Keeps one unowned global pointer; uninstalling a root that has since been replaced leaves the
 * newer one.
 */
#include "game/foundation/runtime/app_root.h"

namespace tovak::game {
namespace {
IAppRoot* g_root = nullptr;
}

void AppRoot::Install(IAppRoot* root) { g_root = root; }
void AppRoot::Uninstall(IAppRoot* root) {
  if (g_root == root) g_root = nullptr;
}
IAppRoot* AppRoot::Current() { return g_root; }

}  // namespace tovak::game
