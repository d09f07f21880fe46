#pragma once
// The output settings of a model run, built by the run command and handed in
// parts to the model output writer MONWRITE and the plot writer MONPLOT
// (libMorvix.so). Offsets are fixed: the record crosses a library edge.
// Integers are 32-bit, reals 32-bit IEEE, texts NUL-terminated single bytes.
#include <cstddef>
#include <cstdint>

namespace kvabi {

// One file of the writers: entry 0 the model output file, 1..9 comparison files.
struct MonitorFileRecord {
  std::int32_t used;         // 1: the entry names a file to write (entry 0) or to draw (1..9)
  char fileName[256];        // absolute file name, NUL-terminated
  char numberFormat[64];     // entry 0: blanks, or a format such as "F10.4", "E12.5", "%9.3f"
  char headerCode;           // entry 0: 'p' no header, blank the standard header
  char reserved[83];
};
static_assert(sizeof(MonitorFileRecord) == 408);
static_assert(offsetof(MonitorFileRecord, used) == 0);
static_assert(offsetof(MonitorFileRecord, fileName) == 4);
static_assert(offsetof(MonitorFileRecord, numberFormat) == 260);
static_assert(offsetof(MonitorFileRecord, headerCode) == 324);

inline constexpr int kMonitorFiles = 10;
inline constexpr int kMonitorMaxVariables = 50;
inline constexpr int kMonitorLines = 9;

struct MonitorSettings {
  char psFileName[128];                  // S1: PostScript plot file, empty: none
  std::int32_t reserved0;                // S2 starts here (2156 bytes up to plotBegin)
  char plotFlag1;                        // 'y'
  char plotFlag2;                        // 'l'
  char yearFormat[5];                    // "(i6)"
  char reserved1[2264 - 139];
  std::int32_t plotConstant4;            // 4
  std::int32_t xIntervals[3];            // 2, 1, 0 by default
  float plotConstant002;                 // 0.02
  float plotBegin;                       // S3: begin of display (year)
  float plotEnd;                         // S4: end of display (year)
  std::int32_t yearsSkipped;             // S5
  MonitorFileRecord files[kMonitorFiles];  // S6 = files[0], S7 = files[1..9]
  std::int32_t nSelected;                // S8
  std::int32_t variables[kMonitorMaxVariables];     // S9: 1-based output-variable indices, display order
  std::int32_t integrate[kMonitorMaxVariables];     // S10: 1 = drawn as values integrated over time
  std::int32_t displayPos[kMonitorMaxVariables];    // S11: graph numbers from 1, ascending
  float plotConstant125;                 // S12: 1.25
  char plotTitle[128];                   // S13
  std::int32_t plotConstant0;            // S14: 0
  float lineThickness[kMonitorLines];    // S15
  std::int32_t rgb[3 * kMonitorLines];   // S16: red of lines 1..9, then green, then blue (0..255)
  std::int32_t resultRows;               // S17: rows of the results matrix (200)
  std::int32_t integrationYears;         // S18
  std::int32_t statistic;                // S19
  float markerYear;                      // S20: -99999.0 when none
};
static_assert(sizeof(MonitorSettings) == 7276);
static_assert(offsetof(MonitorSettings, reserved0) == 128);
static_assert(offsetof(MonitorSettings, plotFlag1) == 132);
static_assert(offsetof(MonitorSettings, plotFlag2) == 133);
static_assert(offsetof(MonitorSettings, yearFormat) == 134);
static_assert(offsetof(MonitorSettings, plotConstant4) == 2264);
static_assert(offsetof(MonitorSettings, xIntervals) == 2268);
static_assert(offsetof(MonitorSettings, plotConstant002) == 2280);
static_assert(offsetof(MonitorSettings, plotBegin) == 2284);
static_assert(offsetof(MonitorSettings, plotEnd) == 2288);
static_assert(offsetof(MonitorSettings, yearsSkipped) == 2292);
static_assert(offsetof(MonitorSettings, files) == 2296);
static_assert(offsetof(MonitorSettings, nSelected) == 6376);
static_assert(offsetof(MonitorSettings, variables) == 6380);
static_assert(offsetof(MonitorSettings, integrate) == 6580);
static_assert(offsetof(MonitorSettings, displayPos) == 6780);
static_assert(offsetof(MonitorSettings, plotConstant125) == 6980);
static_assert(offsetof(MonitorSettings, plotTitle) == 6984);
static_assert(offsetof(MonitorSettings, plotConstant0) == 7112);
static_assert(offsetof(MonitorSettings, lineThickness) == 7116);
static_assert(offsetof(MonitorSettings, rgb) == 7152);
static_assert(offsetof(MonitorSettings, resultRows) == 7260);
static_assert(offsetof(MonitorSettings, integrationYears) == 7264);
static_assert(offsetof(MonitorSettings, statistic) == 7268);
static_assert(offsetof(MonitorSettings, markerYear) == 7272);

}  // namespace kvabi
