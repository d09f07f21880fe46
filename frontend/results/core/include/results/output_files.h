#pragma once
// The rules of the output and comparison file fields of "Output settings".
#include <string>

namespace results {

// Whether the output file names one of the comparison files (";"-separated)
// once both are resolved against the site's directory and cleaned: "./a" and "a"
// are the same file. Empty names and "?" never clash.
bool SameOutputAndComparisonFile(const std::string& outFile, const std::string& compFiles,
                                 const std::string& siteDirectory);

// The comparison field after "Add to existing comparison files ?" was answered
// Yes and a file chosen: the old text, ";" and the name. A cancelled dialog
// (empty name) leaves the text as it was.
std::string AppendComparisonFile(const std::string& compFiles, const std::string& chosen);

}  // namespace results
