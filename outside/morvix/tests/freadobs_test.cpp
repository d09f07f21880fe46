// Observations through FREADOBS: the example site's files, inline observations,
// missing files and files beyond the callers' 800 places.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "flib_testing/folder_names.h"
#include "flib_testing/scratch_base.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"
#include "kvabi/morvix.h"

namespace {

// Ends in a slash, so the tests append a bare file name.
const std::string kObs = std::string(KV_EXAMPLES_DIR) + "/obs/";

// Everything one FREADOBS or FREADOBSDIR call hands back. The starting values are ones the tests
// do not expect from a read, so a place that still holds -7 was not written.
struct Read {
  int32_t count = -1;
  // Eight places more than a caller's arrays have. They stay allocated, so a write just past the
  // limit changes a -7 that can be checked instead of damaging other memory.
  std::vector<int32_t> years = std::vector<int32_t>(kvabi::kMaxObservations + 8, -7);
  std::vector<float> values = std::vector<float>(kvabi::kMaxObservations + 8, -7.0f);
  std::vector<float> sds = std::vector<float>(kvabi::kMaxObservations + 8, -7.0f);
  char kind = '?';
  int32_t valueItem = 0, sdItem = 0;
  // Has no starting value and is filled by the call. A blank in the first place means success and
  // an 'x' means an error whose text follows.
  char message[128];
};

// Loads the library for each test and gives it a folder of its own for the files it writes. SetUp
// must run first, since freadobs is null until then.
class FreadobsTest : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libMorvix.so", KV_BIN_DIR};
  kvabi::FREADOBS_fn* freadobs = nullptr;
  // The process number keeps test programs that run at the same time out of each other's folder,
  // which TearDown deletes whole.
  std::filesystem::path scratch = flib_testing::scratchBase() / ("morvix_freadobs_test_" + std::to_string(getpid()));
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test calls through a
    // pointer from a library that did not load.
    ASSERT_TRUE(library.isLoaded()) << library.error();
    freadobs = library.symbol<kvabi::FREADOBS_fn>("FREADOBS");
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }
  // Starts from a fresh Read each time, so nothing from an earlier call can pass for a result of
  // this one.
  Read read(const std::string& reference) {
    Read r;
    freadobs(reference.c_str(), &r.count, r.years.data(), r.values.data(), r.sds.data(), &r.kind, &r.valueItem,
             &r.sdItem, r.message);
    return r;
  }
  // Like read(), but the folder goes in as an argument of its own and the reference is relative to
  // it. The folder must bring its closing slash.
  Read readIn(const std::string& directory, const std::string& reference) {
    auto* freadobsdir = library.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
    Read r;
    freadobsdir(directory.c_str(), reference.c_str(), &r.count, r.years.data(), r.values.data(), r.sds.data(),
                &r.kind, &r.valueItem, &r.sdItem, r.message);
    return r;
  }
  std::string write(const std::string& name, const std::string& text) {
    // Binary mode keeps the bytes exactly as given. The unnamed stream closes at the end of this
    // statement, so the file is complete before its path is returned, and a file of the same name
    // is replaced.
    std::ofstream(scratch / name, std::ios::binary) << text;
    return (scratch / name).string();
  }
};

TEST_F(FreadobsTest, ExampleFilesAndInlineObservations) {
  struct Case { std::string ref; int count; int firstYear; float firstValue, firstSd; char kind; };
  // The cn.obs rows show the two ways to name a column: \1 counts from the first column after the
  // year and #2 counts the year too, so both give 24.8. A scale factor applies to the value and
  // the deviation alike: 0.5 * 24.8 = 12.4 and 0.5 * 1.5 = 0.75. Without a deviation the result is
  // 0, and without a "/x" ending the marker kind is 'o'.
  const Case cases[] = {
      {kObs + "bsat.obs;\\1 \\2", 4, 1987, 0.140f, 0.030f, 'o'},
      {kObs + "ph.obs/x;\\1 \\2", 10, 1988, 4.02f, 0.15f, 'x'},  // -999 year and blank line skipped
      {kObs + "cn.obs;#2 #3", 4, 1987, 24.8f, 1.5f, 'o'},
      {kObs + "cn.obs;\\1", 4, 1987, 24.8f, 0.0f, 'o'},
      {kObs + "cn.obs;0.5*\\1 \\2", 4, 1987, 12.4f, 0.75f, 'o'},
      {"1995   23.500", 1, 1995, 23.5f, 0.0f, 'o'},
      {"2001     0.45 0.05", 1, 2001, 0.45f, 0.05f, 'o'},
  };
  for (const Case& c : cases) {
    const Read r = read(c.ref);
    EXPECT_EQ(r.message[0], ' ') << c.ref << ": " << r.message;
    // Stops the test on a wrong count, as the first places would then hold -7 or another row and
    // the checks below would only add noise.
    ASSERT_EQ(r.count, c.count) << c.ref;
    EXPECT_EQ(r.years[0], c.firstYear) << c.ref;
    EXPECT_FLOAT_EQ(r.values[0], c.firstValue) << c.ref;
    EXPECT_FLOAT_EQ(r.sds[0], c.firstSd) << c.ref;
    EXPECT_EQ(r.kind, c.kind) << c.ref;
  }
  const Read ph = read(kObs + "ph.obs/x;\\1 \\2");
  EXPECT_EQ(ph.years[4], 2003);  // 2001 has no valid value
  EXPECT_EQ(ph.years[9], 2018);
}

