// Sites written on another system, in Latin-1, Windows-1252 or UTF-8, through the whole
// window on the built libraries: the sheet, a results chart and a vegetation chart show
// the site's letters, and they, the output file and the plot show its title without
// the comment after it, quote marks in it or not; a save after changing CEC writes its title and comments back
// byte for byte, and so does the output file; the plot file prints the title's
// letters (from Windows-1252, "?" for a letter it lacks); the data-file editor
// writes back every line the user did not edit as it was; and a letter the site
// file's encoding cannot hold is told before anything is saved.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "flib_testing/printed_text.h"
#include "results/results_controller.h"
#include "results/xy_graph_page.h"
#include "studio/edit_data_file.h"
#include "studio/param_sheet.h"
#include "testing/window_fixture.h"
#include "vegui/vegetation_controller.h"
#include "vegui/vegetation_page.h"

namespace fs = std::filesystem;
using studio::ParamEdit;
using studio::TForm1;

namespace {

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The line of `text` that begins with `start`, without its line end.
std::string lineStarting(const std::string& text, const std::string& start) {
  const auto at = text.find(start);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find_first_of("\r\n", at) - at);
}

std::string replacedLine(std::string text, const std::string& start, const std::string& line) {
  const auto at = text.find(start);
  return text.replace(at, text.find('\n', at) - at, line);
}

ParamEdit* editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

void typeInto(ParamEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
}

const char* firstOf(const std::vector<std::string>& messages) { return messages.empty() ? "" : messages.front().c_str(); }

}  // namespace

class SiteEncodingTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("site_encoding"); }
  void cleanup() { copy_.reset(); }
  void aSiteShowsItsLettersAndKeepsItsBytes_data();
  void aSiteShowsItsLettersAndKeepsItsBytes();
  void theEditorWritesBackTheLinesNotEditedAsTheyWere();
  void aLetterTheSiteFileCannotHoldIsToldBeforeSaving();
};

void SiteEncodingTest::aSiteShowsItsLettersAndKeepsItsBytes_data() {
  QTest::addColumn<QByteArray>("info");     // the SiteInfo value as another system wrote it
  QTest::addColumn<QByteArray>("comment");  // a comment line of the same file
  QTest::addColumn<QString>("shown");       // the title as the window shows it
  QTest::addColumn<QByteArray>("plotted");  // the title as the plot file holds it (Windows-1252)
  QTest::addColumn<QString>("printed");     // the title as the plot prints it

  const QString fichte = QString::fromUtf8("Fichte, H\xC3\xB6he \xC3\xBC. NN 750 m, W\xC3\xA4rme \xC2\xB1" "0.5 "
                                           "\xC2\xB0" "C, Fl\xC3\xA4" "che \xC2\xBD ha");
  const QByteArray fichteLatin1("Fichte, H\xF6he \xFC. NN 750 m, W\xE4rme \xB1" "0.5 \xB0" "C, Fl\xE4" "che \xBD ha");
  QTest::newRow("Latin-1") << fichteLatin1 << QByteArray("! Profil gesch\xE4tzt, S\xFC" "dhang") << fichte
                           << fichteLatin1 << fichte;
  const QByteArray buchenwald("\x84" "Fichte\x93 \x96 Buchenwald L\xF6\xDF \x85 \x80");
  const QString buchenwaldShown = QString::fromUtf8("\xE2\x80\x9E" "Fichte\xE2\x80\x9C \xE2\x80\x93 Buchenwald "
                                                    "L\xC3\xB6\xC3\x9F \xE2\x80\xA6 \xE2\x82\xAC");
  QTest::newRow("Windows-1252") << buchenwald << QByteArray("! Profil \x84gesch\xE4tzt\x93 \x96 S\xFC" "dhang")
                                << buchenwaldShown << buchenwald << buchenwaldShown;
  // A letter Windows-1252 has no byte for prints as "?".
  const QString lysica = fichte + QString::fromUtf8(", \xC5\x81ysica");
  QTest::newRow("UTF-8") << lysica.toUtf8() << QByteArray("! Profil gesch\xC3\xA4tzt, S\xC3\xBC" "dhang") << lysica
                         << fichteLatin1 + ", ?ysica" << fichte + ", ?ysica";
  // Quote marks are letters of a title: the comment after them is no part of it anywhere.
  for (const char* title : {"Spruce it's one", "Spruce \"one", "'A' and `B`"})
    QTest::newRow(title) << QByteArray(title) << QByteArray("! a note") << QString(title) << QByteArray(title)
                         << QString(title);
}

