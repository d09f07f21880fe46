// Yearly series from column references: the keyword fixture read into a
// dictionary, GETPARTS and VARIN01 over the example deposition file, and every
// message of the column reader.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "flib/colref.h"
#include "flib/keyword.h"
#include "flib/pardict.h"
#include "flib/text.h"
#include "scratch_files.h"

namespace {

// Runs the column reader at three levels: through a dictionary, directly on small scratch files,
// and helper by helper. The dictionary cases load site.inp, ask for the series of a key and mostly
// compare it with a reference curve; some then look at the entry again, because reading completes
// a relative file name inside the dictionary. The dictionary calls share one error text that keeps
// the first failure, so it has to be blanked between tests. The scratch-file cases call VARIN01,
// which hands back a message of its own. Vectors start at 7.0, so slots that were not written can
// be told apart.
const std::string kDataDir = KV_TEST_DATA_DIR;
// Slot 0 of a dictionary series belongs to kFirst, so a year's slot is year - kFirst and 2010 sits
// in slot 40.
constexpr std::int32_t kFirst = 1970;
constexpr std::int32_t kLast = 2010;

// SOxdep of dep.txt: 3.0 in 1980, 1.0 in 1988, 4.0 in 2000; ends held.
float soxExpected(std::int32_t year) {
  // The slopes are quarters, which a float holds exactly, so the tests can compare with EXPECT_EQ.
  // For example, 1984 gives 3 - 0.25 * 4 = 2.
  if (year <= 1980) return 3.0f;
  if (year <= 1988) return 3.0f - 0.25f * static_cast<float>(year - 1980);
  if (year <= 2000) return 1.0f + 0.25f * static_cast<float>(year - 1988);
  return 4.0f;
}
// 0.5 * NoxDep + 1: 1.5 in 1980, (1988 missing), 4.0 in 2000.
float noxScaledExpected(std::int32_t year) {
  // The line runs straight from 1980 to 2000 because 1988 offers no point of its own: 1988 must
  // come out as 1.5 + 0.125 * 8 = 2.5, and 2000 as 1.5 + 0.125 * 20 = 4.
  if (year <= 1980) return 1.5f;
  if (year >= 2000) return 4.0f;
  return 1.5f + 0.125f * static_cast<float>(year - 1980);
}

// The argument changes just the directory used to complete references; site.inp itself is read
// from kDataDir in any case. The check inside is an EXPECT because a gtest ASSERT returns without
// a value and cannot stand in a function that returns one.
std::unique_ptr<kvabi::ParDictRecord> fixtureDictionary(const std::string& dir = kDataDir + "/") {
  auto dict = std::make_unique<kvabi::ParDictRecord>();
  std::memset(dict.get(), 0, sizeof(kvabi::ParDictRecord));
  flib::assignField(dict->FILES, "");
  flib::assignField(dict->DIR, dir);
  const auto result = flib::readKeywordFile(*dict, kDataDir + "/site.inp", '!', {});
  EXPECT_EQ(result.message, "");
  return dict;
}

// A series vector indexed from kFirst, pre-filled so that untouched slots show.
std::vector<float> getSeries(kvabi::ParDictRecord& dict, const std::string& key, std::int32_t nval = 1) {
  // Index origin and first simulated year are both kFirst here, so there are no leading slots
  // before the series. The span supplies both the vector length and the years passed on, which
  // keeps the two in step.
  const flib::SeriesSpan span{kFirst, kFirst, kLast, nval};
  std::vector<float> vec(static_cast<std::size_t>(span.lengthFromFirstIndex()), 7.0f);
  const std::int32_t iy0 = span.iy0, iy1 = span.iy1, iy2 = span.iy2;
  // The call takes the dictionary as writable and may change the entry it reads, so valueOf after
  // getSeries can show a different text than before it.
  GETPARTS(&dict, key.data(), static_cast<std::int32_t>(key.size()), &iy0, &iy1, &iy2, &nval, vec.data());
  return vec;
}

std::string valueOf(const kvabi::ParDictRecord& dict, const std::string& key) {
  // A view needs a writable record, hence the cast; the function itself just looks the key up and
  // reads its value.
  auto& record = const_cast<kvabi::ParDictRecord&>(dict);
  flib::ParDict view(record);
  return view.value(view.find(key));
}

// The error text outlives a test and a later failure does not replace an earlier one. Without
// blanking on both sides, one test's message would show up in the next and hide its own.
class ColumnSeries : public ::testing::Test {
 protected:
  void SetUp() override { flib::blankErrorMessage(); }
  void TearDown() override { flib::blankErrorMessage(); }
};

TEST_F(ColumnSeries, HeaderNameNumberAndItemReadTheSameInterpolatedColumn) {
  auto dict = fixtureDictionary();
  for (const std::string key : {"SOxByName", "SOxByNumber", "SOxByItem", "SOxCrlf", "YearColumn", "NoColumn"}) {
    const std::vector<float> series = getSeries(*dict, key);
    // By name, by number or by item, each key has to give the identical curve, so one reference
    // function serves them all and the comparison is exact.
    for (std::int32_t year = kFirst; year <= kLast; ++year) {
      EXPECT_EQ(series[static_cast<std::size_t>(year - kFirst)], soxExpected(year)) << key << " " << year;
    }
  }
  EXPECT_EQ(flib::errorMessage(), "");
}

TEST_F(ColumnSeries, FactorAndTermApplyBeforeGapsAreFilled) {
  auto dict = fixtureDictionary();
  const std::vector<float> series = getSeries(*dict, "NoxScaled");
  for (std::int32_t year = kFirst; year <= kLast; ++year) {
    EXPECT_EQ(series[static_cast<std::size_t>(year - kFirst)], noxScaledExpected(year)) << year;
  }
}

TEST_F(ColumnSeries, PlainNumbersFillEveryYear) {
  auto dict = fixtureDictionary();
  struct Case {
    std::string key;
    float value;
  } cases[] = {{"constant", 5.0f}, {"twovals", 1.5f}, {"exponent", 1e-3f}};
  for (const auto& c : cases) {
    const std::vector<float> series = getSeries(*dict, c.key);
    // A reference that is a plain number has no years attached, so nothing is interpolated and the
    // same value stands in each slot.
    for (float v : series) EXPECT_EQ(v, c.value) << c.key;
  }
  // "1e-3" reads completely as a number: no directory is put in front of it.
  EXPECT_EQ(valueOf(*dict, "exponent"), "1e-3");
  EXPECT_EQ(flib::errorMessage(), "");
}

TEST_F(ColumnSeries, MarkerSetsOnlyTheFirstSimulatedYear) {
  auto dict = fixtureDictionary();
  const std::vector<float> series = getSeries(*dict, "FirstYear");
  EXPECT_EQ(series[0], -999999.0f);
  // The remaining slots still hold the 7.0 from getSeries, which shows that the marker wrote a
  // single value and did not fill the vector.
  for (std::size_t i = 1; i < series.size(); ++i) EXPECT_EQ(series[i], 7.0f);
  EXPECT_EQ(flib::errorMessage(), "");
}

TEST_F(ColumnSeries, RelativeReferencesAreCompletedWithTheDictionaryDirectory) {
  auto dict = fixtureDictionary();
  // The series is discarded; the call is made for its effect on the entry, which now holds the
  // full path. The column part after ";" stays as written.
  getSeries(*dict, "SOxByName");
  EXPECT_EQ(valueOf(*dict, "SOxByName"), kDataDir + "/dep.txt;SOxdep");
  // A directory without its final "/" gets one.
  auto noSlash = fixtureDictionary(kDataDir);
  EXPECT_EQ(getSeries(*noSlash, "SOxByNumber")[0], 3.0f);
  EXPECT_EQ(valueOf(*noSlash, "SOxByNumber"), kDataDir + "/dep.txt;\\1");
  // A directory written NUL-terminated ends at its NUL, whatever follows.
  auto nulTerminated = fixtureDictionary();
  const std::string dir = kDataDir + "/";
  // The explicit length 5 keeps the leading NUL in the string, and memcpy carries it into the
  // field together with the characters behind it. If reading did not stop at the NUL, "junk" would
  // become part of the path and the file would not be found.
  std::memcpy(nulTerminated->DIR, (dir + std::string("\0junk", 5)).data(), dir.size() + 5);
  EXPECT_EQ(getSeries(*nulTerminated, "SOxByItem")[0], 3.0f);
  EXPECT_EQ(valueOf(*nulTerminated, "SOxByItem"), dir + "dep.txt;#2");
}

// A site file written on another system: "\" between folders, "\1" as the column.
TEST_F(ColumnSeries, BackslashesSeparateFoldersOfTheFilePart) {
  // The data folder is split in two: for /a/b the directory becomes "/a/" and the reference
  // ".\b\dep.txt;\1", so the path resolves only if the backslashes are taken as folder separators.
  const std::string data = kDataDir.substr(kDataDir.rfind('/') + 1);
  auto dict = fixtureDictionary(kDataDir.substr(0, kDataDir.rfind('/') + 1));
  // Adds an entry by hand. NPAR is the number of entries while KEY and LINE count from 0, so the
  // new entry lives at entry - 1.
  const std::int32_t entry = dict->NPAR + 1;
  dict->NPAR = entry;
  flib::assignField(dict->KEY[entry - 1], "Backslashes");
  const std::string reference = std::string(".\\").append(data).append("\\dep.txt;\\1");
  flib::assignField(dict->LINE[entry - 1], reference);
  const std::vector<float> series = getSeries(*dict, "Backslashes");
  EXPECT_EQ(flib::errorMessage(), "");
  for (std::int32_t year = kFirst; year <= kLast; ++year) {
    EXPECT_EQ(series[static_cast<std::size_t>(year - kFirst)], soxExpected(year)) << year;
  }
  // Before the ";" each backslash has become "/", and the leading "./" is kept. After it, the
  // backslash belongs to the column number and must survive.
  EXPECT_EQ(valueOf(*dict, "Backslashes"), kDataDir.substr(0, kDataDir.rfind('/') + 1) + "./" + data + "/dep.txt;\\1");
}

TEST_F(ColumnSeries, AbsoluteReferenceIgnoresTheDirectory) {
  // The directory does not exist, so the read would fail if it were put in front of the absolute
  // name.
  auto dict = fixtureDictionary("/nonexistent/dir/");
  const std::string absolute = kDataDir + "/dep.txt;SOxdep";
  const std::int32_t entry = dict->NPAR + 1;
  dict->NPAR = entry;
  flib::assignField(dict->KEY[entry - 1], "Absolute");
  flib::assignField(dict->LINE[entry - 1], absolute);
  const std::vector<float> series = getSeries(*dict, "Absolute");
  for (std::int32_t year = kFirst; year <= kLast; ++year) {
    EXPECT_EQ(series[static_cast<std::size_t>(year - kFirst)], soxExpected(year)) << year;
  }
  EXPECT_EQ(valueOf(*dict, "Absolute"), absolute);
  EXPECT_EQ(flib::errorMessage(), "");
}

TEST_F(ColumnSeries, FirstFailureIsKeptUntilTheCallerBlanksIt) {
  auto dict = fixtureDictionary();
  const std::vector<float> series = getSeries(*dict, "MissingFile");
  for (float v : series) EXPECT_EQ(v, 7.0f);  // the vector is left as it was
  const std::string missing = "xFile  " + kDataDir + "/nothere.txt  does not exist!";
  // The shared text holds 128 characters, so a long data path cuts the message. The expected text
  // is cut at the same place, which keeps the check independent of where the data lie.
  EXPECT_EQ(flib::errorMessage(), missing.substr(0, 128));
  // The key still counts as got: it was present in the dictionary, even though its file could not
  // be read.
  EXPECT_TRUE(flib::ParDict(*dict).got("MissingFile"));

  // This read is made while a message is still standing, and the text of the missing file must
  // remain.
  getSeries(*dict, "BadName");
  EXPECT_EQ(flib::errorMessage(), missing.substr(0, 128));

  flib::blankErrorMessage();
  // With the text blank again, the new failure is stored; this is the order a caller needs to see
  // a second error.
  getSeries(*dict, "BadNumber");
  EXPECT_EQ(flib::errorMessage(), "x\\x: \"\\\" or \"#\" must be followed by column NUMBER!");
}

TEST_F(ColumnSeries, SeveralSeriesOfOneKey) {
  auto dict = fixtureDictionary();
  const flib::SeriesSpan span{kFirst, kFirst, kLast, 1};
  // ldv is the distance between the same series in two successive years. The vector therefore
  // needs ldv slots for each year, whatever number of series is read.
  const std::int32_t ldv = 3;
  const std::int32_t indices = span.lengthFromFirstIndex();
  std::vector<float> vec2(static_cast<std::size_t>(indices * ldv), 7.0f);
  flib::ParDict(*dict).getSeriesSet(ldv, 3, "Both", span, vec2);
  for (std::int32_t year = kFirst; year <= kLast; ++year) {
    // The series of one year lie side by side: 1980 starts at 10 * 3 = 30, so its three series are
    // in slots 30, 31 and 32.
    const std::size_t e = static_cast<std::size_t>(year - kFirst) * ldv;
    EXPECT_EQ(vec2[e], soxExpected(year)) << year;
    // The second column climbs from 1 in 1980 to 1 + 0.25 * 20 = 6 in 2000 and is held at both
    // ends.
    EXPECT_EQ(vec2[e + 1], year <= 1980 ? 1.0f : (year >= 2000 ? 6.0f : 1.0f + 0.25f * (year - 1980))) << year;
    EXPECT_EQ(vec2[e + 2], vec2[e + 1]) << year;  // the last series is repeated
  }
  EXPECT_EQ(valueOf(*dict, "Both"), "dep.txt;\\1|dep.txt;\\2");  // items are completed, not the entry

  // Absent with defaults: one value per series over the simulated stretch.
  std::vector<float> defaults(static_cast<std::size_t>(indices * ldv), 7.0f);
  const float dfltv[3] = {0.5f, 1.5f, 2.5f};
  // Indexing starts in 1970 but the simulated stretch is 1980 to 1981, so the defaults belong in
  // slots 30 to 35 and everything around them has to stay 7.0.
  const std::int32_t nv = 3, iy0 = kFirst, iy1 = 1980, iy2 = 1981, nval = 1;
  GETPARTSV(&ldv, &nv, dict.get(), "absent", 6, &iy0, &iy1, &iy2, &nval, defaults.data(), dfltv);
  for (std::int32_t year = kFirst; year <= kLast; ++year) {
    for (std::int32_t j = 0; j < 3; ++j) {
      const bool simulated = year == 1980 || year == 1981;
      EXPECT_EQ(defaults[static_cast<std::size_t>((year - kFirst) * ldv + j)], simulated ? dfltv[j] : 7.0f) << year;
    }
  }
  // After the defaults were used, the key is on record as defaulted, in contrast to a key found in
  // the dictionary.
  EXPECT_TRUE(PARDEF("absent", 6, dict.get()));
}

// --- VARIN01 on small files written for one case each ---------------------

class ColumnFiles : public flib::testing::ScratchFiles {
 protected:
  struct Read {
    std::vector<float> vec;  // from index n0
    std::string message;
  };
  // Makes one VARIN01 call with its own vector and message, so no state passes from one case to
  // the next. A negative n0 stands for "index from iyrb", the usual case.
  static Read varin(const std::string& reference, std::int32_t iyrb, std::int32_t iyre, std::int32_t n = 1,
                    std::int32_t n0 = -1) {
    if (n0 < 0) n0 = iyrb;
    Read read;
    // The vector has one slot for each index from n0 up to iyrb, then n for each year: 1990 to
    // 1993 with n = 2 needs 0 + 2 * 4 = 8. The max keeps the length from shrinking when n0 lies
    // after iyrb, as in the "iyrb < n0" case.
    read.vec.assign(static_cast<std::size_t>(std::max(0, iyrb - n0) + n * (iyre - iyrb + 1)), 7.0f);
    // Filled with question marks so that a message field not blanked to its end shows up: trimming
    // removes blanks, not question marks.
    std::string message(256, '?');
    // Values at or below this bound count as missing, so the -999 in the files is a gap.
    const float missing = -998.0f;
    VARIN01(reference.data(), static_cast<std::int32_t>(reference.size()), &n0, &iyrb, &iyre, &n, &missing,
            read.vec.data(), message.data(), 256);
    read.message = std::string(flib::trimmedRight(message));
    return read;
  }
};

TEST_F(ColumnFiles, EveryMessageVerbatim) {
  const std::string comments = write("comments.txt", "! only\n! comments\n");
  // Read with n = 2, 1990 has its two values but 1991 has one, and that is the year the message
  // names.
  const std::string pairs = write("pairs.txt", "1990 1\n1990 2\n1991 3\n1992 4\n");
  // Column A has rows but no usable value, which is a different failure from a file without rows.
  const std::string empty = write("empty.txt", "! Yr A B\n1990 -999 1\n1991 -999 2\n");
  // Both years lie after 2000, the end of the period asked for below.
  const std::string late = write("late.txt", "2020 1\n2030 2\n");
  // With n = 2 the second value of both years is missing, so the second series has nothing to
  // interpolate between and gap filling itself fails.
  const std::string half = write("half.txt", "1990 1\n1990 -999\n1991 2\n1991 -999\n");
  const std::string dep = kDataDir + "/dep.txt";
  struct Case {
    std::string reference;
    std::int32_t n;
    std::string message;
  } cases[] = {
      {kDataDir + "/nothere.txt;\\1", 1, "xFile  " + kDataDir + "/nothere.txt  does not exist!"},
      {dep + ";#0", 1, "x#0: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {dep + ";\\x", 1, "x\\x: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {dep + ";#1a", 1, "x#1a: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {dep + ";#", 1, "x#: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {dep + ";\\1-5", 1, "x\\1-5: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {dep + ";\\2147483647", 1, "x\\2147483647: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {comments + ";Name", 1, "xFile  " + comments + "  holds no data!"},
      {comments + ";\\1", 1, "xVARIN01: File " + comments + ": No data in column   2 (no data in file)"},
      {dep + ";soxdep", 1, "xColumn with name  soxdep  not found in  " + dep},
      {pairs + ";\\1", 2, "xVARIN01: File " + pairs + ": Wrong number of data in year 1991 (?)"},
      {empty + ";A", 1, "xVARIN01: File " + empty + ": No data in column   2"},
      {late + ";\\1", 1, "xVARIN01: File " + late + ": Data and simulation period do not overlap!"},
      {half + ";\\1", 2, "xVARIN01: Error in vecintp!"},
      {"1-2", 1, "xVARIN01: Cannot read a number from \"1-2\""},
      {"C:\\data\\dep.txt;\\1", 1,
       "xFile  C:\\data\\dep.txt  names the drive C:, which this system does not have: give the path without it"},
      {"d:dep.txt", 1, "xFile  d:dep.txt  names the drive d:, which this system does not have: give the path without it"},
      {"0,30", 1, "xVARIN01: \"0,30\" is not a number: a comma separates values"},
      {" 1,5 2 ", 1, "xVARIN01: \"1,5 2\" is not a number: a comma separates values"},
  };
  for (const auto& c : cases) {
    const Read read = varin(c.reference, 1900, 2000, c.n);
    EXPECT_EQ(read.message, c.message) << c.reference;
    // Gap filling works in place, on a vector that already holds the data read, so this one
    // failure can leave changed slots behind. The other failures must leave it as it was.
    if (c.message != "xVARIN01: Error in vecintp!") {
      for (float v : read.vec) ASSERT_EQ(v, 7.0f) << c.reference;  // the vector is left as it was
    }
  }
  // The index origin 1992 lies after the first year 1991, so 1991 would fall before the start of
  // the vector.
  EXPECT_EQ(varin(dep + ";\\1", 1991, 2000, 1, 1992).message, "xVARINO1: iyrb < n0!");
}

// A file without data rows names that as the reason, unlike a column without
// values; a file of nothing but comment lines also prints "Impossible!".
TEST_F(ColumnFiles, AFileWithoutDataSaysSo) {
  struct Case {
    const char* content;
    bool impossible;  // the standard-output line
  };
  const Case cases[] = {{"", true}, {"! Yr A\n! only comments\n", true}, {"! Yr A\n\n   \n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string file = write("nodata.txt", c.content);
    ::testing::internal::CaptureStdout();
    const Read read = varin(file + ";\\3", 1900, 2000);
    // Ends the capture of this round before the checks, as gtest allows one capture of standard
    // output at a time.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The message counts items of the row with the year as the first, so "\3" is reported as
    // column 4.
    EXPECT_EQ(read.message, "xVARIN01: File " + file + ": No data in column   4 (no data in file)");
    EXPECT_EQ(printed, c.impossible ? "Impossible!\n" : "");
  }
  // Here a row exists and its value is missing, so the addition "(no data in file)" must not
  // appear.
  const std::string missing = write("missing.txt", "! Yr A\n1990 -999\n");
  EXPECT_EQ(varin(missing + ";\\1", 1900, 2000).message, "xVARIN01: File " + missing + ": No data in column   2");
}

TEST_F(ColumnFiles, RowsInAnyOrderTheLaterOfOneYearWins) {
  // The years are out of order, 1990 occurs twice and a blank line stands in between. With one
  // value per year, a second row for a year replaces the first.
  const std::string path = write("order.txt", "2000 4\n1990 1\n1990 2\n\n1995 3\n");
  const Read read = varin(path + ";\\1", 1990, 2000);
  ASSERT_EQ(read.message, "");
  EXPECT_EQ(read.vec[0], 2.0f);   // 1990: the later row
  EXPECT_EQ(read.vec[5], 3.0f);   // 1995
  EXPECT_EQ(read.vec[10], 4.0f);  // 2000
  EXPECT_EQ(read.vec[3], 2.6f);   // 1993 on the line from 1990 to 1995
}

TEST_F(ColumnFiles, WordsBeforeTheColumnAreSkipped) {
  // "\2" is the third item of the row. The "NA" in front of it is not wanted, so it need not be
  // readable as a number.
  const std::string path = write("words.txt", "1990 NA 3.5\n1991 NA 4.5\n");
  const Read read = varin(path + ";\\2", 1990, 1991);
  ASSERT_EQ(read.message, "");
  EXPECT_EQ(read.vec, (std::vector<float>{3.5f, 4.5f}));
}

TEST_F(ColumnFiles, TermCanBeNegativeAndAFactorCanMakeAGap) {
  const std::string dep = kDataDir + "/dep.txt";
  // The term after "+" carries its own sign: 3.0 + -5 = -2.
  const Read shifted = varin(dep + ";\\1+-5", 1980, 1980);
  EXPECT_EQ(shifted.vec[0], -2.0f);
  // 1991 scales to -2000 * 3 + 2000 = -4000, at or below the bound: a gap
  // filled from its neighbours.
  const std::string path = write("scaled.txt", "1990 1\n1991 3\n1992 0.5\n");
  // The factor and term turn 1 into -2000 + 2000 = 0 and 0.5 into -1000 + 2000 = 1000. The gap of
  // 1991 is then filled midway, at 500. This works because the bound is tested on the scaled
  // value.
  const Read read = varin(path + ";-2000*\\1+2000", 1990, 1992);
  ASSERT_EQ(read.message, "");
  EXPECT_EQ(read.vec, (std::vector<float>{0.0f, 500.0f, 1000.0f}));
}

TEST_F(ColumnFiles, TwoValuesPerYear) {
  const std::string path = write("two.txt", "1990 1\n1990 10\n1992 3\n1992 30\n");
  // With n = 2 the rows of one year are collected in file order and not replaced. Each position is
  // a series of its own: 1991 gets 2 between 1 and 3, and 20 between 10 and 30, while 1993 repeats
  // the pair of 1992.
  const Read read = varin(path + ";\\1", 1990, 1993, 2);
  ASSERT_EQ(read.message, "");
  EXPECT_EQ(read.vec, (std::vector<float>{1, 10, 2, 20, 3, 30, 3, 30}));
}

TEST_F(ColumnFiles, UnreadableRowIsReportedNotFatal) {
  // The second row fails at its year, and the message names the line and the item.
  const std::string path = write("bad.txt", "1990 1\nabc 2\n");
  EXPECT_EQ(varin(path + ";\\1", 1990, 1991).message,
            "xVARIN01: File " + path + ": Cannot read data in line 2: \"abc\"");
  // The row has a year and nothing behind it. The year is not counted as a value, hence "0 of 1".
  const std::string shortRow = write("short.txt", "1990 1\n1991\n");
  EXPECT_EQ(varin(shortRow + ";\\1", 1990, 1991).message,
            "xVARIN01: 0 of 1 values in line 2 of " + shortRow);
  // One number syntax: what no 4-byte real holds is refused, its item named.
  for (const char* item : {"nan", "inf", "0x10", "1e39", "-1e39"}) {
    // C's own number conversion accepts nan, inf and 0x10, so a reader leaning on it alone would
    // let them through. 1e39 is well formed but beyond the largest 4-byte real, about 3.4e38.
    const std::string odd = write("odd.txt", std::string("1990 1\n1991 ") + item + "\n");
    EXPECT_EQ(varin(odd + ";\\1", 1990, 1991).message,
              "xVARIN01: File " + odd + ": Cannot read data in line 2: \"" + item + "\"");
  }
}

TEST_F(ColumnFiles, AShortRowIsRefusedWhicheverColumnIsRead) {
  // 1985 lacks its NH3 value: read as it stands, Na would move into NH3's column.
  const std::string path =
      write("dep_short.txt", "! Yr SO2 NOx NH3 Na\n1980 1 2 3 4\n\n1985 1 2 4\n1990 1 2 3 4\n");
  for (const char* column : {"\\1", "\\3", "\\4", "#5", "NH3", "Na"}) {
    // Even "\1" is refused, although the short row does have a first value: the row cannot tell
    // which of its values is absent. The line number 4 includes the header and the blank line.
    const Read read = varin(path + ";" + column, 1980, 1990);
    EXPECT_EQ(read.message, "xVARIN01: 3 of 4 values in line 4 of " + path) << column;
    for (float v : read.vec) ASSERT_EQ(v, 7.0f) << column;
  }
  // Rows of equal length read as before, also with a null item or a missing value.
  const std::string full = write("dep_full.txt", "! Yr SO2 NOx\n1980 1 2\n1985 1,,\n1990 -999 2\n");
  const Read read = varin(full + ";NOx", 1980, 1990);
  ASSERT_EQ(read.message, "");
  EXPECT_EQ(read.vec[0], 2.0f);
}

// A spreadsheet with decimal commas writes "1880<TAB>0,0500": read as separators, each
// value would split in two (SO4dep 0, NOxdep 500). Refused by name and by number.
TEST_F(ColumnFiles, DecimalCommasAreRefusedNamingTheLine) {
  const std::string path = write("dep_commas.txt",
                                 "! Deposition\n!Year\tSO4dep\tNOxdep\n1880\t0,0500\t0,0200\n1890\t0,0650\t0,0225\n");
  for (const char* column : {"SO4dep", "NOxdep", "\\1", "#3"}) {
    const Read read = varin(path + ";" + column, 1880, 1890);
    // Tabs of the row appear as blanks in the message. The line number counts the two comment
    // lines, and the first offending item is the one quoted.
    EXPECT_EQ(read.message, "xVARIN01: File " + path +
                                ": line 3: \"1880 0,0500 0,0200\": \"0,0500\" is a number with a decimal comma")
        << column;
    for (float v : read.vec) ASSERT_EQ(v, 7.0f) << column;
  }
  // Commas that separate values, as the header's own commas say, read as ever; so do
  // rows whose commas stand beside blanks.
  struct Case {
    const char* what;
    std::string content;
    std::vector<float> expected;  // NOxdep in 1880 and 1890
  } cases[] = {
      {"comma-separated header and rows", "!Year,SO4dep,NOxdep\n1880,0.05,0.02\n1890,0.065,0.0225\n", {0.02f, 0.0225f}},
      {"commas beside blanks", "!Year SO4dep NOxdep\n1880, 0.05, 0.02\n1890, 0.065, 0.0225\n", {0.02f, 0.0225f}},
  };
  for (const Case& c : cases) {
    // The header name is looked up in the same text, so a comma-separated header has to be split
    // as well as the rows.
    const Read read = varin(write("dep_separators.txt", c.content) + ";NOxdep", 1880, 1890);
    ASSERT_EQ(read.message, "") << c.what;
    EXPECT_EQ(read.vec.front(), c.expected[0]) << c.what;
    EXPECT_EQ(read.vec.back(), c.expected[1]) << c.what;
  }
}

// Editors write a byte-order mark before the header: the first column keeps its name.
TEST_F(ColumnFiles, AByteOrderMarkBeforeTheHeaderChangesNothing) {
  // Lines end in CR LF, so NOxdep, the last name of the header, is found only if the CR is not
  // taken as part of it.
  const std::string plain = "!Year SO4dep NOxdep\r\n1880 0.05 0.02\r\n1890 0.065 0.0225\r\n";
  for (const char* column : {"Year", "SO4dep", "NOxdep"}) {
    const Read withMark = varin(write("dep_bom.txt", "\xEF\xBB\xBF" + plain) + ";" + column, 1880, 1890);
    const Read without = varin(write("dep_plain.txt", plain) + ";" + column, 1880, 1890);
    ASSERT_EQ(withMark.message, "") << column;
    // The same text without the mark serves as the reference, so the whole interpolated series is
    // compared and not just the years in the file.
    EXPECT_EQ(withMark.vec, without.vec) << column;
  }
}

TEST_F(ColumnFiles, SingleRowHoldsForEveryYear) {
  const std::string path = write("one.txt", "! Yr S\n2000 0.25\n");
  // One point gives no line to interpolate on; its value is held backwards to 1990 and forwards to
  // 2010.
  const Read read = varin(path + ";S", 1990, 2010);
  ASSERT_EQ(read.message, "");
  for (float v : read.vec) EXPECT_EQ(v, 0.25f);
}

// "\" counts the items after the year and "#" counts from the year itself, so "\2" means column 3
// and "#2" column 2. An empty part gives column 1. Column 0 comes back for a name, where byName is
// true, and for a number that cannot be used, where byName is false.
TEST(ColumnParts, ParsedIntoFactorColumnAndTerm) {
  struct Case {
    std::string part;
    float factor;
    float term;
    bool byName;
    std::int32_t column;
    std::string name;
  } cases[] = {
      {"", 1.0f, 0.0f, false, 1, ""},         {"\\1", 1.0f, 0.0f, false, 2, ""},
      {"#2", 1.0f, 0.0f, false, 2, ""},       {"\\0", 1.0f, 0.0f, false, 1, ""},
      {"0.5*\\2+1", 0.5f, 1.0f, false, 3, ""}, {"2*SOxdep", 2.0f, 0.0f, true, 0, "SOxdep"},
      {"\\ 3 ", 1.0f, 0.0f, false, 4, ""},    {"#x", 1.0f, 0.0f, false, 0, ""},
      {"\\2147483647", 1.0f, 0.0f, false, 0, ""},  // no item after the largest number
  };
  for (const auto& c : cases) {
    float factor = 0, term = 0;
    char name[32];
    bool byName = false;
    // Starts at -1, a value no case expects, so a result of 0 must have been written by the call.
    std::int32_t column = -1;
    PARSECOL(c.part.data(), static_cast<std::int32_t>(c.part.size()), &factor, &term, name, &byName, &column);
    EXPECT_EQ(factor, c.factor) << c.part;
    EXPECT_EQ(term, c.term) << c.part;
    EXPECT_EQ(byName, c.byName) << c.part;
    EXPECT_EQ(column, c.column) << c.part;
    // The name is a field of 32 characters padded with blanks, so it is viewed with its length and
    // not as a C string.
    EXPECT_EQ(flib::trimmedRight(std::string_view(name, 32)), c.name) << c.part;
  }
}

TEST(GapFilling, StraightLinesAndHeldEnds) {
  std::vector<float> vec{-999, 2, -999, -999, 8, -999};
  const std::int32_t n0 = 10, first = 10, last = 15;
  const float missing = -998.0f;
  std::int32_t error = -1;
  // vec[0] is index 10. The values 2 at index 11 and 8 at index 14 are three steps apart, so each
  // step adds 2 and the gap becomes 4 and 6. Indexes 10 and 15 copy their nearest value.
  VECINTP(&n0, &first, &last, &missing, vec.data(), &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(vec, (std::vector<float>{2, 2, 4, 6, 8, 8}));

  const std::int32_t below = 9;
  // Starting at 9 would reach before the origin 10, which gives error 1.
  VECINTP(&n0, &below, &last, &missing, vec.data(), &error);
  EXPECT_EQ(error, 1);
  std::vector<float> none(3, -999.0f);
  const std::int32_t end = 12;
  // With nothing but missing values there is no point to hold or interpolate from, which gives
  // error 2.
  VECINTP(&n0, &first, &end, &missing, none.data(), &error);
  EXPECT_EQ(error, 2);
}

TEST(FileNames, CompletedWithTheDirectory) {
  struct Case {
    std::string dir;
    std::string name;
    std::string result;
  } cases[] = {
      {"/data/", "dep.txt", "/data/dep.txt"},
      {"/data", "dep.txt", "/data/dep.txt"},
      {"/data/", "  sub/dep.txt;\\1", "/data/sub/dep.txt;\\1"},
      {"/data/", "/abs/dep.txt", "/abs/dep.txt"},
      {"/data/", "./dep.txt", "/data/./dep.txt"},
      // Written on another system: "\" separates folders in the file part only.
      {"/data/", "sub\\dep.txt;\\1", "/data/sub/dep.txt;\\1"},
      {"/data/", ".\\sub\\dep.txt", "/data/./sub/dep.txt"},
      {"/data/", "\\abs\\dep.txt;#2", "/abs/dep.txt;#2"},
      {"/data/", "C:\\data\\dep.txt;\\1", "C:\\data\\dep.txt;\\1"},
      {"/data/", "D:dep.txt", "D:dep.txt"},
      {"   ", "dep.txt", "dep.txt"},
      {"/data/", "   ", ""},
      // A folder's name keeps its TAB; a directory field may end in NULs.
      {"/data/tab\there/", "dep.txt;2", "/data/tab\there/dep.txt;2"},
      {std::string("/data/\0\0", 8), "dep.txt", "/data/dep.txt"},
  };
  for (const auto& c : cases) {
    std::string result(64, '?');
    // The directory goes in with its full length, so the NULs of the last case are part of the
    // field and must be dropped before the "/" is judged. A name with a drive letter comes back
    // unchanged.
    ADDDIR(c.dir.data(), static_cast<std::int32_t>(c.dir.size()), c.name.data(),
           static_cast<std::int32_t>(c.name.size()), result.data(), 64);
    EXPECT_EQ(flib::trimmedRight(result), c.result) << c.dir << " + " << c.name;
  }
}

TEST(FileNames, PlainNumbersAreNotFileNames) {
  // Several numbers separated by blanks still count as plain, and such a text is used as a value
  // instead of being completed to a path.
  for (const char* number : {"5", "1.5 2.5", "1e-3", "2E9", "-3", " 12.5 "}) {
    EXPECT_TRUE(flib::isPlainNumber(number)) << number;
  }
  // A comma is a decimal comma ("0,30"), not a separator of numbers.
  for (const char* other : {"dep.txt;1", "1e3x", "-", "", "3*5", "=", "1.2.3", "1,2", "0,30", "1.5, 2.5"}) {
    EXPECT_FALSE(flib::isPlainNumber(other)) << other;
  }
}

// The text reads as factor * file # columns / kind. Left out, the factor is 1, the column 1 and
// the kind s; a "?" in place of a number gives 0. So "2*obs.txt#3 4/m" yields factor 2, columns 3
// and 4 and kind m.
TEST(ColumnReferenceRecord, SplitIntoFactorFileColumnsAndKind) {
  struct Case {
    std::string text;
    float factor;
    std::string file;
    std::int32_t column;
    std::int32_t column2;
    char kind;
  } cases[] = {
      {"2*obs.txt#3 4/m", 2.0f, "obs.txt", 3, 4, 'm'},
      {"obs.txt", 1.0f, "obs.txt", 1, -1, 's'},
      {"/data/obs.txt#2", 1.0f, "/data/obs.txt", 2, -1, 's'},
      {"?*obs.txt#?", 0.0f, "obs.txt", 0, -1, 's'},
  };
  for (const auto& c : cases) {
    kvabi::ColumnRefRecord record{};
    record.column2 = -1;
    SCAFICOL(c.text.data(), static_cast<std::int32_t>(c.text.size()), &record);
    EXPECT_EQ(record.found, 1) << c.text;
    EXPECT_EQ(record.factor, c.factor) << c.text;
    EXPECT_EQ(flib::trimmedRight(std::string_view(record.fileName, 256)), c.file) << c.text;
    EXPECT_EQ(record.column, c.column) << c.text;
    EXPECT_EQ(record.column2, c.column2) << c.text;
    EXPECT_EQ(record.kind, c.kind) << c.text;
  }
  kvabi::ColumnRefRecord blank{};
  // The 42 is there to show that a blank text leaves the column alone; found at 0 tells the caller
  // not to use the record.
  blank.column = 42;
  SCAFICOL("   ", 3, &blank);
  EXPECT_EQ(blank.found, 0);
  EXPECT_EQ(blank.column, 42);
}

TEST(Header, LastLeadingCommentLine) {
  char header[40];
  char message[128];
  const std::string file = kDataDir + "/dep_crlf.txt";
  GETHEAD(file.data(), static_cast<std::int32_t>(file.size()), "!", 1, header, 40, message);
  // The comment character and the CR at the end of the line are gone, while the blank after the
  // comment character is kept.
  EXPECT_EQ(flib::trimmedRight(std::string_view(header, 40)), " Yr SOxdep  NoxDep  NH3Dep");
  // A blank first character means success; a failure begins with "x".
  EXPECT_EQ(message[0], ' ');
  const std::string missing = kDataDir + "/nothere.txt";
  GETHEAD(missing.data(), static_cast<std::int32_t>(missing.size()), "!", 1, header, 40, message);
  // Building a string from the bare array reads up to a NUL, so the failure message has to be
  // terminated within its 128 characters.
  EXPECT_EQ(std::string(message), "xGETHEAD: File " + missing + " does not exist!");
}

}  // namespace
