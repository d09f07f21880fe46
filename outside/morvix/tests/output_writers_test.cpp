// The model output file and the plot file through MONWRITE and MONPLOT, as the
// program's output writer calls them after a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "fetools/comparison_file.h"
#include "flib_testing/printed_text.h"
#include "flib_testing/save_faults.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/morvix.h"
#include "morvix/output_file.h"
#include "flib_testing/scratch_base.h"

namespace {

// kRowLength is kLastYear - kFirstYear + 1, the places that one variable takes in the result
// matrix. It must change together with the two years.
constexpr int32_t kFirstYear = 0, kLastYear = 5000, kRowLength = 5001, kRows = 200;

// Reads a model output file back the way the program's comparison-file reader
// does: title, lines up to "!count", column names split at commas (from the
// third on), rows split at blanks (running number, year, values).
struct ReadBack {
  // names[j] heads rows[i][j], and years[i] belongs to rows[i]. The running number is dropped.
  std::vector<std::string> names;
  std::vector<double> years;
  std::vector<std::vector<double>> rows;
};
ReadBack readBack(const std::string& file) {
  ReadBack out;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  // The loop leaves the "!count" line in `line` for the split below. If the file has none, it runs
  // to the end, the names stay empty and the caller's comparison fails.
  while (std::getline(in, line) && line.rfind("!count", 0) != 0) {
  }
  std::stringstream header(line);
  std::string item;
  for (int i = 0; std::getline(header, item, ','); ++i)
    if (i >= 2) out.names.push_back(item);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!') continue;
    std::istringstream row(line);
    std::string word;
    std::vector<double> items;
    while (row >> word) items.push_back(std::strtod(word.c_str(), nullptr));
    // at() throws on a row of fewer than two words, so a malformed row fails the test instead of
    // reading outside the vector.
    out.years.push_back(items.at(1));
    out.rows.emplace_back(items.begin() + 2, items.end());
  }
  return out;
}

