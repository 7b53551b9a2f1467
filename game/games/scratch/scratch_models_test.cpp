// The scratch model as the remote configuration gives it: the JSON names and defaults, and the refusal of
// a model the game cannot play, naming the field.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/games/scratch/scratch_models.h"

namespace tovak::game {
namespace {

// The baseline that the other tests read or alter, parsed anew on each call so a change in one
// case cannot leak into the next. It keeps the rules the refusal cases break: the probabilities
// total 1, two distinct multipliers are positive (2 and 5), and 3 winning cells fit into 9.
nlohmann::json PlayableModel() {
  return nlohmann::json::parse(R"({
    "bet_amounts": [10, 50, 100],
    "segmented_cards": [{"min_play_count": 0, "cards": [{"item_count": 9, "winning_item_count": 3, "items": [
      {"probability": 0.5, "multiplier": 0},
      {"probability": 0.3, "multiplier": 2, "rewarded_multiplier": 4},
      {"probability": 0.2, "multiplier": 5, "rewarded_multiplier": 10}]}]}]})");
}

// For text that must hold a model: any_cast needs the exact shared_ptr type and throws
// std::bad_any_cast on an empty any, which fails the calling test.
std::shared_ptr<const ScratchModel> Parse(const nlohmann::json& json) {
  return std::any_cast<std::shared_ptr<const ScratchModel>>(ParseScratchModel(json.dump()));
}

TEST(ScratchModelsTest, ReadsTheJsonNamesAndKeepsTheDefaults) {
  const auto model = Parse(PlayableModel());
  EXPECT_EQ(model->RewardedMultiplier, -1);  // no top-level "rewarded_multiplier"
  EXPECT_EQ(model->BetAmounts, (std::vector<int64_t>{10, 50, 100}));
  ASSERT_EQ(model->Segments.size(), 1u);
  const ScratchCardModel& card = model->Segments[0].Cards.at(0);
  EXPECT_EQ(card.ItemCount, 9);
  EXPECT_EQ(card.WinningItemCount, 3);
  ASSERT_EQ(card.Items.size(), 3u);
  EXPECT_EQ(card.Items[0].RewardedMultiplier, 0);  // an item without "rewarded_multiplier" offers 0
  EXPECT_FALSE(card.Items[0].IsWinning());
  EXPECT_TRUE(card.Items[2].IsWinning());
  EXPECT_EQ(card.Probabilities(), (std::vector<float>{0.5f, 0.3f, 0.2f}));
  EXPECT_EQ(card.SampleCount(), 100000);
  // The parse gave the card type its sampler, so a copy (a segment held by the menu) draws from it.
  ASSERT_NE(card.Distributor(), nullptr);
  // Copying the segment copies its cards, and the equal pointers show that the copy shares the
  // sampler instead of getting one of its own.
  const SegmentedScratchCardModel copy = model->Segments[0];
  EXPECT_EQ(copy.Cards[0].Distributor(), card.Distributor());
  // Empty text and a JSON null count as "no model": an empty any comes back and nothing is thrown,
  // unlike the malformed text in the last test.
  EXPECT_FALSE(ParseScratchModel("").has_value());
  EXPECT_FALSE(ParseScratchModel("null").has_value());
}

TEST(ScratchModelsTest, ReReadingMakesFreshSamplers) {
  const auto first = Parse(PlayableModel());
  const auto second = Parse(PlayableModel());
  // Both models are still alive here, so different addresses really mean two samplers, not one
  // address used again.
  EXPECT_NE(first->Segments[0].Cards[0].Distributor(), second->Segments[0].Cards[0].Distributor());
}

TEST(ScratchModelsTest, AModelTheGameCannotPlayIsRefusedNamingTheField) {
  struct Case {
    const char* pointer;  // JSON pointer of the value changed
    nlohmann::json value;
    const char* field;    // what the refusal names
  };
  // One value differs from the playable model in each case. Some cases also fix the order of the
  // checks: item_count 0 is below the 3 winning cells, yet item_count is named, and a probability
  // of -0.1 spoils the total too, yet the item's own field is named.
  const Case cases[] = {
      {"/segmented_cards/0/cards/0/winning_item_count", 1, "segmented_cards[0].cards[0].winning_item_count"},
      {"/segmented_cards/0/cards/0/winning_item_count", 10, "segmented_cards[0].cards[0].winning_item_count"},
      {"/segmented_cards/0/cards/0/item_count", 51, "segmented_cards[0].cards[0].item_count"},
      {"/segmented_cards/0/cards/0/item_count", 0, "segmented_cards[0].cards[0].item_count"},
      {"/segmented_cards/0/cards/0/items/2/multiplier", 2, "segmented_cards[0].cards[0].items"},  // one distinct positive
      {"/segmented_cards/0/cards/0/items/1/multiplier", -1, "segmented_cards[0].cards[0].items"},
      {"/segmented_cards/0/cards/0/items/0/probability", 0.7, "segmented_cards[0].cards[0].items"},  // totals 1.2
      {"/segmented_cards/0/cards/0/items/0/probability", -0.1, "segmented_cards[0].cards[0].items[0].probability"},
      {"/segmented_cards/0/cards/0/items", nlohmann::json::array(), "segmented_cards[0].cards[0].items"},
      {"/segmented_cards/0/cards", nlohmann::json::array(), "segmented_cards[0].cards"},
      {"/segmented_cards", nlohmann::json::array(), "segmented_cards"},
      {"/bet_amounts", nlohmann::json::array(), "bet_amounts"},
      {"/bet_amounts/1", 0, "bet_amounts[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    nlohmann::json json = PlayableModel();
    // The pointers lead to values that exist in the baseline, so this replaces a value and adds no
    // new key.
    json[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      ParseScratchModel(json.dump());
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      // rfind from position 0 can match only at the start, so this is a prefix test. The colon
      // ends the field name; without it "segmented_cards" would also accept a message about
      // "segmented_cards[0].cards".
      EXPECT_EQ(message.rfind("\"scratch_model\" " + std::string(c.field) + ":", 0), 0u) << message;
    }
  }
}

TEST(ScratchModelsTest, TextThatIsNoModelIsRefused) {
  // Broken JSON and well-formed JSON of the wrong type must both arrive as std::invalid_argument,
  // which the JSON library's own exceptions are not.
  EXPECT_THROW(ParseScratchModel("{"), std::invalid_argument);
  EXPECT_THROW(ParseScratchModel(R"({"bet_amounts": "many"})"), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::game
