#pragma once
// Whole observation files for both observation readers (the charts' and the
// calibration's) to walk: only the values of the rows a reader reads are judged,
// and a row is refused for what it or the file's other rows show, naming the line.
// A file that reads gives two observations, the second of value 0.118.
#include <string>
#include <vector>

#include "flib_testing/text_forms.h"

namespace flib_testing {

struct ObservationFile {
  const char* what;
  std::string text;
  std::string refusal;  // a part of the refusal, "FILE" standing for the file's path; empty: read
};

inline std::vector<ObservationFile> ObservationFiles() {
  const std::string head = "!Year Observed_Value Standard_Deviation\n";
  const std::string twoRows = head + "1987 0.140 0.030\n1995 0.118 0.030\n";
  return {
      {"a comment after the values", head + "1987  0.140  0.030   ! plots 1,2; 1,080 samples\n1995 0.118 0.030\n", ""},
      {"a comment after a TAB", head + "1987\t0.140\t0.030\t! plots 1,2\n1995 0.118 0.030\n", ""},
      {"a CR inside a comment line", head + "! checked\rtwice\n1987 0.140 0.030\n1995 0.118 0.030\n", ""},
      {"a 0x1A inside a comment line", head + "! checked\x1Atwice\n1987 0.140 0.030\n1995 0.118 0.030\n", ""},
      {"a run of 0x1A at the end", twoRows + "\x1A\x1A", ""},
      {"a lone CR between two rows", rowsJoinedByLoneCr(twoRows, 2),
       "Line 2 of FILE holds a CR (carriage return) inside it"},
      {"a spreadsheet's error value", head + "1987 #N/A 0.030\n", "line 2: \"1987 #N/A 0.030\": \"#N/A\" is not a number"},
      {"a blank as thousands separator", head + "1995   1 118.0   30.0\n",
       "\"1 118.0\" is a number with a thousands separator"},
      {"an empty value cell under four names", "!Year Observed_Value Standard_Deviation N\n1995\t\t0.030\t12\n",
       "cell 2 (Observed_Value) is empty, and a value follows it"},
      {"an empty cell that a later row fills", "1995\t\t0.030\t12\n1987\t0.140\t0.030\t10\n",
       "line 1: \"1995  0.030 12\": cell 2 is empty, and a value follows it"},
      {"columns counted before a comment", head + "1987 0.140 ! 0.030\n", "Not enough columns"},
      {"decimal commas under a comma header", "!Year,Observed_Value,Standard_Deviation\n1987,0,140,0,030\n",
       "5 items where the header names 3"},
  };
}

}  // namespace flib_testing
