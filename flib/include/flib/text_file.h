#pragma once
// Lines of a text file read through a C stream, for readers that do not go
// through the numbered units: "\r\n" and "\n" both end a line, so files written
// on other systems read the same.
#include <cstdio>
#include <string>

namespace flib {

// The next line without its line end; false at the end of the file (a last
// line without a line end still counts).
bool readTextLine(std::FILE* file, std::string& line);

}  // namespace flib
