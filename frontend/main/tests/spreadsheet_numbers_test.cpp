// The example site with files a spreadsheet saved: decimal commas under no header,
// under a head comment that holds a comma, and in an inline observation of the site
// file; a deposition column left empty in every row (two TABs side by side), and an
// observation file with an empty value cell, which free format would read as the
// deviation taken for the value. Each is
// refused when the site opens and again at F9, the message naming the file (or the
// site file's line), the line and the item or cell, with the way out.
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "femodel/korvelp_params.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "testing/window_fixture.h"

namespace fs = std::filesystem;
using studio::SaveAnswer;
using studio::TForm1;

class SpreadsheetNumbersTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("studio_spreadsheet_numbers"); }
  void cleanup() { copy_.reset(); }
  void anObservationFileWithoutHeaderIsRefused();
  void aSeriesUnderAHeadCommentWithACommaIsRefused();
  void anInlineObservationIsRefusedNamingTheSiteFilesLine();
  void aDepositionColumnEmptyInEveryRowIsRefusedNamingTheCell();
  void theSameWithASeventhColumn();
  void anEmptyValueCellOfAnObservationFileIsRefused();

 private:
  fs::path siteDir() const { return copy_->dir / "site"; }
  fs::path site() const { return siteDir() / "spruce_podzol.inp"; }
  // The example site with the line of `key` replaced.
  void replaceLine(const std::string& key, const std::string& line);
  // deposition.txt with NOxdep empty in every row, and `extra` added to the header and each row.
  fs::path depositionWithoutNOx(const std::string& extraName, const std::string& extraValue);
  // Opens the site, then presses F9: each time a message holding every part is shown.
  void refusedAtOpeningAndAtF9(std::initializer_list<std::string> parts);
};

void SpreadsheetNumbersTest::replaceLine(const std::string& key, const std::string& line) {
  std::ifstream in(site(), std::ios::binary);
  std::ostringstream text;
  for (std::string raw; std::getline(in, raw);) text << (raw.rfind(key + " ", 0) == 0 ? line : raw) << "\n";
  in.close();
  std::ofstream(site(), std::ios::binary) << text.str();
}

