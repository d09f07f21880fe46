/*
 * Finds bound observations that lack a standard deviation and words the message that refuses a
 * calibration because of them. MorvixSpreadReader wraps a library routine as a callback,
 * ObservationsWithoutStdDev calls it for the bound records, and NoStdDevMessage turns the
 * resulting list into text. An exception from the callback is not caught here, so one unreadable
 * reference ends the search.
 */
#include "calib/observation_sds.h"

#include <algorithm>
#include <stdexcept>

#include "calib/observation_reference.h"
#include "femodel/out_param.h"
#include "fetools/library_message_notes.h"
#include "kvabi/message.h"

namespace calib {

ObservationSpreadReader MorvixSpreadReader(kvabi::FREADOBSDIR_fn* reader, const std::string& folder) {
  // The folder is captured by value, so the callback may outlive the argument. A null reader is
  // reported when the callback is called, not when it is made.
  return [reader, folder](const std::string& reference) {
    if (!reader) throw std::runtime_error("No observation reader");
    // The routine is given no array size, so the three arrays are made kMaxObservations long.
    std::vector<int32_t> years(kvabi::kMaxObservations, 0);
    std::vector<float> values(kvabi::kMaxObservations, 0.f), sds(kvabi::kMaxObservations, 0.f);
    int32_t count = 0, valueItem = 0, sdItem = 0;
    char kind = ' ';
    char message[kvabi::kMessageSize];
    kvabi::clearMessage(message);
    reader(folder.c_str(), reference.c_str(), &count, years.data(), values.data(), sds.data(), &kind, &valueItem,
           &sdItem, message);
    if (message[0] != ' ' && message[0] != '\0')
      throw std::runtime_error(WithLibraryMessageNotes(kvabi::message(message)));
    ObservationSpread spread;
    // Clamping the reported count keeps the loop below inside the arrays; a negative count becomes
    // 0.
    spread.Count = std::max(0, std::min<int>(count, kvabi::kMaxObservations));
    // Written as "not above 0" so that zero, negative and NaN deviations all count as lacking.
    for (int k = 0; k < spread.Count; ++k)
      if (!(sds[static_cast<std::size_t>(k)] > 0.f)) ++spread.WithoutSd;
    return spread;
  };
}

std::vector<LackingStdDev> ObservationsWithoutStdDev(const COutParam* const* records, int count,
                                                     const ObservationSpreadReader& read) {
  std::vector<LackingStdDev> lacking;
  for (int i = 0; i < count; ++i) {
    const COutParam* record = records[i];
    if (!record || !record->HasObs || record->ObsRef.empty()) continue;
    if (read(record->ObsRef).WithoutSd > 0)
      lacking.push_back({record->Name, record->ObsRef, IsInlineObservation(record->ObsRef)});
  }
  return lacking;
}

// An empty list gives an empty text, so the result itself tells whether there is something to
// report.
std::string NoStdDevMessage(const std::vector<LackingStdDev>& lacking) {
  if (lacking.empty()) return {};
  std::string text =
      "The calibration needs a standard deviation for every bound observation; these have none:\n";
  for (const LackingStdDev& l : lacking) {
    text += "- " + l.Variable + " (" + l.Reference + "): ";
    if (l.Inline)
      text += "click its marker on the tab \"Output variables\", choose \"Open this observation file\" and write "
              "the standard deviation after the value (year, value, standard deviation).\n";
    else
      text += "click its marker on the tab \"Output variables\", choose \"Do no longer use this observations "
              "file\", then click it again with \"Observations (will) have standard deviations\" checked and give "
              "a file with year, value and standard deviation on each line.\n";
  }
  text += "Nothing was started.";
  return text;
}

}  // namespace calib
