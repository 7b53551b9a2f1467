/*
 * Tests the request manager and its internet check against local HTTP servers, with a World whose
 * frames the tests step themselves. Sending and aborting go through the requests, and the recorded
 * Answers show how often, with which request and with what error each callback ran. LoopbackServer
 * counts its hits, which tells merged transfers from separate ones; SilentListener gives no
 * answer, so time-outs and aborts can be brought about by stepping. InternetCheckTest adds
 * redirecting routes and puts the global reachability back afterwards.
 */
#include "game/services/http/http_cross_manager.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/testing/log_capture.h"
#include "game/services/http/http_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using testing::LoopbackServer;
using testing::PumpUntil;
using testing::SilentListener;

// What one callback saw.
struct Answer {
  // The two pointers serve only for comparing addresses; the error and the abort flag are copied
  // while the callback runs, so the tests need not reach back into the response.
  HttpCrossResponse* response = nullptr;
  HttpCrossRequest* carrier = nullptr;
  std::optional<std::string> error;
  bool aborted = false;
};

class HttpCrossManagerTest : public ::testing::Test {
 protected:
  static void Routes(httplib::Server& server) {
    server.Get("/data", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("payload", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.has_file("body") ? request.get_file_value("body").content : "", "text/plain");
    });
  }

  HttpCrossRequest::Callback Record(std::vector<Answer>& answers) {
    // Holds a reference to the vector, which must outlive every transfer that can still call back.
    return [&answers](HttpCrossResponse& response, HttpCrossRequest& carrier) {
      answers.push_back({&response, &carrier, response.Error(), response.IsAborted()});
    };
  }

  HttpCrossManager& manager() { return *HttpCrossManager::Instance(); }

  engine::testing::World world;
  LoopbackServer server{Routes};
};

TEST_F(HttpCrossManagerTest, RequestsAreEqualOnlyWhenTheyWouldSendTheSameBytes) {
  const auto get = [](std::string uri) { return HttpCrossRequest::Create(std::move(uri), nullptr); };
  const auto post = [](std::string body) {
    return HttpCrossRequest::Create("https://x.example/f", "POST", {{"body", std::move(body), "", ""}}, nullptr);
  };
  auto a = get("https://x.example/f");
  a->SetHeader("A", "1");
  a->SetHeader("B", "2");
  auto sameHeadersOtherOrder = get("https://x.example/f");
  // The same pairs in another order must compare equal, while a differing value or a missing pair
  // keeps two requests apart.
  sameHeadersOtherOrder->SetHeaders({{"B", "2"}, {"A", "1"}});
  auto otherHeaderValue = get("https://x.example/f");
  otherHeaderValue->SetHeaders({{"A", "1"}, {"B", "3"}});
  auto fewerHeaders = get("https://x.example/f");
  fewerHeaders->SetHeader("A", "1");

  EXPECT_TRUE(*a == *sameHeadersOtherOrder);
  EXPECT_FALSE(*a == *otherHeaderValue);
  EXPECT_FALSE(*a == *fewerHeaders);
  EXPECT_FALSE(*get("https://x.example/f") == *get("https://x.example/g"));
  EXPECT_FALSE(*get("https://x.example/f") == *HttpCrossRequest::Create("https://x.example/f", "HEAD", {}, nullptr));
  EXPECT_TRUE(*post("one") == *post("one"));
  EXPECT_FALSE(*post("one") == *post("two"));
  // A second value for a header already set is refused with an exception, not written over the
  // first.
  EXPECT_THROW(a->SetHeader("A", "9"), std::invalid_argument);
}

