/*
 * Carries a run from its arguments to its exit code: it creates the window, queues the opening of
 * a named site and, if asked, a timed close, then runs the event loop. The code is 1 if the window
 * cannot be created.
 */
#include "studio/studio_app.h"

#include <QLocale>
#include <QTimer>
#include <clocale>
#include <filesystem>
#include <iostream>

#include "studio/unattended_close.h"

namespace studio {

// The C library and Qt keep separate locales, so both are set. On Unix, constructing QApplication
// applies the system locale, so an earlier call would lose the C library's half.
void UseCNumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

std::string SiteFileArgument(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Only a first argument can be skipped: "-x", "a.inp" gives "a.inp", but "-x", "-y" gives
    // "-y".
    if (i == 0 && !arguments[i].empty() && arguments[i][0] == '-') continue;
    return arguments[i];
  }
  return {};
}

std::string AbsoluteSiteFileName(const std::string& fileName) {
  // Bytes in, bytes out: a name that is not UTF-8 must still name its file.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
  if (error) return fileName;
  return absolute.lexically_normal().string();
}

int RunStudio(QApplication& app, const StartOptions& options) {
  std::unique_ptr<TForm1> window;
  try {
    window = CreateStudioWindow(options);
  } catch (const std::exception& error) {
    options.Dialogs->ShowMessage(error.what());
    return 1;
  }
  window->show();
  std::string siteFile = SiteFileArgument(options.Arguments);
  if (!siteFile.empty()) siteFile = AbsoluteSiteFileName(siteFile);
  TForm1* w = window.get();
  // Runs from the event loop, after the window is shown; with w as context, it is dropped if the
  // window is gone.
  if (!siteFile.empty()) QTimer::singleShot(0, w, [w, siteFile] { w->OpenDataFileNamed(siteFile); });
  if (options.CloseAfterMs > 0) (new UnattendedClose(*w, *options.Dialogs, std::cerr))->Start(options.CloseAfterMs);
  int code = app.exec();
  // The site named on the command line never opened, nor any other since.
  if (code == 0 && !siteFile.empty() && w->Site().OpenedDataFile.empty()) code = 1;
  window.reset();
  return code;
}

}  // namespace studio
