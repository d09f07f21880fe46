// The parameter sheet read back into the parameter list on its own, as a save does it:
// what is typed reaches the list, a value the list refuses is told and the rest still
// taken, and the edits' modified marks say whether parameters changed.
#include <QtTest>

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

}  // namespace

class ParameterSheetTest : public QObject {
  Q_OBJECT
 private slots:
  void readsBackIntoTheList_data();
  void readsBackIntoTheList();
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

int main(int argc, char** argv) {
  IsolateSettings();
  QApplication app(argc, argv);
  ParameterSheetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "parameter_sheet_test.moc"
