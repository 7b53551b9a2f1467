/*
 * Checks the message types from three sides: their exact names, their small helpers, and their
 * registration. The registration test reads the headers as text and compares the types it finds
 * with those the Bootstrapper reports, so a forgotten list entry shows up without a second
 * hand-kept list. Bootstrapper and EventBus are shared by the whole process, so what one test
 * registers is still there for the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {
namespace {

TEST(EventsTest, EveryMessageKeepsItsExactName) {
  // The messages are temporaries that are gone once the vector is built, so the stored views need
  // EventName() to return text that the message does not own. The literals are repeated on
  // purpose: comparing with EventNames would miss a changed constant.
  const std::vector<std::pair<std::string_view, std::string_view>> names = {
      {GemSpentEvent().EventName(), "gem_spent"},
      {PlayEvent().EventName(), "play"},
      {FinishEvent().EventName(), "finish"},
      {BalanceChangedEvent().EventName(), "balance_change"},
      {GameStateChangedEvent().EventName(), "game_state_changed"},
      {PlayerDataUpdateRequestEvent().EventName(), "player_data_update"},
      {LoginCompletedEvent().EventName(), "login_succeed"},
      {AuthenticationSucceedEvent().EventName(), "authentication_succeed"},
      {LeaderboardScoreChangedEvent().EventName(), "leaderboard_score_changed"},
      {LeaderboardResetEvent().EventName(), "leaderboard_reset"},
      {RemoteConfigSyncedEvent().EventName(), "remote_config_synced"},
      {MachineConfigChangedEvent().EventName(), "machine_config_changed"},
      {MenuChangedEvent().EventName(), "menu_changed"},
      {BetIndexChangedEvent().EventName(), "selected_bet_index_changed"},
      {BoardIndexChangedEvent().EventName(), "board_index_changed"},
      {RiskFactorChangedEvent().EventName(), "risk_factor_changed"},
      {RewardedSelectorUnlockedEvent().EventName(), "rewarded_selector_unlocked"},
      {RewardedPlayEarnedEvent().EventName(), "rewarded_play_earned"},
      {ReclaimEvent().EventName(), "reclaim"},
      {FortuneWheelEvent().EventName(), "fortune_wheel"},
      {SpecialWheelSpanEvent().EventName(), "special_wheel_span"},
      {ShieldEarnedEvent().EventName(), "shield_earned"},
      {ShieldStateChangedEvent().EventName(), "shield_state_changed"},
      {MultiplyGateEarnedEvent().EventName(), "multiply_gate_earned"},
      {MultiplyGatesClosedEvent().EventName(), "multiply_gates_closed"},
      {JackpotEarnedEvent().EventName(), "jackpot_earned"},
      {FreeBallsEarnedEvent().EventName(), "free_balls_earned"},
      {HyperDriveEarnedEvent().EventName(), "hyper_drive_earned"},
      {BonusCollectEvent().EventName(), "bonus_collect"},
      {FlightStartedEvent().EventName(), "flight_started"},
      {FlyAwayEvent().EventName(), "fly_away"},
      {FlightCompletedEvent().EventName(), "flight_completed"},
      {MineBoardCompletedEvent().EventName(), "mine_board_completed"},
      {UnableToMoveNextEvent().EventName(), "unable_to_move_next"},
      {ScratchRequestEvent().EventName(), "scratch_requested"},
      {ScratchStartEvent().EventName(), "scratch_start"},
  };
  // EXPECT rather than ASSERT, so one run reports all the names that differ.
  for (const auto& [actual, expected] : names) EXPECT_EQ(actual, expected);
  // Checked on the constant itself, because no type in the list above carries this name.
  EXPECT_EQ(EventNames::RewardedVideoCompleted, "rewared_video_completed");
}

TEST(EventsTest, MessageHelpers) {
  const PlayerDataUpdateRequestEvent request("lubi", 3);
  // The match is the second key, which shows that the search goes past a first miss.
  EXPECT_TRUE(request.ContainsKeys({"luri", "lubi"}));
  EXPECT_FALSE(request.ContainsKeys({"LUBI"}));
  const LoginCompletedEvent failed(AuthenticationType::GameAccount, "", false, "network down");
  EXPECT_FALSE(failed.IsSuccess());
  EXPECT_EQ(failed.EventName(), "login_succeed");
  EXPECT_TRUE(LoginCompletedEvent(AuthenticationType::Guest, "id", false, "").IsSuccess());
  // The braces make a vector of one product, which passes through EconomyEvent into Items.
  const GemSpentEvent spent({ProductItem(ProductType::Gem, 50)}, EconomyPlace::Play);
  EXPECT_EQ(spent.Items.front().Value(), 50);
  EXPECT_TRUE(GemSpentEvent::kIsClassMessage);
  EXPECT_FALSE(PlayEvent::kIsClassMessage);
}

// Finds every concrete message type declared in the foundation's headers: a struct or class that derives
// from IEvent (or from a type that does) and defines its own event name.
std::set<std::string> DeclaredMessageTypes(const std::filesystem::path& folder) {
  // Group 1 is the type's name and group 2 the text between the colon and the brace: "struct
  // GemSpentEvent final : EconomyEvent {" gives GemSpentEvent and EconomyEvent. An enum class with
  // an underlying type matches too, but int32_t names no event base, so it drops out later.
  const std::regex declaration(R"((?:struct|class)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)");
  std::map<std::string, std::pair<std::string, bool>> found;  // name -> (bases, names itself)
  // Looks only at files directly in the folder, not in subfolders, and throws if the folder can't
  // be opened.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // Needs a named string: the regex iterator keeps positions inside it for the whole loop.
    const std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator(); ++it) {
      // The match ends with the opening brace, so this is the first character of the body.
      const size_t bodyStart = static_cast<size_t>(it->position(0) + it->length(0));
      // A type ends at the first closing brace in column one; indented braces inside it don't
      // count. If none is found, substr runs to the end of the text.
      const size_t bodyEnd = source.find("\n};", bodyStart);
      const std::string body = source.substr(bodyStart, bodyEnd - bodyStart);
      found[(*it)[1]] = {(*it)[2], body.find("TOVAK_EVENT(") != std::string::npos};
    }
  }
  std::set<std::string> eventBases{"IEvent"};
  // Repeats until a pass adds no type, so a derived type is found even when its name sorts before
  // its base's. EconomyEvent enters through IEvent, then GemSpentEvent through EconomyEvent. The
  // set can only grow up to the types found, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    // The inner loop walks a copy because the set is added to while it runs.
    for (const auto& [name, info] : found)
      for (const std::string& base : std::set<std::string>(eventBases))
        if (info.first.find(base) != std::string::npos && eventBases.insert(name).second) grew = true;
  }
  std::set<std::string> concrete;
  // Dropping types without their own TOVAK_EVENT leaves out pure bases such as EconomyEvent.
  for (const auto& [name, info] : found)
    if (eventBases.count(name) && info.second) concrete.insert(name);
  return concrete;
}

TEST(EventsTest, EveryDeclaredMessageTypeIsRegistered) {
  Bootstrapper::Initialize();
  std::set<std::string> registered;
  for (const EventTypeInfo& info : Bootstrapper::EventTypes()) registered.insert(info.shortName);
  const std::set<std::string> declared = DeclaredMessageTypes(std::filesystem::path(TOVAK_SOURCE_DIR) / "game/foundation/events");
  // Without a lower bound, a scan that found nothing would pass the loop below. 36 is the number
  // of message types in events.h; more are welcome.
  ASSERT_GE(declared.size(), 36u);
  for (const std::string& name : declared) EXPECT_TRUE(registered.count(name)) << name << " is not registered";
  // The reverse direction: whatever the Bootstrapper lists must also be bound on the bus.
  for (const EventTypeInfo& info : Bootstrapper::EventTypes())
    EXPECT_TRUE(EventBus::Instance().Has(info.type)) << info.name << " has no binding";
}

// Breaks the rule for types flagged true, as its one constructor needs an int. It sits in a source
// file, so the header scan never sees it.
struct NoDefault final : IEvent {
  TOVAK_EVENT(NoDefault, "no_default", true)
  explicit NoDefault(int) {}
};

TEST(EventsTest, RegistrationChecksClassMessagesCanBeMadeWithoutArguments) {
  // Starts before Initialize() so that anything logged by the repeated call is caught. In file
  // order the previous test has already made the first call.
  engine::testing::LogCapture log;
  Bootstrapper::Initialize();  // already done: the check does not run twice
  EXPECT_TRUE(log.Lines().empty());
  Bootstrapper::Register<NoDefault>();  // logged, and registered all the same
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"NoDefault must have a parameterless constructor."}));
  EXPECT_TRUE(EventBus::Instance().Has(typeid(NoDefault)));
}

}  // namespace
}  // namespace tovak::game
