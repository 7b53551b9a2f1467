/*
 * Makes the flag sprites from a fixed list of codes, puts them into images and compares country
 * codes with case ignored. Offered builds its sprites on first use, and Atlas takes those same
 * sprites and adds the fall-back, so a flag is one shared object in both. CountryCodeKey is the
 * single rule for equality, which SameCountryCode applies to both sides.
 */
#include "game/meta/profile/profile_flags.h"

#include <array>

#include "engine/ui/picture_sprite.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/string_utils_unicode.h"

namespace tovak::game {
namespace {

constexpr std::array<std::string_view, 40> kOfferedCodes = {
    "gr", "cy", "us", "gb", "de", "fr", "it", "es", "pt", "nl", "be", "at", "ch", "se",
    "no", "dk", "fi", "ie", "pl", "cz", "hu", "ro", "bg", "hr", "rs", "tr", "ua", "ca",
    "mx", "br", "ar", "au", "nz", "jp", "kr", "cn", "in", "za", "ae", "il"};

}  // namespace

engine::SpritePtr FlagSprites::Make(std::string name) { return engine::PictureSprite(name); }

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
    // The fall-back joins the atlas only; in Offered it would count as a country.
    made->Add(Make(std::string(kDefaultName)));
    return std::shared_ptr<const engine::SpriteAtlas>(std::move(made));
  }();
  return atlas;
}

void ShowFlag(engine::Image* image, const engine::SpritePtr& sprite) {
  if (!image) return;
  image->SetSprite(sprite);
  // White leaves the picture untinted; without a sprite the image keeps its colour.
  if (sprite) image->color = engine::Color::white();
}

std::u16string CountryCodeKey(std::string_view code) {
  std::u16string units = unicode::ToUtf16(code);
  const Culture& invariant = Culture::Invariant();
  // Surrogate halves and capitals beyond one UTF-16 unit stay as they are, so the length never
  // changes; "gr" and "Gr" both become "GR".
  for (char16_t& unit : units)
    if (const char32_t upper = invariant.ToUpper(unit); !unicode::IsSurrogate(unit) && upper <= 0xFFFF)
      unit = static_cast<char16_t>(upper);
  return units;
}

bool SameCountryCode(std::string_view a, std::string_view b) { return CountryCodeKey(a) == CountryCodeKey(b); }

}  // namespace tovak::game