// Holds one complete set of arguments for MONWRITE and MONPLOT: five variables over ten years,
// with output switched on. Tests change single settings and then call write() and plot(), which
// share this state, so a setting stays in force until it is changed again.
class OutputWriters : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libMorvix.so", KV_BIN_DIR};
  kvabi::MONWRITE_fn* monwrite = nullptr;
  kvabi::MONPLOT_fn* monplot = nullptr;
  std::filesystem::path scratch = flib_testing::scratchBase() / ("morvix_output_writers_test_" + std::to_string(getpid()));
  // Has kRows records, the number that plot() hands over, although SetUp fills just the first
  // five.
  std::vector<kvabi::VarInfoRecord> table = std::vector<kvabi::VarInfoRecord>(kRows);
  // One stretch of kRowLength values for each variable: variable v, counted from 1, has year k,
  // counted from 0, at (v - 1) * kRowLength + k. Variable 3 therefore starts at 10002.
  std::vector<float> results = std::vector<float>(std::size_t(kRows) * kRowLength, 0.0f);
  std::unique_ptr<kvabi::MonitorSettings> settings = std::make_unique<kvabi::MonitorSettings>();
  std::vector<kvabi::ObsDefRecord> obsDefs = std::vector<kvabi::ObsDefRecord>(kvabi::kObsDefCount);
  // These belong together: 1990 to 1999 are 10 years, and lastSimPlus1 is the year after the last.
  // Change one and the others must follow.
  int32_t firstSim = 1990, lastSim = 1999, nYears = 10, lastSimPlus1 = 2000, nOutVars = 5;
  std::vector<float> times;

  void SetUp() override {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    monwrite = library.symbol<kvabi::MONWRITE_fn>("MONWRITE");
    monplot = library.symbol<kvabi::MONPLOT_fn>("MONPLOT");
    std::filesystem::create_directories(scratch);
    const char* names[] = {"ps", "Temp", "bsat", "pH", "CNrat"};
    for (int i = 0; i < 5; ++i) {
      // Blanks come first, so the bytes that the texts below do not reach are not zeros; the
      // numeric fields are then set one by one.
      std::memset(&table[std::size_t(i)], ' ', sizeof(kvabi::VarInfoRecord));
      kvabi::toCString(table[std::size_t(i)].name, 8, names[i]);
      kvabi::toCString(table[std::size_t(i)].description, 64, std::string("description of ") + names[i]);
      table[std::size_t(i)].axisMin = 0;
      table[std::size_t(i)].axisMax = 10;
      table[std::size_t(i)].intervals = 5;
    }
    // A made-up result matrix: awkward values that a short format would round.
    for (int v = 1; v <= 5; ++v)
      for (int k = 0; k < nYears; ++k)
        results[std::size_t(v - 1) * kRowLength + std::size_t(k)] =
            static_cast<float>(v) / 3.0f + static_cast<float>(k) * 1.0e-3f + (v == 4 ? -1.0e7f : 0.0f) +
            (v == 5 ? 1.234567e-9f : 0.0f);
    // Each time lies in the middle of its year, 1990.5 to 1999.5, which a float holds exactly, so
    // the read-back tests may compare for equality.
    for (int k = 0; k < nYears; ++k) times.push_back(static_cast<float>(firstSim + k) + 0.5f);
    settings->files[0].used = 1;
    // A blank number format leaves the choice to the writer, and the read-back tests rely on that
    // choice keeping every digit a float needs.
    std::memset(settings->files[0].numberFormat, ' ', 64);
    settings->files[0].headerCode = ' ';
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // The numbers in vars count from 1, and their order is the order of the columns. MONWRITE hands
  // back no status here, so a failure shows up only in the message of the next plot() call.
  void write(const std::string& file, std::vector<int32_t> vars) {
    kvabi::toCString(settings->files[0].fileName, 256, file);
    const int32_t n = static_cast<int32_t>(vars.size());
    monwrite(&settings->files[0], "Test site", table.data(), &n, vars.data(), &kFirstYear, &kLastYear, &firstSim,
             &lastSimPlus1, &nYears, times.data(), results.data());
  }
  // Returns MONPLOT's message, empty on success. Called with an empty name it serves to collect
  // the failure that an earlier write() left behind.
  std::string plot(const std::string& psFile) {
    kvabi::toCString(settings->psFileName, 128, psFile);
    char message[128];
    const int32_t one = 1, zero = 0, skipped = 0;
    const float c125 = 1.25f;
    // files[0] is the output file of write(), so the comparison files go over from files[1] on.
    // The same `one` and `zero` stand in for several arguments, which works as long as the routine
    // does not write to them.
    monplot(settings.get(), "Test site", &nOutVars, &settings->nSelected, settings->variables, &one, &one,
            settings->integrate, settings->displayPos, table.data(), reinterpret_cast<const char*>(&settings->reserved0),
            &c125, settings->plotTitle, &zero, settings->lineThickness, settings->rgb, &kRows,
            &settings->integrationYears, &settings->statistic, &settings->markerYear, &zero, &kFirstYear, &kLastYear,
            &firstSim, &skipped, &one, &nYears, times.data(), results.data(), &settings->files[1], obsDefs.data(),
            message);
    return kvabi::message(message);
  }
};