TEST_F(HttpCrossManagerTest, IdenticalRequestsShareOneTransferAndOthersGetTheirOwn) {
  std::vector<Answer> first, second, other;
  auto request = HttpCrossRequest::Create(server.Url("/data"), Record(first));
  auto identical = HttpCrossRequest::Create(server.Url("/data"), Record(second));
  auto withToken = HttpCrossRequest::Create(server.Url("/data"), Record(other));
  // A different token makes it a different request: merging would hand one caller's answer to
  // another.
  withToken->SetHeader("Authorization", "Bearer other-caller");
  request->Send();
  identical->Send();
  withToken->Send();
  request->Send();  // already running: nothing changes
  EXPECT_EQ(manager().InProgressRequests().size(), 2u);
  EXPECT_TRUE(request->keepWaiting());
  EXPECT_FALSE(identical->keepWaiting());
  auto waiting = request->Wait();
  EXPECT_FALSE(waiting.IsCompleted());

  // The joined callbacks run within the same answer as the first, so second needs no wait of its
  // own and is checked right after.
  ASSERT_TRUE(PumpUntil(world, [&] { return !first.empty() && !other.empty() && waiting.IsCompleted(); }));
  EXPECT_EQ(first.size(), 1u);
  // Four Send calls make two transfers: one for the plain pair, one for the request with the
  // token.
  EXPECT_EQ(server.Hits("GET /data"), 2);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].response, first[0].response);
  EXPECT_EQ(second[0].carrier, request.get());
  EXPECT_EQ(identical->Response(), nullptr);
  EXPECT_NE(other[0].response, first[0].response);
  EXPECT_EQ(first[0].error, std::nullopt);
  EXPECT_TRUE(manager().InProgressRequests().empty());
  EXPECT_FALSE(request->keepWaiting());

  // Sent again, the request answers its own callbacks only: the joined one belonged to that transfer.
  request->Send();
  ASSERT_TRUE(PumpUntil(world, [&] { return first.size() == 2; }));
  EXPECT_EQ(second.size(), 1u);
}

TEST_F(HttpCrossManagerTest, AManagerThatIsDisabledAnswersItsRunningRequestsAsAborted) {
  SilentListener silent;
  std::vector<Answer> answers;
  HttpCrossRequest::Create(silent.Url("/a"), Record(answers))->Send();
  world.Step();
  // Deactivation cancels the routine, which still finds its request in the running set and so
  // answers it itself; no further frame is stepped before the checks.
  manager().gameObject()->SetActive(false);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, "Aborted");
  EXPECT_TRUE(answers[0].aborted);
  EXPECT_TRUE(manager().InProgressRequests().empty());
}

TEST_F(HttpCrossManagerTest, PostsWithDifferentBodiesAreNotMerged) {
  std::vector<std::string> texts;
  const auto post = [&](std::string body) {
    return HttpCrossRequest::Create(server.Url("/echo"), "POST", {{"body", std::move(body), "", ""}},
                                    [&texts](HttpCrossResponse& response, HttpCrossRequest&) {
                                      texts.push_back(response.Text().value_or("<none>"));
                                    });
  };
  // The request objects are temporaries; the manager's running set keeps them alive until they are
  // answered.
  post("for alice")->Send();
  post("for bob")->Send();
  ASSERT_TRUE(PumpUntil(world, [&] { return texts.size() == 2; }));
  // The two transfers can finish in either order.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"for alice", "for bob"}));
  EXPECT_EQ(server.Hits("POST /echo"), 2);
}

TEST_F(HttpCrossManagerTest, TheResponseTextIsTakenOnceAndKept) {
  std::vector<Answer> answers;
  auto request = HttpCrossRequest::Create(server.Url("/data"), Record(answers));
  request->Send();
  ASSERT_TRUE(PumpUntil(world, [&] { return answers.size() == 1; }));
  HttpCrossResponse& response = *request->Response();
  EXPECT_TRUE(response.IsSuccess());
  // The first Text call takes the text out of the web request and lets the request go, so Request
  // is null afterwards and the second call returns the kept text.
  ASSERT_NE(response.Request(), nullptr);
  EXPECT_EQ(response.Text(), "payload");
  EXPECT_EQ(response.Request(), nullptr);
  EXPECT_EQ(response.Text(), "payload");
}

