#include "testing/window_fixture.h"

#include <utility>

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
  if (size.isValid()) ResizedTo(*window, size);
  return window;
}
