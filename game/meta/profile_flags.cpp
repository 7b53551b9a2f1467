/*
 * Shows flags without pictures: a sprite here carries only a name, and ShowFlag turns that name
 * into a tint and a short code on the image's label. The names therefore drive everything, and
 * they must keep the prefix that Offered puts before each code. Offered and Atlas build their
 * sprites once and share them, while CountryCodeKey gives the upper-case form used both for the
 * label and for comparing codes.
 */
#include "game/meta/profile_flags.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/string_utils_unicode.h"

namespace tovak::game {
namespace {

constexpr std::array<std::string_view, 40> kOfferedCodes = {
    "gr", "cy", "us", "gb", "de", "fr", "it", "es", "pt", "nl", "be", "at", "ch", "se",
    "no", "dk", "fi", "ie", "pl", "cz", "hu", "ro", "bg", "hr", "rs", "tr", "ua", "ca",
    "mx", "br", "ar", "au", "nz", "jp", "kr", "cn", "in", "za", "ae", "il"};

// The last tint is kept for the fall-back flag; TintOf picks among the other seven.
constexpr std::array<engine::Color, 8> kTints = {{{0.13f, 0.37f, 0.75f, 1},
                                                  {0.8f, 0.16f, 0.2f, 1},
                                                  {0.12f, 0.6f, 0.32f, 1},
                                                  {0.93f, 0.72f, 0.12f, 1},
                                                  {0.45f, 0.25f, 0.65f, 1},
                                                  {0.1f, 0.6f, 0.7f, 1},
                                                  {0.85f, 0.45f, 0.15f, 1},
                                                  {0.55f, 0.55f, 0.58f, 1}}};

// A tint that stays the same for a code across runs.
engine::Color TintOf(std::string_view name) {
  if (name == FlagSprites::kDefaultName) return kTints.back();
  uint32_t hash = 2166136261u;
  // An FNV-1a hash over the name's bytes: it depends on nothing but the name, unlike std::hash,
  // whose values may differ between runs. Unsigned overflow simply wraps.
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  // The remainder of 7 is 0 to 6, so no country gets the last tint. Adding or reordering tints
  // changes the colours of existing flags, and two codes may share one.
  return kTints[hash % (kTints.size() - 1)];
}

}  // namespace

engine::SpritePtr FlagSprites::Make(std::string name) { return engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, std::move(name)); }

const std::vector<engine::SpritePtr>& FlagSprites::Offered() {
  static const std::vector<engine::SpritePtr> offered = [] {
    std::vector<engine::SpritePtr> sprites;
    for (std::string_view code : kOfferedCodes) sprites.push_back(Make(std::string(kPrefix) + std::string(code)));
    return sprites;
  }();
  return offered;
}

const std::shared_ptr<const engine::SpriteAtlas>& FlagSprites::Atlas() {
  static const std::shared_ptr<const engine::SpriteAtlas> atlas = [] {
    auto made = std::make_shared<engine::SpriteAtlas>("Flags", Offered());
    made->Add(Make(std::string(kDefaultName)));
    return std::shared_ptr<const engine::SpriteAtlas>(std::move(made));
  }();
  return atlas;
}

void ShowFlag(engine::Image* image, const engine::SpritePtr& sprite) {
  if (!image) return;
  image->SetSprite(sprite);
  // Stays empty for no sprite, for the fall-back and for a name without the prefix, so a reused
  // image loses the code of its previous flag. "flag-gr" gives "GR".
  std::string code;
  if (sprite) {
    image->color = TintOf(sprite->name);
    if (sprite->name.starts_with(FlagSprites::kPrefix) && sprite->name != FlagSprites::kDefaultName)
      code = unicode::ToUtf8(CountryCodeKey(std::string_view(sprite->name).substr(FlagSprites::kPrefix.size())));
  }
  // The label is optional; an image without one shows the tint alone.
  if (auto* label = image->gameObject()->GetComponentInChildren<engine::Text>(true)) label->text = code;
}

std::u16string CountryCodeKey(std::string_view code) {
  std::u16string units = unicode::ToUtf16(code);
  const Culture& invariant = Culture::Invariant();
  // A unit is replaced only when its capital fits in one unit; halves of surrogate pairs are left
  // alone, as neither is a character by itself.
  for (char16_t& unit : units)
    if (const char32_t upper = invariant.ToUpper(unit); !unicode::IsSurrogate(unit) && upper <= 0xFFFF)
      unit = static_cast<char16_t>(upper);
  return units;
}

bool SameCountryCode(std::string_view a, std::string_view b) { return CountryCodeKey(a) == CountryCodeKey(b); }

}  // namespace tovak::game
