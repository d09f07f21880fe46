#pragma once
// Loading of the stored output selection and output options into the display
// records and the output-settings edits.
//
// Selected-variables text: graph items separated by blanks or commas; an item is
// one or more tokens joined by "&"; a token is the 1-based index of an output
// variable, optionally preceded by "i" (integrated over the integration period).
// Options text: begin and end of display, X-axis intervals, years skipped,
// statistic, integration period, line thickness.
#include <optional>
#include <string>
#include <vector>

#include "kvabi/korvelp.h"
#include "results/output_var_positions.h"

namespace results {

// Whether a variable with this description leaves the display under the Gapon
// exchange model ([Ca], [Mg], [K], ECa, EMg, EK).
bool HiddenUnderGapon(const std::string& description);

// Applies a selected-variables text to the records: item k gives its variables
// position k, the integrate flag of their token and, for an item of several
// variables, the next merge group number (counted on in `nMergedGraphs`). Tokens
// that name no record are skipped. Under Gapon the variables of HiddenUnderGapon
// leave the display. The positions are then renumbered 0, 1, 2, ... without gaps.
void ApplySelectedVars(const std::string& text, DisplayRecords& records, int& nMergedGraphs, bool gapon);

// Fills in what the stored settings left out of the first `count` records from the
// model's output-variable table: a missing name or caption (settings saved by a mode
// with fewer output variables store none for the others), and axis limits that give
// no axis (minimum not below maximum, or no intervals).
void CompleteFromOutputTable(DisplayRecords& records, const kvabi::VarInfoRecord* table, int count);

// The words of the options text that fill the output-settings edits; an edit
// whose word is missing keeps its text (nullopt).
struct OutputOptionWords {
  std::optional<std::string> BegEnd, NrIntX, NrSkip, Avg, Module, LineThick;
};
OutputOptionWords SplitOptionsText(const std::string& text);

}  // namespace results
