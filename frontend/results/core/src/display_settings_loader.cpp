/*
 * Fills the display records from stored texts: gaps are completed from the model's output table,
 * the text of selected variables sets position, integration and merge group, and the options text
 * is split into its fields. Complete the descriptions before applying the selection under Gapon,
 * because the hiding goes by description.
 */
#include "results/display_settings_loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "fetools/gentools.h"
#include "kvabi/fixed_text.h"

namespace results {

// rfind with start 0 tests the beginning alone, so a prefix further inside the description does
// not count.
bool HiddenUnderGapon(const std::string& description) {
  static constexpr std::array<const char*, 6> kPrefixes = {"[Ca]", "[Mg]", "[K]", "ECa", "EMg", "EK"};
  return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                     [&](const char* prefix) { return description.rfind(prefix, 0) == 0; });
}

void CompleteFromOutputTable(DisplayRecords& records, const kvabi::VarInfoRecord* table, int count) {
  for (int i = 0; i < count && i < static_cast<int>(records.size()); ++i) {
    COutParam* record = records[static_cast<std::size_t>(i)];
    const kvabi::VarInfoRecord& entry = table[i];
    if (!record) continue;
    if (record->Name.empty()) record->Name = kvabi::fromFixed(entry.name, sizeof entry.name);
    if (record->Description.empty()) record->Description = kvabi::fromFixed(entry.description, sizeof entry.description);
    // The axis is replaced as a whole: one bad part, such as equal limits or zero intervals,
    // discards the stored limits and intervals together, so that values of two sources never mix.
    if (!(record->Ymin < record->Ymax) || record->NIntervals < 1) {
      record->Ymin = entry.axisMin;
      record->Ymax = entry.axisMax;
      record->NIntervals = entry.intervals;
    }
  }
}

namespace {

struct Token {
  int variable = -1;  // 0-based
  bool integrated = false;
};

// A token "12" or "i12"; variable -1 when it names no record.
Token parseToken(const std::string& text, int count) {
  Token token;
  std::string digits = text;
  if (!digits.empty() && (digits[0] == 'i' || digits[0] == 'I')) {
    token.integrated = true;
    digits.erase(0, 1);
  }
  // Six digits at most keep std::stoi below from overflowing. The early return leaves variable at
  // -1, which the caller takes as no token.
  if (digits.empty() || digits.size() > 6 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return token;
  const int number = std::stoi(digits);
  if (number >= 1 && number <= count) token.variable = number - 1;
  return token;
}

}  // namespace

// With 10 records and a counter of 0, "3 i5&7 99" puts record 2 at position 0 and records 4 and 6
// at position 1 in merge group 1, with 4 integrated; 99 uses up no position. Records not named
// keep their earlier settings, and of two mentions of one variable the later wins.
void ApplySelectedVars(const std::string& text, DisplayRecords& records, int& nMergedGraphs, bool gapon) {
  const int count = static_cast<int>(records.size());
  int position = 0;
  for (const std::string& item : SplitString(text, " ,\t")) {
    std::vector<Token> tokens;
    for (const std::string& part : SplitString(item, "&")) {
      const Token token = parseToken(part, count);
      if (token.variable >= 0) tokens.push_back(token);
    }
    if (tokens.empty()) continue;  // an item naming no variable of this model is no graph
    const bool merged = tokens.size() > 1;
    if (merged) ++nMergedGraphs;
    for (const Token& token : tokens) {
      COutParam& record = *records[static_cast<std::size_t>(token.variable)];
      record.DisplayPos = position;
      record.Individual = token.integrated;
      if (merged) record.MergeGroup = nMergedGraphs;
    }
    ++position;
  }
  // Hiding comes after the whole text is applied, since the text may select these variables, and
  // before renumbering, since it can empty a position.
  if (gapon)
    for (COutParam* record : records)
      if (HiddenUnderGapon(record->Description)) {
        record->DisplayPos = -1;
        record->MergeGroup = -1;
      }
  RenumberPositions(records);
}

OutputOptionWords SplitOptionsText(const std::string& text) {
  const std::vector<std::string> words = SplitString(text, " ,\t");
  OutputOptionWords options;
  // Counts words from 1 and checks no bounds, so each use stands behind a test of the size.
  auto word = [&](std::size_t k) { return words[k - 1]; };
  // Begin and end count as a pair: a single word sets nothing. "0 0 5:10 0" gives "0 0", "5 10"
  // and "0", and the later fields keep their defaults.
  if (words.size() >= 2) options.BegEnd = word(1) + " " + word(2);
  if (words.size() >= 3) {
    std::string intervals = word(3);  // several numbers are stored joined by ":"
    std::replace(intervals.begin(), intervals.end(), ':', ' ');
    options.NrIntX = intervals;
  }
  if (words.size() >= 4) options.NrSkip = word(4);
  if (words.size() >= 5) options.Avg = word(5);
  if (words.size() >= 6) options.Module = word(6);
  if (words.size() >= 7) options.LineThick = word(7);
  return options;
}

}  // namespace results
