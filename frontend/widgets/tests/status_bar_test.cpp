// A status panel that names a file keeps the file's own name in sight at any width:
// its folders give way in the middle, a note after the name after them; the whole
// text stays the panel's text and shows in its tool tip.
#include "widgets/status_bar.h"

#include <QHBoxLayout>
#include <QWidget>

#include "widgets/path_label.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class StatusBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "widgets_status_bar_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // The bar at `width`, laid out.
  static void settle(studio::StatusBar& bar, int width) {
    bar.resize(width, 30);
    bar.show();
    QApplication::processEvents();
  }
};

TEST_F(StatusBarTest, APathGivesWayInTheMiddleAndTheNameStays) {
  studio::StatusBar bar("StatusBarT", 2);
  bar.SetPanelText(1, "Click on a name for help");
  const QString caption = " Input file: ";
  const QString path = "/home/user/Eigene Dateien/Projekte 2026/Buche Löss – Niederung/" + QString(60, 'v') +
                       "/spruce_podzol.inp";
  const QString note = "   (working files go to /tmp/korvel: the site's folder is read-only)";
  bar.SetPanelPath(0, caption, path);
  bar.AppendPanelText(0, note);
  const auto* panel = bar.findChild<QLabel*>("StatusBarT_Panel0");
  ASSERT_TRUE(panel);
  const QString whole = caption + path + note;

  struct Case {
    int barWidth;
    bool shortened;
  };
  for (const Case c : {Case{600, true}, Case{1024, true}, Case{4000, false}}) {
    SCOPED_TRACE(c.barWidth);
    settle(bar, c.barWidth);
    const QString shown = bar.ShownPanelText(0);
    EXPECT_EQ(bar.PanelText(0).toStdString(), whole.toStdString());
    EXPECT_TRUE(shown.startsWith(caption)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/spruce_podzol.inp   (working files")) << shown.toStdString();
    EXPECT_LE(QFontMetricsF(panel->font()).horizontalAdvance(shown), panel->contentsRect().width());
    EXPECT_EQ(shown != whole, c.shortened) << shown.toStdString();
    EXPECT_EQ(panel->toolTip().toStdString(), c.shortened ? whole.toStdString() : std::string());
  }

  // A plain text replaces the path and is left as it is.
  bar.SetPanelText(0, " Input file: ");
  settle(bar, 600);
  EXPECT_EQ(bar.ShownPanelText(0).toStdString(), " Input file: ");
  EXPECT_EQ(bar.PanelText(0).toStdString(), " Input file: ");
  EXPECT_TRUE(panel->toolTip().isEmpty());
}

// A deep path asks its layout for room but does not widen what holds it: the
// label makes do with its minimum and shows the file's name there.
TEST_F(StatusBarTest, APathLabelDoesNotWidenItsLayout) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  auto* label = new studio::PathLabel(&row);
  label->setMinimumWidth(120);
  layout->addWidget(label);
  const QString path = "/home/user/" + QString(200, 'f') + "/run1.out";
  label->SetPath({}, path);
  EXPECT_LT(row.minimumSizeHint().width(), 160);
  EXPECT_GT(label->sizeHint().width(), 600);
  row.resize(140, 30);
  row.show();
  QApplication::processEvents();
  EXPECT_TRUE(label->text().endsWith("/run1.out")) << label->text().toStdString();
  EXPECT_EQ(label->WholeText().toStdString(), path.toStdString());
  EXPECT_EQ(label->toolTip().toStdString(), path.toStdString());
}

}  // namespace
