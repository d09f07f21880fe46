// The start of the program with stand-in libraries: every missing library or
// routine ends the start with exit code 1 and the message that names it.
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "testing/window_fixture.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void missingLibraryOrRoutineEndsTheStart_data();
  void missingLibraryOrRoutineEndsTheStart();
  void siteFileArgumentFollowsTheSwitch();
};

void StartupTest::missingLibraryOrRoutineEndsTheStart_data() {
  // Each row below streams its values in the order of these columns, and QFETCH finds them by
  // these names and types.
  QTest::addColumn<QString>("korvelp");  // variant directory, "" = library absent
  QTest::addColumn<QString>("morvix");
  QTest::addColumn<QString>("birnel");
  QTest::addColumn<QString>("message");
  QTest::newRow("no soil model library") << "" << "morvix_NONE" << "birnel_NONE"
                                         << "Fatal error : Cannot find model dll";
  QTest::newRow("no version routine") << "korvelp_VER_KORVELP" << "morvix_NONE" << "birnel_NONE"
                                      << "Cannot find routine VER_KORVELP in model dll";
  QTest::newRow("no Morvix") << "korvelp_NONE" << "" << "birnel_NONE" << "Fatal error : Cannot find libMorvix.so";
  QTest::newRow("no GETNICEINT") << "korvelp_NONE" << "morvix_GETNICEINT" << "birnel_NONE"
                                 << "Cannot find routine GETNICEINT in libMorvix.so";
  QTest::newRow("no GETSCAFICOL") << "korvelp_NONE" << "morvix_GETSCAFICOL" << "birnel_NONE"
                                  << "Cannot find routine GETSCAFICOL in libMorvix.so";
  // The whole message is compared, so the spelling counts: the variant is FREADOBS, but the
  // message says fReadObs.
  QTest::newRow("no FREADOBS") << "korvelp_NONE" << "morvix_FREADOBS" << "birnel_NONE"
                               << "Cannot find routine fReadObs in libMorvix.so";
  QTest::newRow("no GETSCAFICOLDIR") << "korvelp_NONE" << "morvix_GETSCAFICOLDIR" << "birnel_NONE"
                                     << "Cannot find routine GETSCAFICOLDIR in libMorvix.so";
  QTest::newRow("no FREADOBSDIR") << "korvelp_NONE" << "morvix_FREADOBSDIR" << "birnel_NONE"
                                  << "Cannot find routine FREADOBSDIR in libMorvix.so";
  // Unlike an absent libMorvix.so, an absent libBirnel.so is reported by its first missing
  // routine, so this row and the next expect the same text.
  QTest::newRow("no Birnel") << "korvelp_NONE" << "morvix_NONE" << ""
                             << "Cannot find routine GETPANES in libBirnel.so";
  QTest::newRow("no GETPANES") << "korvelp_NONE" << "morvix_NONE" << "birnel_GETPANES"
                               << "Cannot find routine GETPANES in libBirnel.so";
  QTest::newRow("no F_MDX for the parameter list") << "korvelp_NONE" << "morvix_F_MDX" << "birnel_NONE"
                                                   << "Cannot find routine MDX in libMorvix.so";
  // The stand-ins hold only what the window binds itself; the model object then misses its first routine.
  QTest::newRow("model object binding") << "korvelp_NONE" << "morvix_NONE" << "birnel_NONE"
                                        << "Cannot find routine READINP in libBirnel.so";
}

void StartupTest::missingLibraryOrRoutineEndsTheStart() {
  QFETCH(QString, korvelp);
  QFETCH(QString, morvix);
  QFETCH(QString, birnel);
  QFETCH(QString, message);

  // The process number keeps test programs running at the same time out of each other's folder; a
  // leftover folder of the same name is emptied first.
  const fs::path dir = fs::temp_directory_path() / ("studio_startup_" + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path fakes = KV_STUDIO_FAKES_DIR;
  const std::pair<QString, const char*> libraries[] = {
      {korvelp, "libkorvelp.so"}, {morvix, "libMorvix.so"}, {birnel, "libBirnel.so"}};
  // An empty variant copies nothing: the row "no Morvix" leaves only libkorvelp.so and
  // libBirnel.so in the folder.
  for (const auto& [variant, file] : libraries)
    if (!variant.isEmpty()) fs::copy_file(fakes / variant.toStdString() / file, dir / file);

  ScriptedDialogs dialogs;
  studio::StartOptions options;
  options.ProgramDir = dir.string();
  options.Dialogs = &dialogs;
  const int code = studio::RunStudio(*qApp, options);
  // Removed before the checks, because a failing QCOMPARE returns at once and would leave the
  // folder behind.
  fs::remove_all(dir);

  QCOMPARE(code, 1);
  // Exactly one message, which also makes the index 0 below valid.
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(dialogs.messages[0]), message);
}

void StartupTest::siteFileArgumentFollowsTheSwitch() {
  struct Case {
    std::vector<std::string> arguments;
    std::string file;
  };
  // A first argument such as "-a" or "-E" is skipped and the next one is the file, so "-E x.inp
  // y.inp" gives x.inp; a switch alone, or no argument, gives an empty name.
  const Case cases[] = {{{}, ""},
                        {{"-e"}, ""},
                        {{"-a", "/data/site.inp"}, "/data/site.inp"},
                        {{"/data/site.inp"}, "/data/site.inp"},
                        {{"-E", "x.inp", "y.inp"}, "x.inp"}};
  for (const Case& c : cases) QCOMPARE(studio::SiteFileArgument(c.arguments), c.file);
}

int main(int argc, char** argv) { return RunWindowTests<StartupTest>(argc, argv); }

#include "startup_test.moc"
