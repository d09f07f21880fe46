#pragma once
// The kinds of file a chart is saved as, told by the name the user gave.
#include <string>

namespace charts {

enum class SaveKind { Svg, Bitmap, Unknown };
// By the extension of the name, compared exactly with its dot (".svg", ".bmp").
SaveKind SaveKindOf(const std::string& fileName);

inline constexpr const char* kSaveGraphFilter = "Scalable Vector Graphics|*.svg|Bitmap|*.bmp";
inline constexpr const char* kUnknownFileType = "Unknown file type (has to be .bmp or .svg !)";

}  // namespace charts
