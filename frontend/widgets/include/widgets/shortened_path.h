#pragma once
// A text that names a file, fitted into a width: captions and status panels show a
// path that may be deeper than the room they have. Only what is shown is shortened;
// callers keep the whole text.
#include <QString>
#include <functional>

class QFontMetricsF;

namespace studio {

// How wide a text is drawn, in pixels.
using TextWidth = std::function<double(const QString&)>;

// before + path + after, fitted into `width`. When it is wider, the folders of `path`
// give way in their middle ("…"), so that `before`, the start and the end of the
// folders and the file's own name (from the path's last "/") stay; when even the
// name with an ellipsis for all its folders is too wide, the end of the text gives
// way. A text that fits comes back whole.
QString ShortenPath(const QString& before, const QString& path, const QString& after, double width,
                    const TextWidth& widthOf);
QString ShortenPath(const QString& before, const QString& path, const QString& after, double width,
                    const QFontMetricsF& metrics);

}  // namespace studio
