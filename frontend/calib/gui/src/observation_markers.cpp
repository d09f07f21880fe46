/*
 * Handles a click on the observation marker of one output variable: an output that already has a
 * reference is opened for editing or unbinding, one without a reference gets a new or existing
 * observation file. MarkerClicked picks the path, and openBound or bindNew asks the host for the
 * user's choice, stores the reference through the tab and fills in the marker text to return.
 * Reference strings come in two kinds, inline values and file references, and each is edited in
 * its own way. Once the command gets past a failure in bindNew, the tab and the list of
 * calibratable parameters are refilled.
 */
#include "calibgui/observation_markers.h"

#include <QDialog>

#include <cstdio>
#include <memory>
#include <optional>

#include "calib/observation_reference.h"
#include "calibgui/cali_warn_dialog.h"
#include "calibgui/calibration_host.h"
#include "calibgui/initial_state_tab.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "fetools/gentools.h"
#include "flib/site_value.h"
#include "kvabi/fixed_text.h"
#include "widgets/studio_dialogs.h"

namespace calibgui {

namespace {

// The file the observation reader reads for a reference as written, with the site's
// folder apart: split as it stands, without the marker kind it takes off the name.
std::string fileOfReference(CMOD& model, const std::string& reference) {
  // Only the file name of the parsed reference is returned; openBound takes an empty result to
  // mean that the file cannot be found.
  return flib::readSiteReference(reference).observationFileIn(model.ReferenceDir()).fileName;
}

}  // namespace

// Returns the new marker text, or an empty string when the click set no marker, as after a
// cancelled choice or an edit of an observation file that stays bound.
std::string ObservationMarkers::MarkerClicked(int outputVariable) {
  // Valid outputs run from 0 to kObsSlots - 1, and both the parameter list and the model must
  // exist, because the helpers dereference the model unchecked.
  if (!host_.ParamList() || !host_.Model() || outputVariable < 0 || outputVariable >= CModParamList::kObsSlots)
    return {};
  const studio::OncePerCommandDialogs::Scope once(dialogs_);  // both refills below read the same files
  std::string marker;
  // The result of openBound is not used here, so the refills below also run after a cancel or a
  // failed edit; only a failure in bindNew skips them.
  if (!tab_.ReferenceOf(outputVariable).empty())
    openBound(outputVariable, marker);
  else if (!bindNew(outputVariable, marker))
    return marker;  // a failure ends the command here
  tab_.ShowObservations();
  host_.RefillCalibratableParams();
  return marker;
}

// Returns true only when observation data was saved; cancelling, unbinding and errors all give
// false. This differs from bindNew, where true also covers a cancel.
bool ObservationMarkers::openBound(int outputVariable, std::string& marker) {
  studio::StudioDialogs& dialogs = dialogs_;
  const BoundObservationChoice choice = host_.AskBoundObservation();
  if (choice == BoundObservationChoice::Cancelled) return false;
  const std::string reference = tab_.ReferenceOf(outputVariable);
  if (choice == BoundObservationChoice::Unbind) {
    tab_.BindReference(outputVariable, "", calib::ObsMarker::None);
    marker = calib::MarkerText(calib::ObsMarker::None);
    return false;
  }
  bool saved = false;
  if (calib::IsInlineObservation(reference)) {
    if (const std::optional<std::string> text = host_.EditInlineObservation(reference)) {
      // The text is trimmed before the check, and the trimmed form is what gets bound.
      const std::string edited = TrimText(*text);
      // Only a year and a value (and a standard deviation) are an inline observation.
      if (edited.empty() || !calib::IsInlineObservation(edited)) {
        dialogs.ShowMessage("The year and value of an observation must be numbers !");
        return false;
      }
      saved = tab_.BindReference(outputVariable, edited, calib::ObsMarker::Made);
      marker = calib::MarkerText(calib::ObsMarker::Made);
    }
  } else {
    const std::string file = fileOfReference(*host_.Model(), reference);
    if (file.empty()) {
      dialogs.ShowMessage("Cannot find observation file: " + reference);
      return false;
    }
    bool edited = false;
    try {
      edited = host_.EditObservationFile(file);
    } catch (const std::exception& error) {
      dialogs.ShowMessage(error.what());
      return false;
    }
    if (edited) {
      // The reference still names the same file, so nothing is bound again and the marker stays
      // empty; the site is told instead that the contents behind the reference have changed.
      host_.Site().NoteObsChanged();
      saved = true;
    }
  }
  const ObservedOutputs observed = host_.Observed();
  // Only a saved change to one of these three outputs can raise the recalibration warning.
  if (saved &&
      (outputVariable == observed.Cpool || outputVariable == observed.CNrat || outputVariable == observed.Bsat)) {
    // The tab is refreshed before the modal dialog opens, so it already shows the new data while
    // the warning is up.
    tab_.ShowObservations();
    if (!NoObsWarn) {
      tab_.FormCaliWarn->SetText(kRecalibrationWarning);
      dialogs.ExecDialog(*tab_.FormCaliWarn);
      // The user's answer is kept, so a later edit skips the dialog while NoObsWarn is set.
      NoObsWarn = tab_.FormCaliWarn->GetNoWarn();
    }
  }
  return saved;
}

// Returns false only on a failure, which makes MarkerClicked stop at once. A cancel at any prompt
// returns true with the marker left empty.
bool ObservationMarkers::bindNew(int outputVariable, std::string& marker) {
  studio::StudioDialogs& dialogs = dialogs_;
  const NewObservationChoice choice = host_.AskNewObservation();
  if (!choice.Accepted) return true;
  const bool withStdDev = choice.WithStdDev;
  if (choice.CreateFile) {
    // The file name is appended as is, so the working directory has to end with a separator.
    const std::string scratch = host_.WorkingDirectory() + "obs.tmp";
    {
      // The inner block closes the file, and so flushes the header line, before the host is handed
      // its path. A null pointer from fopen is not passed to fclose.
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(scratch.c_str(), "w"), &std::fclose);
      if (!file) {
        dialogs.ShowMessage("Cannot create observaton file!");
        return false;
      }
      // The header columns follow the same withStdDev choice that goes into the reference below,
      // so file and reference agree on whether there is a third column.
      std::fputs(withStdDev ? "!Year     Observed_Value Standard_Deviation\n" : "!Year     Observed_Value\n",
                 file.get());
    }
    std::optional<std::string> savedAs;
    try {
      savedAs = host_.WriteNewObservationFile(scratch);
    } catch (const std::exception& error) {
      dialogs.ShowMessage(error.what());
      return false;
    }
    if (!savedAs) return true;
    const std::string file = calib::ReferencedFileName(*savedAs, host_.Model()->ReferenceDir());
    if (!tab_.BindReference(outputVariable, calib::NewFileReference(file, withStdDev), calib::ObsMarker::Made))
      return false;
    marker = calib::MarkerText(calib::ObsMarker::Made);
    return true;
  }

  const std::string name = dialogs.AskOpenFileName(host_.BrowseDir(), "All files (*.*)|*.*");
  if (name.empty()) return true;
  CKorvelp& model = *host_.Model();
  const std::string reference =
      calib::ExistingFileReference(calib::ReferencedFileName(name, model.ReferenceDir()), withStdDev);
  // The length is checked before the file is read or anything is bound, so a refused reference
  // leaves the output as it was.
  if (auto refusal = calib::ReferenceTooLong(reference, model.ReferenceDir())) {
    dialogs.ShowMessage(*refusal);
    return false;
  }
  try {
    std::vector<int> years(100);
    std::vector<double> values(100);
    int count = 0;
    // A trial read: years, values and count are thrown away, and only the absence of an exception
    // matters. A file that cannot be read is therefore never bound.
    model.ReadObservations(model.ReferenceDir(), reference, years, values, count, host_.ObservationReader());
  } catch (const std::exception&) {
    dialogs.ShowMessage("error reading data from observation file !");
    return false;
  }
  if (!tab_.BindReference(outputVariable, reference, calib::ObsMarker::Existing)) return false;
  marker = calib::MarkerText(calib::ObsMarker::Existing);
  return true;
}

}  // namespace calibgui
