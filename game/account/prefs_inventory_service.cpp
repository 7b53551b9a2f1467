/*
 * Holds the player's owned products in memory and keeps them in one prefs entry. InitializeAsync
 * starts a load that parses the stored text on the thread pool and then merges it with amounts
 * changed meanwhile. Both ways of saving look at load_ first: while it runs, SaveAtNextCommit
 * refuses and Save waits for it, so amounts that are not merged yet do not replace the stored
 * ones. Text that cannot be read in full is copied to a backup key.
 */
#include "game/account/prefs_inventory_service.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/dict_json_utils.h"
#include "game/foundation/persistence/json_text_writer.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/text/checked_math.h"

namespace tovak::game {

namespace {

// Carries the readable products together with the reasons for those left out, so one bad member
// does not cost the player the rest.
struct StoredProducts {
  OwnedProductMap products;
  std::vector<std::string> skipped;  // "<member>: <why>"
};

// A product type has to be in this list to be loaded again; any other name counts as unknown and
// is reported as skipped.
std::optional<ProductType> ProductTypeFromName(const std::string& name) {
  for (ProductType type : {ProductType::Gem, ProductType::RemoveAds, ProductType::SpecialWheel, ProductType::LuckyChest})
    if (ProductTypeName(type) == name) return type;
  return std::nullopt;
}

// The products of a stored text; none for "" and null. Throws for anything that is no JSON object.
StoredProducts ParseStoredProducts(const std::string& text) {
  StoredProducts stored;
  if (text.empty()) return stored;
  const std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(text);
  if (!parsed) throw std::invalid_argument("The stored products are not valid JSON.");
  if (parsed->is_null()) return stored;
  if (!parsed->is_object()) throw std::invalid_argument("The stored products are not a JSON object.");
  for (const auto& member : parsed->items()) {
    const std::optional<ProductType> type = ProductTypeFromName(member.key());
    if (!type) {
      stored.skipped.push_back(member.key() + ": no such product");
      continue;
    }
    if (!member.value().is_object()) {
      stored.skipped.push_back(member.key() + ": not a product");
      continue;
    }
    // A member that does not convert is noted and the loop goes on with the next one.
    try {
      ProductItem item = member.value().get<ProductItem>();
      item.SetProductType(*type);  // held under its member name, whatever "product_type" says
      stored.products.insert_or_assign(*type, item);
    } catch (const std::exception& e) {
      stored.skipped.push_back(member.key() + ": " + e.what());
    }
  }
  return stored;
}

// Reports through a failed task instead of throwing, so the caller meets the error when it awaits
// the result.
engine::Task<bool> Overflow(ProductType type) {
  return engine::Task<bool>::FromException(
      std::make_exception_ptr(std::overflow_error("The amount of product " + ProductTypeName(type) + " would overflow")));
}

// The next save replaces the text under the main key, so the unread part would be lost without
// this copy.
void KeepUnreadable(const std::string& text) {
  PrefsUtils::SetValue(PrefsKeys::Inventory::OwnedProductsBackup, text);
  engine::Debug::LogError("PrefsInventoryService: the stored products could not be read in full; their text is kept under \"" +
                          std::string(PrefsKeys::Inventory::OwnedProductsBackup) + "\"");
}

}  // namespace

// The callback builds the text when document_ calls it, so it holds the amounts of that moment. It
// captures this, so it depends on the service staying at its address.
PrefsInventoryService::PrefsInventoryService()
    : document_(std::string(PrefsKeys::Inventory::OwnedProducts), [this](std::string& json) { AppendStoredJson(json); }) {}

// Writes each product under its name, in the form ParseStoredProducts reads. The unsettled spend
// is added back to the amount: 70 held with 30 unsettled is stored as 100. SaveNow applies the
// same sum, and the two have to agree or the stored amount would depend on the way of saving.
void PrefsInventoryService::AppendStoredJson(std::string& out) const {
  out.push_back('{');
  bool first = true;
  for (const auto& [type, item] : OwnedProducts()) {
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(out, ProductTypeName(type));
    out += ":{\"product_type\":";
    AppendJsonInteger(out, static_cast<int32_t>(item.ProductType()));
    out += ",\"value\":";
    AppendJsonInteger(out, SaturatingAdd(item.Value(), UnsettledSpend(type)));
    out.push_back('}');
  }
  out.push_back('}');
}

bool PrefsInventoryService::SaveAtNextCommit() {
  // During a load the products in memory still lack the stored amounts. False tells the caller
  // that nothing was marked; when no load was ever started, the mark goes through.
  if (load_.Valid() && !load_.IsCompleted()) return false;
  document_.MarkChanged();
  return true;
}

engine::Task<void> PrefsInventoryService::InitializeAsync() {
  // Kept in load_ so that later saves can see whether the load has finished and wait for it.
  load_ = LoadAsync().OwnedBy(tasks_);
  return load_;
}

engine::Task<void> PrefsInventoryService::LoadAsync() {
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Inventory::OwnedProducts, "");
  // Taken before the first co_await, as the baseline for telling which amounts change while the
  // text is parsed.
  const OwnedProductMap atStart = OwnedProducts();
  // The worker gets its own copy of the text, because the original is still needed below if
  // something cannot be read.
  auto parse = engine::RunOnThreadPool([text] { return ParseStoredProducts(text); });
  StoredProducts stored;
  std::exception_ptr failure;
  try {
    stored = co_await parse;
  } catch (...) {
    failure = std::current_exception();
  }
  // After a failure the products in memory stay as they are and the load ends normally, so waiting
  // saves still proceed.
  if (failure) {
    engine::Debug::LogException(failure);
    KeepUnreadable(text);
    co_return;
  }
  OwnedProductMap& products = MutableProducts();
  for (const auto& [type, item] : stored.products) {
    const auto found = products.find(type);
    if (found == products.end()) {
      products.insert_or_assign(type, item);
      continue;
    }
    // Amounts changed while the load ran are applied on top of the stored amount.
    const auto before = atStart.find(type);
    // With 5 at the start, 8 now and 100 stored, the change is 3 and the result 103. A product
    // absent at the start counts from 0, so its whole amount is added. Both steps stop at the
    // 64-bit limits instead of wrapping.
    const int64_t changed = SaturatingSubtract(found->second.Value(), before == atStart.end() ? 0 : before->second.Value());
    found->second.SetValue(SaturatingAdd(item.Value(), changed));
  }
  if (stored.skipped.empty()) co_return;
  for (const std::string& skipped : stored.skipped) engine::Debug::LogWarning("PrefsInventoryService: skipped the stored product " + skipped);
  KeepUnreadable(text);
}

