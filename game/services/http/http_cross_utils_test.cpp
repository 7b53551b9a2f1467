#include "game/services/http/http_cross_utils.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/services/http/http_cross_manager.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string combined = c.function.empty() ? HttpCrossUtils::CombineURL(c.base, c.parameters)
                                                    : HttpCrossUtils::CombineURL(c.base, c.function, c.parameters);
    EXPECT_EQ(combined, c.expected);
  }
}

TEST(HttpCrossUtilsTest, WhatCombineUrlEncodesParseQueryStringReadsBack) {
  const QueryParameters written = {{"a", "1"}, {"b.c", "2"}, {"q", "a b&c=d?e#f"}, {"k y", "\xc3\xa9"}, {"p", "50%+"}};
  const OrderedMap<std::string, std::string> read =
      HttpCrossUtils::ParseQueryString(HttpCrossUtils::CombineURL("https://crm.example/f", written));
  ASSERT_EQ(read.size(), written.size());
  for (const auto& [name, value] : written) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(read.contains(name));
    EXPECT_EQ(read.at(name), *value);
  }
}

TEST(HttpCrossUtilsTest, ParseQueryStringTable) {
  struct Case {
    std::string uri;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"https://x.example/p?a=1&b.c=2", {{"a", "1"}, {"b.c", "2"}}},
      {"https://x.example/p?a=1&b=&c=3", {{"a", "1"}, {"c", "3"}}},  // an empty value is no pair
      {"https://x.example/p?.a=1&_b=2", {{"_b", "2"}}},               // a name starts with a word character
      {"https://x.example/p?a=1#c=3", {{"a", "1"}}},                  // the fragment is not the query
      {"https://x.example/p?a=x%26y%3D1", {{"a", "x&y=1"}}},
      {"https://x.example/p?a%20b=1", {{"a b", "1"}}},
      {"https://x.example/p", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    const auto read = HttpCrossUtils::ParseQueryString(c.uri);
    std::vector<std::pair<std::string, std::string>> pairs(read.begin(), read.end());
    EXPECT_EQ(pairs, c.expected);
  }
  try {
    HttpCrossUtils::ParseQueryString("https://x.example/?a=1&a=2");
    FAIL() << "a repeated name was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
  }
}

TEST(HttpCrossUtilsTest, EmptyPartsThrowAndAnAddressThatIsNotAbsoluteFallsBack) {
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURL("", {}); }), "baseUrl can not be null or Empty");
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURL("", "", {}); }), "function can not be null or Empty");
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURL("", "f", {}); }), "baseUrl can not be null or Empty");
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURLIndexed("", {}); }), "baseUrl can not be null or Empty");
  EXPECT_EQ(message([] { HttpCrossUtils::CombineURLIndexed("not absolute", {{"a", "1"}}); }),
            std::string(HttpCrossUtils::kInvalidUriText));

  LogCapture log;
  EXPECT_EQ(HttpCrossUtils::CombineURL("crm/api", "f", {{"a", "1"}}), HttpCrossUtils::FallbackUrl());
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Tried uri = crm/api/f?a=1"});
  EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
  EXPECT_EQ(HttpCrossUtils::CombineURL("https://exa mple.com", {}), HttpCrossUtils::FallbackUrl());
  EXPECT_EQ(HttpCrossUtils::CombineURL("https://", {}), HttpCrossUtils::FallbackUrl());
}

TEST(HttpCrossUtilsTest, CombineUrlIndexedPutsEachValueInOneSegment) {
  EXPECT_EQ(HttpCrossUtils::CombineURLIndexed("https://x.example/u", {{"a", "7"}, {"b", "x/y"}, {"c", ".."}}),
            "https://x.example/u/7/x%2Fy/%2E%2E");
  EXPECT_EQ(HttpCrossUtils::CombineURLIndexed("https://x.example/u/", {{"a", "7"}, {"b", std::nullopt}}),
            "https://x.example/u/7");
}

TEST(HttpCrossUtilsTest, IsSameUrlComparesTheFirstLabelsAfterDroppingWww) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"www.tovak.example", "tovak.example", true},
      {"tovak.example", "www.tovak.example", true},
      {"api.tovak.example", "www.tovak.example", false},
      {"tovak.example", "tovak.other", false},
      {"a.b.c.d", "a.b.c.e", true},  // only three pairs are compared
      {"a.a.b", "a.b", true},        // repeated labels are dropped
      {"", "tovak.example", false},
      {"tovak.example", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " ~ " + c.second);
    EXPECT_EQ(HttpCrossManager::IsSameUrl(c.first, c.second), c.same);
  }
  EXPECT_FALSE(HttpCrossManager::IsSameUrl("a.b.c.d", "a.b.c.e", 4));
}

}  // namespace
}  // namespace tovak::game
