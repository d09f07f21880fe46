// The output file may not be one of the comparison files, however it is written.
#include "results/output_files.h"

#include <gtest/gtest.h>

namespace {

TEST(SameFileRule, NamesAreComparedAsResolvedCleanFiles) {
  struct Case {
    const char* out;
    const char* comp;
    bool clash;
  };
  // The second name is a list split at semicolons, and one matching entry is enough. With "/site/"
  // as base, "sub/../a" and the entry "./a" both become "/site/a" and clash. Upper and lower case
  // differ, and "?" or an empty name never clashes, even with itself.
  const Case cases[] = {
      {"a", "a", true},
      {"./a", "a", true},
      {"a", "/site/a", true},
      {"sub/../a", "b;./a", true},
      {"a", "b;c", false},
      {"?", "?", false},
      {"", "", false},
      {"a", "", false},
      {"a", "A", false},
      {"/other/a", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(results::SameOutputAndComparisonFile(c.out, c.comp, "/site/"), c.clash) << c.out << " | " << c.comp;
}

TEST(ComparisonList, AddsAppendTheChosenNameAndACancelAppendsNothing) {
  EXPECT_EQ(results::AppendComparisonFile("/d/a", "/d/b"), "/d/a;/d/b");
  EXPECT_EQ(results::AppendComparisonFile("/d/a", ""), "/d/a");
}

}  // namespace
