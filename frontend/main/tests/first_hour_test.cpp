// What a new user meets in the first hour: a period given the wrong way round, a
// double click on a missing value, and the working copies left after the end.
#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <sstream>

#include "testing/window_fixture.h"
#include "studio/edit_data_file.h"
#include "studio/main_window.h"
#include "studio/param_sheet.h"
#include "studio/studio_app.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"

namespace fs = std::filesystem;
using studio::ParamEdit;
using studio::SaveAnswer;
using studio::TForm1;

class FirstHourTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aPeriodTheWrongWayRoundSaysSo();
  void aMissingValueOpensNoFile();
  void everyWorkingCopyIsRemovedAtTheEnd();
  void aNewSiteSaysWhereItLooksForFilesNamedWithoutAFolder();
  void aSiteWithoutItsPeriodIsNamedNotItsWorkingCopy();
  void filesSavedWithDecimalCommasAreRefusedAtOpeningAndAtF9();

 private:
  std::unique_ptr<TForm1> makeWindow();
  void open(TForm1& window, const fs::path& site);
  ParamEdit* editOf(TForm1& window, const QString& name);
  // The example site with the line of `key` replaced.
  fs::path siteWith(const std::string& key, const std::string& line, const std::string& name);

  fs::path dir_;
};

void FirstHourTest::init() {
  StartTest("studio_first_hour");
  dir_ = copy_->dir;
}

void FirstHourTest::cleanup() {
  copy_.reset();
}

std::unique_ptr<TForm1> FirstHourTest::makeWindow() {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  return studio::CreateStudioWindow(options);
}

void FirstHourTest::open(TForm1& window, const fs::path& site) {
  dialogs_.openNames.push_back(site.string());
  window.OpenDataFileClick();
}

ParamEdit* FirstHourTest::editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

fs::path FirstHourTest::siteWith(const std::string& key, const std::string& line, const std::string& name) {
  std::ifstream in(dir_ / "site" / "spruce_podzol.inp");
  std::ostringstream text;
  std::string raw;
  while (std::getline(in, raw)) {
    if (raw.rfind(key + " ", 0) == 0) raw = line;
    text << raw << "\n";
  }
  const fs::path site = dir_ / "site" / name;
  std::ofstream(site) << text.str();
  return site;
}

void FirstHourTest::aPeriodTheWrongWayRoundSaysSo() {
  auto window = makeWindow();
  open(*window, siteWith("period", "period      2100 1880", "reversed.inp"));
  bool said = false;
  for (const std::string& m : dialogs_.messages) said = said || m == "Simulation period 2100 1880: the first year is after the last year";
  QVERIFY2(said, dialogs_.messages.empty() ? "no message" : dialogs_.messages.back().c_str());
}

void FirstHourTest::aMissingValueOpensNoFile() {
  auto window = makeWindow();
  open(*window, siteWith("thick", "! thick removed", "nothick.inp"));
  ParamEdit* thick = editOf(*window, "thick");
  QVERIFY(thick);
  QCOMPARE(thick->text(), QString(TForm1::kMissingText));
  dialogs_.clear();
  window->EditParDoubleClick(thick);
  QVERIFY(dialogs_.messages.empty());
  QVERIFY(!window->FormEditDataFile->isVisible());
  QVERIFY(window->FormEditDataFile->FileName.empty());
}

void FirstHourTest::everyWorkingCopyIsRemovedAtTheEnd() {
  const fs::path other = dir_ / "other";
  fs::copy(dir_ / "site", other, fs::copy_options::recursive);
  const fs::path dataDir = dir_ / "data";
  fs::create_directories(dataDir);
  QSettings("Ombrafen", "KorvelpStudio").setValue("5.6.3/DataInstallDir", QString::fromStdString(dataDir.string()));
  auto window = makeWindow();
  open(*window, dir_ / "site" / "spruce_podzol.inp");
  QVERIFY(fs::exists(dir_ / "site" / "korvelpdata.tmp"));
  QVERIFY(window->Site().SaveWorkingCopyForRun());  // the working copy of a run, in the data directory
  QVERIFY(fs::exists(dataDir / "korvelpdata.tmp"));
  open(*window, other / "spruce_podzol.inp");  // a second site: its own copy beside it
  QVERIFY(fs::exists(other / "korvelpdata.tmp"));
  // The data directory moves away before the end.
  window->Site().DataDir = (dir_ / "cwd").string() + "/";
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  QVERIFY(window->close());
  for (const fs::path& copy : {dir_ / "site" / "korvelpdata.tmp", other / "korvelpdata.tmp", dataDir / "korvelpdata.tmp"})
    QVERIFY2(!fs::exists(copy), copy.c_str());
}

