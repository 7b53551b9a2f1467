/*
 * Runs real fetches and checks the fields and log lines they leave behind. The fixture's loopback
 * server answers one path with text and another with 404, while the time-out case uses a listener
 * of its own. GetResponse is started first and the world is then stepped, because the fetch
 * advances only as frames run.
 */
#include "game/services/http/web_async.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/services/http/http_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using testing::LoopbackServer;
using testing::PumpUntil;

class WebAsyncTest : public ::testing::Test {
 protected:
  static void Routes(httplib::Server& server) {
    server.Get("/data", [](const httplib::Request&, httplib::Response& response) { response.set_content("42", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
  }

  engine::testing::World world;
  LoopbackServer server{Routes};
  LogCapture log;
  WebAsync web;
};

TEST_F(WebAsyncTest, AnAnsweredRequestIsTheResponse) {
  auto fetch = web.GetResponse(WebRequest::Get(server.Url("/data")));
  // No frame has run since the start, so the flag cannot be true yet.
  EXPECT_FALSE(web.isResponseCompleted);
  ASSERT_TRUE(PumpUntil(world, [&] { return fetch.IsCompleted(); }));
  EXPECT_TRUE(web.isResponseCompleted);
  ASSERT_NE(web.requestState.webResponse, nullptr);
  EXPECT_EQ(web.requestState.webResponse->downloadedText(), "42");
  EXPECT_EQ(web.requestState.errorMessage, "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(WebAsyncTest, AFailureIsKeptAndLogged) {
  const std::string url = server.Url("/missing");
  auto fetch = web.GetResponse(WebRequest::Get(url));
  ASSERT_TRUE(PumpUntil(world, [&] { return fetch.IsCompleted(); }));
  EXPECT_EQ(web.requestState.webResponse, nullptr);
  // The 404 has an HTTP answer but still counts as a failure; GetResponse adds the prefix and the
  // rest is the request's own error.
  EXPECT_EQ(web.requestState.errorMessage, "From callback, HTTP/1.1 404 Not Found");
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"[WebAsync] Error message while getting response from request '" +
                                                                url + "': From callback, HTTP/1.1 404 Not Found"});
}

TEST_F(WebAsyncTest, ARequestStillRunningAtTheTimeOutIsAborted) {
  testing::SilentListener silent;
  auto request = WebRequest::Get(silent.Url("/"));
  auto fetch = web.GetResponse(request, 300);
  // 250 ms stays short of the 300 ms limit; the further 100 ms makes 350 and passes it.
  world.StepFor(250);
  EXPECT_FALSE(fetch.IsCompleted());
  world.StepFor(100);
  ASSERT_TRUE(fetch.IsCompleted());
  EXPECT_TRUE(web.isResponseCompleted);
  // The abort itself finishes the request, so it is not left running once the fetch completes.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(web.requestState.errorMessage, "From callback, Request aborted");
}

}  // namespace
}  // namespace tovak::game
