/*
 * Tests the CRM client from address building to the answer, and the lookup of the content data
 * version. Requests go to a loopback server whose reply repeats the function name, the query pairs
 * and the developer token, so a single text comparison shows what was sent. The settings, the API
 * singletons and the registry are static state shared by the tests, so each test sets the base
 * address or registers the members it needs, and the fixture clears them afterwards.
 */
#include <gtest/gtest.h>

#include "game/services/crm/crm_config.h"
#include "game/services/crm/crm_runtime_api.h"
#include "game/services/http/http_cross_manager.h"
#include "game/services/http/http_test_util.h"

namespace tovak::game {
namespace {

using testing::LoopbackServer;
using testing::PumpUntil;

// An API that sends a header of its own, as the CRM's authenticated APIs do.
class TokenAPI final : public BaseOfCrmAPI<TokenAPI> {
 public:
  std::optional<HttpHeaders> Header() const override { return HttpHeaders{{"X-Developer-Token", "dev-token"}}; }
};

class CrmClientTest : public ::testing::Test {
 protected:
  static void Routes(httplib::Server& server) {
    // The captured path part is the function name: "/crm/profile?id=7" without a token gives
    // "profile:id=7;token=".
    server.Get(R"(/crm/(\w+))", [](const httplib::Request& request, httplib::Response& response) {
      std::string text = request.matches[1].str() + ":";
      for (const auto& [name, value] : request.params) text += name + "=" + value + ";";
      // A request without this header yields an empty string, so the text then ends in "token=".
      text += "token=" + request.get_header_value("X-Developer-Token");
      response.set_content(text, "text/plain");
    });
  }

  void SetBase(std::string base) { CrmSettings::Instance().baseUrl = std::move(base); }

  // These outlive the fixture; without the resets, the next test would start with this one's base
  // address and registered members.
  ~CrmClientTest() override {
    CrmSettings::ResetForTests();
    CrmRuntimeAPI::ResetForTests();
    TokenAPI::ResetForTests();
    ContentDataVersionRegistry::ClearForTests();
  }