// Started on no site, File, New, and the example's values typed with its relative
// file names: before the first save they are looked for in a folder of the
// program's. The library's message names it, and a line after it gives the way out.
void FirstHourTest::aNewSiteSaysWhereItLooksForFilesNamedWithoutAFolder() {
  auto window = makeWindow();
  window->NewDataFileClick();
  CModParamList example;
  RegisterKorvelpParams(example);
  std::string balanceFile, title;
  example.ReadDataFile((dir_ / "site" / "spruce_podzol.inp").string(), 0, {}, balanceFile, title);
  for (const auto& item : example.Items)
    if (!item->Value.empty() && item->Name != "Excmod") window->ParamList->SetFromFile(item->Name, item->Value, "");
  window->RebuildParameterSheet();
  dialogs_.clear();
  window->MIRunModelClick();
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  const std::string& message = dialogs_.messages[0];
  QVERIFY2(message.find(" does not exist!") != std::string::npos, message.c_str());
  QVERIFY2(message.find(dir_.string()) == std::string::npos, message.c_str());  // not the example's folder
  QVERIFY2(message.ends_with("\nThe site has not been saved yet, so a file named without its folder is looked for "
                             "in the folder named above: save the site into its folder first, or give the full path."),
           message.c_str());
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  QVERIFY(window->close());
}

// The model reads a working copy of the site; what it says about the site as a whole
// names the user's file.
void FirstHourTest::aSiteWithoutItsPeriodIsNamedNotItsWorkingCopy() {
  auto window = makeWindow();
  const fs::path site = siteWith("period", "! no period yet", "noperiod.inp");
  open(*window, site);
  const std::string expected = "xno simulation period (key period) in " + site.string();
  QVERIFY2(std::find(dialogs_.messages.begin(), dialogs_.messages.end(), expected) != dialogs_.messages.end(),
           dialogs_.messages.empty() ? "no message" : dialogs_.messages.back().c_str());
}

namespace {

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data file as a spreadsheet saves it: in its rows "." becomes `point` and each run
// of blanks `separator`; comment lines stay as they are unless `header` is given.
std::string asSpreadsheetSaves(const std::string& text, char point, char separator,
                               const std::optional<std::string>& header = std::nullopt) {
  std::istringstream lines(text);
  std::string out, line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '!') {
      out += (header && line.find("Year") != std::string::npos ? *header : line) + "\n";
      continue;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == ' ') {
        while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
        out += separator;
      } else {
        out += line[i] == '.' ? point : line[i];
      }
    }
    out += "\n";
  }
  return out;
}

bool anyHolds(const std::vector<std::string>& messages, std::initializer_list<std::string> parts) {
  for (const std::string& m : messages) {
    bool all = true;
    for (const std::string& part : parts) all = all && m.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

}  // namespace

// The example's deposition and pH files saved from a spreadsheet with decimal commas
// and TABs read SO4dep 0 and NOxdep 500 without a word: refused at opening (and the
// deposition at F9), naming the file and the line. With commas as separators and a
// header that says so, the deposition reads as ever.
void FirstHourTest::filesSavedWithDecimalCommasAreRefusedAtOpeningAndAtF9() {
  const fs::path site = dir_ / "site" / "spruce_podzol.inp";
  const fs::path deposition = dir_ / "site" / "deposition.txt";
  const fs::path pH = dir_ / "site" / "obs" / "ph.obs";
  const std::string plainDeposition = fileText(deposition), plainPh = fileText(pH);
  const std::string way = "\".\" is the decimal separator";
  std::ofstream(deposition, std::ios::binary) << asSpreadsheetSaves(plainDeposition, ',', '\t');
  auto window = makeWindow();
  open(*window, site);
  const std::string row = "line 5: \"1880 0,0500 0,0200 0,03", item = "\"0,0500\" is a number with a decimal comma";
  QVERIFY2(anyHolds(dialogs_.messages, {deposition.string(), row, item, way}),
           dialogs_.messages.empty() ? "no message" : dialogs_.messages.back().c_str());
  dialogs_.clear();
  window->MIRunModelClick();  // F9
  QVERIFY2(anyHolds(dialogs_.messages, {deposition.string(), row, item, way}),
           dialogs_.messages.empty() ? "no message" : dialogs_.messages.back().c_str());

  std::ofstream(deposition, std::ios::binary)
      << asSpreadsheetSaves(plainDeposition, '.', ',', "!Year,SO4dep,NOxdep,NH3dep,Bcdep,SSdep");
  std::ofstream(pH, std::ios::binary) << asSpreadsheetSaves(plainPh, ',', '\t');
  dialogs_.clear();
  open(*window, site);
  QVERIFY2(anyHolds(dialogs_.messages, {pH.string(), "line 4: \"1988 4,02 0,15\": \"4,02\" is a number", way}),
           dialogs_.messages.empty() ? "no message" : dialogs_.messages.back().c_str());
  QVERIFY(!anyHolds(dialogs_.messages, {"deposition.txt"}));
  dialogs_.clear();
  window->MIRunModelClick();  // the comma-separated deposition runs
  QVERIFY(!anyHolds(dialogs_.messages, {"deposition.txt"}));
}

int main(int argc, char** argv) { return RunWindowTests<FirstHourTest>(argc, argv); }

#include "first_hour_test.moc"
