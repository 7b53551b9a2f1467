/*
 * Builds cultures from ICU data and hands out references to shared, permanent objects. Get looks
 * up the requested spelling first and calls Load only on a miss, then files the result under its
 * canonical name and remembers the spelling. The current culture is a separate atomic pointer,
 * read without the registry's lock and filled from the device's locale on first use. The invariant
 * culture stands outside the registry and is the fallback when the device's locale cannot be used.
 */
#include "game/foundation/text/culture.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tovak::game {
namespace {

constexpr char32_t kDottedCapitalI = 0x0130;
constexpr char32_t kDotlessSmallI = 0x0131;

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Cultures are created once and never freed, so references handed out stay valid.
struct Registry {
  // Guards the two maps; `current` is atomic and does without it.
  std::mutex mutex;
  // Owns the cultures. The transparent comparator allows a lookup by string_view without building
  // a string.
  std::map<std::string, std::unique_ptr<const Culture>, std::less<>> by_canonical_name;
  // Spellings as callers wrote them, pointing into the owning map; several may lead to one
  // culture.
  std::map<std::string, const Culture*, std::less<>> by_name;
  std::atomic<const Culture*> current{nullptr};
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // NOTE: leaked on purpose, cultures outlive static teardown
  return *registry;
}

// ICU also accepts well-formed tags of languages it has no data for and would fall back to other
// data, so Load asks here first. Only the language is compared: a known language with an unlisted
// region passes.
bool LanguageHasData(const icu::Locale& locale) {
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (std::string_view(available[i].getLanguage()) == locale.getLanguage()) return true;
  }
  return false;
}

// Ends at the invariant culture for a POSIX locale, a failed tag conversion or an unsupported
// name, so a strange device setting raises no unsupported-culture error. It may call Get, which
// takes the registry's mutex, so the caller must not hold that.
const Culture& DeviceCulture() {
  const icu::Locale& device = icu::Locale::getDefault();
  std::string_view id = device.getName();
  std::string_view language = device.getLanguage();
  if (language.empty() || id == "en_US_POSIX" || language == "c") return Culture::Invariant();
  UErrorCode status = U_ZERO_ERROR;
  std::string tag = device.toLanguageTag<std::string>(status);
  if (U_FAILURE(status)) return Culture::Invariant();
  try {
    return Culture::Get(tag);
  } catch (const std::invalid_argument&) {
    return Culture::Invariant();
  }
}

}  // namespace

const Culture& Culture::Invariant() {
  // name_ stays empty, which is what IsInvariant tests, and the symbols keep the defaults from the
  // class definition.
  static const Culture* invariant = [] {
    auto* culture = new Culture();
    // NOTE: the invariant culture is fixed by definition; only its date names come from ICU (en_US_POSIX).
    culture->icu_id_ = "en_US_POSIX";
    return culture;
  }();
  return *invariant;
}

