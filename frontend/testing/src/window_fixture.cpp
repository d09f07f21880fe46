/*
 * Opens a site in the program's main window with scripted dialogs in place of a user, and enters a
 * uniform prior from -1 to 1 for calibration tests. The window is handed only the address of the
 * dialogs, so they should outlive it.
 */
#include "testing/window_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "calib/prior_grid.h"
#include "calibgui/bayes_calibration.h"

std::unique_ptr<studio::TForm1> OpenSiteWindow(ScriptedDialogs& dialogs, const std::filesystem::path& site, QSize size,
                                               std::vector<std::string> arguments) {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs;
  options.Arguments = std::move(arguments);
  auto window = studio::CreateStudioWindow(options);
  if (size.isValid()) window->resize(size);
  dialogs.openNames.push_back(site.string());
  window->OpenDataFileClick();
  // Sized again because loading can alter the layout; a misfit fails the test, yet the window is
  // still returned.
  if (size.isValid()) ResizedTo(*window, size);
  return window;
}

bool AddUniformPrior(calibgui::BayesCalibration& bayes, const QString& parameter) {
  const auto items = bayes.ListBoxCalPars->findItems(parameter, Qt::MatchExactly);
  // Without an exact match nothing is clicked or written.
  if (items.isEmpty()) return false;
  bayes.ListBoxCalPars->setCurrentItem(items.front());
  bayes.ButtonAddPar->click();
  bayes.StringGridCalPars->item(1, calib::kColDistribution)->setText("uniform");
  bayes.StringGridCalPars->item(1, calib::kColMinimum)->setText("-1");
  bayes.StringGridCalPars->item(1, calib::kColMaximum)->setText("1");
  return true;
}
