#include "widgets/shortened_path.h"

#include <QFontMetricsF>

namespace studio {

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// The longest start of `text` that fits into `width` with an ellipsis after it.
QString elideEnd(const QString& text, double width, const TextWidth& widthOf) {
  qsizetype low = 0, high = text.size();  // low fits (an ellipsis alone counts as fitting)
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (widthOf(text.left(mid) + kEllipsis) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return text.left(low) + kEllipsis;
}

}  // namespace

QString ShortenPath(const QString& before, const QString& path, const QString& after, double width,
                    const TextWidth& widthOf) {
  const QString whole = before + path + after;
  if (widthOf(whole) <= width) return whole;
  const qsizetype nameAt = path.lastIndexOf('/');
  const QString folders = nameAt > 0 ? path.left(nameAt) : QString();
  const QString name = nameAt > 0 ? path.mid(nameAt) : path;
  // `kept` characters of the folders: the first half from their start, the rest from their end.
  auto keeping = [&](qsizetype kept) {
    const qsizetype head = (kept + 1) / 2;
    return before + folders.left(head) + kEllipsis + folders.right(kept - head) + name + after;
  };
  if (folders.isEmpty() || widthOf(keeping(0)) > width)
    return elideEnd(folders.isEmpty() ? whole : keeping(0), width, widthOf);
  qsizetype low = 0, high = folders.size() - 1;  // keeping(low) fits
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (widthOf(keeping(mid)) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return keeping(low);
}

QString ShortenPath(const QString& before, const QString& path, const QString& after, double width,
                    const QFontMetricsF& metrics) {
  return ShortenPath(before, path, after, width, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

}  // namespace studio