// The example's pH file as a spreadsheet saves it: decimal commas and TABs would give
// the value 4 and the deviation 2. Refused at its first row, the line quoted; commas
// that the header shows to be separators, and a byte-order mark, read as the plain file.
TEST_F(FreadobsTest, DecimalCommasAreRefusedAndAByteOrderMarkChangesNothing) {
  std::ifstream example(kObs + "ph.obs", std::ios::binary);
  const std::string plain((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  std::string spreadsheet;  // "." as ",", a run of blanks between columns as one TAB
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Two or more blanks become one TAB, while a single blank stays. The inner loop stops on the
    // last blank of the run and the outer ++i steps over it.
    if (plain[i] == ' ' && i + 1 < plain.size() && plain[i + 1] == ' ') {
      while (i + 1 < plain.size() && plain[i + 1] == ' ') ++i;
      spreadsheet += '\t';
    } else {
      spreadsheet += plain[i] == '.' ? ',' : plain[i];
    }
  }
  const std::string commas = write("ph_commas.obs", spreadsheet);
  const Read refused = read(commas + "/x;\\1 \\2");
  // The scratch path may be too long for the 128-byte message, so the expected text goes through
  // fitMessage with the same limit of 127 characters and is shortened in the same way.
  EXPECT_EQ(std::string(refused.message).substr(0, 127),
            kvabi::fitMessage("xFile  " + commas +
                                  ": line 4: \"1988 4,02 0,15\": \"4,02\" is a number with a decimal comma",
                              127));
  EXPECT_EQ(refused.count, 0);

  // The plain file is the yardstick. The comma-separated case repeats just its first two rows,
  // 1988 and 1991, which is why the loop below compares two observations and asks for at least
  // two.
  const Read expected = read(kObs + "ph.obs/x;\\1 \\2");
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + plain},
      {"comma-separated", "!Year,Observed_Value,Standard_Deviation\n1988,4.02,0.15\n1991,4.05,0.15\n"},
  };
  for (const Case& c : cases) {
    // Both cases use one file name; write() replaces the content each time.
    const Read r = read(write("ph_read.obs", c.text) + "/x;\\1 \\2");
    EXPECT_EQ(r.message[0], ' ') << c.what << ": " << r.message;
    ASSERT_GE(r.count, 2) << c.what;
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(r.years[k], expected.years[k]) << c.what;
      EXPECT_FLOAT_EQ(r.values[k], expected.values[k]) << c.what;
      EXPECT_FLOAT_EQ(r.sds[k], expected.sds[k]) << c.what;
    }
  }
}

TEST_F(FreadobsTest, EmptyAndMissingFiles) {
  // A file with nothing but a header, a blank line and a comment is a valid file without
  // observations: count 0 and no error. A blank reference gives the same, whereas a file that does
  // not exist is an error that names it.
  const Read empty = read(write("empty.obs", "!Year  Value  Sd\n\n! nothing measured yet\n") + ";\\1 \\2");
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.message[0], ' ');

  const Read blank = read("   ");
  EXPECT_EQ(blank.count, 0);
  EXPECT_EQ(blank.message[0], ' ');

  const Read missing = read((scratch / "none.obs").string() + ";\\1 \\2");
  EXPECT_EQ(missing.count, 0);
  EXPECT_EQ(missing.message[0], 'x');
  EXPECT_NE(std::string(missing.message).find("none.obs"), std::string::npos);

  // The second row lacks the column that \2 asks for. The read stops there with an error, and the
  // count still covers the row before it.
  const Read shortLine = read(write("short.obs", "1990 0.5 0.1\n1991 0.6\n") + ";\\1 \\2");
  EXPECT_EQ(shortLine.message[0], 'x');
  EXPECT_EQ(shortLine.count, 1);
}

