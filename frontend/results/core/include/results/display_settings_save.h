#pragma once
// Saving the output selection and the output options: the two texts they are
// stored in and whether anything changed since the last save.
#include <string>

#include "results/output_var_positions.h"

namespace results {

// At most this many graphs are stored (the charts shown).
inline constexpr int kMaxStoredGraphs = 16;

// The selected-variables text of the records: one item per graph in position
// order, each preceded by a blank; an item holds the 1-based variable numbers of
// its graph in variable order, joined by "&", an integrated variable preceded by
// "i". At most kMaxStoredGraphs items.
std::string BuildSelectedVarsText(const DisplayRecords& records);

// The texts of the six option edits of "Output settings".
struct OutputOptionTexts {
  std::string BegEnd, NrIntX, NrSkip, Avg, Module, LineThick;
};

// The options text: seven positional words so that each loads back into the edit
// it came from. Begin and end of display are always two words (empty "0 0", one
// word w "w 0"); the X-axis interval numbers are joined by ":"; any other empty
// edit stores its default word.
std::string BuildOptionsText(const OutputOptionTexts& edits);

// What counts as a change of the display settings (ticking boxes does not).
struct DisplayChangeFlags {
  bool EditModified = false;  // one of the ten edits of "Output settings"
  bool HeaderChanged = false;
  bool GraphSettingsChanged = false;
  bool DisplayOrderChanged = false;
  bool Any() const { return EditModified || HeaderChanged || GraphSettingsChanged || DisplayOrderChanged; }
};

// Why the settings are saved: before closing or another site (ask first), the
// "Save display settings" command, or before a run (only the selection text).
enum class DisplaySaveMode { AskFirst, Explicit, ForRun };
// What saving does: nothing, build the text only (before a run), ask first, or write.
enum class SaveStep { Nothing, BuildOnly, Ask, Write };
SaveStep DecideSaveStep(DisplaySaveMode mode, const DisplayChangeFlags& changes);

}  // namespace results
