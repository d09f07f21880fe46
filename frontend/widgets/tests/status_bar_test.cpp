// A status panel that names a file keeps the file's own name in sight at any width:
// its folders give way in the middle, a note after the name after them; any other
// text too wide gives way at its end. The text shown stays inside the room the
// framed panel draws it in; the whole text stays the panel's text, shows in its
// tool tip whenever the panel shows less and is always its accessible description.
#include "widgets/status_bar.h"

#include <QHBoxLayout>
#include <QImage>
#include <QWidget>

#include "widgets/path_label.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kEllipsis(QChar(0x2026));

// The width a QLabel draws its text in: the contents less the margin on both sides,
// and a framed label without an indent of its own (-1) starts its text half an "x"
// (less the margin) to the right.
double roomOf(const QLabel& label) {
  const int indent = label.indent() >= 0 ? label.indent()
                     : label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin()
                                              : 0;
  return label.contentsRect().width() - 2 * label.margin() - std::max(indent, 0);
}

// The first and last pixel columns of `image` within `area` where a text left ink.
std::pair<int, int> inkColumns(const QImage& image, const QRect& area) {
  int first = image.width(), last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (image.pixelColor(x, y).lightness() < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

// How wide `text` leaves ink when nothing cuts it, drawn as a label draws it.
int wholeInkWidth(const QString& text, const QLabel& label) {
  const QFontMetricsF metrics(label.font());
  QImage image(static_cast<int>(metrics.horizontalAdvance(text)) + 40, static_cast<int>(metrics.height()) + 8,
               QImage::Format_RGB32);
  image.fill(label.palette().color(QPalette::Window));
  QPainter painter(&image);
  painter.setFont(label.font());
  painter.setPen(label.palette().color(QPalette::WindowText));
  painter.drawText(QPointF(20, 4 + metrics.ascent()), text);
  painter.end();
  const auto [first, last] = inkColumns(image, image.rect());
  return last - first + 1;
}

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
    EXPECT_LE(QFontMetricsF(panel->font()).horizontalAdvance(shown), roomOf(*panel));
    EXPECT_EQ(shown != whole, c.shortened) << shown.toStdString();
    EXPECT_EQ(panel->toolTip().toStdString(), c.shortened ? whole.toStdString() : std::string());
    EXPECT_EQ(panel->accessibleDescription().toStdString(), whole.toStdString());
  }

  // A plain text replaces the path and is left as it is.
  bar.SetPanelText(0, " Input file: ");
  settle(bar, 600);
  EXPECT_EQ(bar.ShownPanelText(0).toStdString(), " Input file: ");
  EXPECT_EQ(bar.PanelText(0).toStdString(), " Input file: ");
  EXPECT_TRUE(panel->toolTip().isEmpty());
  EXPECT_EQ(panel->accessibleDescription().toStdString(), " Input file: ");
}

// A hint too long for its panel gives way at its end and shows whole in the tool
// tip; where it fits, it shows whole and has no tool tip. Either way a screen
// reader is given all of it.
TEST_F(StatusBarTest, AHintTooWideShowsWholeInItsToolTip) {
  studio::StatusBar bar("StatusBarH", 1);
  const QString hint = " Click on parameter name for help, if parameter value is file double-click to edit, right "
                       "click to show time-series";
  bar.SetPanelText(0, hint);
  auto* panel = bar.findChild<QLabel*>("StatusBarH_Panel0");
  ASSERT_TRUE(panel);
  const QFontMetricsF metrics(panel->font());
  const int wholeWidth = static_cast<int>(metrics.horizontalAdvance(hint));
  struct Case {
    int barWidth;
    bool fits;
  };
  for (const Case c : {Case{wholeWidth * 2 / 3, false}, Case{wholeWidth + 2, false}, Case{wholeWidth + 40, true}}) {
    SCOPED_TRACE(c.barWidth);
    settle(bar, c.barWidth);
    const QString shown = bar.ShownPanelText(0);
    EXPECT_EQ(bar.PanelText(0).toStdString(), hint.toStdString());
    EXPECT_EQ(metrics.horizontalAdvance(hint) <= roomOf(*panel), c.fits);
    EXPECT_LE(metrics.horizontalAdvance(shown), roomOf(*panel)) << shown.toStdString();
    if (c.fits) {
      EXPECT_EQ(shown.toStdString(), hint.toStdString());
      EXPECT_TRUE(panel->toolTip().isEmpty());
    } else {
      EXPECT_TRUE(shown.endsWith(kEllipsis) && hint.startsWith(shown.chopped(1))) << shown.toStdString();
      EXPECT_EQ(panel->toolTip().toStdString(), hint.toStdString());
    }
    EXPECT_EQ(panel->accessibleDescription().toStdString(), hint.toStdString());
  }
}

// At every width, framed as a status panel, with and without a margin, the text
// shown keeps to the room the label draws it in: the ink of the file name's last
// letter ends inside that room, none of it cut off by the panel's edge.
TEST_F(StatusBarTest, APathKeepsToTheRoomItsPanelDrawsItIn) {
  const QString caption = " Input file: ";
  const QString path = "/tmp/results_chart_texts_1397/Eigene_Dateien/Projekte_2026/Buche/Buche/Buche/spruce_podzol.inp";
  for (const int margin : {0, 2, 5}) {
    studio::StatusBar bar("StatusBarM", 1);
    auto* panel = bar.findChild<QLabel*>("StatusBarM_Panel0");
    ASSERT_TRUE(panel);
    panel->setMinimumWidth(100);
    panel->setMargin(margin);
    bar.SetPanelPath(0, caption, path);
    const QFontMetricsF metrics(panel->font());
    for (int barWidth = 380; barWidth <= 420; ++barWidth) {
      SCOPED_TRACE(testing::Message() << "margin " << margin << ", width " << barWidth);
      settle(bar, barWidth);
      const QString shown = bar.ShownPanelText(0);
      ASSERT_TRUE(shown.contains(kEllipsis) && shown.endsWith("/spruce_podzol.inp")) << shown.toStdString();
      EXPECT_LE(metrics.horizontalAdvance(shown), roomOf(*panel)) << shown.toStdString();
      const auto [first, last] = inkColumns(panel->grab().toImage(), panel->contentsRect());
      EXPECT_LE(last, panel->contentsRect().right() - margin) << shown.toStdString();
      EXPECT_GE(last - first + 1, wholeInkWidth(shown, *panel) - 1) << shown.toStdString();
    }
  }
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