  engine::testing::World world;
  LoopbackServer server{Routes};
};

TEST_F(CrmClientTest, TheAddressIsTheBaseTheFunctionAndTheEncodedPairs) {
  SetBase("https://crm.tovak.example/v1");
  CrmRuntimeAPI& api = CrmRuntimeAPI::Instance();
  EXPECT_EQ(&api, &CrmRuntimeAPI::Instance());
  EXPECT_EQ(api.GetUri("f", {{"a", "1"}, {"b", "2"}}), "https://crm.tovak.example/v1/f?a=1&b=2");
  EXPECT_EQ(api.GetUri("f", {}), "https://crm.tovak.example/v1/f");
  // Unencoded, the "&" and "=" in the value would add a second parameter, admin=true, to the
  // query.
  EXPECT_EQ(api.GetUri("f", {{"user", "a&admin=true"}}), "https://crm.tovak.example/v1/f?user=a%26admin%3Dtrue");
  SetBase("https://crm.tovak.example/v1/");
  // A base that already ends in "/" must not give a double slash before the function.
  EXPECT_EQ(api.GetUri("f", {{"a", "1"}}), "https://crm.tovak.example/v1/f?a=1");
  EXPECT_THROW(api.GetUri("", {}), std::invalid_argument);
  SetBase("");
  try {
    api.GetUri("f", {});
    FAIL() << "an address was made without a base";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "baseUrl can not be null or Empty");
  }
}

TEST_F(CrmClientTest, TwoIdenticalCallsWhileTheFirstRunsMakeOneRequest) {
  SetBase(server.Url("/crm"));
  // The request's address is kept with each text, to tell which request a callback was given.
  std::vector<std::pair<std::string, HttpCrossRequest*>> answers;
  const auto record = [&](HttpCrossResponse& response, HttpCrossRequest& carrier) {
    answers.emplace_back(response.Text().value_or("<none>"), &carrier);
  };
  auto first = CrmRuntimeAPI::Instance().SendGetRequest("profile", record, {{"id", "7"}});
  // Nothing steps the world between the two calls, so the first request is still running and this
  // one joins it.
  auto second = CrmRuntimeAPI::Instance().SendGetRequest("profile", record, {{"id", "7"}});
  EXPECT_EQ(first->TimeOut(), std::chrono::seconds(5));
  ASSERT_TRUE(PumpUntil(world, [&] { return answers.size() == 2; }));
  EXPECT_EQ(server.Hits("GET /crm/profile"), 1);
  EXPECT_EQ(answers[0].first, "profile:id=7;token=");
  EXPECT_EQ(answers[1].first, "profile:id=7;token=");
  // The joined call's callback receives the first request, not the one returned to its own caller.
  EXPECT_EQ(answers[1].second, first.get());
}

TEST_F(CrmClientTest, TheApisHeadersGoWithBothKindsOfRequest) {
  SetBase(server.Url("/crm"));
  std::optional<std::string> text;
  TokenAPI::Instance().SendGetRequest("game", [&](HttpCrossResponse& response, HttpCrossRequest&) { text = response.Text(); });
  // Passing query pairs instead of a callback picks the overload that returns a bare web request,
  // which has to be polled with isDone.
  auto bare = TokenAPI::Instance().SendGetRequest("game", {{"v", "2"}});
  EXPECT_EQ(bare->timeout(), 5);
  ASSERT_TRUE(PumpUntil(world, [&] { return text && bare->isDone(); }));
  EXPECT_EQ(*text, "game:token=dev-token");
  EXPECT_EQ(bare->downloadedText(), "game:v=2;token=dev-token");
}

TEST_F(CrmClientTest, ACallSlowerThanFiveSecondsTimesOut) {
  testing::SilentListener silent;
  SetBase(silent.Url("/crm"));
  std::optional<std::string> error;
  CrmRuntimeAPI::Instance().SendGetRequest("slow", [&](HttpCrossResponse& response, HttpCrossRequest&) { error = response.Error(); });
  // 4900 ms and then 200 ms more put the two checks on either side of the 5000 ms limit.
  world.StepFor(4'900);
  EXPECT_FALSE(error);
  world.StepFor(200);
  EXPECT_EQ(error, "Timeout");
}

// A static value that the registered getter reads when it is called, so a test can change it after
// registration.
struct BuildInfo {
  static inline std::optional<std::string> dataVersion = "17";
};

TEST_F(CrmClientTest, TheContentDataVersionNamesOnlyRegisteredValues) {
  using Kind = ContentDataVersionRegistry::MemberKind;
  // Set again because the change to "18" below would otherwise remain if the test is repeated in
  // one process.
  BuildInfo::dataVersion = "17";
  ContentDataVersionRegistry::Register("Tovak.BuildInfo", "DataVersion", Kind::Property, [] { return BuildInfo::dataVersion; });
  // The field is registered before the property of the same name, so the "property" result below
  // cannot come from registration order.
  ContentDataVersionRegistry::Register("Tovak.BuildInfo", "Both", Kind::Field, [] { return std::optional<std::string>("field"); });
  ContentDataVersionRegistry::Register("Tovak.BuildInfo", "Both", Kind::Property, [] { return std::optional<std::string>("property"); });
  // A registered member without a value resolves to none, whereas an unknown member throws.
  ContentDataVersionRegistry::Register("Tovak.BuildInfo", "Unset", Kind::Field, [] { return std::optional<std::string>(); });
  Config config("project-1", "token-1");
  EXPECT_EQ(config.ProjectId(), "project-1");
  EXPECT_EQ(config.DeveloperToken(), "token-1");
  EXPECT_EQ(config.ContentUrl(), "");

  // Goes through the config's own reference field, so the path from Config to the registry is
  // tested too.
  const auto resolve = [&](std::string reference) {
    config.contentDataVersion = std::move(reference);
    return config.ContentDataVersion();
  };
  EXPECT_EQ(resolve("Tovak.BuildInfo.DataVersion"), "17");
  BuildInfo::dataVersion = "18";
  // The same reference now gives "18", because the getter runs on each resolve and no earlier
  // result is kept.
  EXPECT_EQ(resolve("Tovak.BuildInfo.DataVersion"), "18");
  EXPECT_EQ(resolve("Tovak.BuildInfo.Both"), "property");
  EXPECT_EQ(resolve("Tovak.BuildInfo.Unset"), std::nullopt);

  // Returns the exception's text, or "resolved" if nothing was thrown, so a missing failure shows
  // up as a plain text mismatch.
  const auto failure = [&](std::string reference) {
    try {
      resolve(std::move(reference));
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("resolved");
  };
  EXPECT_EQ(failure("NoDots"), "Invalid format: NoDots Should be like Namespace.Class.Property");
  EXPECT_EQ(failure("Tovak.BuildInfo.Missing"), "Member 'Missing' not found on type 'Tovak.BuildInfo'");
  // The split is at the last dot, so "std.filesystem" is looked up as the class and fails before
  // "remove_all" is considered.
  EXPECT_EQ(failure("std.filesystem.remove_all"), "Type 'std.filesystem' not found");
}

TEST_F(CrmClientTest, TheConfigurationIsReadFromTheSettingsJson) {
  const auto settings = nlohmann::json::parse(R"({"baseUrl": "https://crm.tovak.example",
      "environment": {"environment": 1, "config": {"projectId": "p-9", "developerToken": "t-9",
      "contentUrl": "https://cdn.tovak.example/c", "contentDataVersion": "Tovak.BuildInfo.DataVersion"}}})").get<CrmSettings>();
  EXPECT_EQ(settings.baseUrl, "https://crm.tovak.example");
  // The number 1 maps to PRODUCTION; the default is QA, so this also shows that the value was
  // read.
  EXPECT_EQ(settings.environment.Environment(), ENVIRONMENT::PRODUCTION);
  EXPECT_EQ(settings.environment.CrmConfig().ProjectId(), "p-9");
  EXPECT_EQ(settings.environment.CrmConfig().DeveloperToken(), "t-9");
  EXPECT_EQ(settings.environment.CrmConfig().ContentUrl(), "https://cdn.tovak.example/c");
  // Reads the raw reference, since ContentDataVersion() would throw here with no class registered.
  EXPECT_EQ(settings.environment.CrmConfig().contentDataVersion, "Tovak.BuildInfo.DataVersion");
}

}  // namespace
}  // namespace tovak::game