TEST_F(OutputWriters, ModelOutputFileReadsBackExactly) {
  const std::string file = (scratch / "run.out").string();
  write(file, {3, 1, 5, 4});
  const ReadBack back = readBack(file);
  // The columns come in the order asked for, not in that of the table: 3, 1, 5, 4 gives bsat, ps,
  // CNrat, pH.
  ASSERT_EQ(back.names, (std::vector<std::string>{"bsat", "ps", "CNrat", "pH"}));
  ASSERT_EQ(back.rows.size(), std::size_t(nYears));
  for (int k = 0; k < nYears; ++k) {
    EXPECT_EQ(back.years[std::size_t(k)], times[std::size_t(k)]);
    // The same order as in the write() call above. The values are read as double and turned back
    // into float, which must give the very number that was written.
    const int vars[] = {3, 1, 5, 4};
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(static_cast<float>(back.rows[std::size_t(k)][std::size_t(j)]),
                results[std::size_t(vars[j] - 1) * kRowLength + std::size_t(k)])
          << "year " << k << " column " << j;
  }
  EXPECT_EQ(plot(""), "");  // the write succeeded: nothing to report
}

TEST_F(OutputWriters, TheProgramsComparisonReaderReadsTheOutputFileBackExactly) {
  const std::string file = (scratch / "comparison.out").string();
  const std::vector<int32_t> vars = {3, 1, 5, 4};
  write(file, vars);
  auto data = std::make_unique<ComparisonData>();
  ASSERT_TRUE(ReadComparisonFile(table.data(), nOutVars, file, *data));
  ASSERT_EQ(data->NCols, 4);
  ASSERT_EQ(data->NRows, nYears);
  // ColVar counts variables from 0, so column 0, written as variable 3, must give 2.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(data->ColVar[std::size_t(k)], vars[std::size_t(k)] - 1) << k;
  for (int row = 0; row < nYears; ++row) {
    EXPECT_EQ(data->Years[std::size_t(row)], times[std::size_t(row)]) << row;
    // Here the values are found by variable and not by column: variable 5 is at index 4, although
    // it was written as the third column.
    for (int32_t v : vars)
      EXPECT_EQ(static_cast<float>(data->Values[std::size_t(row)][std::size_t(v - 1)]),
                results[std::size_t(v - 1) * kRowLength + std::size_t(row)])
          << "row " << row << " variable " << v;
  }
}

TEST_F(OutputWriters, HeaderCodeAndNumberFormat) {
  const std::string file = (scratch / "plain.out").string();
  // With this code the file starts directly with its first data row, so one getline is enough to
  // reach the values.
  settings->files[0].headerCode = 'p';
  kvabi::toCString(settings->files[0].numberFormat, 64, "F10.4");
  write(file, {2});
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.find('!'), std::string::npos);  // no header lines at all
  std::istringstream row(first);
  double count = 0, year = 0;
  // Kept as text, since a number would hide how many digits were printed. Variable 2 in the first
  // year is 2/3, which F10.4 prints as 0.6667.
  std::string value;
  row >> count >> year >> value;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(year, 1990.5);
  EXPECT_EQ(value, "0.6667");

  struct FormatCase { const char* format; const char* value; };
  // Fortran formats, with or without brackets, and C formats are both accepted. An integer format
  // rounds: 0.6667 becomes 1.
  const FormatCase formats[] = {{"(E12.4)", "6.6667E-01"}, {"%9.3f", "0.667"}, {"%-12.2e", "6.67e-01"}, {"I8", "1"}};
  for (const FormatCase& c : formats) {
    kvabi::toCString(settings->files[0].numberFormat, 64, c.format);
    write(file, {2});
    std::ifstream again(file);
    std::getline(again, first);
    std::istringstream fields(first);
    fields >> count >> year >> value;
    EXPECT_EQ(value, c.value) << c.format;
  }
}

