#pragma once
// Completing directory and file names: the closing "/" of a directory, a
// default extension, a replaced extension. "/" separates directories. The
// extension text includes its marking character (".txt"); a name has an
// extension when that character stands after the last "/" and not as the
// first character of a name without directory (".profile" has none).
#include <string>
#include <string_view>

namespace flib {

// The directory without trailing blank-like characters, with "/" after it
// unless it already ends in one; empty for a blank directory.
std::string withDirectorySeparator(std::string_view directory);

// The name (trailing blanks removed) with the extension added when it has none,
// or completed when it ends with the marking character ("data." -> "data.txt");
// a name with its own extension comes back unchanged.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

// The name with its extension replaced (or the extension added when it has none).
std::string withExtension(std::string_view name, std::string_view extension);

}  // namespace flib
