/*
 * Exercises WebRequest end to end against servers on the loopback address. The fixture owns the
 * engine world and an HTTP server with fixed routes; a test builds a request, Finish sends it and
 * runs frames until it is done, and the test then reads the outcome. The abort test sends by
 * itself, since its listener gives no answer to wait for.
 */
#include "game/services/http/http_web_request.h"

#include <gtest/gtest.h>

#include "game/services/http/http_test_util.h"

namespace tovak::game {
namespace {

using testing::LoopbackServer;
using testing::PumpUntil;
using testing::SilentListener;

class WebRequestTest : public ::testing::Test {
 protected:
  static void Routes(httplib::Server& server) {
    // Reflects what the client sent: the token as a header and the first five letters of the agent
    // "tovak/1", which gives "hello tovak".
    server.Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
      response.set_header("X-Echo", request.get_header_value("X-Token"));
      response.set_content("hello " + request.get_header_value("User-Agent").substr(0, 5), "text/plain");
    });
    server.Post("/form", [](const httplib::Request& request, httplib::Response& response) {
      std::string seen;
      // Writes each section as name=content(filename|type); so that one string comparison covers
      // all four fields.
      for (const auto& [name, file] : request.files)
        seen += name + "=" + file.content + "(" + file.filename + "|" + file.content_type + ");";
      response.set_content(seen, "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("nothing here", "text/plain");
    });
    server.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
      // One byte over the limit, the smallest body that is refused.
      response.set_content(std::string(WebRequest::kMaxDownloadBytes + 1, 'x'), "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/hello", 302);
    });
  }

  std::shared_ptr<WebRequest> Finish(std::shared_ptr<WebRequest> request) {
    request->SendWebRequest();
    // Holds however fast the server is: the outcome is delivered by a frame, and none has run
    // since the send.
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(PumpUntil(world, [&] { return request->isDone(); }));
    return request;
  }

  // Declared before server, so it is built first and destroyed last; the requests in a test body
  // are gone before either.
  engine::testing::World world;
  LoopbackServer server{Routes};
};

TEST_F(WebRequestTest, GetSendsItsHeadersAndReadsTheAnswer) {
  auto request = WebRequest::Get(server.Url("/hello"));
  request->SetRequestHeader("X-Token", "t-1");
  Finish(request);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->downloadedText(), "hello tovak");
  // Asked for in lower case although the route sets "X-Echo", to cover the lookup in any letter
  // case.
  EXPECT_EQ(request->GetResponseHeader("x-echo"), "t-1");
  EXPECT_THROW(request->SendWebRequest(), std::logic_error);
  EXPECT_THROW(request->SetRequestHeader("X-Late", "1"), std::logic_error);
}

TEST_F(WebRequestTest, PostSendsMultipartSectionsAndHeadSendsNoBody) {
  auto post = WebRequest::Post(server.Url("/form"), {{"field", "value", "", ""}, {"file", "bytes\x01", "a.bin", "application/octet-stream"}});
  Finish(post);
  // The plain field shows "(|)" because it was sent with neither file name nor type. In the
  // literal, the "(" after \x01 ends the hex escape.
  EXPECT_EQ(post->downloadedText(), "field=value(|);file=bytes\x01(a.bin|application/octet-stream);");

  auto head = Finish(WebRequest::Head(server.Url("/hello")));
  EXPECT_EQ(head->result(), WebRequestResult::Success);
  EXPECT_EQ(head->responseCode(), 200);
  EXPECT_EQ(head->downloadedText(), "");
}

TEST_F(WebRequestTest, AnErrorStatusIsAProtocolErrorWithItsStatusLine) {
  auto request = Finish(WebRequest::Get(server.Url("/missing")));
  EXPECT_EQ(request->result(), WebRequestResult::ProtocolError);
  // The text is the server's own status line with the line end trimmed, not one put together from
  // the number.
  EXPECT_EQ(request->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(request->responseCode(), 404);
}

TEST_F(WebRequestTest, AnAnswerOverTheSizeLimitIsRefused) {
  auto request = Finish(WebRequest::Get(server.Url("/huge")));
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  // The limit is 16 << 20 = 16777216. The part received before the stop is dropped, so the body
  // below is empty.
  EXPECT_EQ(request->error(), "The answer is larger than 16777216 bytes");
  EXPECT_EQ(request->downloadedText(), "");
}

TEST_F(WebRequestTest, RedirectsAreFollowedUnlessTheLimitIsZero) {
  auto followed = Finish(WebRequest::Get(server.Url("/moved")));
  EXPECT_EQ(followed->result(), WebRequestResult::Success);
  EXPECT_EQ(followed->downloadedText(), "hello tovak");

  auto stopped = WebRequest::Get(server.Url("/moved"));
  // Must come before Finish, because the setters throw once the request is sent.
  stopped->SetRedirectLimit(0);
  Finish(stopped);
  EXPECT_EQ(stopped->result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(stopped->error(), "Redirect limit exceeded");
  EXPECT_EQ(stopped->responseCode(), 302);
  EXPECT_EQ(stopped->GetResponseHeader("Location"), "/hello");
  // The one hit comes from the followed request; a second would mean that the stopped one went on
  // to the target.
  EXPECT_EQ(server.Hits("GET /hello"), 1);
}

TEST_F(WebRequestTest, AbortEndsAHangingRequestAtOnce) {
  SilentListener silent;
  auto request = WebRequest::Get(silent.Url("/"));
  request->SendWebRequest();
  // Gives the scheduler a frame, so the abort meets a request that was sent and is still waiting.
  world.TickWithoutAdvance();
  EXPECT_FALSE(request->isDone());
  request->Abort();
  // No frame runs between Abort and this check: the request is done by the call itself.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
}

TEST_F(WebRequestTest, OnlyHttpAddressesAreRequestedAndHeadersCannotBreakLines) {
  // Refused by the scheme check in Transfer before a curl handle exists, but still reported
  // through the pool like other failures.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"}) {
    SCOPED_TRACE(url);
    auto request = Finish(WebRequest::Get(url));
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error(), "Only http:// and https:// addresses are requested");
  }
  // Not sent at all. The three calls fail on different checks: a line break in the value, a space
  // in the name and an empty name.
  auto request = WebRequest::Get(server.Url("/hello"));
  EXPECT_THROW(request->SetRequestHeader("X-A", "1\r\nX-Injected: 1"), std::invalid_argument);
  EXPECT_THROW(request->SetRequestHeader("Bad Name", "1"), std::invalid_argument);
  EXPECT_THROW(request->SetRequestHeader("", "1"), std::invalid_argument);
}

TEST_F(WebRequestTest, ARefusedConnectionIsAConnectionError) {
  auto request = Finish(WebRequest::Get("http://127.0.0.1:1/"));
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  // The wording comes from curl, so the test asks just that there is some.
  EXPECT_FALSE(request->error().empty());
  EXPECT_EQ(request->responseCode(), 0);
}

}  // namespace
}  // namespace tovak::game
