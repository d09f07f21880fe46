#pragma once
// What a user reads on a chart, taken from its scene as it is drawn: every text item
// of the chart (axis labels and titles, the chart's title, the entries of its
// legend, Qt's and those a chart draws itself), with the box it takes. The checks
// fail on a text shown shortened ("...", "…"), on ink that leaves the chart or the
// item that clips it (a legend shows only what lies inside it) and on texts drawn
// over one another; the window tests of every chart share them, at every window size.
// A path whose folders give way in the middle ("Input file: /home/…/site.inp") keeps
// the file's own name and reads as meant.
#include <QApplication>
#include <QChart>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QString>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <string>
#include <vector>

struct ChartText {
  QString text;
  QRectF box;  // the ink of the text as drawn, in chart coordinates
  QRectF room;  // what an item that clips its children (a legend) leaves it; else the chart
};

// The ink of each line of a text item, in the item's coordinates.
inline QRectF InkOf(const QGraphicsTextItem& item) {
  QRectF ink;
  const QTextDocument& document = *item.document();
  const QFontMetricsF metrics(item.font());
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
    const QTextLayout* layout = block.layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const QString text = block.text().mid(line.textStart(), line.textLength());
      const QPointF baseline = origin + QPointF(line.x(), line.y() + line.ascent());
      ink |= metrics.tightBoundingRect(text).translated(baseline);
    }
  }
  return ink;
}

inline QRectF InkOf(const QGraphicsSimpleTextItem& item) {
  const QFontMetricsF metrics(item.font());
  QRectF ink;
  qreal y = 0.0;
  for (const QString& line : item.text().split('\n')) {
    ink |= metrics.tightBoundingRect(line).translated(0.0, y + metrics.ascent());
    y += metrics.height();
  }
  return ink;
}

// The part of `chart` in which `item` can be seen: the chart, less what the
// ancestors that clip their children leave out.
inline QRectF RoomOf(const QChart* chart, const QGraphicsItem* item) {
  QRectF room = chart->rect();
  for (const QGraphicsItem* above = item->parentItem(); above && above != chart; above = above->parentItem())
    if (above->flags() & QGraphicsItem::ItemClipsChildrenToShape)
      room &= chart->mapFromItem(above, above->boundingRect()).boundingRect();
  return room;
}

// The visible, non-empty texts of `chart`, its legend's included.
inline std::vector<ChartText> ChartTexts(const QChart* chart) {
  std::vector<ChartText> texts;
  const QList<QGraphicsItem*> children = chart->childItems();
  std::vector<const QGraphicsItem*> pending(children.begin(), children.end());
  while (!pending.empty()) {
    const QGraphicsItem* item = pending.back();
    pending.pop_back();
    if (!item->isVisible()) continue;
    for (const QGraphicsItem* child : item->childItems()) pending.push_back(child);
    QString text;
    QRectF ink;
    // Rich texts are graphics objects (the charts' own subclasses among them); simple
    // texts are told by their item type.
    const QGraphicsObject* object = const_cast<QGraphicsItem*>(item)->toGraphicsObject();
    if (const auto* rich = qobject_cast<const QGraphicsTextItem*>(object)) {
      text = rich->toPlainText();
      ink = InkOf(*rich);
    } else if (const auto* simple = qgraphicsitem_cast<const QGraphicsSimpleTextItem*>(item)) {
      text = simple->text();
      ink = InkOf(*simple);
    } else {
      continue;
    }
    if (text.trimmed().isEmpty()) continue;
    texts.push_back({text, chart->mapFromItem(item, ink).boundingRect(), RoomOf(chart, item)});
  }
  return texts;
}

// Whether `text` was cut short: Qt's "...", or an ellipsis that is not followed by
// the rest of a path (a file's own name after a "/").
inline bool IsShortened(const QString& text) {
  if (text.contains("...")) return true;
  const QChar ellipsis(0x2026);
  const qsizetype at = text.lastIndexOf(ellipsis);
  return at >= 0 && text.indexOf('/', at) < 0;
}

// What is wrong with the texts of `chart` (named `name` in the messages): shortened
// texts, boxes leaving the chart or the legend that holds them, overlapping texts.
// Empty when all read whole.
inline std::vector<std::string> ChartTextFaults(const QChart* chart, const QString& name) {
  std::vector<std::string> faults;
  const std::vector<ChartText> texts = ChartTexts(chart);
  const QRectF whole = chart->rect();
  auto where = [](const QRectF& r) {
    return QString("(%1,%2 %3x%4)").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const ChartText& t = texts[i];
    if (IsShortened(t.text))
      faults.push_back(QString("%1: \"%2\" is shortened").arg(name, t.text).toStdString());
    if (!whole.contains(t.box))
      faults.push_back(QString("%1: \"%2\" %3 leaves the chart %4").arg(name, t.text, where(t.box), where(chart->rect())).toStdString());
    else if (!t.room.contains(t.box))
      faults.push_back(QString("%1: \"%2\" %3 is cut by the legend %4").arg(name, t.text, where(t.box), where(t.room)).toStdString());
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (t.box.intersects(texts[j].box))
        faults.push_back(QString("%1: \"%2\" %3 and \"%4\" %5 overlap")
                             .arg(name, t.text, where(t.box), texts[j].text, where(texts[j].box))
                             .toStdString());
  }
  return faults;
}

// The texts of `chart` left of its plot area (the labels of a value axis on the left), top to bottom.
inline std::vector<ChartText> LeftAxisTexts(const QChart* chart) {
  std::vector<ChartText> left;
  for (const ChartText& t : ChartTexts(chart))
    if (t.box.right() <= chart->plotArea().left() && t.box.center().y() >= chart->plotArea().top() - 1 &&
        t.box.center().y() <= chart->plotArea().bottom() + 1)
      left.push_back(t);
  std::sort(left.begin(), left.end(), [](const ChartText& a, const ChartText& b) { return a.box.top() < b.box.top(); });
  return left;
}

// All faults of `faults` joined for a failure message.
inline std::string JoinFaults(const std::vector<std::string>& faults) {
  std::string joined;
  for (const std::string& f : faults) joined += f + "\n";
  return joined;
}

// The window sizes a user has, from a small laptop to a desktop screen.
inline const QSize kWindowSizes[] = {{1024, 768}, {1280, 900}, {1920, 1080}};

// The window at `size` (no window manager under Xvfb: the size is set, not asked
// for), laid out and painted.
inline void ResizeAndSettle(QWidget& window, QSize size) {
  window.resize(size);
  QApplication::processEvents();
  QTest::qWait(60);
  QApplication::processEvents();
}
