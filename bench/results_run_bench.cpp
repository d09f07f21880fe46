// Speed of the Run command on the example site (spruce on podzol, 1880-2100) in
// the real window, offscreen: F9 to the 13 default charts filled (the model run,
// the output file, the observations and one comparison file), and a full repaint
// of the time-development page at 1600 x 1000. Goals: F9 under 30 ms, a repaint
// under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;

namespace {

// Records what a run says; a bench run that shows a message has failed.
class BenchDialogs : public studio::StudioDialogs {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::string AskOpenFileName(const std::string&, const std::string&) override { return openName; }
  std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
  studio::SaveAnswer AskSaveDiscardCancel(const std::string&, const std::string&) override {
    return studio::SaveAnswer::Discard;
  }
  std::vector<std::string> messages;
  std::string openName;
};

struct Session {
  Session() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "results_run_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    studio::UseCNumericLocale();
    dir = fs::temp_directory_path() / ("results_run_bench_" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(dir);
    fs::copy(KV_EXAMPLES_DIR, dir, fs::copy_options::recursive);
    QDir::setCurrent(QString::fromStdString(dir.string()));
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs;
    window = studio::CreateStudioWindow(options);
    window->resize(1600, 1000);
    window->show();
    dialogs.openName = (dir / "spruce_podzol.inp").string();
    window->OpenDataFileClick();
    // A first run writes the file that later runs compare with.
    window->findChild<QLineEdit*>("EditOutFile")->setText("first.out");
    window->MIRunModelClick();
    window->findChild<QLineEdit*>("EditCompFile")->setText("first.out");
    window->findChild<QLineEdit*>("EditOutFile")->setText("bench.out");
    window->MIRunModelClick();
    QApplication::processEvents();
    if (!dialogs.messages.empty()) throw std::runtime_error(dialogs.messages.front());
  }
  ~Session() {
    window.reset();
    fs::remove_all(dir);
  }
  BenchDialogs dialogs;
  fs::path dir;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<studio::TForm1> window;
};

Session& session() {
  static Session s;
  return s;
}

void BM_F9ToFilledCharts(benchmark::State& state) {
  Session& s = session();
  auto& side = dynamic_cast<results::ResultsController&>(s.window->Results());
  // Every other run starts its display a year later, so that every line, comparison
  // line and year axis gets new values as after a change of the site.
  auto* begEnd = s.window->findChild<QLineEdit*>("EditBegEnd");
  bool shifted = false;
  for (auto _ : state) {
    shifted = !shifted;
    begEnd->setText(shifted ? "1881 0" : "0 0");
    s.window->MIRunModelClick();
    benchmark::DoNotOptimize(side.Page->Shown().data());
  }
  begEnd->setText("0 0");
  if (!s.dialogs.messages.empty()) state.SkipWithError(s.dialogs.messages.front().c_str());
  if (side.NGraphs != 13 || side.Sources().ComparisonNames().size() != 1) state.SkipWithError("charts not filled");
}
BENCHMARK(BM_F9ToFilledCharts)->Unit(benchmark::kMillisecond);

// Parts of F9: the redraw from results already read (as on a page change), and the
// model run alone.
void BM_RedrawOfTheCharts(benchmark::State& state) {
  Session& s = session();
  auto& side = dynamic_cast<results::ResultsController&>(s.window->Results());
  for (auto _ : state) side.DrawTimeDevelopment();
}
BENCHMARK(BM_RedrawOfTheCharts)->Unit(benchmark::kMillisecond);

void BM_ModelRunAlone(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) benchmark::DoNotOptimize(s.window->Model->Run());
}
BENCHMARK(BM_ModelRunAlone)->Unit(benchmark::kMillisecond);

void BM_RepaintOfThePage(benchmark::State& state) {
  Session& s = session();
  QWidget* page = s.window->TabSheetKorvelout;
  for (auto _ : state) {
    QPixmap picture = page->grab();
    benchmark::DoNotOptimize(picture.cacheKey());
  }
}
BENCHMARK(BM_RepaintOfThePage)->Unit(benchmark::kMillisecond);

}  // namespace