void SiteEncodingTest::aSiteShowsItsLettersAndKeepsItsBytes() {
  QFETCH(QByteArray, info);
  QFETCH(QByteArray, comment);
  QFETCH(QString, shown);
  QFETCH(QByteArray, plotted);
  QFETCH(QString, printed);
  const fs::path site = copy_->site;
  const std::string infoLine = "SiteInfo    " + info.toStdString() + " ! shown in chart titles";
  writeBytes(site, replacedLine(bytesOf(site), "SiteInfo ", infoLine) + comment.toStdString() + "\n");

  auto window = OpenSiteWindow(dialogs_, site, QSize(1400, 900));
  QVERIFY2(dialogs_.messages.empty(), firstOf(dialogs_.messages));
  QCOMPARE(editOf(*window, "SiteInfo")->text(), shown);

  // CEC changed and saved over the file: the title and the comments keep their bytes.
  typeInto(editOf(*window, "CEC"), "70.");
  dialogs_.saveNames.push_back(site.string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstOf(dialogs_.messages));
  const std::string saved = bytesOf(site);
  QCOMPARE(lineStarting(saved, "SiteInfo "), infoLine);
  QVERIFY(lineStarting(saved, "CEC ").starts_with("CEC         70."));
  QCOMPARE(lineStarting(saved, comment.left(10).toStdString()), comment.toStdString());

  // A run: the results chart shows the letters, the output and plot files carry the bytes.
  results::ResultsController& results = studio::ResultsOf(*window);
  QCOMPARE(results.EditTitle->text(), shown);
  Named<QLineEdit>(*window, "EditOutFile")->setText("titled.out");
  Named<QLineEdit>(*window, "EditPSFile")->setText("titled.ps");
  results.ComboBoxHeader->setEnabled(true);
  results.ComboBoxHeader->setCurrentText("Standard header");
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), firstOf(dialogs_.messages));
  QCOMPARE(results.LabelSiteInfo->text(), shown);
  QCOMPARE(results.XYPage->ChartXY->title(), shown);
  const std::string output = bytesOf(site.parent_path() / "titled.out");
  QCOMPARE(output.substr(0, output.find('\n')), info.toStdString());
  const fs::path plot = site.parent_path() / "titled.ps";
  QCOMPARE(lineStarting(bytesOf(plot), "%%Title: "), "%%Title: " + plotted.toStdString());
  const flib_testing::PrintedText page = flib_testing::printedTextOf(plot);
  QVERIFY2(page.error.empty(), page.error.c_str());
  QVERIFY2(QString::fromStdString(page.text).contains(printed), page.text.c_str());
  QVERIFY2(!QString::fromStdString(page.text).contains("shown in chart titles"), page.text.c_str());

  // The vegetation charts' titles show the same letters.
  window->PageControl1->setCurrentWidget(window->TabSheetVEG);
  veg::VegetationController& vegetation = studio::VegetationOf(*window);
  QTest::mouseClick(vegetation.Page().ButtonRunVeg, Qt::LeftButton);
  QVERIFY(vegetation.VegRun());
  QCOMPARE(vegetation.Page().ChartVEG->chart()->title().left(shown.size()), shown);
  QVERIFY(vegetation.Page().ChartDiversity->chart()->title().startsWith(shown + "; Number of species used: "));
  const QString row = QString(QTest::currentDataTag()).replace(' ', '_');
  QVERIFY(vegetation.Page().ChartVEG->grab().save(ScreenshotFile(qPrintable("vegetation_title_" + row + ".png"))));
}