TEST_F(OutputWriters, WriteFailureIsReportedByThePlotWriter) {
  write((scratch / "no_such_dir" / "run.out").string(), {1});
  // An empty plot name means no plot is written, so the message can only be about the output file.
  // Collecting it also clears it, as the second call shows.
  const std::string message = plot("");
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message[0], 'x');
  EXPECT_NE(message.find("run.out"), std::string::npos);
  EXPECT_EQ(plot(""), "");  // reported once

  // Refused are an unknown letter, a conversion for text, an enormous width, an enormous precision
  // and a second piece after a complete format. Each must be refused before it is used to print a
  // number.
  for (const char* format : {"Q7", "%s", "%1000000000.2f", "%12.999f", "%8.3f.2f"}) {
    kvabi::toCString(settings->files[0].numberFormat, 64, format);
    write((scratch / "bad_format.out").string(), {1});
    // If the message is empty, [0] gives the closing NUL, so the check fails in an orderly way.
    EXPECT_EQ(plot("")[0], 'x') << format;
  }

  settings->files[0].used = 0;  // a load-tab run writes nothing
  write((scratch / "unused.out").string(), {1});
  EXPECT_FALSE(std::filesystem::exists(scratch / "unused.out"));
}

// A save that cannot be completed leaves the old file as it was and names it:
// a write that fails part-way (as on a full disk) and a folder that allows no new file.
TEST_F(OutputWriters, AFailedSaveKeepsTheOldFileAndNamesIt) {
  const std::filesystem::path readOnly = scratch / "ro";
  std::filesystem::create_directories(readOnly);
  // The old files must exist before the folder is made read-only, as they could not be created
  // afterwards.
  for (const char* name : {"r.out", "p.ps"}) std::ofstream(readOnly / name) << "old\n";
  std::ofstream(scratch / "big.out") << "old\n";
  std::ofstream(scratch / "big.ps") << "old\n";
  flib_testing::makeReadOnlyFolder(scratch, "ro");

  struct Case {
    const char* what;
    std::filesystem::path outFile, psFile;
    bool limitSize;
    const char* reason;
  };
  const Case cases[] = {
      {"output file, write fails", scratch / "big.out", "", true, "File too large"},
      {"plot file, write fails", "", scratch / "big.ps", true, "File too large"},
      {"output file, read-only folder", readOnly / "r.out", "", false, "its folder does not allow a new file"},
      {"plot file, read-only folder", "", readOnly / "p.ps", false, "its folder does not allow a new file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The plot cases switch the output file off, so that the message can come from the plot writer
    // alone.
    settings->files[0].used = c.outFile.empty() ? 0 : 1;
    std::string message;
    {
      // One of the two is set up for each case and both end with the block, so the checks below
      // run without the size limit and under the usual user.
      std::optional<flib_testing::FileSizeLimit> limit;
      std::optional<flib_testing::ActingAsNobody> nobody;
      // 200 bytes are less than five columns over ten years or a plot need, so the write starts
      // and then fails part-way.
      if (c.limitSize) limit.emplace(200);
      else nobody.emplace();
      if (!c.outFile.empty()) write(c.outFile.string(), {1, 2, 3, 4, 5});
      // In the output-file cases the plot name is empty, and this call just fetches the failure of
      // the write before it.
      message = plot(c.psFile.string());
    }
    const std::filesystem::path& file = c.outFile.empty() ? c.psFile : c.outFile;
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message[0], 'x');
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(flib_testing::contentOf(file), "old\n");
  }
  // The folder must be writable again before TearDown, which has to delete the files in it.
  flib_testing::makeWritable(readOnly);
  // Just the two old files may be left: a failed save must not leave a partly written file beside
  // them.
  EXPECT_EQ(flib_testing::filesIn(readOnly), (std::vector<std::string>{"p.ps", "r.out"}));
}

