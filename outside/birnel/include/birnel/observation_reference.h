#pragma once
// Observation references: how a site data file binds observations to an
// output variable. One parser serves the site-input reader (ObsDefRecord) and
// the observation-file reader of the output library, so both read a reference
// alike.
//
//   file;\1 \2      value in value column 1 (item 2), standard deviation in column 2
//   file/o;\1 \2    the same with the marker kind 'o' (one of x o n t v)
//   file;#2 #3      item numbers, the year being item 1
//   file;Obs Sd     header names (the last leading "!" line of the file)
//   file;0.01*\1    a scale factor for value and standard deviation
//   file            the first value column, no standard deviation
//   1995 23.5 1.2   one inline observation: year, value and optionally its sd
//
// The file part ends at the first ";" outside double or single quotes, as a
// column reference is split; only then is a relative file name completed with
// the folder the caller hands over (the site data file's), so that the folder's
// own characters are never read as the reference's. Which files exist never
// changes where a reference is split.
#include <cstdint>
#include <string>
#include <string_view>

#include "kvabi/obsdef.h"

namespace birnel {

inline constexpr char kDefaultMarkerKind = 'o';

struct ObservationReference {
  bool isInline = false;
  std::string fileName;          // completed file name (empty for an inline observation)
  char kind = kDefaultMarkerKind;
  std::int32_t valueItem = 2;    // item of the value on a data line (year = item 1)
  std::int32_t sdItem = 0;       // item of the standard deviation; < 2: none
  float scale = 1.0f;
  float inlineYear = 0.0f;
  float inlineValue = 0.0f;
  float inlineSd = 0.0f;
};

// True for a text that is blank apart from blanks, TABs, NULs and CRs.
bool isBlankReference(std::string_view text);

// Position of the ";" that ends the file part: the first one outside double or
// single quotes (either mark opens and closes a quote); npos when there is none.
std::size_t filePartEnd(std::string_view reference);

// Parses a non-blank reference. `directory` completes relative file names after
// the split (empty: keep them relative). Header names are looked up in the file;
// while the file does not exist they stand for the first value column and no
// deviation, and reading the observations reports the missing file. Throws
// kvabi::Failure with an 'x' message naming the reference when it cannot be
// understood.
ObservationReference parseObservationReference(std::string_view text, const std::string& directory);

// Writes the parsed reference of output variable `variable` into a record.
// Throws kvabi::Failure when the completed file name does not fit the record.
void fillObsDefRecord(const ObservationReference& ref, std::string_view referenceText,
                      std::string_view variable, kvabi::ObsDefRecord& record);

// The reference a record describes (the inverse of fillObsDefRecord).
ObservationReference referenceOfRecord(const kvabi::ObsDefRecord& record);

}  // namespace birnel
