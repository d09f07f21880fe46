/*
 * Owns the current and previous display records and the per-variable lists that run parallel to
 * them. Set the count first, then allocate: AllocRecords sizes everything by NOutParams.
 */
#include "results/display_state.h"

namespace results {

void DisplayState::SetOutputVariableCount(int count) {
  NOutputVars = count;
  NOutParams = count;
}

// Replaces all records, so pointers taken earlier from Pointers() dangle afterwards. The current
// ones start in no merge group.
void DisplayState::AllocRecords() {
  for (auto* records : {&OutPars, &OutParsPrev}) {
    records->clear();
    for (int i = 0; i < NOutParams; ++i) records->push_back(std::make_unique<COutParam>());
  }
  for (auto& record : OutPars) record->MergeGroup = -1;
  OutVarChecked.assign(static_cast<std::size_t>(NOutParams), 0);
  XYVarList.assign(static_cast<std::size_t>(NOutParams), 0);
}

// The variable counts stay, so AllocRecords can follow directly.
void DisplayState::ForgetRecords() {
  OutPars.clear();
  OutParsPrev.clear();
  OutVarChecked.clear();
  XYVarList.clear();
}

void DisplayState::ResetChanges() {
  NMergedGraphs = 0;
  DisplayOrderChanged = HeaderChanged = false;
}

void DisplayState::ResetXYAxes() {
  XYIndexX = -1;
  XYIndexY = 1;
}

// The pointers do not own; they hold until the records are allocated anew or forgotten.
std::vector<COutParam*> DisplayState::Pointers(bool previous) const {
  std::vector<COutParam*> records;
  for (const auto& record : previous ? OutParsPrev : OutPars) records.push_back(record.get());
  return records;
}

}  // namespace results
