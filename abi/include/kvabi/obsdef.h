#pragma once
// Observation definition of one output variable (408 bytes), filled by the
// site-input reader READINP from an observation reference ("<var>obs" line of a
// site data file) and read by the calibration library and the plot writer.
// A block holds kObsDefCount records; record k-1 describes the output variable
// whose index (MDX, 1-based) is k.
//
// Reference forms:  file;\1 \2     value in value column 1, sd in column 2
//                   file/x;\1 \2   the same, "x" being the marker kind (x o n t v)
//                   file;#2 #3     item numbers (the year is item 1)
//                   file;0.01*\1   scale factor for value and sd
//                   1995 23.5 1.2  one inline observation: year, value [, sd]
#include <cstddef>
#include <cstdint>

namespace kvabi {

inline constexpr int kObsDefCount = 80;

// First 8 characters of fileName for an inline observation.
inline constexpr char kInlineObservationTag[] = "1obsonly";

struct ObsDefRecord {
  std::int32_t inUse;        // 1: observations of this variable take part (lowest bit)
  char fileName[256];        // absolute file name, blank-padded; "1obsonly" for one inline observation
  char reference[64];        // the reference as written in the site file (cut), blank-padded
  char kind;                 // marker kind: 'x', 'o', 'n', 't', 'v'; 'o' when the reference gives none
  char padding[3];
  std::int32_t valueItem;    // item position of the value on a data line (the year is item 1)
  std::int32_t sdItem;       // item position of the standard deviation; < 2: none
  char variable[32];         // output-variable name, blank-padded
  float scale;               // factor applied to value and standard deviation
  float inlineYear;          // inline observation: year
  float inlineValue;         //                     value
  float inlineSd;            //                     standard deviation (0: none given)
  char reserved[24];
};

static_assert(sizeof(ObsDefRecord) == 408);
static_assert(offsetof(ObsDefRecord, inUse) == 0);
static_assert(offsetof(ObsDefRecord, fileName) == 4);
static_assert(offsetof(ObsDefRecord, reference) == 260);
static_assert(offsetof(ObsDefRecord, kind) == 324);
static_assert(offsetof(ObsDefRecord, valueItem) == 328);
static_assert(offsetof(ObsDefRecord, sdItem) == 332);
static_assert(offsetof(ObsDefRecord, variable) == 336);
static_assert(offsetof(ObsDefRecord, scale) == 368);
static_assert(offsetof(ObsDefRecord, inlineYear) == 372);
static_assert(offsetof(ObsDefRecord, inlineValue) == 376);
static_assert(offsetof(ObsDefRecord, inlineSd) == 380);
static_assert(offsetof(ObsDefRecord, reserved) == 384);

}  // namespace kvabi
