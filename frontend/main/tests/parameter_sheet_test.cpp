// The parameter sheet read back into the parameter list on its own, as a save does it:
// what is typed reaches the list, a value the list refuses is told and the rest still
// taken, and the edits' modified marks say whether parameters changed. A site file in
// another encoding shows its letters, and what the user did not edit is written back
// byte for byte.
#include <QtTest>

#include <fstream>
#include <iterator>

#include "example_site_model.h"
#include "studio/param_sheet.h"
#include "testing/isolated_settings.h"
#include "testing/scripted_dialogs.h"

namespace {

studio::ParamEdit* editOf(studio::ParameterSheet& sheet, const std::string& name) {
  for (studio::ParameterPanelPair& pair : sheet.Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text().trimmed().toStdString() == name)
        return pair.Edits[k];
  return nullptr;
}

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example site with its title line and a comment line in another encoding, and a
// comment on CEC's line.
void writeSiteBytes(const std::filesystem::path& site, const QByteArray& infoLine, const QByteArray& comment) {
  std::string text = bytesOf(site);
  const auto replaceLine = [&text](const std::string& start, const std::string& line) {
    const auto at = text.find(start);
    text.replace(at, text.find('\n', at) - at, line);
  };
  replaceLine("SiteInfo ", infoLine.toStdString());
  std::string cecLine = "CEC         65.         !";
  cecLine += comment.toStdString();
  replaceLine("CEC ", cecLine);
  text += '!';
  text += comment.toStdString();
  text += '\n';
  std::ofstream(site, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

class ParameterSheetTest : public QObject {
  Q_OBJECT
 private slots:
  void readsBackIntoTheList_data();
  void readsBackIntoTheList();
  void keepsTheBytesOfAnotherEncoding_data();
  void keepsTheBytesOfAnotherEncoding();
};

void ParameterSheetTest::readsBackIntoTheList_data() {
  QTest::addColumn<QString>("thick");          // typed into "thick"; empty: nothing typed
  QTest::addColumn<bool>("marked");            // the edit is marked modified, as typing does
  QTest::addColumn<QString>("excmod");         // typed into "Excmod"; empty: nothing typed
  QTest::addColumn<QString>("listThick");      // "thick" in the list afterwards; empty: as read
  QTest::addColumn<bool>("changed");           // what the read-back answers
  QTest::addColumn<QStringList>("messages");

  QTest::newRow("nothing typed") << "" << false << "" << "" << false << QStringList{};
  QTest::newRow("a value typed") << "0.7" << true << "" << "0.7" << true << QStringList{};
  // A value placed while a file loads is taken, but is no change of the user's.
  QTest::newRow("a value placed unmarked") << "0.7" << false << "" << "0.7" << false << QStringList{};
  QTest::newRow("a refused value beside a typed one")
      << "0.7" << true << "Gaines" << "0.7" << true << QStringList{"Unknown exchange model!"};
}

void ParameterSheetTest::readsBackIntoTheList() {
  QFETCH(QString, thick);
  QFETCH(bool, marked);
  QFETCH(QString, excmod);
  QFETCH(QString, listThick);
  QFETCH(bool, changed);
  QFETCH(QStringList, messages);

  ExampleSiteModel site("parameter_sheet");
  QWidget firstPage, secondPage;
  studio::ParameterSheet sheet(&firstPage, &secondPage, [] {});
  sheet.Rebuild(*site.list, false, true);
  const std::string thickAsRead = site.list->GetValue("thick");

  for (const auto& [name, text] : {std::pair{"thick", thick}, std::pair{"Excmod", excmod}}) {
    if (text.isEmpty()) continue;
    studio::ParamEdit* edit = editOf(sheet, name);
    QVERIFY2(edit, name);
    edit->setText(text);
    edit->setModified(marked);
  }

  ScriptedDialogs dialogs;
  QCOMPARE(sheet.ReadInto(*site.list, dialogs, 4), changed);
  QCOMPARE(site.list->GetValue("thick"), listThick.isEmpty() ? thickAsRead : listThick.toStdString());
  QStringList shown;
  for (const std::string& message : dialogs.messages) shown << QString::fromStdString(message);
  QCOMPARE(shown, messages);
}

void ParameterSheetTest::keepsTheBytesOfAnotherEncoding_data() {
  QTest::addColumn<QByteArray>("infoLine");  // the site file's title line as written by another system
  QTest::addColumn<QByteArray>("comment");   // a comment line's text and CEC's comment, the same encoding
  QTest::addColumn<QString>("shown");        // what the sheet shows of the title
  QTest::addColumn<QString>("typed");        // typed into SiteInfo; empty: left as shown
  QTest::addColumn<QByteArray>("written");   // the title line written back
  QTest::addColumn<QString>("message");      // the start of what the read-back tells; empty: nothing

  const QString fichte = QString::fromUtf8("Fichte H\xC3\xB6he \xC3\xBC" "ber NN 750 m, Buchenwald L\xC3\xB6\xC3\x9F");
  const QByteArray latin1 = "SiteInfo    Fichte H\xF6he \xFC" "ber NN 750 m, Buchenwald L\xF6\xDF ! gepr\xFC" "ft";
  const QByteArray latin1Comment = " Braunerde, gesch\xE4tzt";
  QTest::newRow("Latin-1") << latin1 << latin1Comment << fichte << "" << latin1 << "";
  QTest::newRow("Latin-1, a letter typed")
      << latin1 << latin1Comment << fichte << QString::fromUtf8("Fichte H\xC3\xB6he 760 m")
      << QByteArray("SiteInfo    Fichte H\xF6he 760 m ! gepr\xFC" "ft") << "";

  const QByteArray cp1252 = "SiteInfo    \x84" "Fichte\x93 \x96 Buchenwald L\xF6\xDF";
  const QString quoted = QString::fromUtf8("\xE2\x80\x9E" "Fichte\xE2\x80\x9C \xE2\x80\x93 Buchenwald L\xC3\xB6\xC3\x9F");
  const QByteArray cp1252Comment = " \x84gesch\xE4tzt\x93";
  QTest::newRow("Windows-1252") << cp1252 << cp1252Comment << quoted << "" << cp1252 << "";
  QTest::newRow("Windows-1252, a letter it lacks typed")
      << cp1252 << cp1252Comment << quoted << QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA") << cp1252
      << QString::fromUtf8("The value of SiteInfo holds \"\xC5\x81\", a character that the site file's encoding "
                           "(Windows-1252) cannot hold.");

  const QByteArray utf8 = fichte.toUtf8().prepend("SiteInfo    ");
  QTest::newRow("UTF-8") << utf8 << QByteArray(" Braunerde, gesch\xC3\xA4tzt") << fichte << "" << utf8 << "";
  QTest::newRow("UTF-8, a letter Windows-1252 lacks typed")
      << utf8 << QByteArray(" Braunerde") << fichte << QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA")
      << QByteArray("SiteInfo    \xC5\x81\xC3\xB3" "d\xC5\xBA") << "";
}

void ParameterSheetTest::keepsTheBytesOfAnotherEncoding() {
  QFETCH(QByteArray, infoLine);
  QFETCH(QByteArray, comment);
  QFETCH(QString, shown);
  QFETCH(QString, typed);
  QFETCH(QByteArray, written);
  QFETCH(QString, message);

  ExampleSiteModel site(flib_testing::scratchBase() / ("sheet_encoding_" + std::to_string(::getpid())),
                        [&](const std::filesystem::path& dir) { writeSiteBytes(dir / "spruce_podzol.inp", infoLine, comment); });
  QWidget firstPage, secondPage;
  studio::ParameterSheet sheet(&firstPage, &secondPage, [] {});
  sheet.Rebuild(*site.list, false, true);
  QCOMPARE(editOf(sheet, "SiteInfo")->text(), shown);

  studio::ParamEdit* cec = editOf(sheet, "CEC");
  cec->setText("70.");
  cec->setModified(true);
  if (!typed.isEmpty()) {
    editOf(sheet, "SiteInfo")->setText(typed);
    editOf(sheet, "SiteInfo")->setModified(true);
  }
  ScriptedDialogs dialogs;
  QVERIFY(sheet.ReadInto(*site.list, dialogs, 4));
  QCOMPARE(sheet.HoldsUnwritableText(), !message.isEmpty());
  QCOMPARE(dialogs.messages.size(), message.isEmpty() ? 0u : 1u);
  if (!message.isEmpty()) QVERIFY2(QString::fromStdString(dialogs.messages[0]).startsWith(message), dialogs.messages[0].c_str());

  site.list->WriteDataFile(site.siteFile(), site.dir.string() + "/", site.model->OutVarNames(), "", 0, false);
  const std::string file = bytesOf(site.siteFile());  // the example's CRLF kept
  QVERIFY2(file.find(written.toStdString() + "\r\n") != std::string::npos, file.c_str());
  QVERIFY(file.find("CEC         70.         !" + comment.toStdString() + "\r\n") != std::string::npos);
  QVERIFY(file.find("\n!" + comment.toStdString() + "\r\n") != std::string::npos);
}

int main(int argc, char** argv) {
  IsolateSettings();
  QApplication app(argc, argv);
  ParameterSheetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "parameter_sheet_test.moc"
