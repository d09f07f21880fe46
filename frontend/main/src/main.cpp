// korvelpstudio: the program a modeller starts. Arguments: an optional first
// switch "-e" (extended mode) or "-a" (calibration of the initial exchangeable
// base cations), then optionally a site data file to open at start.
// The environment variable KORVELPSTUDIO_CLOSE_AFTER_MS (a number of milliseconds)
// closes the window after that time as File, Exit would, answering the boxes still
// open for nobody (their texts go to stderr); tests use it to run the program from
// start to its end.
#include <QApplication>

#include "kvabi/dynamic_library.h"
#include "studio/studio_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  studio::UseCNumericLocale();

  studio::QtDialogs dialogs;
  studio::StartOptions options;
  options.ProgramDir = kvabi::DynamicLibrary::programDirectory();
  for (int i = 1; i < argc; ++i) options.Arguments.emplace_back(argv[i]);
  options.Dialogs = &dialogs;
  options.CloseAfterMs = qEnvironmentVariableIntValue("KORVELPSTUDIO_CLOSE_AFTER_MS");
  return studio::RunStudio(app, options);
}
