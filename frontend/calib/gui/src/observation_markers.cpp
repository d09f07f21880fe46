#include "calibgui/observation_markers.h"

#include <QDialog>

#include <cstdio>
#include <memory>

#include "calib/observation_reference.h"
#include "calibgui/cali_warn_dialog.h"
#include "calibgui/initial_state_tab.h"
#include "fetools/gentools.h"
#include "studio/edit_data_file.h"
#include "studio/main_window.h"
#include "studio/obs_dialogs.h"

namespace calibgui {

namespace {

// The file of a file reference: the part before ";", without the marker kind "/x"
// that the reader takes after the file name.
std::string fileOfReference(const std::string& reference) {
  std::string file = CutAtSemicolon(reference);
  if (file.size() > 2 && file[file.size() - 2] == '/' && file.back() == 'x') file.resize(file.size() - 2);
  return file;
}

}  // namespace

std::string ObservationMarkers::MarkerClicked(int outputVariable) {
  if (!w_.ParamList || !w_.Model || outputVariable < 0 || outputVariable >= CModParamList::kObsSlots) return {};
  const auto once = w_.EachMessageOnce();  // both refills below read the same files
  std::string marker;
  if (!tab_.ReferenceOf(outputVariable).empty())
    openBound(outputVariable, marker);
  else if (!bindNew(outputVariable, marker))
    return marker;  // a failure ends the command here
  tab_.ShowObservations();
  w_.Calibration().FillCalibratableParams();
  return marker;
}

bool ObservationMarkers::openBound(int outputVariable, std::string& marker) {
  studio::StudioDialogs& dialogs = w_.Dialogs();
  if (dialogs.ExecDialog(*w_.FormOpenObs) != QDialog::Accepted) return false;
  const std::string reference = tab_.ReferenceOf(outputVariable);
  if (w_.FormOpenObs->GetChoice() == 1) {
    tab_.BindReference(outputVariable, "", calib::ObsMarker::None);
    marker = calib::MarkerText(calib::ObsMarker::None);
    return false;
  }
  bool saved = false;
  if (calib::IsInlineObservation(reference)) {
    w_.FormEditObs->SetObsText(reference);
    if (dialogs.ExecDialog(*w_.FormEditObs) == QDialog::Accepted) {
      const std::string edited = TrimText(w_.FormEditObs->GetObsText());
      // Only a year and a value (and a standard deviation) are an inline observation.
      if (edited.empty() || !calib::IsInlineObservation(edited)) {
        dialogs.ShowMessage("The year and value of an observation must be numbers !");
        return false;
      }
      saved = tab_.BindReference(outputVariable, edited, calib::ObsMarker::Made);
      marker = calib::MarkerText(calib::ObsMarker::Made);
    }
  } else {
    std::string file = fileOfReference(reference);
    MakeAbsolutePath(file, w_.Model->ReferenceDir());
    try {
      w_.FormEditDataFile->LoadFile(file);
    } catch (const std::exception& error) {
      dialogs.ShowMessage(error.what());
      return false;
    }
    if (dialogs.ExecDialog(*w_.FormEditDataFile) == QDialog::Accepted) {
      w_.ObsChanged = true;
      saved = true;
    }
  }
  if (saved && (outputVariable == w_.IdxCpool || outputVariable == w_.IdxCNrat || outputVariable == w_.IdxBsat)) {
    tab_.ShowObservations();
    if (!NoObsWarn) {
      tab_.FormCaliWarn->SetText(kRecalibrationWarning);
      dialogs.ExecDialog(*tab_.FormCaliWarn);
      NoObsWarn = tab_.FormCaliWarn->GetNoWarn();
    }
  }
  return saved;
}

bool ObservationMarkers::bindNew(int outputVariable, std::string& marker) {
  studio::StudioDialogs& dialogs = w_.Dialogs();
  if (dialogs.ExecDialog(*w_.FormNewObs) != QDialog::Accepted) return true;
  const bool withStdDev = w_.FormNewObs->GetHasStdDev();
  if (w_.FormNewObs->GetChoice() == 1) {
    const std::string scratch = w_.WorkingDirectory() + "obs.tmp";
    {
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(scratch.c_str(), "w"), &std::fclose);
      if (!file) {
        dialogs.ShowMessage("Cannot create observaton file!");
        return false;
      }
      std::fputs(withStdDev ? "!Year     Observed_Value Standard_Deviation\n" : "!Year     Observed_Value\n",
                 file.get());
    }
    try {
      w_.FormNewDataFile->LoadFile(scratch);
    } catch (const std::exception& error) {
      dialogs.ShowMessage(error.what());
      return false;
    }
    if (dialogs.ExecDialog(*w_.FormNewDataFile) != QDialog::Accepted) return true;
    if (!tab_.BindReference(outputVariable,
                            calib::NewFileReference(w_.FormNewDataFile->SavedFileName, withStdDev),
                            calib::ObsMarker::Made))
      return false;
    marker = calib::MarkerText(calib::ObsMarker::Made);
    return true;
  }

  const std::string name = dialogs.AskOpenFileName(w_.BrowseDir, "All files (*.*)|*.*");
  if (name.empty()) return true;
  const std::string reference = calib::ExistingFileReference(name, withStdDev);
  if (auto refusal = calib::ReferenceTooLong(reference, w_.Model->ReferenceDir())) {
    dialogs.ShowMessage(*refusal);
    return false;
  }
  try {
    std::vector<int> years(100);
    std::vector<double> values(100);
    int count = 0;
    w_.Model->ReadObservations(calib::AbsoluteReference(reference, w_.Model->ReferenceDir()), years, values, count,
                               w_.Libs.FREADOBS);
  } catch (const std::exception&) {
    dialogs.ShowMessage("error reading data from observation file !");
    return false;
  }
  if (!tab_.BindReference(outputVariable, reference, calib::ObsMarker::Existing)) return false;
  marker = calib::MarkerText(calib::ObsMarker::Existing);
  return true;
}

}  // namespace calibgui
