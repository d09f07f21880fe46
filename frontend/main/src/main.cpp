// korvelpstudio: the program a modeller starts. Arguments: an optional first
// switch "-e" (extended mode) or "-a" (calibration of the initial exchangeable
// base cations), then optionally a site data file to open at start.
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
  return studio::RunStudio(app, options);
}
