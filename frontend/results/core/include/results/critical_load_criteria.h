#pragma once
// The criteria of the critical load function: the nine items of "Criterion and
// value" with the criterion number the soil model receives, the short names of the
// line titles, and the check of the mandatory parameters a criterion needs.
#include <array>
#include <string>
#include <string_view>
#include <vector>

class CModParamList;

namespace results {

struct CriterionItem {
  const char* Text;       // the radio item
  int Number;             // what the soil model receives
  const char* ShortName;  // first part of a line title
  const char* EditName;   // the edit of its critical value
};

inline constexpr std::array<CriterionItem, 9> kCriterionItems = {{
    {"molar [Al]/[Bc]", 1, "Al/Bc", "EditBcAl"},
    {"[Al] (eq/m3)", 2, "Al", "EditAl"},
    {"base saturation (-)", 3, "Bsat", "EditBsat"},
    {"pH", 4, "pH", "EditpH"},
    {"[ANC] (eq/m3)", 5, "ANC", "EditANCle"},
    {"molar [Al]/[Ca]", 8, "Al/Ca", "EditCaAl"},
    {"molar [Bc]/[H]", 6, "Bc/H", "EditBcH"},
    {"[N] (eq/m3)", 10, "Nconc", "EditNconc"},
    {"N available (eq/m2/yr)", 11, "Nav", "EditNav"},
}};

// The criterion number of a radio item: item + 1, except for the four items whose
// text names criterion 8, 6, 10 or 11 (the texts decide, not the positions).
int CriterionNumberOf(int itemIndex, std::string_view itemText);
// Criteria 10 and 11 limit nitrogen; their sections run at fixed S deposition.
bool IsNitrogenCriterion(int number);
// "Al/Bc", "Nav", ...; empty for a number no item has.
std::string ShortCriterionName(int number);
// ",No seasalt corr.", ",Cl correction", ",Na correction" for the options 0, 1, 2.
std::string SeaSaltTag(int option);
// A number in the general format with 5 significant digits ("1", "0.2", "1234.6").
std::string General5(double value);
// Legend title of a load line: short name, critical value, sea-salt tag, changes.
std::string LineTitle(int criterion, float criticalValue, int seaSaltOption, const std::string& changeText);

// One value of the parameter sheet as the load command reads it back.
struct SheetEntry {
  std::string Name;
  std::string Value;
  bool Modified = false;    // typed since the file was loaded or saved
  bool Calibrated = false;  // set by a calibration
};
// The parameters changed on the sheet as ",name=value" each (calibrated ones are
// left out); ",Calibrated " in front when calibrated values exist.
std::string ChangeText(const std::vector<SheetEntry>& entries, bool calibratedValuesExist);

// Mandatory parameters without a value for a criterion. The parameter list knows
// seven tasks; criteria beyond them (8, 10, 11) check the parameters of any task.
std::vector<std::string> MissingForCriterion(const CModParamList& list, int criterion);
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace results
