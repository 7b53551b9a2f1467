/*
 * Tests the flag picker, first as a bare component with hand-made sprites and then inside the
 * leaderboard menu, where the profile editor opens it. The stored country code flows from the
 * player data to the editor's flag and the picker's selection. A tapped cell changes the picker
 * alone, and the confirm button sends the pick back as a player data update.
 */
#include "game/meta/profile/profile_flag_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "game/account/player_data_keys.h"
#include "game/meta/leaderboard/leaderboard_test_util.h"
#include "game/meta/profile/profile_flags.h"

namespace tovak::game {
namespace {

std::vector<std::string> Codes(const std::vector<FlagOptionData>& options) {
  std::vector<std::string> codes;
  for (const FlagOptionData& option : options) codes.push_back(option.Code);
  return codes;
}

TEST(FlagSelectionControllerTest, OptionsSortByCodeIgnoringCaseAndACodesFirstSpriteIsItsFlag) {
  engine::testing::World world;
  auto* picker = world.Create("Picker")->AddComponent<FlagSelectionController>();
  // Two sprites differ only in the case of their code, with "GR" listed before "gr", so both the
  // sort and the lookup have a tie to settle.
  const engine::SpritePtr us = FlagSprites::Make("flag-us"), upperGr = FlagSprites::Make("flag-GR"),
                          de = FlagSprites::Make("flag-de"), lowerGr = FlagSprites::Make("flag-gr"),
                          at = FlagSprites::Make("flag-at"), bare = FlagSprites::Make("flag");
  picker->sprites = {us, upperGr, de, lowerGr, at, bare};
  // Builds the options from the sprites, so they have to be assigned first.
  picker->SetOptions();
  // Equal codes keep their order; a name no longer than the prefix gives an empty code.
  EXPECT_EQ(Codes(picker->Options()), (std::vector<std::string>{"", "at", "de", "GR", "gr", "us"}));
  EXPECT_EQ(picker->GetSprite("gr"), upperGr);
  // This spelling matches neither sprite exactly, so only a lookup that ignores case can find one.
  EXPECT_EQ(picker->GetSprite("Gr"), upperGr);
  EXPECT_EQ(picker->GetSprite("US"), us);
  EXPECT_EQ(picker->GetSprite("xx"), nullptr);
}

class FlagPickerTest : public leaderboard_test::LeaderboardTest {
 protected:
  FlagSelectionController* Picker() const { return Menu()->flagSelectionController.get(); }
  // Compares the case as well, and gives null when no cell has the code.
  FlagOption* OptionOf(const std::string& code) const {
    for (FlagOption* option : Picker()->gameObject()->GetComponentsInChildren<FlagOption>())
      if (option->CountryCode() == code) return option;
    return nullptr;
  }
  // Returns a list rather than one code, so a cell left selected by an earlier pick fails the
  // comparison.
  std::vector<std::string> SelectedCells() const {
    std::vector<std::string> selected;
    for (FlagOption* option : Picker()->gameObject()->GetComponentsInChildren<FlagOption>())
      if (option->IsSelected()) selected.push_back(option->CountryCode());
    return selected;
  }
  std::string Shown(const engine::Ref<engine::Image>& image) const {
    return image->sprite() ? image->sprite()->name : "none";
  }
};

TEST_F(FlagPickerTest, TheStoredCodeWhateverItsCaseIsPickedAndOnlyAConfirmStoresANewPick) {
  Start();
  WaitForBoards();
  // Records from before the set-up below, whose own update requests are therefore in the list too.
  testing::Recorded<PlayerDataUpdateRequestEvent> requests;
  SetPlayerData(std::string(PlayerDataKeys::CountryCode), "US");
  Open();
  ASSERT_TRUE(StepUntilState(States::EditProfile));
  EditProfileController* editor = Menu()->editProfileController.get();
  EXPECT_EQ(Shown(editor->placeholderFlag), "flag-us");

  Tap("FlagButton");
  ASSERT_EQ(Menu()->State(), States::FlagSelection);
  EXPECT_EQ(Picker()->SelectedCountryCode(), "US");
  EXPECT_EQ(SelectedCells(), std::vector<std::string>{"us"});
  EXPECT_EQ(Shown(Picker()->previewImage), "flag-us");
  // The cell grows over several frames, so its scale is read after the animation has had time to
  // end.
  app->run.StepFor(300);
  EXPECT_FLOAT_EQ(OptionOf("us")->transform()->localScale().x, FlagOption::kSelectedScale);

  Tap("FlagOption_gr");
  EXPECT_EQ(Picker()->SelectedCountryCode(), "gr");
  EXPECT_EQ(SelectedCells(), std::vector<std::string>{"gr"});
  EXPECT_EQ(Shown(Picker()->previewImage), "flag-gr");
  app->run.StepFor(300);
  EXPECT_FLOAT_EQ(OptionOf("us")->transform()->localScale().x, 1);

  Tap("CancelFlagButton");
  EXPECT_EQ(Menu()->State(), States::EditProfile);
  EXPECT_EQ(app->Account().CountryCode(), "US");
  Tap("FlagButton");
  EXPECT_EQ(Picker()->SelectedCountryCode(), "US") << "the editor set the picker up afresh";

  // Counted before the tap on the cell: exactly one more request shows that the pick alone raised
  // none.
  const size_t before = requests.messages.size();
  Tap("FlagOption_gr");
  Tap("ConfirmFlagButton");
  EXPECT_EQ(Menu()->State(), States::EditProfile);
  ASSERT_EQ(requests.messages.size(), before + 1);
  EXPECT_EQ(requests.messages.back().Key, PlayerDataKeys::CountryCode);
  EXPECT_EQ(app->Account().CountryCode(), "gr");
  EXPECT_EQ(Shown(editor->placeholderFlag), "flag-gr");

  SetPlayerData(std::string(PlayerDataKeys::CountryCode), "zz");
  Close();
  Open();
  // No name has been confirmed, so the menu reopens on the editor, where this button is.
  Tap("FlagButton");
  EXPECT_EQ(Shown(editor->placeholderFlag), "none") << "a code without a sprite";
  EXPECT_EQ(Shown(Picker()->previewImage), "none");
  EXPECT_TRUE(SelectedCells().empty());
}

}  // namespace
}  // namespace tovak::game