// Only regular files are read: a device or FIFO never ends or blocks for good.
TEST_F(FreadobsTest, RefusesWhatIsNotARegularFile) {
  std::filesystem::create_directory(scratch / "folder");
  const struct {
    std::string file;
    const char* kind;
  } cases[] = {{(scratch / "folder").string(), "a directory"}, {"/dev/null", "a device"}};
  for (const auto& c : cases) {
    const Read refused = read(c.file + ";\\1 \\2");
    EXPECT_EQ(refused.count, 0) << c.file;
    // Both sides are cut to 60 characters, so a long scratch path does not make the comparison
    // depend on how the message is shortened.
    EXPECT_EQ(std::string(refused.message).substr(0, 60),
              ("xFile " + c.file + " is " + c.kind + ", not a regular file").substr(0, 60));
  }
}

// A path that its 256-byte field would cut is named as too long, not as a missing
// file; a link that leads round in a circle is named as such.
TEST_F(FreadobsTest, APathLongerThanItsFieldOrALinkLoopSaysSo) {
  // Two folder names of 120 letters stay below the usual limit of 255 for one name, yet together
  // they take the path beyond 255. Nothing is created on disk: the length alone must be reported.
  const std::string longPath = (scratch / std::string(120, 'd') / std::string(120, 'e')).string() + "/obs.dat";
  ASSERT_GT(longPath.size(), 255u);
  // The targets are relative, so each link points to the other in the same folder, and opening
  // either one goes round without end.
  std::filesystem::create_symlink("loop_b.obs", scratch / "loop_a.obs");
  std::filesystem::create_symlink("loop_a.obs", scratch / "loop_b.obs");
  auto* getvec = library.symbol<kvabi::GETVEC_fn>("GETVEC");
  // Asks GETVEC for the same years that the array holds, 1990 to 1991 with one value a year, so
  // two places are enough. The routine takes its numbers by address, hence the named constants.
  const auto series = [&](const std::string& reference) {
    const int32_t first = 1990, last = 1991, one = 1;
    const float missing = -998.f;
    float values[2];
    char message[128];
    getvec(reference.c_str(), &first, &last, &first, &last, &one, &missing, values, message);
    return kvabi::message(message);
  };
  // The message cannot hold a path of more than 255 characters, so a case gives how it starts and
  // how it ends and leaves the middle open.
  struct Case {
    const char* what;
    std::string message, start, end;
  };
  const Case cases[] = {
      {"observations, long path", kvabi::message(read(longPath + ";\\1 \\2").message), "xthe path of /",
       " is longer than 255 characters"},
      {"column data, long path", series(longPath + ";\\1"), "xthe path of /", " is longer than 255 characters"},
      {"observations, link loop", kvabi::message(read((scratch / "loop_a.obs").string() + ";\\1").message),
       "xFile " + (scratch / "loop_a.obs").string(), " is a loop of symbolic links"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.message.starts_with(c.start)) << c.what << ": " << c.message;
    EXPECT_TRUE(c.message.ends_with(c.end)) << c.what << ": " << c.message;
  }
}

