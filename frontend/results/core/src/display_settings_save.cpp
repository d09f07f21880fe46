/*
 * Writes the display settings as the two texts that ApplySelectedVars and SplitOptionsText read
 * back, and decides whether a save builds, writes, asks or does nothing. The options are told
 * apart by their place alone, so each one must be written, as exactly one word.
 */
#include "results/display_settings_save.h"

#include <algorithm>
#include <array>
#include <map>

#include "fetools/gentools.h"

namespace results {

// Numbers are record index plus 1. Record 2 at position 0 and records 4 (integrated) and 6 at
// position 1 give " 3 i5&7", with a space before each graph; no displayed variable gives an empty
// text.
std::string BuildSelectedVarsText(const DisplayRecords& records) {
  std::map<int, std::string> items;  // by position
  for (std::size_t v = 0; v < records.size(); ++v) {
    const COutParam& r = *records[v];
    if (r.DisplayPos < 0) continue;
    std::string& item = items[r.DisplayPos];
    if (!item.empty()) item += "&";
    if (r.Individual) item += "i";
    item += std::to_string(v + 1);
  }
  std::string text;
  int written = 0;
  for (const auto& [position, item] : items) {
    // Past the limit the graphs with the highest positions are left out.
    if (written == kMaxStoredGraphs) break;
    text += ' ';
    text += item;
    ++written;
  }
  return text;
}

std::string BuildOptionsText(const OutputOptionTexts& edits) {
  // The default words of " 0  0 5  0  -2  100000  1", after begin and end.
  static constexpr std::array<const char*, 5> kDefaults = {"5", "0", "-2", "100000", "1"};
  std::vector<std::string> begEnd = SplitString(edits.BegEnd, " ,\t");
  // Pads and cuts to two words: "1990" becomes "1990 0", and a third word is dropped.
  begEnd.resize(2, "0");
  std::vector<std::string> intervals = SplitString(edits.NrIntX, " ,\t");
  // The numbers are joined into one word, "5 10" as "5:10"; the reader turns the colons back into
  // spaces.
  std::string joinedIntervals;
  for (const std::string& number : intervals) {
    if (!joinedIntervals.empty()) joinedIntervals += ':';
    joinedIntervals += number;
  }
  const std::array<std::string, 5> rest = {joinedIntervals, TrimText(edits.NrSkip), TrimText(edits.Avg),
                                           TrimText(edits.Module), TrimText(edits.LineThick)};
  std::string text = begEnd[0] + " " + begEnd[1];
  for (std::size_t k = 0; k < rest.size(); ++k) {
    // A word must stay one word so that the later options keep their place.
    std::string word = rest[k].empty() ? kDefaults[k] : rest[k];
    std::replace(word.begin(), word.end(), ' ', ':');
    std::replace(word.begin(), word.end(), ',', ':');
    text += ' ';
    text += word;
  }
  return text;
}

SaveStep DecideSaveStep(DisplaySaveMode mode, const DisplayChangeFlags& changes) {
  switch (mode) {
    case DisplaySaveMode::ForRun:
      return SaveStep::BuildOnly;
    case DisplaySaveMode::Explicit:
      return SaveStep::Write;
    case DisplaySaveMode::AskFirst:
      break;
  }
  // Reached by AskFirst: the user is asked just when something has changed.
  return changes.Any() ? SaveStep::Ask : SaveStep::Nothing;
}

}  // namespace results