void SiteEncodingTest::theEditorWritesBackTheLinesNotEditedAsTheyWere() {
  // The deposition file as a Latin-1 system with CRLF line ends writes it.
  const fs::path deposition = copy_->site.parent_path() / "deposition.txt";
  std::string latin1;
  for (const char c : bytesOf(deposition)) latin1 += c == '\n' ? std::string("\r\n") : std::string(1, c);
  latin1 = "! Messstelle H\xF6glw\xF6rth, \x84" "Bestandesniederschlag\x93\r\n" + latin1;
  writeBytes(deposition, latin1);

  auto window = OpenSiteWindow(dialogs_, copy_->site);
  dialogs_.clear();
  dialogs_.yesNo.push_back(true);  // "Continue saving ?"
  QString firstLine;
  QTimer::singleShot(0, window.get(), [&] {
    studio::TFormEditDataFile& editor = *window->FormEditDataFile;
    firstLine = editor.Memo->document()->firstBlock().text();
    // The year 1880 gets another sulphur deposition and a note with a letter of its own.
    QTextCursor cursor(editor.Memo->document()->findBlockByNumber(5));
    cursor.select(QTextCursor::LineUnderCursor);
    QVERIFY(cursor.selectedText().startsWith("1880"));
    cursor.insertText(QString::fromUtf8("1880  0.0600  0.0200  0.0300  0.0300  0.0250 ! gesch\xC3\xA4tzt"));
    editor.ButtonSaveClick();
  });
  window->EditParDoubleClick(editOf(*window, "SO2_dep"));
  QCOMPARE(firstLine, QString::fromUtf8("! Messstelle H\xC3\xB6glw\xC3\xB6rth, \xE2\x80\x9E" "Bestandesniederschlag\xE2\x80\x9C"));
  QVERIFY2(dialogs_.messages.empty(), firstOf(dialogs_.messages));

  const std::string edited = replacedLine(latin1, "1880 ", "1880  0.0600  0.0200  0.0300  0.0300  0.0250 ! gesch\xE4tzt\r");
  QCOMPARE(bytesOf(deposition), edited);
}

void SiteEncodingTest::aLetterTheSiteFileCannotHoldIsToldBeforeSaving() {
  const fs::path site = copy_->site;
  writeBytes(site, replacedLine(bytesOf(site), "SiteInfo ", "SiteInfo    Buchenwald \x96 L\xF6\xDF"));
  const std::string before = bytesOf(site);
  auto window = OpenSiteWindow(dialogs_, site);
  dialogs_.clear();

  typeInto(editOf(*window, "SiteInfo"), QString::fromUtf8("Buchenwald bei \xC5\x81\xC3\xB3" "d\xC5\xBA"));
  typeInto(editOf(*window, "CEC"), "70.");
  dialogs_.saveNames.push_back(site.string());
  window->SaveDataFileClick();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY2(QString::fromStdString(dialogs_.messages[0])
               .startsWith(QString::fromUtf8("The value of SiteInfo holds \"\xC5\x81\", a character that the site "
                                             "file's encoding (Windows-1252) cannot hold.")),
           dialogs_.messages[0].c_str());
  QCOMPARE(dialogs_.saveDialogs, 0);
  QCOMPARE(bytesOf(site), before);

  // Changed into letters the file can hold, the value is saved in the file's encoding.
  typeInto(editOf(*window, "SiteInfo"), QString::fromUtf8("Buchenwald bei L\xC3\xB3" "dz"));
  dialogs_.clear();
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstOf(dialogs_.messages));
  QCOMPARE(lineStarting(bytesOf(site), "SiteInfo "), std::string("SiteInfo    Buchenwald bei L\xF3" "dz"));

  // Such a value never keeps the window open: asked at closing, the changes may be dropped.
  const std::string saved = bytesOf(site);
  typeInto(editOf(*window, "SiteInfo"), QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA"));
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  QVERIFY(window->close());
  QCOMPARE(bytesOf(site), saved);
}

int main(int argc, char** argv) { return RunWindowTests<SiteEncodingTest>(argc, argv); }

#include "site_encoding_test.moc"
