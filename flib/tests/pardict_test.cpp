// The parameter dictionary: key search, flags, getters with defaults, the
// 256-entry limit and the module message of failed reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flib/pardict.h"
#include "flib/text.h"
#include "flib_testing/folder_names.h"
#include "scratch_files.h"

namespace {

// Exercises the parameter dictionary through its C-style calls, mostly on records built in memory
// by a small helper. Tests add entries, call a search or getter, and then check the returned
// values together with what the call left in the record, such as the entry count and the marks of
// keys already read. Failed reads go to one module-wide message that outlives a test, so tests
// that compare it blank it first and again afterwards, and the check of its initial state must
// come before them. The last test writes column files into scratch folders and reads series from
// them.
std::int32_t len(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

// A cleared dictionary holding the given entries as a filler leaves them.
class Dictionary {
 public:
  // The memset clears the entry count and the marks along with everything else, so it has to come
  // before the text fields are assigned.
  Dictionary() : rec_(std::make_unique<kvabi::ParDictRecord>()) {
    std::memset(rec_.get(), 0, sizeof(kvabi::ParDictRecord));
    flib::assignField(rec_->DIR, "");
    flib::assignField(rec_->FILES, "");
  }
  // Entries are numbered from 1, so the raised count is also the new entry's number and the arrays
  // are indexed one lower. Duplicates get an entry of their own, which the search tests rely on.
  // Callers must stay within the record's capacity. Returning the object allows chained calls.
  Dictionary& add(const std::string& key, const std::string& value) {
    const std::int32_t entry = ++rec_->NPAR;
    // At most 16 characters are kept and shorter keys are filled with blanks. The copy goes by the
    // string's size, so embedded NULs are stored too.
    std::memcpy(rec_->KEY[entry - 1], key.data(), std::min<std::size_t>(key.size(), 16));
    for (std::size_t i = key.size(); i < 16; ++i) rec_->KEY[entry - 1][i] = ' ';
    flib::assignField(rec_->LINE[entry - 1], value);
    return *this;
  }
  kvabi::ParDictRecord* operator->() { return rec_.get(); }
  kvabi::ParDictRecord* get() { return rec_.get(); }

 private:
  std::unique_ptr<kvabi::ParDictRecord> rec_;
};

// Runs first in this program: the module message starts blank.
TEST(ModuleMessage, StartsBlank) {
  const char* message = ERRORMSG();
  EXPECT_EQ(std::string(message, 128), std::string(128, ' '));
  EXPECT_EQ(flib::errorMessage(), "");
}

TEST(KeySearch, CaseSensitiveTrimmedFirstWins) {
  Dictionary d;
  // The explicit length of 6 keeps the two NULs, which a plain literal would lose at the first
  // one.
  d.add("alpha", "1").add("Cpar_1", "2").add("period", "3").add(std::string("knit\0\0", 6), "4");
  d.add(" lead", "5").add("beta", "6").add("gamma", "7").add("delta", "8").add("period", "9");
  struct Case {
    std::string key;
    // Zero means not found. The blanks around " knit " are dropped from the searched key, but the
    // stored " lead" keeps its leading blank, so "lead" does not match it.
    std::int32_t entry;
  } cases[] = {{"Cpar_1", 2}, {"cpar_1", 0}, {" knit ", 4}, {"period", 3}, {"lead", 0}, {"alph", 0}, {"zeta", 0}};
  for (const auto& c : cases) {
    // Starting from -1 shows that a failed search writes 0 and does not merely leave the index
    // alone.
    std::int32_t ind = -1;
    EXPECT_EQ(PARFIND(d.get(), c.key.data(), len(c.key), &ind), c.entry > 0) << c.key;
    EXPECT_EQ(ind, c.entry) << c.key;
  }
  std::int32_t n = 0;
  // One place for each of the 256 possible entries, since the search is not told the size of the
  // array.
  std::vector<std::int32_t> indv(256, 0);
  EXPECT_TRUE(PARFINDALL(d.get(), "period", 6, &n, indv.data()));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(indv[0], 3);
  EXPECT_EQ(indv[1], 9);
  // NULs after a stored key match for PARFIND but not for PARFINDALL.
  EXPECT_FALSE(PARFINDALL(d.get(), "knit", 4, &n, indv.data()));
  EXPECT_EQ(n, 0);

  std::int32_t value = 0;
  GETPARI(d.get(), "period", 6, &value);
  EXPECT_EQ(value, 3);
  // Only the entry that supplied the value is marked: entry 3 at index 2, not its duplicate, entry
  // 9, at index 8.
  EXPECT_EQ(d->GOT[2], 1);
  EXPECT_EQ(d->GOT[8], 0);
}

TEST(Getters, ScalarsAndVectors) {
  Dictionary d;
  d.add("years", "5 ! years").add("thick", "0.5").add("three", "1 2").add("one", "4").add("commas", "1,2,3");
  d.add("reals", "0.25 1e-3").add("many", "1 2 3 4 5");
  std::int32_t years = 0;
  GETPARI(d.get(), "years", 5, &years);
  EXPECT_EQ(years, 5);
  float thick = 0;
  GETPARR(d.get(), "thick", 5, &thick);
  EXPECT_EQ(thick, 0.5f);

  struct Case {
    std::string key;
    // When the text holds too few values the last one is repeated, so "1 2" fills three places as
    // 1, 2, 2. Values beyond the three asked for are ignored.
    std::vector<std::int32_t> values;
  } cases[] = {{"three", {1, 2, 2}}, {"one", {4, 4, 4}}, {"commas", {1, 2, 3}}, {"many", {1, 2, 3}}};
  for (const auto& c : cases) {
    std::vector<std::int32_t> vec(3, 0);
    const std::int32_t n = 3;
    GETPARIV(&n, d.get(), c.key.data(), len(c.key), vec.data());
    EXPECT_EQ(vec, c.values) << c.key;
  }
  std::vector<float> reals(3, 0.0f);
  const std::int32_t n = 3;
  GETPARRV(&n, d.get(), "reals", 5, reals.data());
  EXPECT_EQ(reals, (std::vector<float>{0.25f, 1e-3f, 1e-3f}));
  for (std::int32_t i = 0; i < d->NPAR; ++i) EXPECT_EQ(d->GOT[i], 1) << i;
}

TEST(Getters, AbsentKeyWithAndWithoutDefault) {
  Dictionary d;
  d.add("thick", "0.5");
  float value = 9.0f;
  GETPARR(d.get(), "depth", 5, &value);
  // Without a default, an absent key leaves the target as it was and adds no entry.
  EXPECT_EQ(value, 9.0f);
  EXPECT_EQ(d->NPAR, 1);
  EXPECT_FALSE(PARGOT("depth", 5, d.get()));
  EXPECT_FALSE(PARDEF("depth", 5, d.get()));

  const float dflt = 1.25f;
  GETPARR(d.get(), "depth", 5, &value, &dflt);
  EXPECT_EQ(value, 1.25f);
  // The default is stored as a new entry that counts as read, and PARDEF tells it apart from a key
  // that was given.
  EXPECT_EQ(d->NPAR, 2);
  EXPECT_TRUE(PARGOT("depth", 5, d.get()));
  EXPECT_TRUE(PARDEF("depth", 5, d.get()));
  EXPECT_FALSE(PARDEF("thick", 5, d.get()));
  // A later read of the defaulted key gives the same value.
  float again = 0.0f;
  GETPARR(d.get(), "depth", 5, &again);
  EXPECT_EQ(again, 1.25f);

  const std::int32_t n = 2;
  const std::int32_t idflt[2] = {3, 4};
  std::int32_t ivec[2] = {0, 0};
  GETPARIV(&n, d.get(), "layers", 6, ivec, idflt);
  EXPECT_EQ(ivec[0], 3);
  EXPECT_EQ(ivec[1], 4);
  EXPECT_TRUE(PARDEF("layers", 6, d.get()));
}

TEST(Getters, SeriesDefaultFillsOnlyTheSimulatedStretch) {
  Dictionary d;
  struct Case {
    std::int32_t nval;
    // The last index written is iy1 + nval * (iy2 - iy1 + 1) - 1. Three years with one value each
    // end at 1992; with two values each, six elements run from 1990 to 1995.
    std::int32_t lastIndex;
  } cases[] = {{1, 1992}, {2, 1995}};
  for (const auto& c : cases) {
    std::vector<float> vec(20, 7.0f);  // indices 1985..2004
    const std::int32_t iy0 = 1985, iy1 = 1990, iy2 = 1992;
    const float dflt = 0.0f;
    // Each case needs its own key, because the first call stores its default and a repeated key
    // would then be found as an existing entry.
    const std::string key = "dep" + std::to_string(c.nval);
    GETPARTS(d.get(), key.data(), len(key), &iy0, &iy1, &iy2, &c.nval, vec.data(), &dflt);
    for (std::int32_t e = 1985; e < 2005; ++e) {
      const bool simulated = e >= 1990 && e <= c.lastIndex;
      EXPECT_EQ(vec[static_cast<std::size_t>(e - 1985)], simulated ? 0.0f : 7.0f) << c.nval << " " << e;
    }
    EXPECT_TRUE(PARDEF(key.data(), len(key), d.get()));
  }
}

TEST(Getters, ASeriesWithADecimalCommaIsRefusedNamingItsKey) {
  flib::blankErrorMessage();
  Dictionary d;
  d.add("Clf", "0,30");
  std::vector<float> vec(3, 7.0f);
  const std::int32_t iy0 = 1990, iy1 = 1990, iy2 = 1992, nval = 1;
  GETPARTS(d.get(), "Clf", 3, &iy0, &iy1, &iy2, &nval, vec.data());
  EXPECT_EQ(flib::errorMessage(), "xGETPARTS: Clf: \"0,30\" is not a number: a comma separates values");
  // The refusal leaves the whole series at its preset.
  EXPECT_EQ(vec, std::vector<float>(3, 7.0f));
  flib::blankErrorMessage();
}

TEST(Getters, FullDictionaryReturnsTheDefaultWithoutAddingIt) {
  Dictionary d;
  // Fills the dictionary to its limit, so the default below has nowhere to be stored: the caller
  // still gets 2.5, but the key does not count as read. The last entry, k256, must still be found.
  for (int i = 1; i <= 256; ++i) {
    std::string key = "k";
    key += std::to_string(i);
    d.add(key, std::to_string(i));
  }
  float value = 0.0f;
  const float dflt = 2.5f;
  GETPARR(d.get(), "extra", 5, &value, &dflt);
  EXPECT_EQ(value, 2.5f);
  EXPECT_EQ(d->NPAR, 256);
  EXPECT_FALSE(PARGOT("extra", 5, d.get()));
  std::int32_t last = 0;
  GETPARI(d.get(), "k256", 4, &last);
  EXPECT_EQ(last, 256);
}

TEST(Getters, UnreadableValueIsReportedNotFatal) {
  struct Case {
    std::string key;
    std::string value;
    std::string message;
  } cases[] = {
      {"thick", "abc", "xGETPARR: Real value of thick is not readable: \"abc\""},
      {"years", "5.5", "xGETPARI: Integer value of years is not readable: \"5.5\""},
      {"blank", "", "xGETPARR: Real value of blank is not readable: \"\""},
      {"layers", "1 x 3", "xGETPARIV: Integer values of layers is not readable: \"1 x 3\""},
      // A one-value key with a decimal comma (or any second number) is not read as its first number.
      {"knit", "4,5",
       "xGETPARR: Real value of knit holds more than one number: \"4,5\" (a comma separates values; decimals "
       "take a point)"},
      {"years", "5 6",
       "xGETPARI: Integer value of years holds more than one number: \"5 6\" (a comma separates values; decimals "
       "take a point)"},
  };
  for (const auto& c : cases) {
    flib::blankErrorMessage();
    Dictionary d;
    d.add(c.key, c.value);
    std::int32_t ivalue = 7;
    float rvalue = 7.0f;
    std::int32_t ivec[3] = {7, 7, 7};
    const std::int32_t n = 3;
    // The message also selects the getter to call. The longer name has to be tested first, because
    // "xGETPARI" is a prefix of "xGETPARIV" too.
    if (c.message.rfind("xGETPARIV", 0) == 0) {
      GETPARIV(&n, d.get(), c.key.data(), len(c.key), ivec);
    } else if (c.message.rfind("xGETPARI", 0) == 0) {
      GETPARI(d.get(), c.key.data(), len(c.key), &ivalue);
    } else {
      GETPARR(d.get(), c.key.data(), len(c.key), &rvalue);
    }
    EXPECT_EQ(flib::errorMessage(), c.message);
    EXPECT_EQ(ivalue, 7);
    EXPECT_EQ(rvalue, 7.0f);
    EXPECT_EQ(ivec[0], 7);
    // A value that could not be read must not count as read, and the targets keep their 7.
    EXPECT_FALSE(PARGOT(c.key.data(), len(c.key), d.get()));
  }
  flib::blankErrorMessage();
}

TEST(Getters, ColumnReferenceDetection) {
  struct Case {
    std::string value;
    bool reference;
  } cases[] = {{"12.5", false}, {"-3", false}, {"1e-3", false}, {"=", false}, {"dep.txt;2", true},
               {"/abs/x.txt;2", true}, {"2E9", false}, {"5 ! years", true}, {"0,30", false}};
  // The E in "2E9" is taken as an exponent, so it is no reference. "5 ! years" is one here,
  // although GETPARI reads the same text as 5.
  for (const auto& c : cases) EXPECT_EQ(flib::isColumnReference(c.value), c.reference) << c.value;
}

TEST(RequiredKeys, CheckNamesTheMissingKey) {
  Dictionary d;
  d.add("period", "1900 2000");
  d->GOT[0] = 1;  // marked by the filler
  char msg[20];
  EXPECT_TRUE(PARCHECK(d.get(), "thick", 5, "No thick  ", 10, msg, 20));
  // The result is the severity letter, a blank and the caller's text, filled with blanks to the 20
  // characters of the buffer.
  EXPECT_EQ(std::string(msg, 20), "E No thick          ");
  EXPECT_FALSE(PARCHECK(d.get(), "period", 6, "No period", 9, msg, 20));
  // A key that is present blanks the buffer, which still held the previous error.
  EXPECT_EQ(std::string(msg, 20), std::string(20, ' '));
}

}  // namespace

// Series from a column file in a folder of each of the shared names: the value is
// split as it stands and the folder goes in front of its file part only, so every
// folder reads what a plain one reads, whatever its name holds.
class SeriesInOddFolders : public flib::testing::ScratchFiles {};

TEST_F(SeriesInOddFolders, TheFolderIsNeverReadAsTheReferencesSyntax) {
  for (const flib_testing::FolderName& name : flib_testing::SiteFolderNames()) {
    const std::string& folder = name.name;
    std::filesystem::create_directories(dir() / folder);
    write(folder + "/dep.txt", "!year dep other\n1990 1 10\n1991 2 20\n1992 3 30\n");
    flib::blankErrorMessage();
    Dictionary d;
    // The folder is stored with its closing slash, as the completed reference checked below shows.
    flib::assignField(d->DIR, path(folder) + "/");
    // The header names the columns, so "dep" picks 1, 2, 3. In the second value #3 is the column
    // "other", giving 2 * 10 + 1 = 21 for 1990. The bar in the third separates two series.
    d.add("SO2_dep", "dep.txt;dep").add("NOx_dep", "dep.txt;2*#3+1").add("both", "dep.txt;dep|dep.txt;\\2");
    const std::int32_t iy0 = 1990, iy1 = 1990, iy2 = 1992, nval = 1, ldv = 2, nv = 2;
    std::vector<float> so2(3, 0.0f), nox(3, 0.0f), both(6, 0.0f);
    GETPARTS(d.get(), "SO2_dep", 7, &iy0, &iy1, &iy2, &nval, so2.data());
    GETPARTS(d.get(), "NOx_dep", 7, &iy0, &iy1, &iy2, &nval, nox.data());
    // With a leading dimension of 2, the two series lie side by side for each year: 1 and 10 for
    // 1990, then 2 and 20.
    GETPARTSV(&ldv, &nv, d.get(), "both", 4, &iy0, &iy1, &iy2, &nval, both.data());
    EXPECT_EQ(flib::errorMessage(), "") << folder;
    EXPECT_EQ(so2, (std::vector<float>{1, 2, 3})) << folder;
    EXPECT_EQ(nox, (std::vector<float>{21, 41, 61})) << folder;
    EXPECT_EQ(both, (std::vector<float>{1, 10, 2, 20, 3, 30})) << folder;
    // The completed reference stays in the dictionary, as for any folder.
    EXPECT_EQ(flib::ParDict(*d.get()).value(1), path(folder) + "/dep.txt;dep") << folder;
  }
  flib::blankErrorMessage();
}
