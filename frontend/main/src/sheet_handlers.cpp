// The parameter sheet's handlers: help on a parameter's name, the file editor on a
// value that names a file, and the yearly series of a parameter in the input series window.
#include <algorithm>
#include <unordered_map>

#include "femodel/mod_param.h"
#include "fetools/gentools.h"
#include "fetools/text_encoding.h"
#include "flib/colref.h"
#include "flib/site_value.h"
#include "studio/edit_data_file.h"
#include "studio/main_window.h"
#include "studio/param_sheet.h"

namespace studio {

void TForm1::LabelClick(ParamLabel* label) {
  const int context = Help->FindTopic(label->text().toStdString());
  if (context < 0) {
    dialogs_->ShowMessage("No such topic in help file !");
    return;
  }
  ShowHelpContext(context);
}

void TForm1::EditParClick(ParamEdit* edit) {
  if (LoadingSheet) return;
  if (edit->Colour() != EditColour::Window) edit->SetColour(EditColour::Window);
}

void TForm1::EditParDoubleClick(ParamEdit* edit) {
  if (LoadingSheet) return;
  const QString text = edit->text().trimmed();
  // A missing value names no file.
  if (text.isEmpty() || text.startsWith(QLatin1String("Missing"))) return;
  bool isNumber = false;
  text.toDouble(&isNumber);
  if (isNumber) return;
  // The site names its files with its file's bytes: the same bytes open them.
  const EncodedText named = EncodeText(text.toStdString(), ParamList ? ParamList->Encoding() : TextEncoding::Utf8);
  // The sheet's own split at the first ";"; the file part then read as the readers
  // read it (trimmed, "\" separating folders), a drive refused as they refuse it.
  const flib::SiteReference read =
      flib::readFileReference(CutAtSemicolon(named.Written() ? named.Bytes : text.toStdString()));
  if (const std::string refusal = flib::driveRefusal(read.filePartAsWritten); !refusal.empty()) {
    dialogs_->ShowMessage(refusal);
    return;
  }
  const std::string fileName = read.namesFile() ? read.fileIn(site_->BrowseDir) : site_->BrowseDir;
  try {
    FormEditDataFile->LoadFile(fileName);
  } catch (const std::exception& error) {
    showMessageOf(error);
    return;
  }
  FormEditDataFile->exec();
  edit->setModified(true);
}

void TForm1::ShowTimesSeries(ParamLabel* label) {
  if (!label->font().bold() || !Model) return;
  if (!Shared.Calibration.Allow(*dialogs_)) return;
  const std::string name = TrimText(label->text().toStdString());
  SheetToParamList();
  // A parameter without a value has no series: a flat line at 0 would show a value it does not have.
  if (const std::string value = TrimText(ParamList->GetValue(name)); value.empty() || value.rfind("Missing", 0) == 0) {
    dialogs_->ShowMessage(name + ": no value to show");
    return;
  }
  try {
    // Read every time: a series whose reading failed shows the reader's message, not the series left in the model.
    Model->ReadModelInput();
  } catch (const std::exception& error) {
    showMessageOf(error);
    return;
  }
  CKorvelp& m = *Model;
  const std::unordered_map<std::string, CMOD::Series*> series = {
      {"Theta", &m.Theta},     {"pCO2fac", &m.pCO2fac},   {"cRCOO", &m.cRCOO},     {"TempC", &m.TempC},
      {"percol", &m.percol},   {"Ca_we", &m.Ca_we},       {"Mg_we", &m.Mg_we},     {"K_we", &m.K_we},
      {"Na_we", &m.Na_we},     {"SO2_dep", &m.SO2Dep},    {"NOx_dep", &m.NOxDep},  {"NH3_dep", &m.NH3Dep},
      {"Ca_dep", &m.Ca_dep},   {"Mg_dep", &m.Mg_dep},     {"K_dep", &m.K_dep},     {"Na_dep", &m.Na_dep},
      {"Cl_dep", &m.Cl_dep},   {"P_dep", &m.P_dep},       {"Nfix", &m.Nfix},       {"rf_miR", &m.rf_miR},
      {"rf_nit", &m.rf_nit},   {"rf_denit", &m.rf_denit}, {"Nlf", &m.Nlf},         {"Clf", &m.Clf},
      {"QIlf", &m.QIlf},       {"S_upt", &m.S_upt},       {"P_upt", &m.P_upt},     {"N_gupt", &m.N_gupt},
      {"Ca_upt", &m.Ca_upt},   {"Mg_upt", &m.Mg_upt},     {"K_upt", &m.K_upt}};
  static const std::unordered_map<std::string, std::string> fertiliser = {
      {"SO2_frt", "SO4"}, {"NOx_frt", "NO3"}, {"NH3_frt", "NH4"}, {"Ca_frt", "Ca"}, {"Mg_frt", "Mg"},
      {"K_frt", "K"},     {"Na_frt", "Na"},   {"Cl_frt", "Cl"},   {"P_frt", "PO4"}};
  const float* values = nullptr;
  if (auto it = series.find(name); it != series.end()) values = it->second->data();
  else if (auto f = fertiliser.find(name); f != fertiliser.end()) values = m.GetIonSeries(f->second);
  if (!values) return;  // no yearly series of that name ("Precip")

  const int first = std::clamp(m.FirstSimYear, 0, CMOD::kYears - 1);
  const int last = std::clamp(m.LastSimYear, first, CMOD::kYears - 1);
  const int count = last - first + 1;
  float lower = MinOfFloats(values + first, count), upper = MaxOfFloats(values + first, count);
  float niceLower = lower, niceUpper = upper;
  Libs.GETNICEINT(&lower, &upper, &niceLower, &niceUpper);
  seriesView_->ShowSeries(first, last, values, name, niceLower, niceUpper);
}

}  // namespace studio
