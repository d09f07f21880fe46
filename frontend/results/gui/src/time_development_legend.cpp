#include "results/time_development_legend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace results {

namespace {

constexpr double kStrokeGap = 4.0;    // between the sample of the line's colour and the title
constexpr double kStrokePen = 2.0;    // the sample's thickness, that of the line
constexpr double kEntryGap = 12.0;    // between entries of one row
constexpr double kSide = 4.0;         // kept free at the chart's left and right
constexpr double kTop = 2.0;          // above the first row
constexpr double kSmallestPoints = 6.0;
// The legend leaves at least this share of the chart's height to the plot.
constexpr double kMostOfHeight = 0.4;

// `title` in at most `maxLines` lines no wider than `width`, broken at blanks; two
// lines are made as even as they can be. Nothing when it cannot be done.
std::optional<QStringList> wrap(const QString& title, const QFontMetricsF& metrics, double width, int maxLines) {
  auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
  if (fits(title)) return QStringList{title};
  if (maxLines < 2) return std::nullopt;
  if (maxLines == 2) {
    std::optional<QStringList> best;
    double bestWidest = 0.0;
    for (qsizetype at = title.indexOf(' '); at > 0; at = title.indexOf(' ', at + 1)) {
      const QString first = title.left(at).trimmed(), second = title.mid(at + 1).trimmed();
      if (first.isEmpty() || second.isEmpty() || !fits(first) || !fits(second)) continue;
      const double widest = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
      if (!best || widest < bestWidest) {
        best = QStringList{first, second};
        bestWidest = widest;
      }
    }
    return best;
  }
  // As many lines as it takes, word by word.
  QStringList lines;
  for (const QString& word : title.split(' ', Qt::SkipEmptyParts)) {
    if (!lines.isEmpty() && fits(lines.back() + ' ' + word))
      lines.back() += ' ' + word;
    else
      lines << word;
  }
  return lines;
}

}  // namespace

TimeDevelopmentLegend::TimeDevelopmentLegend(QChart* chart, double gapBelow)
    : QGraphicsItem(chart), chart_(chart), gapBelow_(gapBelow) {
  setZValue(5);
  QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, [this] { Fit(); });
}

void TimeDevelopmentLegend::SetEntries(std::vector<Entry> entries) {
  const bool same = entries.size() == entries_.size() &&
                    std::equal(entries.begin(), entries.end(), entries_.begin(), [](const Entry& a, const Entry& b) {
                      return a.title == b.title && a.colour == b.colour && a.swatchWidth == b.swatchWidth;
                    });
  if (same) return;
  entries_ = std::move(entries);
  Fit();
}

void TimeDevelopmentLegend::SetFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  Fit();
}

std::vector<TimeDevelopmentLegend::Placed> TimeDevelopmentLegend::layout(const QFont& font, double width,
                                                                         int maxLines, double& height) const {
  const QFontMetricsF metrics(font);
  std::vector<Placed> placed;
  std::vector<double> widths;
  for (const Entry& entry : entries_) {
    const double textWidth = width - entry.swatchWidth - kStrokeGap;
    const std::optional<QStringList> lines = wrap(entry.title, metrics, textWidth, maxLines);
    if (!lines) return {};
    double widest = 0.0;
    for (const QString& line : *lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    placed.push_back({*lines, {}});
    widths.push_back(entry.swatchWidth + kStrokeGap + widest);
  }
  // Rows from left to right, each centred.
  height = 0.0;
  for (std::size_t first = 0; first < placed.size();) {
    std::size_t end = first;
    double rowWidth = 0.0, rowHeight = 0.0;
    while (end < placed.size()) {
      const double wider = rowWidth + (end > first ? kEntryGap : 0.0) + widths[end];
      if (end > first && wider > width) break;
      rowWidth = wider;
      rowHeight = std::max(rowHeight, static_cast<double>(placed[end].lines.size()) * metrics.height());
      ++end;
    }
    double x = std::max(0.0, (width - rowWidth) / 2);
    for (std::size_t i = first; i < end; ++i) {
      placed[i].at = QPointF(std::round(x), height);
      x += widths[i] + kEntryGap;
    }
    height += rowHeight;
    first = end;
  }
  return placed;
}

void TimeDevelopmentLegend::Fit() {
  const QRectF area = chart_->rect();
  double widestSwatch = 0.0;
  for (const Entry& entry : entries_) widestSwatch = std::max(widestSwatch, entry.swatchWidth);
  const double width = std::max(area.width() - 2 * kSide, widestSwatch + kStrokeGap + 1.0);
  // The largest letters (from the font given down) at which every title reads whole
  // in one line, or else in two, without taking the plot's room.
  double height = 0.0;
  std::optional<std::vector<Placed>> chosen;
  QFont font = font_;
  const double largest = std::max(font_.pointSizeF(), kSmallestPoints);
  for (double size = largest; size >= kSmallestPoints && !chosen; size -= 1.0) {
    font.setPointSizeF(size);
    for (int maxLines : {1, 2}) {
      std::vector<Placed> placed = layout(font, width, maxLines, height);
      if (placed.size() == entries_.size() && (area.height() <= 0 || height <= kMostOfHeight * area.height())) {
        chosen = std::move(placed);
        break;
      }
    }
  }
  if (!chosen) {  // the smallest letters, in as many lines as it takes
    font.setPointSizeF(kSmallestPoints);
    chosen = layout(font, width, 1000, height);
  }
  if (entries_.empty()) height = 0.0;
  prepareGeometryChange();
  shownFont_ = font;
  placed_ = std::move(*chosen);
  box_ = QRectF(0, 0, width, height);
  setPos(std::round(area.left() + kSide), std::round(area.top() + kTop));

  while (texts_.size() < placed_.size()) texts_.push_back(new QGraphicsSimpleTextItem(this));
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    QGraphicsSimpleTextItem* text = texts_[i];
    const bool used = i < placed_.size();
    text->setVisible(used);
    if (!used) continue;
    const QString lines = placed_[i].lines.join('\n');
    if (text->text() != lines) text->setText(lines);
    if (text->font() != font) text->setFont(font);
    text->setPos(placed_[i].at + QPointF(entries_[i].swatchWidth + kStrokeGap, 0));
  }
  update();

  QMargins margins = chart_->margins();
  const int top = static_cast<int>(std::ceil(kTop + height + gapBelow_));
  if (margins.top() != top) {
    margins.setTop(top);
    chart_->setMargins(margins);
  }
}

std::vector<QStringList> TimeDevelopmentLegend::ShownLines() const {
  std::vector<QStringList> lines;
  for (const Placed& p : placed_) lines.push_back(p.lines);
  return lines;
}

QRectF TimeDevelopmentLegend::swatch(std::size_t i) const {
  // Whole pixels, so that the stroke is as long as its width says.
  const double top = std::round(placed_[i].at.y() + QFontMetricsF(shownFont_).height() / 2 - kStrokePen / 2);
  return {std::round(placed_[i].at.x()), top, entries_[i].swatchWidth, kStrokePen};
}

std::vector<QRectF> TimeDevelopmentLegend::Swatches() const {
  std::vector<QRectF> swatches;
  for (std::size_t i = 0; i < placed_.size() && i < entries_.size(); ++i) swatches.push_back(mapRectToParent(swatch(i)));
  return swatches;
}

void TimeDevelopmentLegend::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  for (std::size_t i = 0; i < placed_.size() && i < entries_.size(); ++i) painter->fillRect(swatch(i), entries_[i].colour);
}

}  // namespace results
