#include "studio/studio_app.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <clocale>

namespace studio {

void UseCNumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

std::string SiteFileArgument(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0 && !arguments[i].empty() && arguments[i][0] == '-') continue;
    return arguments[i];
  }
  return {};
}

int RunStudio(QApplication& app, const StartOptions& options) {
  std::unique_ptr<TForm1> window;
  try {
    window = std::make_unique<TForm1>(options);
  } catch (const std::exception& error) {
    options.Dialogs->ShowMessage(error.what());
    return 1;
  }
  window->show();
  std::string siteFile = SiteFileArgument(options.Arguments);
  if (!siteFile.empty()) siteFile = QFileInfo(QString::fromStdString(siteFile)).absoluteFilePath().toStdString();
  TForm1* w = window.get();
  if (!siteFile.empty()) QTimer::singleShot(0, w, [w, siteFile] { w->OpenDataFileNamed(siteFile); });
  if (options.CloseAfterMs > 0) QTimer::singleShot(options.CloseAfterMs, w, [w] { w->close(); });
  const int code = app.exec();
  window.reset();
  return code;
}

}  // namespace studio
