/*
 * Builds the sequences of the Twist tutorials. Each sequence lights its objects, shows the
 * description with the tap hint at the lower centre and yields one action that waits for the tap.
 * The element tutorials light a fixed list, while the instant-reward one picks its list from the
 * machine's last element.
 */
#include "game/games/twist/twist_tutorials.h"

#include <memory>

#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {

namespace {

constexpr engine::Vector2 kDescriptionOffset{0, 350};
constexpr int kCharactersPerSecond = 75;

// References that are unset or whose object is gone are dropped, so ApplyHighlight gets no null
// pointers from the layout lists.
std::vector<engine::GameObject*> Alive(const std::vector<engine::Ref<engine::GameObject>>& objects) {
  std::vector<engine::GameObject*> alive;
  for (const engine::Ref<engine::GameObject>& object : objects)
    if (object) alive.push_back(object.get());
  return alive;
}

// NOTE: the steps are made outside the coroutine: g++ 12 trips over lambdas made inside one.
std::unique_ptr<ITutorialAction> UntilATap() { return std::make_unique<WaitForTapAnywhereAction>(true); }

}  // namespace

std::string TwistTutorialText(const LocalizedString& description) {
  return description.GetLocalizedString() + "\n\n<color=yellow><size=80%>" + LocalizationUtils::GetLocalizedString("TAP_ANYWHERE_TO_CONTINUE") +
         "</size></color>";
}

TutorialActionSequence BaseTwistElementTutorial::Build() {
  ApplyHighlight(Alive(highlightObjects), true);
  SetDescriptionWithPosition(TwistTutorialText(description), ScreenAnchorPreset::LowerCenter, kDescriptionOffset, true, kCharactersPerSecond);
  co_yield UntilATap();
}

const HighlightsByRing* InstantRewardTutorial::HighlightsFor(std::optional<ElementType> element) const {
  if (!element) return nullptr;
  // Blue gives 0 and Green 1. The sign is checked before the cast to size_t, where a negative
  // index would become a huge one.
  const int32_t index = static_cast<int32_t>(*element) - static_cast<int32_t>(ElementType::Blue);
  if (index < 0 || static_cast<size_t>(index) >= highlightsByRing.size()) return nullptr;
  return &highlightsByRing[static_cast<size_t>(index)];
}

TutorialActionSequence InstantRewardTutorial::Build() {
  // Without a machine there is no element, so nothing is lit and the text still shows.
  const std::optional<ElementType> element = twistMachine ? twistMachine->LastElementType() : std::nullopt;
  if (const HighlightsByRing* ring = HighlightsFor(element)) ApplyHighlight(Alive(ring->highlights), true);
  SetDescriptionWithPosition(TwistTutorialText(description), ScreenAnchorPreset::LowerCenter, kDescriptionOffset, true, kCharactersPerSecond);
  co_yield UntilATap();
}

}  // namespace tovak::game
