#pragma once
// Rows of a data or observation file as spreadsheets and users write them, for every
// reader of such files to walk: the series reader and both observation readers each
// say that a row is refused, naming the item, or read as the values listed. A row
// added here is tried by each of them.
#include <ostream>
#include <string>
#include <vector>

namespace flib_testing {

struct NumberRow {
  const char* label;  // a test name: letters and digits only
  std::string head;   // the lines before the row (comment lines, a header), each ending in "\n"
  std::string row;    // the data row, in the file's line after `head`
  // Refused: a part of the refusal (the item and what is wrong with it); empty: read.
  std::string refusal;
  std::vector<float> values;  // read: the values after the year
  friend void PrintTo(const NumberRow& r, std::ostream* out) { *out << '"' << r.head << r.row << '"'; }
};

inline constexpr const char* kDecimalComma = "\" is a number with a decimal comma";
inline constexpr const char* kThousands = "\" is a number with a thousands separator";
inline constexpr const char* kNoSemicolon = "\";\" separates no values here";
inline constexpr const char* kEmptyCell = " is empty, and a value follows it";

inline const std::vector<NumberRow>& SpreadsheetRows() {
  static const std::vector<NumberRow> rows = {
      // Decimal commas and thousands separators, whatever the head of the file.
      {"NoHeaderOneValue", "", "1880\t0,550", std::string("\"0,550") + kDecimalComma, {}},
      {"NoHeaderBlanks", "", "1880   0,05   0,02", std::string("\"0,05") + kDecimalComma, {}},
      {"NoHeaderValueAndDeviation", "", "1988\t4,02\t0,15", std::string("\"4,02") + kDecimalComma, {}},
      {"HeadCommentWithComma", "! Percolation, m/yr\n", "1880\t0,550", std::string("\"0,550") + kDecimalComma, {}},
      {"BlankFirstLine", "\n", "1880\t0,550", std::string("\"0,550") + kDecimalComma, {}},
      {"HeaderLongerThanRow", "!Year Tanom Precip (mm per year)\n", "1880\t-0,60\t1080,0",
       std::string("\"-0,60") + kDecimalComma, {}},
      {"HeaderWordsOverOneValue", "!Year Observed value of pH in soil solution\n", "1988 4,02",
       std::string("\"4,02") + kDecimalComma, {}},
      {"ThousandsPoint", "", "1880\t1.080,0", std::string("\"1.080,0") + kThousands, {}},
      {"ThousandsComma", "", "1880 1,080.0", std::string("\"1,080.0") + kThousands, {}},
      {"ThousandsUnderHeader", "!Year Tanom Precip\n", "1880 -0.60 1,080.0", std::string("\"1,080.0") + kThousands, {}},
      {"CommaOrTwoValues", "!Year SO4 NO3\n", "1880 5,2", std::string("\"5,2") + kDecimalComma + ", or two values",
       {}},
      {"CommaWithExponent", "", "1880 1,5e-3 0.2", std::string("\"1,5e-3") + kDecimalComma, {}},
      {"CommasAloneMoreThanHeader", "!Year SO4 NO3\n", "1880,0,05,0,02", "5 items where the header names 3", {}},
      // Values separated by ";".
      {"SemicolonFile", "", "Year;Tanom;Precip", kNoSemicolon, {}},
      {"SemicolonRow", "!Year Tanom Precip\n", "1880;-0,60;1080,0", kNoSemicolon, {}},
      {"SemicolonPointRow", "!Year Tanom Precip\n", "1880;-0.60;1080.0", kNoSemicolon, {}},
      // Commas as separators, and numbers as written today.
      {"CommasUnderShortHeader", "!Year SO4\n", "1880,0.05,0.02", "", {0.05f, 0.02f}},
      {"BlankThenCommaUnderShortHeader", "!Year SO4\n", "1880 0.05,0.02", "", {0.05f, 0.02f}},
      {"BlankThenComma", "!Year SO4 NO3\n", "1880 0.05,0.02", "", {0.05f, 0.02f}},
      {"CommaThenBlank", "!Year SO4 NO3\n", "1880, 0.05, 0.02", "", {0.05f, 0.02f}},
      {"TrailingComma", "", "1880,0.05,0.02,", "", {0.05f, 0.02f}},
      {"TrailingCommaAfterBlanks", "", "1880 0.05 0.02,", "", {0.05f, 0.02f}},
      {"LeadingPointAndSign", "", "1880 .05 -0.60", "", {0.05f, -0.6f}},
      {"Exponent", "", "1880 1e-3 1080.0", "", {0.001f, 1080.0f}},
      {"QuotedHeader", "!\"Year\" \"SO4 dep\" \"NO3, wet\"\n", "1880 0.05 0.02", "", {0.05f, 0.02f}},
      {"TabHeader", "!Year\tSO4\tNO3\n", "1880\t0.05\t0.02", "", {0.05f, 0.02f}},
      {"CommaHeaderCommaRows", "!Year,SO4,NO3\n", "1880,0.05,0.02", "", {0.05f, 0.02f}},
      {"SemicolonInComment", "! Percolation (m/yr); drier after 1990\n", "1880 0.550 1", "", {0.55f, 1.0f}},
      // A spreadsheet's error value.
      {"ErrorValue", "!Year Value Deviation\n", "1880 #N/A 0.03", "\"#N/A\" is not a number", {}},
      {"ErrorValueBetweenCommas", "!Year,Value,Deviation\n", "1880,#DIV/0!,0.03", "\"#DIV/0!\" is not a number", {}},
      // A blank as thousands separator, in a row longer than its head comment names.
      {"BlankThousandsWithPoint", "!Year Tanom Precip\n", "1880   -0.60   1 080.0",
       std::string("\"1 080.0") + kThousands, {}},
      {"BlankThousandsObservation", "!Year Observed_Value Standard_Deviation\n", "1880   1 118.0   30.0",
       std::string("\"1 118.0") + kThousands, {}},
      {"BlankThousandsLeadingZero", "!Year Tanom Precip\n", "1880 -0.60 1 080", std::string("\"1 080") + kThousands,
       {}},
      {"ThreeDigitsAfterAValueUnderShortHeader", "!Year SO4\n", "1880 5 100 20", "", {5.0f, 100.0f, 20.0f}},
      // An empty cell (two TABs side by side) that a filled one follows, where cells are positional.
      {"EmptyCellUnderHeaderOfSameCount", "!Year  SO4dep  NOxdep  NH3dep\n", "1880\t0.0500\t\t0.0300",
       std::string("cell 3 (NOxdep)") + kEmptyCell, {}},
      {"EmptyCellUnderTabHeaderOfTwoWordNames", "!Year\tObserved value\tStandard deviation\tN\n",
       "1880\t\t0.030\t12", std::string("cell 2 (Observed value)") + kEmptyCell, {}},
      {"EmptyCellUnderDescriptiveComment",
       "! Base saturation of the topsoil, soil inventory\n1879\t0.140\t0.030\t10\n", "1880\t\t0.030\t12",
       std::string("cell 2") + kEmptyCell, {}},
      {"EmptyCellWithoutHeadComment", "1879\t0.140\t0.030\n", "1880\t\t0.030", std::string("cell 2") + kEmptyCell,
       {}},
      {"EmptyCellBeforeComment", "!Year  SO4dep  NOxdep\n", "1880\t\t0.03\t! checked", std::string("cell 2 (SO4dep)") + kEmptyCell,
       {}},
      // Empty cells that shift nothing: at a row's end, or TABs that only align.
      {"TrailingEmptyCells", "!Year\tSO4\tNO3\n", "1880\t0.05\t0.02\t\t", "", {0.05f, 0.02f}},
      {"AligningTabsUnderTabHeader", "!Year\tObserved_Value\tStandard_Deviation\n", "1880\t0.140\t\t0.030", "",
       {0.14f, 0.03f}},
      {"AligningTabsUnderBlankHeader", "!Year Observed_Value Standard_Deviation\n", "1880\t0.140\t\t0.030", "",
       {0.14f, 0.03f}},
      {"AligningTabsUnderTwoWordHeader", "!Year\tObserved value\tStandard deviation\n", "1880\t0.140\t\t0.030",
       "", {0.14f, 0.03f}},
      {"SameCellEmptyInEveryRowWithoutHeadComment", "1879\t0.140\t\t0.030\n", "1880\t0.140\t\t0.030", "",
       {0.14f, 0.03f}},
      // Text after a comment is not read, and not judged.
      {"CommentAfterValues", "!Year Observed_Value Standard_Deviation\n", "1880  0.140  0.030   ! plots 1,2; 1,080 samples",
       "", {0.14f, 0.03f}},
      {"CommentAfterTab", "", "1880\t0.140\t0.030\t! plots 1,2", "", {0.14f, 0.03f}},
      {"DecimalCommaBeforeComment", "", "1880 0,140 0.030 ! plots 1,2", std::string("\"0,140") + kDecimalComma, {}},
      {"CommaHeaderThenNote", "!Year,Observed_Value,Standard_Deviation\n! source: survey\n", "1880,140,30", "",
       {140.0f, 30.0f}},
      {"CommasAloneUnderCommaHeader", "!Year,Observed_Value,Standard_Deviation\n", "1880,0,140,0,030",
       "5 items where the header names 3", {}},
  };
  return rows;
}

}  // namespace flib_testing
