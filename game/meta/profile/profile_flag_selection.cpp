/*
 * Turns the sprites set by the layout into a sorted list of country options and keeps one of their
 * codes selected over a recycled grid. Prepare builds the list, sets up the scroll view and
 * selects the account's code; Reload then fills one row at a time from the list. A tapped cell
 * reports back through its handler to SetSelection, so each mark follows from the one stored code
 * and no cell decides its own.
 */
#include "game/meta/profile/profile_flag_selection.h"

#include <algorithm>

#include "engine/tween/transform_tweens.h"
#include "game/account/account_view_model.h"
#include "game/meta/profile/profile_flags.h"

namespace tovak::game {

// ---- FlagOption

void FlagOption::SetFlagOption(const FlagOptionData& data, bool selected, ClickHandler onClick) {
  ShowFlag(flagImage.get(), data.Sprite);
  country_code_ = data.Code;
  gameObject()->SetName("FlagOption_" + data.Code);  // what an input script taps
  on_clicked_ = std::move(onClick);
  // The handler looks up on_clicked_ at the click, and keeping the subscription in click_ replaces
  // the earlier one when a recycled cell is bound again.
  if (engine::Button* target = button.get()) click_ = target->onClick.Subscribe([this] { OnButtonClicked(); });
  SetSelected(selected);
}

void FlagOption::SetSelected(bool selected) {
  stateBy.SetState(selected ? FlagType::Selected : FlagType::Unselected);
  // Two tweens must not drive the same scale, so the old one ends before the next starts from the
  // current value.
  if (scale_tween_.IsActive()) scale_tween_.Kill(true);
  const float scale = selected ? kSelectedScale : 1.0f;
  scale_tween_ = engine::tween::ScaleTo(transform(), engine::Vector3{scale, scale, 1}, kScaleSeconds);
  scale_tween_.SetEase(engine::Ease::OutQuad).SetLink(gameObject());
}

void FlagOption::OnButtonClicked() {
  if (on_clicked_) on_clicked_(*this);
}

// ---- FlagOptionRow

void FlagOptionRow::SetData(int32_t rowIndex, const std::vector<FlagOptionData>& options, std::string_view selectedCode,
                            const FlagOption::ClickHandler& onOptionClicked) {
  const int32_t count = static_cast<int32_t>(options.size());
  const std::vector<FlagOption*>& cells = GetItems(rowIndex, count);
  const int32_t perRow = ChildCount();
  for (size_t i = 0; i < cells.size(); ++i) {
    // With 6 cells a row and 40 options, row 6 starts at 36: its cells 0 to 3 take options 36 to
    // 39, and cell 4 would be 40, which ends the loop.
    const int64_t at = static_cast<int64_t>(rowIndex) * perRow + static_cast<int64_t>(i);
    if (at >= count) break;
    const FlagOptionData& option = options[static_cast<size_t>(at)];
    cells[i]->SetFlagOption(option, SameCountryCode(option.Code, selectedCode), onOptionClicked);
  }
}

// ---- FlagSelectionController

void FlagSelectionController::Prepare() {
  // Must come first: the grid is given the size of options_, and the selection's preview is found
  // through sprite_lookup_.
  SetOptions();
  if (RecyclingScrollView* grid = scrollView.get())
    grid->Setup(ItemOrderType::FIRST_ROW_FIRST, static_cast<int32_t>(options_.size()), flagItemTemplate.get(), true, -1, -1);
  const AccountViewModel* account = Account();
  SetSelection(account ? account->CountryCode() : std::string());
}

void FlagSelectionController::SetOptions() {
  options_.clear();
  sprite_lookup_.clear();
  for (const engine::SpritePtr& sprite : sprites) {
    // NOTE: a name no longer than the prefix gives an empty code rather than failing the whole list.
    if (!sprite) continue;
    // With the prefix "flag-", a sprite named "flag-gr" gives "gr".
    const std::string code = sprite->name.size() > flagNamePrefix.size() ? sprite->name.substr(flagNamePrefix.size()) : std::string();
    options_.push_back({code, sprite});
    // A repeated code keeps its first sprite here, though each of its sprites still gets a cell in
    // the grid.
    sprite_lookup_.try_emplace(CountryCodeKey(code), sprite);
  }
  std::stable_sort(options_.begin(), options_.end(), [](const FlagOptionData& a, const FlagOptionData& b) {
    return CountryCodeKey(a.Code) < CountryCodeKey(b.Code);
  });
}

engine::SpritePtr FlagSelectionController::GetSprite(std::string_view countryCode) const {
  const auto found = sprite_lookup_.find(CountryCodeKey(countryCode));
  return found == sprite_lookup_.end() ? nullptr : found->second;
}

void FlagSelectionController::SetSelection(std::string countryCode) {
  // Stored before the grid reloads, because Reload marks cells by comparing with this member.
  selected_country_code_ = std::move(countryCode);
  ShowFlag(previewImage.get(), GetSprite(selected_country_code_));
  if (RecyclingScrollView* grid = scrollView.get()) grid->InternalReload();
}

void FlagSelectionController::Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* /*list*/) {
  auto* row = dynamic_cast<FlagOptionRow*>(baseItem);
  if (!row) return;
  // Cells keep this handler, so it holds a Ref and checks it at the click instead of capturing a
  // bare pointer to the picker.
  engine::Ref<FlagSelectionController> self(this);
  row->SetData(index, options_, selected_country_code_, [self](FlagOption& option) {
    if (FlagSelectionController* picker = self.get()) picker->OnFlagOptionClicked(option);
  });
}

// The code is passed by value: the reload inside SetSelection may bind this very cell to another
// option and overwrite the string CountryCode() refers to.
void FlagSelectionController::OnFlagOptionClicked(FlagOption& option) { SetSelection(option.CountryCode()); }

}  // namespace tovak::game