// Creates the product on its first add. A sum that does not fit in 64 bits fails the task and
// leaves the held amount unchanged.
engine::Task<bool> PrefsInventoryService::AddItemAsync(InventoryTransaction transaction, engine::CancellationToken /*token*/) {
  OwnedProductMap& products = MutableProducts();
  const auto found = products.find(transaction.ProductType());
  if (found == products.end()) {
    products.insert_or_assign(transaction.ProductType(), ProductItem(transaction.ProductType(), transaction.Amount()));
    return CompletedWith(true);
  }
  const std::optional<int64_t> sum = CheckedAdd(found->second.Value(), transaction.Amount());
  if (!sum) return Overflow(transaction.ProductType());
  found->second.SetValue(*sum);
  return CompletedWith(true);
}

engine::Task<bool> PrefsInventoryService::SubtractItemAsync(InventoryTransaction transaction, engine::CancellationToken /*token*/) {
  OwnedProductMap& products = MutableProducts();
  const auto found = products.find(transaction.ProductType());
  // Unlike an add, a subtraction does not create a missing product; it fails with a logic_error.
  if (found == products.end())
    return engine::Task<bool>::FromException(
        std::make_exception_ptr(std::logic_error("User does not own product " + ProductTypeName(transaction.ProductType()))));
  const std::optional<int64_t> difference = CheckedSubtract(found->second.Value(), transaction.Amount());
  if (!difference) return Overflow(transaction.ProductType());
  found->second.SetValue(*difference);
  return CompletedWith(true);
}

// A save requested during the load is put behind it and then runs with isSync false, whatever was
// asked for. Otherwise it starts at once.
engine::Task<void> PrefsInventoryService::Save(bool isSync, engine::CancellationToken token) {
  if (load_.Valid() && !load_.IsCompleted()) return SaveAfterLoadAsync(load_, std::move(token)).OwnedBy(tasks_);
  return SaveNow(isSync, std::move(token));
}

engine::Task<void> PrefsInventoryService::SaveNow(bool isSync, engine::CancellationToken token) {
  document_.Discard();  // this save writes the products as they are now
  OrderedMap<std::string, ProductItem> byName;
  for (const auto& [type, item] : OwnedProducts()) {
    // Works on a copy, so adding the unsettled spend changes what is stored and not what the
    // player holds.
    ProductItem stored = item;
    stored.SetValue(SaturatingAdd(item.Value(), UnsettledSpend(type)));
    byName.insert_or_assign(ProductTypeName(type), stored);
  }
  return PrefsUtils::Save(std::string(PrefsKeys::Inventory::OwnedProducts), std::move(byName), isSync, std::move(token));
}

engine::Task<void> PrefsInventoryService::SaveAfterLoadAsync(engine::Task<void> load, engine::CancellationToken token) {
  // LoadAsync catches parse errors itself and has made the backup copy by the time it completes,
  // so the save that follows may replace the main entry.
  co_await load;
  auto save = SaveNow(false, std::move(token));
  co_await save;
}

}  // namespace tovak::game