TEST_F(FreadobsTest, RefusesWhatIsNoNumberYearOrScale) {
  std::string repeats = "!Year Value Sd\n";  // a small file of huge repeat counts
  int repeatLines = 0;
  // Each line has 31 characters and the header 15, so the loop stops after 14 lines with 449
  // characters. Each line must count as one observation, however large its repeat counts are.
  for (; repeats.size() < 420; ++repeatLines) repeats += "2000000000*1990 2000000000*0.5\n";
  struct Case {
    std::string what;
    std::string text;
    std::string columns;
    std::string message;  // after "xFile  <path>"; empty: read
    int count;
  };
  const Case cases[] = {
      {"repeats", repeats, "\\1 \\2", "", repeatLines},
      {"hex value", "1990 0x10 0.1\n", "\\1 \\2", ", line 1: \"0x10\" is not a number", 0},
      {"nan", "1990 0.5 0.1\n1991 nan 0.1\n", "\\1 \\2", ", line 2: \"nan\" is not a number", 1},
      {"inf sd", "1990 0.5 inf\n", "\\1 \\2", ", line 1: \"inf\" is not a number", 0},
      {"beyond a real", "1990 1e39\n", "\\1", ", line 1: \"1e39\" is not a number", 0},
      {"year beyond an integer", "99999999999 0.5\n", "\\1", ", line 1: the year \"99999999999\" is out of range", 0},
      {"negative scale", "1990 0.5 0.1\n", "-1*\\1 \\2", ": the scale factor -1 is negative", 0},
      {"zero scale", "1990 0.5 0.1\n", "0*\\1 \\2", "", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = write(std::string("f").append(std::to_string(n++)).append(".obs"), c.text);
    const Read r = read(file + ";" + c.columns);
    std::string message = r.message;
    // On success the message is blank: find_last_not_of returns npos, adding 1 wraps to 0, and the
    // whole text is erased, which matches the empty expected text.
    message.erase(message.find_last_not_of(' ') + 1);
    const std::string expected = c.message.empty() ? std::string() : std::string("xFile  ").append(file).append(c.message);
    EXPECT_EQ(message, expected) << c.what;
    EXPECT_EQ(r.count, c.count) << c.what;
  }
}

TEST_F(FreadobsTest, NeverWritesPastTheCallersArrays) {
  std::string text = "!Year Value\n";
  // 900 rows against 800 places. The years run on from 1100, so the last stored year shows that
  // the first 800 rows were kept, in order, and the rest dropped with an error.
  for (int i = 0; i < 900; ++i) text += std::to_string(1100 + i) + " " + std::to_string(i) + "\n";
  const Read r = read(write("long.obs", text) + ";\\1");
  EXPECT_EQ(r.count, kvabi::kMaxObservations);
  EXPECT_EQ(r.message[0], 'x');
  EXPECT_EQ(r.years[kvabi::kMaxObservations - 1], 1100 + kvabi::kMaxObservations - 1);
  // The places behind the limit must still hold the -7 that Read put there.
  for (int i = kvabi::kMaxObservations; i < kvabi::kMaxObservations + 8; ++i) {
    EXPECT_EQ(r.years[i], -7);
    EXPECT_EQ(r.values[i], -7.0f);
    EXPECT_EQ(r.sds[i], -7.0f);
  }
  // Exactly as many rows as places is no overflow, so this file must give the full count without
  // an error.
  std::string exactly = "!Year Value\n";
  for (int i = 0; i < kvabi::kMaxObservations; ++i) exactly += std::to_string(1100 + i) + " 1\n";
  const Read full = read(write("full.obs", exactly) + ";\\1");
  EXPECT_EQ(full.count, kvabi::kMaxObservations);
  EXPECT_EQ(full.message[0], ' ');
}

TEST_F(FreadobsTest, ColumnSplitterKeepsTheFileName) {
  auto* getscaficol = library.symbol<kvabi::GETSCAFICOL_fn>("GETSCAFICOL");
  struct Case { const char* ref; const char* file; int column; };
  // A \1 gives column 2 because the year is column 1. Where the columns are not understood, the
  // result is the 1 that the test sets before the call. Scale factor and marker kind are not part
  // of the file name.
  const Case cases[] = {{"/data/obs/ph.obs/x;\\1 \\2", "/data/obs/ph.obs", 2},
                        {"/data/bsat.obs;\\1 \\2", "/data/bsat.obs", 2},
                        {"/data/bsat.obs;\\a", "/data/bsat.obs", 1},  // columns not understood: the file still
                        {"2*/data/obs.txt#3 4/m", "/data/obs.txt", 3},
                        {" ;\\a", "", 1}};  // no file name at all
  for (const Case& c : cases) {
    kvabi::ColumnRefRecord record;
    std::memset(&record, 'Z', sizeof record);  // a caller's record that was never cleared
    record.column = 1;
    getscaficol(c.ref, &record);
    // The name must end in a NUL inside its field; without one the leftover 'Z' bytes would run on
    // to the end.
    EXPECT_LT(strnlen(record.fileName, sizeof record.fileName), sizeof record.fileName) << c.ref;
    EXPECT_EQ(record.found, 1) << c.ref;
    // Compares one character more than the name, so the blank after it is checked too. With no
    // file name the first place must be that blank.
    EXPECT_EQ(std::string(record.fileName, 256).substr(0, std::string(c.file).size() + 1), std::string(c.file) + " ")
        << c.ref;
    EXPECT_EQ(record.column, c.column) << c.ref;
  }
}

// The program hands the site's folder over apart from the reference: in a folder
// of any name the observations, the marker kind and the file the column splitter
// names are those of a plain folder.
TEST_F(FreadobsTest, TheFolderApartEntriesReadInEveryFolderWhatAPlainFolderReads) {
  auto* getscaficoldir = library.symbol<kvabi::GETSCAFICOLDIR_fn>("GETSCAFICOLDIR");
  ASSERT_NE(getscaficoldir, nullptr);
  const struct {
    std::string reference, file;
  } cases[] = {
      {"obs/bsat.obs;\\1 \\2", "obs/bsat.obs"},
      {"obs/ph.obs/x;\\1 \\2", "obs/ph.obs"},
      {"obs/cn.obs;Observed_Value Standard_Deviation", "obs/cn.obs"},
      {"obs\\cn.obs;#2 #3", "obs/cn.obs"},
      {"1995   8150.000  600.", ""},
  };
  // Each folder gets its own copy of the example observations, so the two reads differ in where
  // the files lie and in how the folder is handed over.
  for (const flib_testing::FolderName& folder : flib_testing::SiteFolderNames()) {
    const std::filesystem::path dir = scratch / folder.name;
    std::filesystem::create_directories(dir);
    std::filesystem::copy(kObs, dir / "obs", std::filesystem::copy_options::recursive);
    const std::string site = dir.string() + "/";
    for (const auto& c : cases) {
      SCOPED_TRACE(folder.label + std::string(": ") + c.reference);
      // The inline case names no file, so its reference goes in unchanged; the others get the
      // examples folder put in front.
      const Read plain = read(c.file.empty() ? c.reference : std::string(KV_EXAMPLES_DIR) + "/" + c.reference);
      const Read r = readIn(site, c.reference);
      EXPECT_EQ(kvabi::message(r.message), "");
      ASSERT_EQ(r.count, plain.count);
      // Compares the whole arrays, unused places included, so both reads must also leave the same
      // places untouched.
      EXPECT_EQ(r.years, plain.years);
      EXPECT_EQ(r.values, plain.values);
      EXPECT_EQ(r.sds, plain.sds);
      EXPECT_EQ(r.kind, plain.kind);
      EXPECT_EQ(r.sdItem, plain.sdItem);

      kvabi::ColumnRefRecord record{};
      getscaficoldir(site.c_str(), c.reference.c_str(), &record);
      EXPECT_EQ(record.found, 1);
      // The name comes back with the folder in front and with "/" even where the reference has a
      // backslash. Inline observations give an empty name, though found is still 1.
      EXPECT_EQ(kvabi::fromFixed(record.fileName, sizeof record.fileName), c.file.empty() ? "" : site + c.file);
    }
  }
}

// A name the column record cannot hold is left out rather than cut (cut, it would
// name another file); a folder without its NUL is refused rather than read cut.
TEST_F(FreadobsTest, TheFolderApartIsNeverCut) {
  auto* getscaficoldir = library.symbol<kvabi::GETSCAFICOLDIR_fn>("GETSCAFICOLDIR");
  // The folder has 1 + 244 + 1 = 246 characters. With "obs/cn.obs" the name has 256, which leaves
  // no room for a NUL in the 256-byte field; with "cn.obs" it has 252 and fits.
  const std::string deep = std::string(1, '/').append(244, 'd').append("/");
  kvabi::ColumnRefRecord record;
  std::memset(&record, 'Z', sizeof record);
  getscaficoldir(deep.c_str(), "obs/cn.obs;\\1", &record);
  EXPECT_EQ(record.found, 1);
  EXPECT_EQ(kvabi::fromFixed(record.fileName, sizeof record.fileName), "");
  getscaficoldir(deep.c_str(), "cn.obs;\\1", &record);  // 246 + 6 characters fit
  EXPECT_EQ(kvabi::fromFixed(record.fileName, sizeof record.fileName), deep + "cn.obs");

  const std::string endless(5000, 'e');  // no NUL within the folder's room
  // Filled again so that the 0 expected in found must come from the refused call and not from the
  // record's earlier content.
  std::memset(&record, 'Z', sizeof record);
  getscaficoldir(endless.c_str(), "cn.obs;\\1", &record);
  EXPECT_EQ(record.found, 0);
  const Read r = readIn(endless, "cn.obs;\\1");
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.message[0], 'x');
  EXPECT_NE(std::string(r.message).find("is longer than 4095 characters"), std::string::npos) << r.message;
}

}  // namespace

