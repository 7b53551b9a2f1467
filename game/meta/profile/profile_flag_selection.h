#pragma once
// The flag picker of the profile: a scrolling grid of the offered country flags (FlagSelectionController
// over a RecyclingScrollView in its grid form), one of which is selected, previewed large and confirmed by
// the leaderboard menu. FlagOptionRow is one grid row, FlagOption one cell. Members are set by the layout;
// main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/scrollviews/recycling_scroll_grid_item.h"
#include "game/shell/scrollviews/recycling_scroll_view.h"

namespace tovak::game {

struct FlagOptionData {
  std::string Code;
  engine::SpritePtr Sprite;
};

class FlagOption : public engine::Behaviour {
 public:
  enum class FlagType : int32_t { Selected = 0, Unselected = 1 };
  using ClickHandler = std::function<void(FlagOption&)>;

  static constexpr float kSelectedScale = 1.2f;
  static constexpr float kScaleSeconds = 0.15f;

  // ---- layout data
  engine::Ref<engine::Image> flagImage;
  engine::Ref<engine::Button> button;
  StateBy<FlagType, engine::GameObject> stateBy;

  // Shows the option and makes `onClick` the cell's only click handler.
  void SetFlagOption(const FlagOptionData& data, bool selected, ClickHandler onClick);
  // The mark and a 0.15 s scale to 1.2 (selected) or 1 (out-quad), finishing a running one first.
  void SetSelected(bool selected);
  void OnButtonClicked();

  const std::string& CountryCode() const { return country_code_; }
  bool IsSelected() const { return stateBy.State() == FlagType::Selected; }

 private:
  std::string country_code_;
  ClickHandler on_clicked_;
  engine::Tween scale_tween_;
  engine::Subscription click_;
};

class FlagOptionRow : public RecyclingScrollGridItem<FlagOption> {
 public:
  // Fills the row's cells with the options of grid row `rowIndex`.
  void SetData(int32_t rowIndex, const std::vector<FlagOptionData>& options, std::string_view selectedCode,
               const FlagOption::ClickHandler& onOptionClicked);
};

class FlagSelectionController : public TovakBehaviour, public IRecyclingScrollReloader {
 public:
  // ---- layout data
  engine::Ref<RecyclingScrollView> scrollView;
  engine::Ref<engine::Image> previewImage;
  // The flags offered; each code is the sprite's name after flagNamePrefix.
  std::vector<engine::SpritePtr> sprites;
  std::string flagNamePrefix = "flag-";
  // A cell-sized rect: the grid fits as many of its width in a row as the content holds.
  engine::Ref<engine::RectTransform> flagItemTemplate;

  // Rebuilds the options and the grid and selects the account's country. Main thread.
  void Prepare();
  // The options from `sprites`, sorted by code (ordinal, case ignored; equal codes keep their order).
  void SetOptions();
  // The first offered sprite of the code (case ignored); none for an unknown code.
  engine::SpritePtr GetSprite(std::string_view countryCode) const;
  // Picks a code (not stored): the preview shows it and the grid's mark follows.
  void SetSelection(std::string countryCode);
  void Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* list) override;
  void OnFlagOptionClicked(FlagOption& option);

  const std::string& SelectedCountryCode() const { return selected_country_code_; }
  const std::vector<FlagOptionData>& Options() const { return options_; }

 private:
  std::vector<FlagOptionData> options_;
  std::unordered_map<std::u16string, engine::SpritePtr> sprite_lookup_;  // by CountryCodeKey
  std::string selected_country_code_;
};

}  // namespace tovak::game
