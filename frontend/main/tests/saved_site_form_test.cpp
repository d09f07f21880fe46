// What a save writes, opened again through the window: a site saved through another
// folder and back below its own names its files from where it lies, also once that
// folder is gone; the site file keeps its line ends and byte-order mark; a non-number
// typed on a new site is saved as typed.
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "studio/main_window.h"
#include "studio/param_sheet.h"
#include "testing/window_fixture.h"

namespace fs = std::filesystem;
using studio::TForm1;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every line ended by CR LF, whichever end it had.
std::string withCrlf(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != '\r') out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::string allOf(const std::vector<std::string>& messages) {
  std::string all;
  for (const std::string& message : messages) all += message + "\n";
  return all;
}

studio::ParamEdit* editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

}  // namespace

class SavedSiteFormTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("studio_saved_form"); }
  void cleanup() { copy_.reset(); }
  void aSiteSavedThroughAnotherFolderOpensFromBelowItsOwnWithNoBox();
  void aNonNumberTypedOnANewSiteIsSavedAsTyped();

 private:
  // Changes a value (Save does nothing on an unchanged site) and saves as `to`.
  void saveAs(TForm1& window, const fs::path& to);
};

void SavedSiteFormTest::saveAs(TForm1& window, const fs::path& to) {
  window.Site().NoteOptionsChanged();
  dialogs_.clear();
  dialogs_.saveNames.push_back(to.string());
  window.SaveDataFileClick();
  QVERIFY2(fs::exists(to), allOf(dialogs_.messages).c_str());
}

// The folder's "'" makes the writer name the site's files relative to the file written.
void SavedSiteFormTest::aSiteSavedThroughAnotherFolderOpensFromBelowItsOwnWithNoBox() {
  const fs::path places = copy_->dir / "Peter's Standorte";
  fs::create_directories(places);
  fs::copy(copy_->dir / "site", places / "S2", fs::copy_options::recursive);
  fs::create_directories(places / "S3");
  fs::create_directories(places / "S2" / "sub");
  const fs::path first = places / "S2" / "spruce_podzol.inp";
  const std::string bom = "\xEF\xBB\xBF";
  writeFile(first, bom + withCrlf(readFile(first)));

  auto window = OpenSiteWindow(dialogs_, first);
  QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
  saveAs(*window, first);
  saveAs(*window, places / "S3" / "x.inp");
  for (const fs::path& saved : {first, places / "S3" / "x.inp"}) {
    const std::string text = readFile(saved);
    QVERIFY2(text.starts_with(bom + "SiteInfo"), saved.c_str());
    std::string lf = text;
    std::erase(lf, '\r');
    QVERIFY2(text == withCrlf(lf), saved.c_str());
  }

  dialogs_.clear();
  dialogs_.openNames.push_back((places / "S3" / "x.inp").string());
  window->OpenDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
  const fs::path last = places / "S2" / "sub" / "y.inp";
  saveAs(*window, last);
  fs::remove_all(places / "S3");

  dialogs_.clear();
  dialogs_.openNames.push_back(last.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, last.string());
  QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
  const std::string text = readFile(last);
  for (const char* line : {"\r\nTempC       ../climate.txt;Tanom+6.5", "\r\nbsatobs     ../obs/bsat.obs;\\1 \\2\r\n",
                           "\r\npHobs       ../obs/ph.obs/x;\\1 \\2\r\n"})
    QVERIFY2(text.find(line) != std::string::npos, (std::string(line) + " in\n" + text).c_str());
}

// "6S." names no file: the first save writes it as typed, and so does a save elsewhere.
void SavedSiteFormTest::aNonNumberTypedOnANewSiteIsSavedAsTyped() {
  auto window = OpenSiteWindow(dialogs_, copy_->site);
  window->NewDataFileClick();
  studio::ParamEdit* cec = editOf(*window, "CEC");
  QVERIFY(cec);
  cec->selectAll();
  QTest::keyClicks(cec, "6S.");
  const fs::path folder = copy_->dir / "N";
  fs::create_directories(folder);
  fs::create_directories(copy_->dir / "elsewhere");
  saveAs(*window, folder / "new.inp");
  saveAs(*window, copy_->dir / "elsewhere" / "new.inp");
  for (const fs::path& saved : {folder / "new.inp", copy_->dir / "elsewhere" / "new.inp"}) {
    std::string text = "\n";  // CEC may be the first line
    text += readFile(saved);
    QVERIFY2(text.find("\nCEC         6S.\n") != std::string::npos, text.c_str());
  }
}

int main(int argc, char** argv) { return RunWindowTests<SavedSiteFormTest>(argc, argv); }

#include "saved_site_form_test.moc"
