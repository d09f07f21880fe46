// The file kind of a chart save name.
#include "results/active_chart.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveKindOf, ExtensionComparedExactly) {
  struct Case {
    const char* name;
    results::SaveKind kind;
  };
  // The kind depends on the ending of the last path part and on its case: .SVG is unknown, and so
  // is a name without an ending inside a folder called a.svg.
  const Case cases[] = {
      {"/tmp/chart.svg", results::SaveKind::Svg},   {"/tmp/chart.bmp", results::SaveKind::Bitmap},
      {"/tmp/chart.SVG", results::SaveKind::Unknown}, {"/tmp/chart.txt", results::SaveKind::Unknown},
      {"/tmp/chart", results::SaveKind::Unknown},     {"/tmp/a.svg/chart", results::SaveKind::Unknown},
  };
  for (const Case& test : cases) EXPECT_EQ(results::SaveKindOf(test.name), test.kind) << test.name;
}

}  // namespace
