/*
 * Turns a choice in the list of criteria into its number, builds the title of a critical load line
 * and finds the parameters a criterion still lacks. The title is one string of parts that bring
 * their own leading comma: LineTitle appends the sea salt tag and the result of ChangeText
 * directly after the value.
 */
#include "results/critical_load_criteria.h"

#include <algorithm>
#include <cstdio>

#include "femodel/mod_param.h"

namespace results {

// Items numbered above 5 are recognised by their text, wherever they stand in the list; for the
// rest the place decides, so index 2 gives criterion 3.
int CriterionNumberOf(int itemIndex, std::string_view itemText) {
  for (const CriterionItem& item : kCriterionItems)
    if (item.Number > 5 && itemText == item.Text) return item.Number;
  return itemIndex + 1;
}

bool IsNitrogenCriterion(int number) { return number >= 10; }

std::string ShortCriterionName(int number) {
  for (const CriterionItem& item : kCriterionItems)
    if (item.Number == number) return item.ShortName;
  return {};
}

std::string SeaSaltTag(int option) {
  switch (option) {
    case 1: return ",Cl correction";
    case 2: return ",Na correction";
    default: return ",No seasalt corr.";
  }
}

// Five significant digits, with an exponent when needed: 0.25 stays "0.25", 123456 becomes
// "1.2346e+05".
std::string General5(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.5g", value);
  return text;
}

std::string LineTitle(int criterion, float criticalValue, int seaSaltOption, const std::string& changeText) {
  return ShortCriterionName(criterion) + "=" + General5(criticalValue) + SeaSaltTag(seaSaltOption) + changeText;
}

// Calibrated entries are covered by the one general word, so just the other modified ones are
// listed by name and value.
std::string ChangeText(const std::vector<SheetEntry>& entries, bool calibratedValuesExist) {
  std::string text = calibratedValuesExist ? ",Calibrated " : "";
  for (const SheetEntry& entry : entries)
    if (entry.Modified && !entry.Calibrated) text += "," + entry.Name + "=" + entry.Value;
  return text;
}

std::vector<std::string> MissingForCriterion(const CModParamList& list, int criterion) {
  constexpr int kTasks = 7;
  std::vector<std::string> missing, names;
  std::string joined;
  if (criterion >= 1 && criterion <= kTasks) {
    list.ListMissing(criterion, missing, joined);
    return missing;
  }
  // A criterion outside 1 to 7 has no task of its own here and gets the union over all tasks, each
  // name once, in order of first appearance.
  for (int task = 1; task <= kTasks; ++task) {
    list.ListMissing(task, names, joined);
    for (const std::string& name : names)
      if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  }
  return missing;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? "," : "") + names[i];
  return joined;
}

}  // namespace results