TEST_F(HttpCrossManagerTest, ARequestThatDoesNotAnswerTimesOutAfterItsTimeOut) {
  SilentListener silent;
  std::vector<Answer> standard, shortened;
  auto slow = HttpCrossRequest::Create(silent.Url("/a"), Record(standard));
  auto quick = HttpCrossRequest::Create(silent.Url("/b"), Record(shortened));
  quick->SetTimeOut(std::chrono::seconds(2));
  slow->Send();
  quick->Send();

  // 1900 ms is short of the 2 s limit; with 200 more, at 2100 ms, it has passed.
  world.StepFor(1900);
  EXPECT_TRUE(shortened.empty());
  world.StepFor(200);
  ASSERT_EQ(shortened.size(), 1u);
  EXPECT_EQ(shortened[0].error, "Timeout");
  EXPECT_FALSE(shortened[0].aborted);
  EXPECT_EQ(quick->Response()->Text(), std::nullopt);

  // 2100 + 12800 = 14900 ms still leaves the default limit unreached, while 15100 ms is past it,
  // which pins the default to about 15 s.
  world.StepFor(12'800);
  EXPECT_TRUE(standard.empty());
  world.StepFor(200);
  ASSERT_EQ(standard.size(), 1u);
  EXPECT_EQ(standard[0].error, "Timeout");
  EXPECT_TRUE(manager().InProgressRequests().empty());
  world.StepFor(1000);
  EXPECT_EQ(standard.size(), 1u);
}

TEST_F(HttpCrossManagerTest, AbortAnswersEveryCallbackOnceWithAborted) {
  SilentListener silent;
  std::vector<Answer> own, merged;
  auto request = HttpCrossRequest::Create(silent.Url("/a"), Record(own));
  auto identical = HttpCrossRequest::Create(silent.Url("/a"), Record(merged));
  request->Send();
  identical->Send();
  world.Step();

  identical->Abort();  // the object that joined the transfer aborts it as well
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(own[0].error, "Aborted");
  EXPECT_TRUE(own[0].aborted);
  EXPECT_EQ(merged[0].carrier, request.get());
  EXPECT_TRUE(manager().InProgressRequests().empty());
  EXPECT_FALSE(request->keepWaiting());
  ASSERT_NE(request->EngineWebRequest(), nullptr);
  EXPECT_TRUE(request->EngineWebRequest()->isDone());

  // Neither call finds an equal running request, so neither calls back. The 20 s of stepping go
  // past the time-out as well and would show a second answer from a routine left running.
  request->Abort();
  HttpCrossRequest::Create(silent.Url("/never-sent"), Record(own))->Abort();
  world.StepFor(20'000);
  EXPECT_EQ(own.size(), 1u);
  EXPECT_EQ(merged.size(), 1u);
}

TEST_F(HttpCrossManagerTest, AFinishedRequestSentAgainFromItsCallbackStartsANewTransfer) {
  int answers = 0;
  std::shared_ptr<HttpCrossRequest> request;
  request = HttpCrossRequest::Create(server.Url("/data"), [&](HttpCrossResponse&, HttpCrossRequest& carrier) {
    ++answers;
    // The request leaves the running set before its callbacks run; otherwise the Send below would
    // find it there and do nothing.
    EXPECT_TRUE(manager().InProgressRequests().empty());
    if (answers == 1) carrier.Send();
  });
  request->Send();
  ASSERT_TRUE(PumpUntil(world, [&] { return answers == 2; }));
  EXPECT_EQ(server.Hits("GET /data"), 2);
  EXPECT_TRUE(manager().InProgressRequests().empty());
}

TEST_F(HttpCrossManagerTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  std::vector<Answer> answers;
  auto request = HttpCrossRequest::Create(server.Url("/data"), [](HttpCrossResponse&, HttpCrossRequest&) {
    throw std::runtime_error("callback failed");
  });
  // The recorder is added after the throwing callback, so its answer shows that the exception did
  // not end the round.
  request->AddCallback(Record(answers));
  request->Send();
  ASSERT_TRUE(PumpUntil(world, [&] { return answers.size() == 1; }));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "callback failed"));
}

TEST_F(HttpCrossManagerTest, AnUnsupportedTypeIsAnsweredWithTheErrorAndNotKeptRunning) {
  std::vector<Answer> answers;
  auto request = HttpCrossRequest::Create(server.Url("/data"), "PUT", {}, Record(answers));
  try {
    request->ToEngineWebRequest();
    FAIL() << "PUT was made";
  } catch (const NotSupportedError& e) {
    EXPECT_STREQ(e.what(), "Request type not supported : PUT");
  }
  // SendRoutine catches the exception before its first wait, so the answer is there when Send
  // returns, without a frame being stepped.
  request->Send();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, "Request type not supported : PUT");
  EXPECT_TRUE(manager().InProgressRequests().empty());
  // Shows that Send did not store the handle of a routine that had already ended.
  EXPECT_FALSE(request->keepWaiting());
}

