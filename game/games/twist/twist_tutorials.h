#pragma once
// The Twist tutorials, components of the Twist screen's layout: five element tutorials, one per element,
// that run the first time a spin ends on their element, and the instant-reward tutorial that runs the
// first time a spin earns an instant reward and lights up the ring concerned. Each shows its description
// with the tap-anywhere hint and waits for that tap. The Twist menu decides when they may start. Main
// thread only.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/twist/twist_machine.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

// The Twist tutorials' numbers (the module lists the element ones; the instant reward is shared).
inline constexpr TutorialType kEarthTwistElement = static_cast<TutorialType>(3);
inline constexpr TutorialType kSaturnTwistElement = static_cast<TutorialType>(4);
inline constexpr TutorialType kMarsTwistElement = static_cast<TutorialType>(5);
inline constexpr TutorialType kRocketTwistElement = static_cast<TutorialType>(6);
inline constexpr TutorialType kBlackHoleTwistElement = static_cast<TutorialType>(7);

// The description of every Twist tutorial: its own text, then the tap-anywhere hint.
std::string TwistTutorialText(const LocalizedString& description);

class BaseTwistElementTutorial : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<TwistMachine> twistMachine;
  std::vector<engine::Ref<engine::GameObject>> highlightObjects;
  LocalizedString description;

  TutorialActionSequence Build() override;
};

class EarthTutorial final : public BaseTwistElementTutorial {
 public:
  game::TutorialType TutorialType() const override { return kEarthTwistElement; }
};
class SaturnTutorial final : public BaseTwistElementTutorial {
 public:
  game::TutorialType TutorialType() const override { return kSaturnTwistElement; }
};
class MarsTutorial final : public BaseTwistElementTutorial {
 public:
  game::TutorialType TutorialType() const override { return kMarsTwistElement; }
};
class RocketTutorial final : public BaseTwistElementTutorial {
 public:
  game::TutorialType TutorialType() const override { return kRocketTwistElement; }
};
class BlackHoleTutorial final : public BaseTwistElementTutorial {
 public:
  game::TutorialType TutorialType() const override { return kBlackHoleTwistElement; }
};

struct HighlightsByRing {
  std::vector<engine::Ref<engine::GameObject>> highlights;
};

class InstantRewardTutorial final : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<TwistMachine> twistMachine;
  std::vector<HighlightsByRing> highlightsByRing;  // one per ring: Blue's, Green's, Red's
  LocalizedString description;

  game::TutorialType TutorialType() const override { return TutorialType::InstantRewardAndMoveBack; }
  TutorialActionSequence Build() override;
  // The ring entry lit for `element` (element - Blue), or none for an element without a ring (Gray,
  // Black) or no element at all: the tutorial then lights nothing but still explains and waits.
  const HighlightsByRing* HighlightsFor(std::optional<ElementType> element) const;
};

}  // namespace tovak::game
