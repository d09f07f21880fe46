#pragma once
// Column references and column data files: a yearly input series given either
// as a plain number (every year) or as "file;column": a column of a text table
// of years and values, optionally scaled ("0.5*\2+1"), read over a simulation
// period with gaps filled by straight lines and the ends held.
//
// Column part: [factor "*"] column ["+" term], the column being "\n" (n-th value
// column), "#n" (n-th item of a row, the year being item 1), or a header name
// (the last leading "!" comment line names the columns). File names: "\" separates
// folders like "/", a leading "/" is absolute, others are completed with the
// dictionary's directory; a drive prefix ("C:") is refused.
//
// Failures throw kvabi::Failure with the 'x' message the readers report.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kvabi/columnref.h"

namespace flib {

// Missing-value bound the dictionary's series getters pass.
constexpr float kSeriesMissingBound = -998.0f;
// Value the marker "=" stores in the first simulated year's slot.
constexpr float kFirstYearMarker = -999999.0f;

// A text that reads completely as free-format reals ("5", "1.5 2.5", "1e-3");
// a comma makes it none ("0,30" is a decimal comma, refused by the readers).
bool isPlainNumber(std::string_view text);
// Numbers joined by a comma ("45,5", "0,30"): a decimal comma, or a list where one
// value belongs.
bool isCommaSeparatedNumbers(std::string_view text);

struct ColumnSelector {
  float factor = 1.0f;
  float term = 0.0f;
  std::string name;         // header name when byName
  bool byName = false;
  std::int32_t column = 1;  // item number in a row (year = 1); 0: invalid number text
};
// The column part parsed; a blank part gives the defaults.
ColumnSelector parseColumn(std::string_view columnPart);

struct ResolvedColumn {
  std::int32_t column = 1;
  float factor = 1.0f;
  float term = 0.0f;
};
// Column number, factor and term of a column part for an existing file
// (a header name is looked up in the file's header).
ResolvedColumn resolveColumn(const std::string& fileName, std::string_view columnPart);

// Fills every value at or below missingBound in `range` from its counted
// neighbours: straight lines between them, ends held. False when the range
// holds no counted value.
bool fillGaps(std::span<float> range, float missingBound);

// Reads a reference into `stretch`: n values per year for the years iyrb..iyre,
// value k of year y at stretch[n*(y - iyrb) + k - 1]. The marker "=" sets only
// stretch[0]. `stretch` must hold n*(iyre - iyrb + 1) values. A relative file
// part is completed with `directory` after the reference is split, so that the
// directory's own characters (";", quotes) are never read as the reference's.
void readYearSeries(std::string_view reference, std::int32_t iyrb, std::int32_t iyre, std::int32_t n,
                    float missingBound, std::span<float> stretch, std::string_view directory = {});

// The drive prefix ("C:") of a file name written on another system; empty when none.
std::string_view drivePrefix(std::string_view fileName);
// The message naming the drive when `fileName` begins with one; empty when not.
std::string driveRefusal(std::string_view fileName);
// Throws driveRefusal as an 'x' message when `fileName` begins with a drive.
void refuseDrivePrefix(std::string_view fileName);

// A file name or reference completed with a directory: blank stays blank, "\"
// in the file part (before ";") becomes "/", an absolute name (leading "/") and
// one with a drive prefix ("C:") get no directory, others get the directory (and
// a "/" when it lacks one) in front. Leading blanks of the name are dropped.
std::string withDirectory(std::string_view directory, std::string_view fileName);

// Header of a column file: the last leading comment line without its first
// character, or the first line when there is none.
std::string readHeader(const std::string& fileName, char commentChar);

// Splits "[factor*]file[#col [col2]][/kind]" into the record (see columnref.h).
void splitColumnReference(std::string_view text, kvabi::ColumnRefRecord& record);

}  // namespace flib

extern "C" {
// Texts travel as pointer followed by declared length (by value); errmsg is the
// caller's message text of errmsgLength characters, blanked on entry.
// vec[0] is index n0; room up to iyrb + n*(iyre - iyrb + 1) - 1.
void VARIN01(const char* reference, std::int32_t referenceLength, const std::int32_t* n0,
             const std::int32_t* iyrb, const std::int32_t* iyre, const std::int32_t* n, const float* missing,
             float* vec, char* errmsg, std::int32_t errmsgLength);
void SCALCOLN(const char* filename, std::int32_t filenameLength, const char* columnPart,
              std::int32_t columnPartLength, std::int32_t* column, float* factor, float* term, char* errmsg,
              std::int32_t errmsgLength);
// name: 32 characters.
void PARSECOL(const char* columnPart, std::int32_t columnPartLength, float* factor, float* term, char* name,
              bool* byName, std::int32_t* column);
// vec[0] is index n0; error 0 done, 1 range below the vector, 2 no value in the range.
void VECINTP(const std::int32_t* n0, const std::int32_t* first, const std::int32_t* last, const float* missing,
             float* vec, std::int32_t* error);
// result: resultLength characters (directory and name together fit).
void ADDDIR(const char* directory, std::int32_t directoryLength, const char* filename,
            std::int32_t filenameLength, char* result, std::int32_t resultLength);
// errmsg (128 bytes, may be null): 'x' message for a missing file or a file of comments only.
void GETHEAD(const char* filename, std::int32_t filenameLength, const char* com, std::int32_t comLength,
             char* header, std::int32_t headerLength, char* errmsg = nullptr);
void SCAFICOL(const char* text, std::int32_t textLength, kvabi::ColumnRefRecord* record);
}