TEST_F(HttpCrossManagerTest, WithoutAManagerWhileTheAppQuitsARequestIsAnsweredAsNotSent) {
  world.GetEngine().Quit();
  ASSERT_EQ(HttpCrossManager::Instance(), nullptr);
  std::vector<Answer> answers;
  auto request = HttpCrossRequest::Create(server.Url("/data"), Record(answers));
  request->Send();
  request->Abort();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, "Request not sent");
  EXPECT_EQ(server.Hits("GET /data"), 0);
}

class InternetCheckTest : public HttpCrossManagerTest {
 protected:
  static void Routes(httplib::Server& server) {
    // httplib answers HEAD with the GET handlers, which is why the routes are registered with Get
    // but counted as HEAD.
    server.Get("/ok", [](const httplib::Request&, httplib::Response& response) { response.set_content("", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    server.Get("/to-secure", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("https://www.127.0.0.1/secure", 302);
    });
    server.Get("/relative", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/ok", 301); });
    server.Get("/elsewhere", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("https://captive.portal.example/login", 302);
    });
  }

  // Reachability is global to the process and would carry over to later tests.
  ~InternetCheckTest() override { engine::Application::MutableFacts().internetReachability = reachability_; }

  void Check(std::vector<std::string> urls) {
    manager().checkInternetURLs = std::move(urls);
    HttpCrossManager::CheckInternetAsync([this](bool reachable) { answers_.push_back(reachable); });
  }

  std::vector<bool> answers_;
  // Routes here means this class's own routes, which hide the base's; the inherited server keeps
  // the base ones.
  LoopbackServer probes{Routes};
  engine::NetworkReachability reachability_ = engine::Application::internetReachability();
};

TEST_F(InternetCheckTest, WithoutNetworkOrAddressesItAnswersFalseAtOnce) {
  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::NotReachable;
  Check({probes.Url("/ok")});
  EXPECT_EQ(answers_, std::vector<bool>{false});
  // With the network back, only the empty list can cause the second false.
  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  Check({});
  EXPECT_EQ(answers_, (std::vector<bool>{false, false}));
  EXPECT_EQ(probes.Hits("HEAD /ok"), 0);
}

TEST_F(InternetCheckTest, ARedirectCountsOnlyWhenItStaysOnTheSameSite) {
  struct Case {
    const char* path;
    bool reachable;
  } cases[] = {{"/ok", true}, {"/to-secure", true}, {"/relative", true}, {"/elsewhere", false}, {"/missing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    answers_.clear();
    Check({probes.Url(c.path)});
    ASSERT_TRUE(PumpUntil(world, [&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_, std::vector<bool>{c.reachable});
  }
  EXPECT_EQ(probes.Hits("HEAD /ok"), 1);  // the relative redirect was not followed
}

TEST_F(InternetCheckTest, TheFirstReachableProbeAnswersOnceAndTheRestAreAborted) {
  SilentListener silent;
  // The reachable address sits between two silent ones, so one probe started before it and one
  // after it are left to abort.
  Check({silent.Url("/a"), probes.Url("/ok"), silent.Url("/b")});
  ASSERT_TRUE(PumpUntil(world, [&] { return !answers_.empty(); }));
  EXPECT_EQ(answers_, std::vector<bool>{true});
  // 10 s go past the 8 s deadline; a late failure of a silent probe must not add a false.
  world.StepFor(10'000);
  EXPECT_EQ(answers_, std::vector<bool>{true});
}

TEST_F(InternetCheckTest, AProbeThatDoesNotAnswerFailsAtTheEightSecondDeadline) {
  SilentListener silent;
  Check({probes.Url("/missing"), silent.Url("/")});
  // The 404 settles one of two probes, so the check must stay open for the other.
  ASSERT_TRUE(PumpUntil(world, [&] { return probes.Hits("HEAD /missing") == 1; }));
  // 7.9 s lie inside the 8 s deadline; the next 200 ms bring the total to 8.1 s, beyond it.
  world.StepFor(7'900);
  EXPECT_TRUE(answers_.empty());
  world.StepFor(200);
  EXPECT_EQ(answers_, std::vector<bool>{false});
  world.StepFor(10'000);
  EXPECT_EQ(answers_, std::vector<bool>{false});
}

}  // namespace
}  // namespace tovak::game
