/*
 * Checks which texts the source factory takes and how an HTTP source reports failure. A table
 * drives CheckSourceAddress, MakeSource and the HttpSource constructor with the same text, so the
 * check and the constructors must agree on it. The fetch tests build a World first, then run the
 * returned task to its end in it and compare the FetchError text. None of them needs a server that
 * answers.
 */
#include "sdk/remoteconfig/http_source.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "sdk/remoteconfig/file_source.h"
#include "sdk/remoteconfig/make_source.h"

namespace tovak::sdk::remoteconfig {
namespace {

// What --remote-config accepts: a file path, or an http(s) address; every other scheme is refused.
TEST(SourceAddressTest, OnlyFilesAndHttpAddressesAreAccepted) {
  // For an accepted text, http says which source class it must give. For a refused one it says
  // whether HttpSource is also tried on it directly.
  struct Case {
    std::string text;
    const char* reason;  // empty: accepted
    bool http;
  } cases[] = {
      {"config/remote.json", "", false},
      {"/tmp/remote config.json", "", false},
      {"C:\\configs\\remote.json", "", false},
      {"http://example.com/remote.json", "", true},
      {"HTTPS://Example.COM:8443/a/b.json?v=1", "", true},
      {"http://127.0.0.1:1/", "", true},
      {"http://user@[::1]:8080/x", "", true},
      {"file:///etc/passwd", "only http:// and https:// addresses are accepted", false},
      {"ftp://example.com/x.json", "only http:// and https:// addresses are accepted", false},
      {"gopher://example.com/", "only http:// and https:// addresses are accepted", false},
      {"http://", "the address is malformed (", true},
      {"https://exa mple.com/", "the address has a space, a control or a non-ASCII character", true},
      {"http://example.com/\xc3\xa9", "the address has a space, a control or a non-ASCII character", true},
      {"http://example.com/" + std::string(2048, 'a'), "the address is longer than 2048 characters", true},
      {"", "the remote config source is empty", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const std::string reason = CheckSourceAddress(c.text);
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    // Every text starts with an empty prefix, so the line above alone would pass a refusal where
    // none is expected.
    EXPECT_EQ(reason.empty(), std::string(c.reason).empty());
    if (!reason.empty()) {
      EXPECT_THROW(MakeSource(c.text), std::invalid_argument);
      if (c.http) {
        EXPECT_THROW(HttpSource{c.text}, std::invalid_argument);
      }
      continue;
    }
    const auto source = MakeSource(c.text);
    EXPECT_EQ(dynamic_cast<HttpSource*>(source.get()) != nullptr, c.http);
    EXPECT_EQ(dynamic_cast<FileSource*>(source.get()) != nullptr, !c.http);
  }
  // A time-out of 0 is refused even though the address is good.
  EXPECT_THROW(HttpSource("http://example.com/", 0), std::invalid_argument);
}

// No network: port 1 on the loopback refuses at once, which is curl's error path.
TEST(HttpSourceTest, ARefusedConnectionFailsTheFetchWithCurlsReason) {
  engine::testing::World world;
  HttpSource source("http://127.0.0.1:1/", 2000);
  EXPECT_EQ(source.Identity(), "url:http://127.0.0.1:1/");
  auto fetch = source.FetchAsync();
  try {
    world.Run(fetch);
    FAIL() << "the fetch succeeded";
  } catch (const FetchError& e) {
    // Just the prefix is compared, as the rest is curl's own wording.
    EXPECT_TRUE(std::string(e.what()).starts_with("http://127.0.0.1:1/: ")) << e.what();
  }
}

TEST(HttpSourceTest, AnAbortedSourceFailsWithoutARequest) {
  engine::testing::World world;
  HttpSource source("http://127.0.0.1:1/");
  // Abort comes before the fetch, so the test holds that the stop lasts for later requests too.
  // Port 1 would refuse the connection, so the exact text tells an abort from a failed connection.
  source.Abort();
  auto fetch = source.FetchAsync();
  try {
    world.Run(fetch);
    FAIL() << "the fetch succeeded";
  } catch (const FetchError& e) {
    EXPECT_STREQ(e.what(), "http://127.0.0.1:1/: aborted");
  }
}

}  // namespace
}  // namespace tovak::sdk::remoteconfig