// In a folder path of 60 to 120 characters the 128-byte message still says what
// failed, the file's own name and why: the folders give way in the middle.
TEST_F(OutputWriters, AFailedSaveInADeepFolderKeepsTheFileNameAndTheReason) {
  struct Case {
    const char* what;
    const char* outName;
    const char* psName;
    bool readOnly;  // else the write fails part-way
    const char* head;
    const char* reason;
  };
  const Case cases[] = {
      {"output file, read-only folder", "r.out", "", true, "xcannot write model output file /",
       "its folder does not allow a new file"},
      {"plot file, read-only folder", "", "p.ps", true, "xcannot write plot file /", "its folder does not allow a new file"},
      {"output file, write fails", "big.out", "", false, "xcannot write model output file /", "File too large"},
      {"plot file, write fails", "", "big.ps", false, "xcannot write plot file /", "File too large"},
  };
  // Even 60 characters can be too many: 32 for "xcannot write model output file ", 60 for the
  // folder and 45 for "/r.out" with its reason make 137, and the message holds 127.
  for (const std::size_t length : {60, 90, 120}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", folder of " + std::to_string(length) + " characters");
      const std::filesystem::path folder = flib_testing::folderOfLength(scratch / "deep", length);
      ASSERT_EQ(folder.string().size(), length);
      // One of the two names is empty in each case, and that choice also decides which writer is
      // tested.
      const std::string name = *c.outName ? c.outName : c.psName;
      std::ofstream(folder / name) << "old\n";
      if (c.readOnly) flib_testing::makeReadOnlyFolder(folder.parent_path(), folder.filename().string());
      settings->files[0].used = *c.outName ? 1 : 0;
      std::string message;
      {
        std::optional<flib_testing::FileSizeLimit> limit;
        std::optional<flib_testing::ActingAsNobody> nobody;
        if (c.readOnly) nobody.emplace();
        else limit.emplace(200);
        if (*c.outName) write((folder / c.outName).string(), {1, 2, 3, 4, 5});
        message = plot(*c.psName ? (folder / c.psName).string() : "");
      }
      // Comes before the checks, so the old content can be read and the folder deleted below,
      // whatever the messages say.
      flib_testing::makeWritable(folder);
      EXPECT_TRUE(message.starts_with(c.head)) << message;
      // The slash belongs to the expected end, so the file name must be there in full and not as
      // the tail of a shortened word.
      EXPECT_TRUE(message.ends_with("/" + name + " (" + c.reason + ")")) << message;
      EXPECT_EQ(flib_testing::contentOf(folder / name), "old\n");
      // The next case builds the folder again, with old content and with its own permissions.
      std::filesystem::remove_all(scratch / "deep");
    }
  }
}

// The plot writer's own reader of comparison files: a row whose year no float
// holds is skipped like a row that holds no numbers.
TEST_F(OutputWriters, ComparisonRowsWithoutAUsableYearAreSkipped) {
  const std::filesystem::path file = scratch / "compare.out";
  // 1e300 and -1e39 both lie outside the range of a float, about 3.4e38 either way, and "x y"
  // holds no numbers. The last row has one value for two columns and is still kept, with just that
  // value.
  std::ofstream(file) << "Title\n!count,Year,ps,pH\n1 1990 0.5 4.1\n2 1e300 0.6 4.2\n3 -1e39 0.7 4.3\nx y\n4 1991 0.8\n";
  morvix::ComparisonFile read;
  ASSERT_TRUE(morvix::readComparisonFile(file.string(), read));
  EXPECT_EQ(read.columns, (std::vector<std::string>{"ps", "pH"}));
  EXPECT_EQ(read.years, (std::vector<float>{1990.f, 1991.f}));
  EXPECT_EQ(read.values, (std::vector<std::vector<double>>{{0.5, 4.1}, {0.8}}));
}

