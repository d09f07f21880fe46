/*
 * The text from the last dot on decides the file kind, with case significant: "a.SVG" is Unknown.
 */
#include "charts/chart_file_kind.h"

namespace charts {

SaveKind SaveKindOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return SaveKind::Unknown;
  const std::string extension = fileName.substr(dot);
  if (extension == ".svg") return SaveKind::Svg;
  if (extension == ".bmp") return SaveKind::Bitmap;
  return SaveKind::Unknown;
}

}  // namespace charts
