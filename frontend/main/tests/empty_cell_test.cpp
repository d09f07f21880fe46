// The example site with an observation file a spreadsheet saved with an empty value
// cell (two TABs side by side): free format would read the deviation as the value.
// The site is refused when it opens and again at F9, the message naming the file,
// the line and the cell, with the way out.
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "testing/window_fixture.h"

namespace fs = std::filesystem;
using studio::SaveAnswer;

class EmptyCellTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("studio_empty_cell"); }
  void cleanup() { copy_.reset(); }
  void anEmptyValueCellOfAnObservationFileIsRefused();
};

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

}  // namespace

// "1995<TAB><TAB>0.030" was read as the value 0.03 with no deviation, and no word.
void EmptyCellTest::anEmptyValueCellOfAnObservationFileIsRefused() {
  const fs::path bsat = copy_->dir / "site" / "obs" / "bsat.obs";
  std::ofstream(bsat, std::ios::binary) << "!Year     Observed_Value Standard_Deviation\n"
                                           "1987\t0.140\t0.030\n"
                                           "1995\t\t0.030\n"
                                           "2006\t0.125\t0.030\n";
  // A long folder may be shortened in the library's 128-byte message; the file's own path stays.
  const std::initializer_list<std::string> parts = {
      "site/obs/bsat.obs: line 3", "cell 2 (Observed_Value) is empty, and a value follows it",
      "Fill the cell, write the file's missing value, or delete the column."};
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  auto window = studio::CreateStudioWindow(options);
  dialogs_.openNames.push_back((copy_->dir / "site" / "spruce_podzol.inp").string());
  window->OpenDataFileClick();
  QVERIFY2(anyHolds(dialogs_.messages, parts), allOf(dialogs_.messages).c_str());
  dialogs_.clear();
  window->MIRunModelClick();  // F9
  QVERIFY2(anyHolds(dialogs_.messages, parts), allOf(dialogs_.messages).c_str());
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  window->close();
}

int main(int argc, char** argv) { return RunWindowTests<EmptyCellTest>(argc, argv); }

#include "empty_cell_test.moc"
