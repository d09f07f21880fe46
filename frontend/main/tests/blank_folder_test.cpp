// The whole window on the example site copied into folders whose names hold blanks
// and non-ASCII letters: it opens without a message, runs (F9), saves under a name
// with blanks through File, Save and opens that file again with the same values.
// (What the libraries compute from such folders is walked headless in the roads test.)
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "studio/param_sheet.h"
#include "testing/window_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sheet's edit of a parameter; null when it is not shown.
studio::ParamEdit* editOf(studio::TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

std::string firstMessage(const ScriptedDialogs& dialogs) {
  return dialogs.messages.empty() ? std::string() : dialogs.messages.front();
}

}  // namespace

class BlankFolderTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { IsolateSettings(); }
  void cleanup() { copy_.reset(); }
  void openRunSaveAndReopen_data();
  void openRunSaveAndReopen();
};

void BlankFolderTest::openRunSaveAndReopen_data() {
  QTest::addColumn<QString>("tag");
  QTest::newRow("two blanks in a row") << "studio  with space";
  QTest::newRow("leading blank") << " studio leading";
  QTest::newRow("non-ASCII letters and blanks") << "Buche L\u00f6ss \u2013 Niederung";
}

void BlankFolderTest::openRunSaveAndReopen() {
  QFETCH(QString, tag);
  StartTest(tag.toStdString());
  const fs::path site = copy_->site;
  auto window = OpenSiteWindow(dialogs_, site);
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(window->Site().OpenedDataFile, site.string());

  window->MIRunModelClick();  // F9
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(window->Shared.HasResults);
  QVERIFY(window->Model->HasPrecip);

  // File, Save: every reference of the saved file names the files of the copy's folder.
  const fs::path saved = site.parent_path() / "Kopie  von spruce.inp";
  studio::ParamEdit* thick = editOf(*window, "thick");
  QVERIFY(thick);
  thick->selectAll();
  QTest::keyClicks(thick, "0.55");
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  const std::string text = readAll(saved);
  const std::string folder = site.parent_path().string() + "/";
  for (const std::string& reference : {std::string("thick       0.55"),
                                       "Precip      " + folder + "climate.txt;0.001*Precip ! m/yr",
                                      "SO2_dep     " + folder + "deposition.txt;SO4dep",
                                      "percol      " + folder + "percol.txt ! first value column",
                                      "bsatobs     " + folder + "obs/bsat.obs;\\1 \\2"})
    QVERIFY2(text.find(reference) != std::string::npos, (reference + "\nnot in\n" + text).c_str());

  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(window->Site().OpenedDataFile, saved.string());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.55"));
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(window->Model->HasPrecip);
  QVERIFY(window->close());
}

int main(int argc, char** argv) { return RunWindowTests<BlankFolderTest>(argc, argv); }

#include "blank_folder_test.moc"
