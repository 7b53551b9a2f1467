/*
 * Checks how HttpCrossUtils builds addresses and reads their queries back, and how
 * HttpCrossManager compares hosts. Most tests walk a table of inputs and expected results, with
 * SCOPED_TRACE naming the row that failed. One test feeds the output of CombineURL to
 * ParseQueryString, so the two must agree on escaping. The failure paths are told apart by exact
 * message text and by captured log lines.
 */
#include "game/services/http/http_cross_utils.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/services/http/http_cross_manager.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

// Escaping is per name, value and segment, so separators inside them lose their meaning. The
// function "../admin?x=1" is split at "/" into ".." and "admin?x=1", which become "%2E%2E" and
// "admin%3Fx%3D1"; the "/" between them stays. Non-ASCII text is escaped byte by byte, so the
// bytes C3 A9 give "%C3%A9".
TEST(HttpCrossUtilsTest, CombineUrlEncodesEveryNameValueAndSegment) {
  struct Case {
    std::string base;
    std::string function;  // empty: the two-argument form
    QueryParameters parameters;
    std::string expected;
  } cases[] = {
      {"https://crm.example/api", "f", {{"a", "1"}, {"b", std::nullopt}}, "https://crm.example/api/f?a=1&b="},
      {"https://crm.example/api/", "f", {{"a", "1"}}, "https://crm.example/api/f?a=1"},
      {"https://crm.example/api", "f", {}, "https://crm.example/api/f"},
      {"https://crm.example", "", {{"q", "a b&c=d"}}, "https://crm.example?q=a%20b%26c%3Dd"},
      {"https://crm.example/x", "", {{"k&admin=1", "v"}}, "https://crm.example/x?k%26admin%3D1=v"},
      {"https://crm.example/x", "", {{"v", "100%#frag?x"}}, "https://crm.example/x?v=100%25%23frag%3Fx"},
      {"https://crm.example/x", "", {{"name", "\xc3\xa9t\xc3\xa9"}}, "https://crm.example/x?name=%C3%A9t%C3%A9"},
      {"https://crm.example/x", "", {{"safe", "AZaz09-._~"}}, "https://crm.example/x?safe=AZaz09-._~"},
      {"https://crm.example/x?v=2", "", {{"a", "1"}}, "https://crm.example/x?v=2&a=1"},
      {"https://crm.example", "user/get profile", {{"id", "7"}}, "https://crm.example/user/get%20profile?id=7"},
      {"https://crm.example", "../admin?x=1", {}, "https://crm.example/%2E%2E/admin%3Fx%3D1"},
      {"mailto:a@b.c", "", {{"subject", "Hi there"}}, "mailto:a@b.c?subject=Hi%20there"},
      // The pairs go before the base's fragment, and a function into the path before its query.
      {"https://crm.example/x#top", "", {{"a", "1"}}, "https://crm.example/x?a=1#top"},
      {"https://crm.example/x?v=2#top", "", {{"a", "1"}}, "https://crm.example/x?v=2&a=1#top"},
      {"https://crm.example/api?v=2", "f", {{"a", "1"}}, "https://crm.example/api/f?v=2&a=1"},
      {"https://crm.example/api#top", "f", {}, "https://crm.example/api/f#top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // An empty function has to take the two-argument form, because the three-argument one throws
    // for it.
    const std::string combined = c.function.empty() ? HttpCrossUtils::CombineURL(c.base, c.parameters)
                                                    : HttpCrossUtils::CombineURL(c.base, c.function, c.parameters);
    EXPECT_EQ(combined, c.expected);
  }
}

TEST(HttpCrossUtilsTest, WhatCombineUrlEncodesParseQueryStringReadsBack) {
  // Every value here must be present and not empty: ParseQueryString skips empty values, which
  // would break the size check, and the loop below dereferences each one. The value "50%+" travels
  // as "50%25%2B", which shows that a literal "%" and "+" both survive.
  const QueryParameters written = {{"a", "1"}, {"b.c", "2"}, {"q", "a b&c=d?e#f"}, {"k y", "\xc3\xa9"}, {"p", "50%+"},
                                   {"my-key~2", "v"}, {"\xc3\xa9t\xc3\xa9", "summer"}};
  const OrderedMap<std::string, std::string> read =
      HttpCrossUtils::ParseQueryString(HttpCrossUtils::CombineURL("https://crm.example/f", written));
  // ASSERT stops the test here, since a wrong number of pairs makes the lookups below pointless.
  ASSERT_EQ(read.size(), written.size());
  for (const auto& [name, value] : written) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(read.contains(name));
    EXPECT_EQ(read.at(name), *value);
  }
}