namespace {

bool anyHolds(const std::vector<std::string>& messages, std::initializer_list<std::string> parts) {
  for (const std::string& m : messages) {
    bool all = true;
    for (const std::string& part : parts) all = all && m.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

std::string allOf(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& m : messages) text += m + "\n----\n";
  return text.empty() ? "no message" : text;
}

const std::string kWayOut = "\".\" is the decimal separator, and values are separated by blanks, TABs or commas, "
                            "with no thousands separator.";

const std::string kEmptyNOx = "cell 3 (NOxdep) is empty, and a value follows it";
const std::string kFillTheCell = "Fill the cell, write the file's missing value, or delete the column.";

}  // namespace

void SpreadsheetNumbersTest::refusedAtOpeningAndAtF9(std::initializer_list<std::string> parts) {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  auto window = studio::CreateStudioWindow(options);
  dialogs_.openNames.push_back(site().string());
  window->OpenDataFileClick();
  QVERIFY2(anyHolds(dialogs_.messages, parts), allOf(dialogs_.messages).c_str());
  dialogs_.clear();
  window->MIRunModelClick();  // F9
  QVERIFY2(anyHolds(dialogs_.messages, parts), allOf(dialogs_.messages).c_str());
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  window->close();
}

// "1988<TAB>4,02<TAB>0,15" with no header was read as the value 4 with deviation 2.
void SpreadsheetNumbersTest::anObservationFileWithoutHeaderIsRefused() {
  const fs::path pH = siteDir() / "obs" / "ph.obs";
  std::ofstream(pH, std::ios::binary) << "1988\t4,02\t0,15\n1991\t4,05\t0,15\n";
  replaceLine("pHobs", "pHobs       obs/ph.obs;\\1 \\2");
  refusedAtOpeningAndAtF9({pH.string(), "line 1: \"1988 4,02 0,15\"", "\"4,02\" is a number with a decimal comma",
                           kWayOut});
}

// Under "! Percolation, m/yr" percolation was read as 0, and F9 stopped naming neither
// the file nor the comma.
void SpreadsheetNumbersTest::aSeriesUnderAHeadCommentWithACommaIsRefused() {
  const fs::path percol = siteDir() / "percol.txt";
  std::ofstream(percol, std::ios::binary) << "! Percolation, m/yr\n1880\t0,550\n1990\t0,550\n2020\t0,525\n";
  refusedAtOpeningAndAtF9({percol.string(), "line 2: \"1880 0,550\"", "\"0,550\" is a number with a decimal comma",
                           kWayOut});
}

// "CNratobs 1987 24,8 1,5" was read as 24 with deviation 8.
void SpreadsheetNumbersTest::anInlineObservationIsRefusedNamingTheSiteFilesLine() {
  replaceLine("CNratobs", "CNratobs    1987 24,8 1,5");
  refusedAtOpeningAndAtF9({"CNratobs", "1987 24,8 1,5", "\"24,8\" is a number with a decimal comma",
                           "line 118 of " + site().string(), kWayOut});
}

fs::path SpreadsheetNumbersTest::depositionWithoutNOx(const std::string& extraName, const std::string& extraValue) {
  const fs::path deposition = siteDir() / "deposition.txt";
  std::ifstream in(deposition, std::ios::binary);
  std::ostringstream text;
  for (std::string raw; std::getline(in, raw);) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.starts_with("!Year")) {
      text << raw << extraName << "\n";
      continue;
    }
    if (raw.starts_with("!") || raw.empty()) {
      text << raw << "\n";
      continue;
    }
    std::istringstream items(raw);
    std::string year, so4, nox, nh3, bc, ss;
    items >> year >> so4 >> nox >> nh3 >> bc >> ss;
    text << year << '\t' << so4 << "\t\t" << nh3 << '\t' << bc << '\t' << ss << extraValue << "\n";
  }
  in.close();
  std::ofstream(deposition, std::ios::binary | std::ios::trunc) << text.str();
  return deposition;
}

// A spreadsheet writes an empty cell as two TABs: NOx_dep read the NH3dep values and
// Na_dep was "Cannot read data in line 5", with a seventh column every parameter read
// shifted values.
void SpreadsheetNumbersTest::aDepositionColumnEmptyInEveryRowIsRefusedNamingTheCell() {
  const fs::path deposition = depositionWithoutNOx("", "");
  refusedAtOpeningAndAtF9({deposition.string(), "line 5: \"1880", kEmptyNOx, kFillTheCell});
}

void SpreadsheetNumbersTest::theSameWithASeventhColumn() {
  const fs::path deposition = depositionWithoutNOx("   Cldep", "\t0.0100");
  refusedAtOpeningAndAtF9({deposition.string(), "line 5: \"1880", kEmptyNOx, kFillTheCell});
}

// "1995<TAB><TAB>0.030" was read as the value 0.03 with no deviation, and no word.
void SpreadsheetNumbersTest::anEmptyValueCellOfAnObservationFileIsRefused() {
  std::ofstream(siteDir() / "obs" / "bsat.obs", std::ios::binary | std::ios::trunc)
      << "!Year     Observed_Value Standard_Deviation\n"
         "1987\t0.140\t0.030\n"
         "1995\t\t0.030\n"
         "2006\t0.125\t0.030\n";
  // A long folder may be shortened in the library's 128-byte message; the file's own path stays.
  refusedAtOpeningAndAtF9(
      {"site/obs/bsat.obs: line 3", "cell 2 (Observed_Value) is empty, and a value follows it", kFillTheCell});
}

int main(int argc, char** argv) { return RunWindowTests<SpreadsheetNumbersTest>(argc, argv); }

#include "spreadsheet_numbers_test.moc"
