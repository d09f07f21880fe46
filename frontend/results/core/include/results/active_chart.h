#pragma once
// The chart commands' messages and the file kind a save name asks for, as the
// results side names them (the chart library's own).
#include "charts/chart_file_kind.h"
#include "charts/chart_messages.h"

namespace results {

using charts::kSaveGraphFilter;
using charts::kUnknownFileType;
using charts::SaveKind;
using charts::SaveKindOf;
using charts::kClickToPrint;
using charts::kPrintFailed;
using charts::kTryingToPrint;

}  // namespace results