TEST_F(OutputWriters, PlotFileIsPostScriptWithComparisonsAndObservations) {
  const std::string compFile = (scratch / "previous.out").string();
  // Produces a genuine comparison file with the output writer itself, holding two of the three
  // variables plotted below.
  write(compFile, {3, 4});
  settings->files[1].used = 1;
  kvabi::toCString(settings->files[1].fileName, 256, compFile);
  settings->nSelected = 3;
  settings->variables[0] = 3;
  // pH and ps are both given display position 2, while bsat has position 1 to itself.
  settings->variables[1] = 4;
  settings->variables[2] = 1;
  settings->displayPos[0] = 1;
  settings->displayPos[1] = 2;
  settings->displayPos[2] = 2;
  for (int i = 0; i < 9; ++i) settings->lineThickness[i] = 1.0f;
  settings->markerYear = 1995.0f;
  obsDefs[2].inUse = 1;
  // toFixed is used here where the other names go through toCString. The year, value and deviation
  // of the observation stand in the record itself.
  kvabi::toFixed(obsDefs[2].fileName, 256, "1obsonly");
  obsDefs[2].scale = 1.0f;
  obsDefs[2].inlineYear = 1995;
  obsDefs[2].inlineValue = 0.5f;
  obsDefs[2].inlineSd = 0.1f;

  const std::string ps = (scratch / "run.ps").string();
  EXPECT_EQ(plot(ps), "");
  std::ifstream in(ps);
  std::stringstream text;
  text << in.rdbuf();
  // rfind with start 0 looks at the beginning only, so this checks that the text opens with the
  // PostScript mark.
  EXPECT_EQ(text.str().rfind("%!PS", 0), 0u);
  EXPECT_NE(text.str().find("showpage"), std::string::npos);
  EXPECT_NE(text.str().find("(description of bsat)"), std::string::npos);
  EXPECT_NE(text.str().find("arc stroke"), std::string::npos);  // the observation

  // The same settings with a folder that does not exist: the plot must now fail, and do so through
  // the message.
  const std::string message = plot((scratch / "missing_dir" / "run.ps").string());
  EXPECT_EQ(message.rfind("x", 0), 0u);
}

// The title comes in Windows-1252 and prints its letters: Latin-1's, Windows-1252's
// own, and ASCII's "'", "-" and "`" as typed (not as quotes and a minus sign).
TEST_F(OutputWriters, ThePlotPrintsTheTitlesLettersInWindows1252) {
  struct Case {
    const char* what;
    // A "\x" escape takes in every hex digit that follows, so the literals are split: "\xB1" "0.5"
    // would otherwise swallow the 0, and "\xE4" "che" the c.
    std::string title;    // as handed over
    std::string printed;  // as a reader sees it (UTF-8)
  } cases[] = {
      {"Latin-1 letters", "Fichte, H\xF6he \xFC. NN 750 m, W\xE4rme \xB1" "0.5 \xB0" "C, Fl\xE4" "che \xBD ha",
       "Fichte, H\u00f6he \u00fc. NN 750 m, W\u00e4rme \u00b1" "0.5 \u00b0" "C, Fl\u00e4" "che \u00bd ha"},
      {"Windows-1252's own", "\x84" "Buche\x93 \x96 Hang\x85 5 \x80/ha", "\u201e" "Buche\u201c \u2013 Hang\u2026 5 \u20ac/ha"},
      {"ASCII", "Kiefer's Hang - Nord `alt` (2) a\\b", "Kiefer's Hang - Nord `alt` (2) a\\b"},
  };
  settings->nSelected = 1;
  settings->variables[0] = 1;
  settings->displayPos[0] = 1;
  for (const Case& c : cases) {
    kvabi::toCString(settings->plotTitle, sizeof settings->plotTitle, c.title);
    // All cases write the same file, so each plot must replace the one before it.
    const std::filesystem::path ps = scratch / "titled.ps";
    ASSERT_EQ(plot(ps.string()), "") << c.what;
    std::ifstream in(ps, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The title comment in the file keeps the bytes as handed over, still in Windows-1252 and with
    // brackets and backslash as they are. The printed page is checked separately, as the text a
    // reader would see in UTF-8.
    EXPECT_NE(bytes.str().find("%%Title: " + c.title + "\n"), std::string::npos) << c.what;
    const flib_testing::PrintedText page = flib_testing::printedTextOf(ps);
    ASSERT_EQ(page.error, "") << c.what;
    EXPECT_NE(page.text.find(c.printed), std::string::npos) << c.what << ": " << page.text;
  }
}

}  // namespace
