#pragma once
// Arranging the shown output variables into graphs: the rows of the reorder and
// merge dialogs (one per graph: the names of its variables joined by "&"), merging
// rows into one graph, splitting a merged graph and giving rows new positions.
#include <string>
#include <vector>

#include "results/output_var_positions.h"

namespace results {

// The most variables one chart draws.
inline constexpr int kMaxVariablesPerGraph = 9;

// One row per position in use, in ascending position; the names in variable order.
std::vector<std::string> GraphRows(const DisplayRecords& records);

// The indices of the variables a row names, looked up whole (any length); names
// that match no record are skipped.
std::vector<int> RowVariables(const std::string& row, const DisplayRecords& records);

// The next free merge group: at least `counter`, and above every group held.
int FreeMergeGroup(const DisplayRecords& records, int counter);

// Merges the rows (ascending) into the graph of the first: their variables get its
// position and the merge group `counter`; the positions are renumbered and the
// counter moves on. Refused (records untouched) with the message to show when the
// graph would hold more than kMaxVariablesPerGraph variables; empty otherwise.
std::string MergeRows(const std::vector<std::string>& rows, DisplayRecords& records, int& counter);

// Splits a merged row into separate graphs at the end; the counter goes back by
// one but stays above every group still held. The message to show when the row
// cannot be split ("Nothing to split in this row !"); empty otherwise.
std::string SplitRow(const std::string& row, DisplayRecords& records, int& counter);

// Gives the variables of row r position r (the order after dragging).
void ApplyRowOrder(const std::vector<std::string>& rows, DisplayRecords& records);

// The Y axis and integration of one graph, as typed in the graph settings dialog.
struct GraphSettingsInput {
  std::string Min, Max, Intervals;
};
struct GraphAxis {
  float Min = 0.f, Max = 0.f;
  int Intervals = 0;
};
// Checks all three values; the message to show when one is refused, else empty
// with `axis` filled.
std::string ParseGraphSettings(const GraphSettingsInput& input, GraphAxis& axis);

}  // namespace results
