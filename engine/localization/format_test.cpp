/*
 * Runs FormatPositional over a table of patterns, checking both the text it returns and the
 * placeholders it reports as missing.
 */
#include "engine/localization/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak::engine {
namespace {

TEST(FormatPositionalTest, ReplacesPlaceholdersAndKeepsEverythingElse) {
  struct Case {
    std::string pattern;
    std::vector<std::string> args;
    std::string expected;
    std::vector<std::string> missing;
  };
  // Doubled braces are taken from the left: {{{0}}} is a literal brace, the placeholder, then a
  // literal brace, giving {a}.
  const std::vector<Case> cases = {
      {"{0} and {1}", {"a", "b"}, "a and b", {}},
      {"{1}{0}{1}", {"a", "b"}, "bab", {}},
      {"no placeholders", {"a"}, "no placeholders", {}},
      {"{0:0.##} x {1:00}", {"1.5", "07"}, "1.5 x 07", {}},
      {"{{0}} is {0}", {"a"}, "{0} is a", {}},
      {"{{}} {{{0}}}", {"a"}, "{} {a}", {}},
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten", {}},
      {"{0} of {2}", {"a"}, "a of {2}", {"{2}"}},
      {"{1:0.00}!", {}, "{1:0.00}!", {"{1:0.00}"}},
      {"{99999999999999999999}", {"a"}, "{99999999999999999999}", {"{99999999999999999999}"}},
      // Not placeholders: kept as written, without a complaint.
      {"{name} {} {-1} {0,5} { 0}", {"a"}, "{name} {} {-1} {0,5} { 0}", {}},
      {"open {0", {"a"}, "open {0", {}},
      {"open {0:fmt", {"a"}, "open {0:fmt", {}},
      {"lone } brace {", {}, "lone } brace {", {}},
      {"", {"a"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Fresh for each case, because the function appends to the list and does not clear it.
    std::vector<std::string> missing;
    EXPECT_EQ(FormatPositional(c.pattern, c.args, &missing), c.expected);
    EXPECT_EQ(missing, c.missing);
  }
}

// Argument 0 looks like a placeholder for argument 1 but must come out as written, since only the
// pattern is scanned.
TEST(FormatPositionalTest, ArgumentTextIsNotFormattedAgain) {
  EXPECT_EQ(FormatPositional("{0}{1}", {"{1}", "{{x}}"}), "{1}{{x}}");
}

}  // namespace
}  // namespace tovak::engine
