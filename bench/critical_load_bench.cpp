// Speed of "(Re)compute Critical Load function" on the tab "Critical Loads" with the
// example site (spruce on podzol, 1880-2100) and the deposition shown: the sheet into
// the parameter list, the load function of the soil model (input read again,
// preparation, 31 x 31 mass balances), the line, the table, the 221 deposition points
// and the exceedance of the slider's year.
// Goal: one recomputation well under 50 milliseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "loads/critical_load_page.h"
#include "studio/main_window.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;

namespace {

// Opens the given site and answers everything else silently; a message fails the bench.
class SilentDialogs : public studio::StudioDialogs {
 public:
  void ShowMessage(const std::string& text) override { lastMessage = text; }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::string AskOpenFileName(const std::string&, const std::string&) override { return siteFile; }
  std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
  studio::SaveAnswer AskSaveDiscardCancel(const std::string&, const std::string&) override {
    return studio::SaveAnswer::Discard;
  }
  std::string siteFile;
  std::string lastMessage;
};

struct CriticalLoadTab {
  CriticalLoadTab() {
    dir = fs::temp_directory_path() / ("critical_load_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(KV_EXAMPLES_DIR, dir, fs::copy_options::recursive);
    // The program's settings of this run stay in the scratch directory.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "settings").string()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    studio::UseCNumericLocale();
    dialogs.siteFile = (dir / "spruce_podzol.inp").string();
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs;
    window = studio::CreateStudioWindow(options);
    window->OpenDataFileClick();
    loads::CriticalLoadPage& page = *window->findChild<loads::CriticalLoadPage*>();
    page.RadioGroupCL->SetItemIndex(0);
    page.CritEdits[0]->setText("1");
    page.ButtonRecompCLClick();
    page.CheckBoxShowDep->click();
    page.TrackBarDepYr->setValue(2100);
    if (!dialogs.lastMessage.empty()) throw std::runtime_error(dialogs.lastMessage);
  }
  ~CriticalLoadTab() {
    window.reset();
    fs::remove_all(dir);
  }

  int argc = 1;
  char name[16] = "critical_load";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  fs::path dir;
  SilentDialogs dialogs;
  std::unique_ptr<studio::TForm1> window;
};

CriticalLoadTab& tab() {
  static CriticalLoadTab instance;
  return instance;
}

void BM_RecomputeWithDepositionAndExceedance(benchmark::State& state) {
  CriticalLoadTab& t = tab();
  loads::CriticalLoadPage& page = *t.window->findChild<loads::CriticalLoadPage*>();
  for (auto _ : state) {
    page.ClearLoadChart();  // a fresh line each time, never "too many lines"
    page.ButtonRecompCLClick();
    benchmark::DoNotOptimize(t.window->Model->ExS);
  }
  if (!t.dialogs.lastMessage.empty()) state.SkipWithError(t.dialogs.lastMessage.c_str());
}
BENCHMARK(BM_RecomputeWithDepositionAndExceedance)->Unit(benchmark::kMillisecond);

}  // namespace