// The query is cut out first, from the first "?" up to any "#", and only then split at "&" and at
// the first "=" of each pair. That is why "a=1?b=2&c=3" gives a the value "1?b=2". Decoding comes
// after the split, so "a=x%26y%3D1" stays one pair with the value "x&y=1".
TEST(HttpCrossUtilsTest, ParseQueryStringTable) {
  struct Case {
    std::string uri;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"https://x.example/p?a=1&b.c=2", {{"a", "1"}, {"b.c", "2"}}},
      {"https://x.example/p?a=1&b=&c=3", {{"a", "1"}, {"c", "3"}}},  // an empty value is no pair
      {"https://x.example/p?.a=1&_b=2", {{".a", "1"}, {"_b", "2"}}},
      {"https://x.example/p?my-key=1&t~x=2", {{"my-key", "1"}, {"t~x", "2"}}},  // unreserved, as written
      {"https://x.example/p?\xc3\xa9t\xc3\xa9=1", {{"\xc3\xa9t\xc3\xa9", "1"}}},            // raw non-ASCII
      {"https://x.example/p?a=1?b=2&c=3", {{"a", "1?b=2"}, {"c", "3"}}},       // a "?" inside the query
      {"https://x.example/p&a=1?b=2", {{"b", "2"}}},                          // the path holds no pairs
      {"https://x.example/p?a=1#c=3", {{"a", "1"}}},                  // the fragment is not the query
      {"https://x.example/p?a=x%26y%3D1", {{"a", "x&y=1"}}},
      {"https://x.example/p?a%20b=1", {{"a b", "1"}}},
      {"https://x.example/p", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    const auto read = HttpCrossUtils::ParseQueryString(c.uri);
    // Copied into a vector so that the comparison covers the order of the pairs as well as their
    // content.
    std::vector<std::pair<std::string, std::string>> pairs(read.begin(), read.end());
    EXPECT_EQ(pairs, c.expected);
  }
  // Written as try and catch because the message is checked too, down to the repeated name at its
  // end.
  try {
    HttpCrossUtils::ParseQueryString("https://x.example/?a=1&a=2");
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // does not see it.
    FAIL() << "a repeated name was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
  }
}

TEST(HttpCrossUtilsTest, EmptyPartsThrowAndAnAddressThatIsNotAbsoluteFallsBack) {
  // Returns the text of a std::invalid_argument, or "no exception" when the call returns normally,
  // so a missing throw shows up as a text mismatch. An exception of another type passes through
  // and fails the test.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURL("", {}); }), "baseUrl can not be null or Empty");
  // Both arguments are empty here, which pins the order of the checks: function before baseUrl.
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURL("", "", {}); }), "function can not be null or Empty");
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURL("", "f", {}); }), "baseUrl can not be null or Empty");
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURLIndexed("", {}); }), "baseUrl can not be null or Empty");
  // CombineURLIndexed throws for an address that is not absolute, where CombineURL logs and
  // returns the fallback.
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURLIndexed("not absolute", {{"a", "1"}}); }),
            std::string(HttpCrossUtils::kInvalidUriText));

  // Must exist before the calls below, whose log lines it collects.
  LogCapture log;
  // "crm/api" has no scheme, as the "/" comes before any ":". Comparing with FallbackUrl() keeps
  // the test independent of which fallback is set.
  EXPECT_EQ(HttpCrossUtils::CombineURL("crm/api", "f", {{"a", "1"}}), HttpCrossUtils::FallbackUrl());
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Tried uri = crm/api/f?a=1"});
  // Counted before the two calls below, since each of them logs an exception of its own.
  EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
  // The space rules out this address; the next one has "//" after its scheme but no host.
  EXPECT_EQ(HttpCrossUtils::CombineURL("https://exa mple.com", {}), HttpCrossUtils::FallbackUrl());
  EXPECT_EQ(HttpCrossUtils::CombineURL("https://", {}), HttpCrossUtils::FallbackUrl());
}

TEST(HttpCrossUtilsTest, CombineUrlIndexedPutsEachValueInOneSegment) {
  // Only the values reach the path; the names a, b and c are ignored. The "/" in "x/y" is escaped,
  // so three values give exactly three segments.
  EXPECT_EQ(HttpCrossUtils::CombineURLIndexed("https://x.example/u", {{"a", "7"}, {"b", "x/y"}, {"c", ".."}}),
            "https://x.example/u/7/x%2Fy/%2E%2E");
  // The base already ends with "/", so none is added before "7"; the last "/" is the separator in
  // front of the empty segment.
  EXPECT_EQ(HttpCrossUtils::CombineURLIndexed("https://x.example/u/", {{"a", "7"}, {"b", std::nullopt}}),
            "https://x.example/u/7/")
      << "an empty value keeps its segment";
  // The segment goes in at the end of the path, ahead of the base's query and fragment.
  EXPECT_EQ(HttpCrossUtils::CombineURLIndexed("https://x.example/u?v=2#top", {{"a", "7"}}), "https://x.example/u/7?v=2#top");
}

TEST(HttpCrossUtilsTest, IsSameUrlComparesWholeHostsAfterDroppingWww) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"www.tovak.example", "tovak.example", true},
      {"tovak.example", "www.tovak.example", true},
      {"api.tovak.example", "www.tovak.example", false},
      {"tovak.example", "tovak.other", false},
      {"a.b.c.d", "a.b.c.e", false},
      {"example.com", "example.com.evil.net", false},  // a host that only starts like the other
      {"example.com.evil.net", "example.com", false},
      {"WWW.Example.COM.", "example.com", true},
      {"", "tovak.example", false},
      {"tovak.example", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " ~ " + c.second);
    EXPECT_EQ(HttpCrossManager::IsSameUrl(c.first, c.second), c.same);
  }
}

}  // namespace
}  // namespace tovak::game