// Returns an owning pointer, which Get puts into a unique_ptr at once.
const Culture* Culture::Load(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(name, status);
  if (U_FAILURE(status) || locale.isBogus() || std::string_view(locale.getLanguage()).empty() ||
      !LanguageHasData(locale)) {
    throw std::invalid_argument("Culture is not supported: " + name);
  }

  // The constructor is private, so make_unique cannot reach it. The unique_ptr frees the
  // half-filled culture if the symbols fail to load below.
  auto culture = std::unique_ptr<Culture>(new Culture());
  culture->name_ = locale.toLanguageTag<std::string>(status);
  culture->icu_id_ = locale.getName();

  // ICU calls do nothing once status holds a failure, so the check after this line also covers the
  // tag conversion above.
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) throw std::invalid_argument("Culture is not supported: " + name);
  using Symbol = icu::DecimalFormatSymbols::ENumberFormatSymbol;
  culture->decimal_separator_ = ToUtf8(symbols.getSymbol(Symbol::kDecimalSeparatorSymbol));
  culture->group_separator_ = ToUtf8(symbols.getSymbol(Symbol::kGroupingSeparatorSymbol));
  culture->negative_sign_ = ToUtf8(symbols.getSymbol(Symbol::kMinusSignSymbol));
  culture->positive_sign_ = ToUtf8(symbols.getSymbol(Symbol::kPlusSignSymbol));
  culture->percent_symbol_ = ToUtf8(symbols.getSymbol(Symbol::kPercentSymbol));
  culture->per_mille_symbol_ = ToUtf8(symbols.getSymbol(Symbol::kPerMillSymbol));
  culture->nan_symbol_ = ToUtf8(symbols.getSymbol(Symbol::kNaNSymbol));
  culture->positive_infinity_ = ToUtf8(symbols.getSymbol(Symbol::kInfinitySymbol));
  culture->negative_infinity_ = culture->negative_sign_ + culture->positive_infinity_;

  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
  // Without a DecimalFormat the defaults stay: groups of 3 and 2 decimals.
  if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get()); U_SUCCESS(status) && decimal) {
    int32_t primary = decimal->getGroupingSize();
    int32_t secondary = decimal->getSecondaryGroupingSize();
    culture->group_sizes_ = {primary > 0 ? primary : 3};
    // Indian grouping has primary size 3 and secondary 2, giving {3, 2}: the last size repeats, so
    // 1234567 is grouped as 12,34,567. Equal sizes need only one entry.
    if (secondary > 0 && secondary != primary) culture->group_sizes_.push_back(secondary);
    culture->number_decimal_digits_ = decimal->getMaximumFractionDigits();
  }

  std::string_view language = locale.getLanguage();
  culture->turkic_casing_ = language == "tr" || language == "az";
  return culture.release();
}

const Culture& Culture::Get(std::string_view name) {
  if (name.empty()) return Invariant();
  Registry& registry = TheRegistry();
  // Held during Load as well, so two threads cannot load the same spelling twice. If Load throws,
  // neither map has changed.
  std::lock_guard lock(registry.mutex);
  if (auto it = registry.by_name.find(name); it != registry.by_name.end()) return *it->second;
  std::unique_ptr<const Culture> culture(Load(std::string(name)));
  // "el-gr" and "el-GR" are one culture; a second load of it is dropped here.
  auto [it, inserted] = registry.by_canonical_name.try_emplace(culture->Name(), std::move(culture));
  // If "el-gr" came first, a later "el-GR" misses by_name and is loaded again; try_emplace keeps
  // the first object, and the new spelling is linked to that one.
  registry.by_name.emplace(std::string(name), it->second.get());
  return *it->second;
}

const Culture& Culture::Current() {
  const Culture* current = TheRegistry().current.load(std::memory_order_acquire);
  if (current) return *current;
  const Culture& device = DeviceCulture();
  const Culture* expected = nullptr;
  // Replaces only a null pointer: a SetCurrent that ran meanwhile wins, and the load below returns
  // whichever culture was stored.
  TheRegistry().current.compare_exchange_strong(expected, &device, std::memory_order_acq_rel);
  return *TheRegistry().current.load(std::memory_order_acquire);
}

void Culture::SetCurrent(std::string_view name) {
  // Get runs before the store, so an unknown name throws and leaves the current culture as it was.
  TheRegistry().current.store(&Get(name), std::memory_order_release);
}

void Culture::ResetCurrent() { TheRegistry().current.store(&DeviceCulture(), std::memory_order_release); }

// NOTE: outside the Turkic cultures dotless i stays itself in upper case and dotted I in lower case, as the
// platform's invariant casing does (ICU alone would map them to plain I and i).
char32_t Culture::ToUpper(char32_t c) const {
  // u_toupper takes no locale, so the Turkic mapping has to come before it. In a Turkic culture
  // dotless i passes both tests and ICU gives plain I.
  if (c == U'i' && turkic_casing_) return kDottedCapitalI;
  if (c == kDotlessSmallI && !turkic_casing_) return c;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t Culture::ToLower(char32_t c) const {
  if (c == U'I' && turkic_casing_) return kDotlessSmallI;
  if (c == kDottedCapitalI && !turkic_casing_) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace tovak::game
