/*
 * Drives the star rating inside a loaded rating menu, through its slider, its named buttons and
 * direct calls. The fixture shows the menu first, and the tests then check the star count, the lit
 * highlights, the opened links and the analytics lines. The menu service merely records a return,
 * so a test that wants the closing report hides the menu itself with Close.
 */
#include "game/shell/menus/rate_us_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "game/shell/menus/rating_menu.h"
#include "game/shell/menus/rating_test_util.h"

namespace tovak::game {
namespace {

// The amount tells whether a rating was confirmed, not how many stars it had.
constexpr const char* kRated = R"({"event":"rate_app","params":{"amount":1}})";
constexpr const char* kNotRated = R"({"event":"rate_app","params":{"amount":0}})";

class RateUsComponentTest : public testing::RatingTest {
 protected:
  void SetUp() override {
    RatingTest::SetUp();
    menu = testing::LoadMenu<RatingMenu>(MenuType::Rating);
    ASSERT_TRUE(Run(menu->Show()));
    rating = menu->gameObject()->GetComponentInChildren<RateUsComponent>();
    ASSERT_NE(rating, nullptr);
  }

  int LitStars() const {
    int lit = 0;
    for (const auto& item : rating->rateSelectedItems) lit += item->activeSelf() ? 1 : 0;
    return lit;
  }
  engine::Button* ButtonNamed(const std::string& name) const {
    for (engine::Button* button : menu->gameObject()->GetComponentsInChildren<engine::Button>(true))
      if (button->gameObject()->name() == name) return button;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  void Close() { ASSERT_TRUE(Run(menu->Hide())); }

  RatingMenu* menu = nullptr;
  RateUsComponent* rating = nullptr;
};

TEST_F(RateUsComponentTest, TheSliderAndTheStarButtonsPickTheStarCount) {
  EXPECT_EQ(LitStars(), 0);
  struct Case {
    float value;
    int stars;
  };
  // The count is rounded up: 0.5 * 5 = 2.5 gives 3, and 0.01 * 5 = 0.05 still gives 1. Zero comes
  // after five, so it also proves that lit stars go dark again.
  for (const Case& c : {Case{0.5f, 3}, Case{0.01f, 1}, Case{1.0f, 5}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.value);
    rating->slider->SetValue(c.value);
    EXPECT_EQ(rating->RateValue(), c.stars);
    EXPECT_EQ(LitStars(), c.stars);
  }
  for (int star = 1; star <= 5; ++star) {
    ButtonNamed("Star" + std::to_string(star))->Click();
    EXPECT_EQ(rating->RateValue(), star);
    EXPECT_EQ(LitStars(), star);
  }
}

TEST_F(RateUsComponentTest, ARatingAtTheMinimumOpensTheReviewAndClosesThePopup) {
  // Four equals the configured minimum, which is inclusive, so the review opens.
  rating->OnEmojiClicked(4);
  ButtonNamed("RateButton")->Click();
  world.Step();
  EXPECT_EQ(OpenedLinks().size(), 1u);
  EXPECT_NE(OpenedLinks().front().find(kStoreLink), std::string::npos);
  EXPECT_EQ(shell.menus.returns, 1);
  // Hiding disables the component, and that is when the rating event is reported.
  Close();
  EXPECT_EQ(Events("rate_app"), std::vector<std::string>{kRated});
}

TEST_F(RateUsComponentTest, ARatingBelowTheMinimumOnlyClosesThePopup) {
  // One star under the minimum: no link is opened, yet the popup returns and the rating is
  // reported as confirmed.
  rating->OnEmojiClicked(3);
  rating->OnRateBtnClicked();
  world.Step();
  EXPECT_TRUE(OpenedLinks().empty());
  EXPECT_EQ(shell.menus.returns, 1);
  Close();
  EXPECT_EQ(Events("rate_app"), std::vector<std::string>{kRated});
}

TEST_F(RateUsComponentTest, ClosingWithoutRatingReportsNoRatingAndTheNextShowStartsAfresh) {
  // Five stars are picked but not confirmed with the rate button, so the report must still say 0.
  rating->OnEmojiClicked(5);
  ButtonNamed("LaterButton")->Click();
  EXPECT_EQ(shell.menus.returns, 1);
  Close();
  EXPECT_EQ(Events("rate_app"), std::vector<std::string>{kNotRated});

  ASSERT_TRUE(Run(menu->Show()));
  // ChangeRate(-1) on enable stores ceil(-5), the mark for no choice.
  EXPECT_EQ(rating->RateValue(), -5) << "no star is chosen";
  EXPECT_EQ(LitStars(), 0);
  EXPECT_FALSE(rating->IsRated());
}

TEST_F(RateUsComponentTest, RatingWithoutStarsPlaysTheHintOnceAndAStarEndsIt) {
  rating->OnRateBtnClicked();
  ASSERT_TRUE(rating->IsHintPlaying());
  EXPECT_TRUE(rating->result->activeSelf());
  EXPECT_TRUE(rating->handAnimation->gameObject()->activeSelf());
  EXPECT_EQ(shell.menus.returns, 0);

  world.StepFor(500);
  // No time passes between this reading and the comparison, so a changed scale could come only
  // from a restarted hint.
  const engine::Vector3 handScale = rating->handAnimation->localScale();
  rating->OnRateBtnClicked();
  EXPECT_TRUE(rating->IsHintPlaying());
  EXPECT_EQ(rating->handAnimation->localScale(), handScale) << "the hint was not started again";

  // Going from -5 to 2 is a real change, so ChangeRate gets past its early return and ends the
  // hint.
  rating->OnEmojiClicked(2);
  EXPECT_FALSE(rating->IsHintPlaying());
  EXPECT_FALSE(rating->result->activeSelf()) << "hidden at once";
  EXPECT_FALSE(rating->handAnimation->gameObject()->activeSelf());
}

TEST_F(RateUsComponentTest, TheHintEndsByItself) {
  rating->OnRateBtnClicked();
  // The two waits lie on either side of the four-second hint: still playing at 3 s, over at 5 s.
  world.StepFor(3000);
  EXPECT_TRUE(rating->IsHintPlaying());
  world.StepFor(2000);
  EXPECT_FALSE(rating->IsHintPlaying());
  EXPECT_FALSE(rating->result->activeSelf());
  EXPECT_FALSE(rating->handAnimation->gameObject()->activeSelf());
  rating->OnRateBtnClicked();
  EXPECT_TRUE(rating->IsHintPlaying()) << "a later press plays it again";
}

}  // namespace
}  // namespace tovak::game
