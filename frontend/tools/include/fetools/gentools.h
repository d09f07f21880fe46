#pragma once
// Small text, path, sort and file tools shared by the front end's units.
// Everything here is stateless and runs on the main thread.
#include <string>
#include <string_view>
#include <vector>

// Whether a text reads as a number, or as several numbers separated by blanks
// ("1850 2100"). Values that are not numbers are file references or names.
// Accepts the exponent forms "1.5E-3" and "2e9"; an empty text and a single
// character count as numbers, as do texts whose characters are all digits,
// punctuation or blanks (the last character is not examined).
bool IsNumber(std::string_view text);

// The text up to and including its last "/"; empty when it has none.
std::string DirectoryOfPath(std::string_view path);

// Puts `directory` in front of a relative file name: every name of two or more
// characters that does not begin with "/" or a drive ("C:") is relative, "../x" and
// "./x" included.
void MakeAbsolutePath(std::string& name, std::string_view directory);

// Splits at any of `separators` and at line ends; runs of separators give no empty parts.
std::vector<std::string> SplitString(std::string_view text, std::string_view separators);

// The part before the first ";" (the file of a column reference), or the whole text.
std::string CutAtSemicolon(std::string_view text);

// In-place helpers on NUL-terminated buffers (texts from the model libraries).
void LowerCaseInPlace(char* buffer);
char* TrimRight(char* buffer);  // trailing blanks (only ' ') become NULs
void ReplaceChar(char* buffer, char from, char to);

// Text of both ends trimmed of blanks, tabs and control characters.
std::string TrimText(std::string_view text);

// Largest value, starting from -1e9 (so -1e9 for an empty array).
float MaxOfFloats(const float* values, int count);
// Smallest value, starting from 1e9 (so 1e9 for an empty array).
float MinOfFloats(const float* values, int count);

// The first minus the second: ascending order for qsort.
int CompareInts(const void* first, const void* second);

// Shell sorts (gaps n/2, n/4, ..., 1): an entry moves back only past strictly
// larger keys, so equal keys keep their order; companions move with their keys.
void ShellSortDouble(double* keys, double* companion, int count);
void ShellSortInt(int* keys, int* companion, int count);
void ShellSortInt2(int* keys, int* companion1, int* companion2, int count);

// Value of `keyword` in a keyword file: on the first line whose first part (split
// at blanks and commas) equals the keyword, case included, the rest of the line up
// to its comment as the site-input reader cuts it (flib::commentStart: a "!" outside
// quotes at its start or after a blank), trimmed. Blanks inside stay,
// so a file reference keeps folders such as "Eigene Dateien" whole, and "0,85" is
// not read as 0. False when the file cannot be opened (value untouched) or has no
// such line (value empty).
bool FindKeywordValue(const std::string& fileName, std::string_view keyword, std::string& value);
