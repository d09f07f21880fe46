/*
 * Edits how output variables are grouped into graphs, and reads the axis settings of a graph from
 * text. A graph is shown as a row of variable names joined by "&"; GraphRows makes the rows from
 * the records and RowVariables turns a row back into record indices. Merging, splitting and
 * reordering go through that lookup and then write DisplayPos, the first two also MergeGroup. The
 * caller's counter holds the next merge group and must be passed on from one call to the next.
 */
#include "results/arrange_graphs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

#include "fetools/gentools.h"

namespace results {

namespace {

int highestPosition(const DisplayRecords& records) {
  int highest = -1;
  for (const COutParam* r : records) highest = std::max(highest, r->DisplayPos);
  return highest;
}

}  // namespace

// The map sorts by position and leaves out unused ones, so a row's index equals its DisplayPos
// just when the positions run from 0 without gaps. Records A, B, C at positions 2, 0, 2 give the
// rows "B" and "A&C".
std::vector<std::string> GraphRows(const DisplayRecords& records) {
  std::map<int, std::string> rows;
  for (const COutParam* r : records) {
    if (r->DisplayPos < 0) continue;
    std::string& row = rows[r->DisplayPos];
    if (!row.empty()) row += '&';
    row += r->Name;
  }
  std::vector<std::string> list;
  for (const auto& [position, row] : rows) list.push_back(row);
  return list;
}

// A name that the lookup does not find is dropped without notice, so the result can be shorter
// than the row, or empty.
std::vector<int> RowVariables(const std::string& row, const DisplayRecords& records) {
  std::vector<int> variables;
  const std::vector<const COutParam*> pointers(records.begin(), records.end());
  for (const std::string& name : SplitString(row, "&")) {
    const int v = IndexOfOutParam(name, pointers.data(), static_cast<int>(pointers.size()));
    if (v >= 0) variables.push_back(v);
  }
  return variables;
}

// Never below the counter and above every group in use: groups up to 3 with a counter of 2 give 4.
int FreeMergeGroup(const DisplayRecords& records, int counter) {
  int highest = -1;
  for (const COutParam* r : records) highest = std::max(highest, r->MergeGroup);
  return std::max(counter, highest + 1);
}

// Both checks come before the first write, so a refused merge leaves records and counter as they
// were. Rows that name no record also return an empty text, with nothing changed.
std::string MergeRows(const std::vector<std::string>& rows, DisplayRecords& records, int& counter) {
  std::vector<int> variables;
  for (const std::string& row : rows)
    for (int v : RowVariables(row, records)) variables.push_back(v);
  if (variables.empty()) return {};
  if (static_cast<int>(variables.size()) > kMaxVariablesPerGraph) return "At most 9 variables in one graph !";
  counter = FreeMergeGroup(records, counter);
  // The merged graph takes the place of the first row's first variable.
  const int position = records[static_cast<std::size_t>(variables.front())]->DisplayPos;
  for (int v : variables) {
    records[static_cast<std::size_t>(v)]->DisplayPos = position;
    records[static_cast<std::size_t>(v)]->MergeGroup = counter;
  }
  RenumberPositions(records);
  ++counter;
  return {};
}

std::string SplitRow(const std::string& row, DisplayRecords& records, int& counter) {
  if (row.find('&') == std::string::npos) return "Nothing to split in this row !";
  const std::vector<int> variables = RowVariables(row, records);
  // New positions start above the highest in use, so no split variable lands on another graph:
  // with a highest position of 4, three variables get 5, 6 and 7.
  int next = std::max(highestPosition(records), 0);
  for (int v : variables) {
    records[static_cast<std::size_t>(v)]->DisplayPos = ++next;
    records[static_cast<std::size_t>(v)]->MergeGroup = -1;
  }
  RenumberPositions(records);
  // Passing counter - 1 lets the counter fall by one when the newest group is gone. With a counter
  // of 3, it becomes 2 if the highest group left is 1, but stays 3 if group 2 is still in use.
  counter = FreeMergeGroup(records, counter - 1);
  return {};
}

// The index of a row becomes the position of its variables. A record named in no row keeps its old
// position, which may then coincide with a new one, so pass the rows of all displayed graphs.
void ApplyRowOrder(const std::vector<std::string>& rows, DisplayRecords& records) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int v : RowVariables(rows[r], records)) records[static_cast<std::size_t>(v)]->DisplayPos = static_cast<int>(r);
}

namespace {

bool toReal(const std::string& text, float& value) {
  const std::string trimmed = TrimText(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(trimmed.c_str(), &end);
  // The whole trimmed text must be a number: "1.5x" stops before its end and is refused, as is a
  // value out of range for double.
  if (*end != '\0' || errno == ERANGE) return false;
  value = static_cast<float>(read);
  return true;
}

bool toInt(const std::string& text, int& value) {
  const std::string trimmed = TrimText(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long read = std::strtol(trimmed.c_str(), &end, 10);
  // Where long has 64 bits, strtol accepts more than an int holds; the bounds keep the cast below
  // exact.
  if (*end != '\0' || errno == ERANGE || read < -2147483647L || read > 2147483647L) return false;
  value = static_cast<int>(read);
  return true;
}

}  // namespace

std::string ParseGraphSettings(const GraphSettingsInput& input, GraphAxis& axis) {
  GraphAxis read;
  if (!toReal(input.Min, read.Min)) return "'" + input.Min + "' is not a valid floating point value";
  if (!toReal(input.Max, read.Max)) return "'" + input.Max + "' is not a valid floating point value";
  if (!toInt(input.Intervals, read.Intervals)) return "'" + input.Intervals + "' is not a valid integer value";
  if (read.Intervals < 1) return "Number of intervals must be at least 1 !";
  // Written as a negation so that a NaN, which strtod accepts as text, is refused too.
  if (!(read.Min < read.Max)) return "Minimum must be below maximum !";
  axis = read;
  return {};
}

}  // namespace results
