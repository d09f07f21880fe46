// A path shortened to the room of a caption: the folders give way in their middle,
// the file's own name and what stands around the path stay.
#include "widgets/shortened_path.h"

#include <gtest/gtest.h>

namespace {

// One pixel per character: widths read as lengths.
double oneEach(const QString& text) { return static_cast<double>(text.size()); }

const QString kEllipsis(QChar(0x2026));

TEST(ShortenPath, FoldersGiveWayInTheirMiddle) {
  struct Case {
    const char* what;
    QString before, path, after;
    double width;
    QString shown;
  };
  const QString deep = "/home/user/Eigene Dateien/Projekte 2026/Buche Löss – Niederung/site.inp";
  const Case cases[] = {
      {"fits", "Input file: ", "/a/b/site.inp", "", 40, "Input file: /a/b/site.inp"},
      {"fits exactly", "", "/a/b/site.inp", "", 13, "/a/b/site.inp"},
      {"one character too wide", "", "/abcd/x.inp", "", 10, "/a" + kEllipsis + "d/x.inp"},
      {"deep folder", "Input file: ", deep, "", 50, "Input file: /home/user/Eig" + kEllipsis + "ss – Niederung/site.inp"},
      {"a note after the name stays", " Input file: ", "/tmp/projects/beech/site.inp", " (saved)", 32,
       " Input file: /" + kEllipsis + "/site.inp (saved)"},
      {"every folder elided", "F: ", "/abc/defg/s.inp", "", 10, "F: " + kEllipsis + "/s.inp"},
      {"no room for the name: the end gives way", "F: ", "/abc/defg/site.inp", "", 8, "F: " + kEllipsis + "/si" + kEllipsis},
      {"a note gives way before the name", "F: ", "/abc/s.inp", " (working copy)", 18,
       "F: " + kEllipsis + "/s.inp (worki" + kEllipsis},
      {"no folder", "F: ", "a-very-long-name.inp", "", 10, "F: a-very" + kEllipsis},
      {"a file in the root", "", "/a-very-long-name.inp", "", 8, "/a-very" + kEllipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(studio::ShortenPath(c.before, c.path, c.after, c.width, oneEach).toStdString(), c.shown.toStdString());
  }
}

// At every width between the name alone and the whole text the shown text fills the
// room to the last character, keeps what precedes the path and ends in the file's name.
TEST(ShortenPath, EveryWidthIsFilledAndKeepsTheName) {
  const QString before = " Input file: ", after = "";
  const QString path = "/tmp/" + QString(70, 'd') + "/Buche Löss – Niederung/spruce_podzol.inp";
  const QString whole = before + path + after;
  const QString end = "/spruce_podzol.inp";
  for (qsizetype width = before.size() + 1 + end.size(); width <= whole.size() + 3; ++width) {
    const QString shown = studio::ShortenPath(before, path, after, static_cast<double>(width), oneEach);
    SCOPED_TRACE(shown.toStdString());
    EXPECT_EQ(shown.size(), std::min(width, whole.size()));
    EXPECT_TRUE(shown.startsWith(before + (width > before.size() + 1 + end.size() ? "/" : "")));
    EXPECT_TRUE(shown.endsWith(end));
    EXPECT_EQ(shown.count(kEllipsis), width < whole.size() ? 1 : 0);
  }
}

}  // namespace
