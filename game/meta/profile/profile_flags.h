#pragma once
// The country flags of the leaderboard rows and the profile editor: one sprite per offered country code,
// named "flag-" + the lower-case code, and the fall-back "flag-default", each drawn with the picture of
// its name (assets/pictures/flag-<code>.svg). Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace tovak::game {

class FlagSprites {
 public:
  static constexpr std::string_view kPrefix = "flag-";
  static constexpr std::string_view kDefaultName = "flag-default";

  // One sprite per offered country, in the order of the game's list (not sorted). Made once.
  static const std::vector<engine::SpritePtr>& Offered();
  // The offered sprites and the fall-back, found by name. Made once.
  static const std::shared_ptr<const engine::SpriteAtlas>& Atlas();
  // The sprite of the picture named `name`.
  static engine::SpritePtr Make(std::string name);
};

// Shows `sprite` in `image` in the flag's own colours (none: no picture). Either may be null.
void ShowFlag(engine::Image* image, const engine::SpritePtr& sprite);

// Country codes compare ordinally with case ignored: every UTF-16 unit upper-cased by the invariant rules.
std::u16string CountryCodeKey(std::string_view code);
bool SameCountryCode(std::string_view a, std::string_view b);

}  // namespace tovak::game
