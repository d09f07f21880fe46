/*
 * Keeps track of which output variables are shown in which graph, and how they are coloured. A
 * record's DisplayPos is the graph number from 0, or negative when it is not shown; records with
 * the same position share a graph. Checking and unchecking keep numbers without gaps that way, and
 * RenumberPositions closes gaps that arose otherwise.
 */
#include "results/output_var_positions.h"

#include <algorithm>
#include <map>
#include <set>

namespace results {

namespace {
bool valid(const DisplayRecords& records, int v) { return v >= 0 && v < static_cast<int>(records.size()); }
}  // namespace

void CheckOutputVariable(DisplayRecords& records, int v) {
  if (!valid(records, v) || records[static_cast<std::size_t>(v)]->DisplayPos >= 0) return;
  int highest = -1;
  // Starting from -1 makes the first checked variable graph 0.
  for (const COutParam* r : records) highest = std::max(highest, r->DisplayPos);
  records[static_cast<std::size_t>(v)]->DisplayPos = highest + 1;
}

void UncheckOutputVariable(DisplayRecords& records, int v) {
  if (!valid(records, v)) return;
  COutParam& record = *records[static_cast<std::size_t>(v)];
  const int position = record.DisplayPos;
  if (position < 0) return;
  record.DisplayPos = -1;
  record.MergeGroup = -1;
  // The record has already given up its position, so a match means a merged partner still needs
  // the graph and no number may move.
  const bool stillHeld =
      std::any_of(records.begin(), records.end(), [&](const COutParam* r) { return r->DisplayPos == position; });
  if (stillHeld) return;
  // The graph is now empty, so later ones move up: after removing 1 from 0, 1, 2, the last becomes
  // 1.
  for (COutParam* r : records)
    if (r->DisplayPos > position) --r->DisplayPos;
}

void RenumberPositions(DisplayRecords& records) {
  std::set<int> used;
  for (const COutParam* r : records)
    if (r->DisplayPos >= 0) used.insert(r->DisplayPos);
  std::map<int, int> renumbered;
  int next = 0;
  // The set is sorted and without duplicates, so order and merging survive: 0, 3, 3, 7 becomes 0,
  // 1, 1, 2.
  for (int position : used) renumbered[position] = next++;
  for (COutParam* r : records)
    if (r->DisplayPos >= 0) r->DisplayPos = renumbered[r->DisplayPos];
}

int CountGraphs(const DisplayRecords& records) {
  std::set<int> used;
  for (const COutParam* r : records)
    if (r->DisplayPos >= 0) used.insert(r->DisplayPos);
  return static_cast<int>(used.size());
}

Rgb CodeToColor(int code) {
  // Each decimal digit is one colour channel in steps of 51: code 305 gives red 153, green 0, blue
  // 255.
  const int redDigit = code / 100;
  const int greenDigit = (code - redDigit * 100) / 10;
  const int blueDigit = code % 10;
  return {redDigit * 51, greenDigit * 51, blueDigit * 51};
}

int ColorToCode(const Rgb& colour) {
  // Goes to the nearest step, so codes survive the trip to a colour and back: 128 gives 2, 129
  // gives 3.
  auto digit = [](int c) { return static_cast<int>(c / 51.0 + 0.49); };
  return 100 * digit(colour.Red) + 10 * digit(colour.Green) + digit(colour.Blue);
}

Rgb MergeGroupColor(int group) {
  // Stored as blue in the high byte, red in the low byte; entries 10..19 repeat 0..9.
  static constexpr std::array<std::uint32_t, 10> kTable = {0x8CFFFA, 0xFFFCC4, 0xADE3ED, 0x8080FF, 0xFFDFBF,
                                                           0xD2FFA6, 0xE9E9E9, 0x79FDBE, 0x66B3FF, 0xFFE1FF};
  // Adding 20 keeps the index from going negative: group -1 gives 19, then 9.
  const int index = ((group % 20) + 20) % 20 % 10;
  const std::uint32_t bgr = kTable[static_cast<std::size_t>(index)];
  return {static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF)};
}

std::vector<OutputVarLook> OutputVarLooks(const DisplayRecords& records, const std::vector<bool>& checked) {
  std::map<int, int> members;
  for (const COutParam* r : records)
    if (r->MergeGroup >= 0) ++members[r->MergeGroup];
  std::vector<OutputVarLook> looks(records.size());
  for (std::size_t v = 0; v < records.size(); ++v) {
    const COutParam& r = *records[v];
    const bool ticked = v < checked.size() && checked[v];
    looks[v].underlined = r.Individual;
    // Counted over all records, ticked or not; a group with one member left gets no colour.
    if (ticked && r.MergeGroup >= 0 && members[r.MergeGroup] >= 2) {
      looks[v].coloured = true;
      looks[v].colour = MergeGroupColor(r.MergeGroup);
    }
  }
  return looks;
}

}  // namespace results
