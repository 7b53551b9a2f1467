#pragma once
// The file where the purchasing service keeps its transactions between runs.

#include <filesystem>
#include <memory>

#include "engine/prefs/key_value_store.h"

namespace tovak::sdk::purchasing {

// Opens the store for PurchasingService::Create. It holds purchases that are paid and not yet delivered,
// so a damaged file is never started over: nullptr and one error line that names the file, for the app to
// refuse to start; the file is left as it is. The same for a file that cannot be used for another reason.
// Main thread, at start-up.
std::shared_ptr<engine::KeyValueStore> OpenPurchasesFile(const std::filesystem::path& file);

}  // namespace tovak::sdk::purchasing
