// Observation references made on the tab "Calibration" and by the markers, their
// length limit, and the observation entries taken from bound observations.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "calib/observation_reference.h"

using namespace calib;

TEST(ObservationReference, InlineObservationsAreStoredOnlyWhenYearAndValueAreNumbers) {
  struct Case {
    std::string year;
    double value;
    std::optional<std::string> expected;
  };
  // The value takes nine characters with three decimals after the year: 23.5 becomes three blanks
  // and 23.500, 8150 one blank and 8150.000. The year is kept as typed, its leading blank
  // included; one with a letter or a fraction, or an empty one, gives no reference.
  const Case cases[] = {
      {"1995", 23.5, "1995   23.500"},
      {"1987", 8150.0, "1987 8150.000"},
      {" 995 ", 1.25, " 995    1.250"},
      {"19x5", 23.5, std::nullopt},
      {"", 23.5, std::nullopt},
      {"1995.5", 23.5, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(InlineValueReference(c.year, c.value), c.expected) << c.year;

  struct TextCase {
    std::string year, value;
    std::optional<std::string> expected;
  };
  // A typed value keeps its own digits: 0.45 is not turned into 0.450. Its outer blanks are
  // removed before it is right-aligned in the nine characters, so both spellings give the same
  // reference. A decimal comma makes the text no number.
  const TextCase texts[] = {
      {"2001", "0.45", "2001     0.45"},
      {"2001", " 0.45 ", "2001     0.45"},
      {"2001", "0,45", std::nullopt},
      {"2001", "abc", std::nullopt},
      {"year", "0.45", std::nullopt},
      {"2001", "", std::nullopt},
  };
  for (const TextCase& c : texts) EXPECT_EQ(InlineTextReference(c.year, c.value), c.expected) << c.value;
}

TEST(ObservationReference, FileReferencesNameTheirColumns) {
  // The doubled backslash is C++ escaping; the reference itself holds one. The flag adds a second
  // column, and a reference to an existing file has /x between the path and the semicolon.
  EXPECT_EQ(NewFileReference("/d/cn.obs", false), "/d/cn.obs;\\1");
  EXPECT_EQ(NewFileReference("/d/cn.obs", true), "/d/cn.obs;\\1 \\2");
  EXPECT_EQ(ExistingFileReference("/d/cn.obs", false), "/d/cn.obs/x;\\1");
  EXPECT_EQ(ExistingFileReference("/d/cn.obs", true), "/d/cn.obs/x;\\1 \\2");
  EXPECT_STREQ(MarkerText(ObsMarker::None), "-");
  // This is the multiplication sign, not the letter x of the next line, so the two markers differ
  // although they look alike.
  EXPECT_STREQ(MarkerText(ObsMarker::Made), "\u00d7");
  EXPECT_STREQ(MarkerText(ObsMarker::Existing), "x");
}

// A file chosen or saved in a dialog is named relative to the site's folder when it
// lies there: the folder's own ";" or quote marks would split the reference.
TEST(ObservationReference, AChosenFileInTheSiteFolderIsNamedRelativeToIt) {
  // The folder ends with its slash, which keeps /w/x;y/ from matching the neighbour /w/x;y2/. A
  // name that would begin with a blank gets ./ in front, and with an empty folder the path stays
  // absolute.
  struct Case {
    std::string file, siteDir, named;
  } const cases[] = {
      {"/w/x;y/obs/cn.obs", "/w/x;y/", "obs/cn.obs"},
      {"/w/Peter's Wald/cn.obs", "/w/Peter's Wald/", "cn.obs"},
      {"/w/x;y/ sub/cn.obs", "/w/x;y/", "./ sub/cn.obs"},  // the readers drop a leading blank
      {"/w/other/cn.obs", "/w/x;y/", "/w/other/cn.obs"},
      {"/w/x;y2/cn.obs", "/w/x;y/", "/w/x;y2/cn.obs"},      // a folder whose name only begins alike
      {"/w/cn.obs", "", "/w/cn.obs"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReferencedFileName(c.file, c.siteDir), c.named) << c.file;
}

TEST(ObservationReference, AReferenceTooLongForTheReaderIsRefusedNotCut) {
  // The folder has 6 + 200 + 1 = 207 characters, so a relative name of 48 comes to exactly 255,
  // which is accepted, and one more character is refused.
  const std::string dir = "/data/" + std::string(200, 'd') + "/";
  // Relative: the site directory counts; inline observations stay as they are.
  EXPECT_FALSE(ReferenceTooLong("1995   8150.000  600.", std::string(300, 'd')));
  const std::string fits(255 - dir.size(), 'f');
  EXPECT_FALSE(ReferenceTooLong(fits, dir));
  const auto refusal = ReferenceTooLong(fits + "g", dir);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("longer than 255 characters"), std::string::npos);
  // The slash and 254 letters make 255 characters, the longest path accepted. The folder is not
  // counted for an absolute path; with its 207 characters this one would be refused.
  const std::string absolute254 = std::string(1, '/').append(254, 'a');
  EXPECT_FALSE(ReferenceTooLong(absolute254, dir));
  EXPECT_TRUE(ReferenceTooLong(absolute254 + "a", dir));
}

namespace {

// A reader of a fixed table of references; any other reference fails.
ObservationReader tableReader(std::map<std::string, std::vector<Observation>> table, std::vector<std::string>* asked) {
  // The table is copied into the reader, but asked is only a pointer, so the vector behind it must
  // outlive the reader. It may be null when a test does not need the record.
  return [table, asked](const std::string& reference) {
    // Noted before the lookup, so that a reference which then fails is recorded too.
    if (asked) asked->push_back(reference);
    auto it = table.find(reference);
    if (it == table.end()) throw std::runtime_error("cannot read " + reference);
    return it->second;
  };
}

}  // namespace

TEST(ObservationEntries, FirstObservationsFillTheEntries) {
  // The reader is handed each reference as written; it knows the site's folder itself.
  const std::map<std::string, std::vector<Observation>> table = {
      {"obs/cn.obs;#2 #3", {{1987, 24.8}, {1995, 24.5}}},
      {"1995   8150.000  600.", {{1995, 8150.0}}},
      {"obs/bsat.obs;\\1 \\2", {{1987, 0.14}, {1995, 0.118}}},
      {"/site/eca", {{1990, 0.1}}},
      {"/site/emg", {{1991, 0.05}}},
      {"/site/ek", {{1992, 0.02}}},
  };
  struct Case {
    const char* what;
    CalibrationObservationRefs refs;
    // An empty optional here means that the entry must stay unset.
    std::optional<double> cn, cpool, bsat;
    std::optional<int> bsatYear;
    std::optional<bool> ebcOnly;
    std::vector<std::string> messages;
  };
  // The references stand in the order C:N ratio, C pool, three base cations, base saturation. All
  // three cations together give the sum 0.1 + 0.05 + 0.02 = 0.17 with the first one's year, 1990,
  // and go before bsat.obs. With only one or two there is a message, and bsat.obs, if bound,
  // supplies 0.14 of 1987. From a longer series the first observation counts: 24.8, not 24.5.
  const Case cases[] = {
      {"the example site",
       {"obs/cn.obs;#2 #3", "1995   8150.000  600.", "", "", "", "obs/bsat.obs;\\1 \\2"},
       24.8, 8150.0, 0.14, 1987, false, {}},
      {"all three base cations",
       {"", "", "/site/eca", "/site/emg", "/site/ek", "obs/bsat.obs;\\1 \\2"},
       {}, {}, 0.17, 1990, true, {}},
      {"two base cations: refused, bsat still taken",
       {"", "", "/site/eca", "", "/site/ek", "obs/bsat.obs;\\1 \\2"},
       {}, {}, 0.14, 1987, false, {kAllBaseCationsNeeded}},
      {"one base cation and no bsat", {"", "", "", "/site/emg", "", ""}, {}, {}, {}, {}, {}, {kAllBaseCationsNeeded}},
      {"a reference of one character is no binding", {"x", "-", "", "", "", "1"}, {}, {}, {}, {}, {}, {}},
      {"an unreadable file leaves the others",
       {"obs/none.obs", "1995   8150.000  600.", "", "", "", ""},
       {}, 8150.0, {}, {}, {}, {"cannot read obs/none.obs"}},
  };
  for (const Case& c : cases) {
    const ObservationEntries e = CollectObservationEntries(c.refs, "/site/", tableReader(table, nullptr));
    // Presence is compared first, so an entry missing on one side is reported and an empty
    // optional is not dereferenced below.
    EXPECT_EQ(e.cnRatio.has_value(), c.cn.has_value()) << c.what;
    if (e.cnRatio && c.cn) {
      EXPECT_DOUBLE_EQ(e.cnRatio->value, *c.cn) << c.what;
      // The year can be written out because the only case with a ratio takes it from 1987.
      EXPECT_EQ(e.cnRatio->year, 1987) << c.what;
    }
    EXPECT_EQ(e.cpool, c.cpool) << c.what;
    EXPECT_EQ(e.baseSaturation.has_value(), c.bsat.has_value()) << c.what;
    if (e.baseSaturation && c.bsat) {
      // The sum of three doubles may differ from 0.17 in its last digits, hence the tolerance.
      EXPECT_NEAR(e.baseSaturation->value, *c.bsat, 1e-12) << c.what;
      EXPECT_EQ(e.baseSaturation->year, c.bsatYear) << c.what;
    }
    // This has three states: true for the sum of the cations, false for bsat.obs, and unset when
    // there is no base saturation at all.
    EXPECT_EQ(e.ebcOnly, c.ebcOnly) << c.what;
    EXPECT_EQ(e.messages, c.messages) << c.what;
  }
}

TEST(ObservationEntries, ATooLongReferenceIsNeverReadCut) {
  std::vector<std::string> asked;
  CalibrationObservationRefs refs;
  // 300 characters pass the limit of 255 even before the folder is added. The other references
  // stay empty and count as not bound, so exactly one message is expected.
  refs.CNrat = std::string(300, 'a');
  const ObservationEntries e = CollectObservationEntries(refs, "/site/", tableReader({}, &asked));
  // The reader was not called at all, which shows that the length is checked before any reading.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_NE(e.messages[0].find("longer than 255"), std::string::npos);
}

TEST(ObservationEntries, TextsReadBackAsTheSameSingleValue) {
  struct Case {
    double value;
    const char* text;
  };
  // A float widened to double is seldom round: 24.8f is about 24.79999924. The text has the fewest
  // digits that still give the same float, so this one reads 24.8, while a third needs all eight
  // digits.
  const Case cases[] = {{24.8f, "24.8"}, {8150.0, "8150"}, {0.14f, "0.14"}, {0.1f + 0.05f + 0.02f, "0.17"},
                        {1.0 / 3.0, "0.33333334"}};
  for (const Case& c : cases) EXPECT_EQ(ObservationText(c.value), c.text) << c.value;
}

// The question before "Save observation(s)" replaces observations (a file's, another
// inline observation, a line kept unread): every observation the save would store, by
// the window's names, and what "No" keeps.
TEST(ObservationReference, TheQuestionNamesEveryObservationStoredAndWhatNoKeeps) {
  // A single observation gets one short question. With two, the present bindings are listed first
  // and one question then names both, including one that replaces nothing, like the C pool that
  // stays without an observation. Runs of blanks are reduced to one in the question, so the stored
  // text 1987, five blanks, 0.14 is shown as 1987 0.14.
  struct Case {
    // The fields are the window's name, the text to store, the bound file, its number of
    // observations, the inline observation bound now and the line kept unread. For a named file,
    // nullopt as the number means that its observations cannot be read.
    std::vector<StoredObservation> stored;
    std::string question;
  } cases[] = {
      {{{"base saturation", "1987     0.14", "/s/bsat.obs", 5, "", ""}},
       "The base saturation is bound to /s/bsat.obs (5 observations). Replace it by the single observation "
       "1987 0.14? \"No\" keeps it bound to its file."},
      {{{"C pool", "1995 8150.000", "/s/c.obs", 1, "", ""}},
       "The C pool is bound to /s/c.obs (1 observation). Replace it by the single observation 1995 8150.000? "
       "\"No\" keeps it bound to its file."},
      {{{"C:N ratio", "2005   19.500", "", std::nullopt, "2004 18.2 1.0", ""}},
       "The C:N ratio is bound to the single observation 2004 18.2 1.0 (standard deviation 1.0). Replace it by the "
       "single observation 2005 19.500, without a standard deviation? \"No\" keeps its observation "
       "\"2004 18.2 1.0\"."},
      {{{"base saturation", "2001     0.45", "", std::nullopt, "1987 0.14", ""}},
       "The base saturation is bound to the single observation 1987 0.14. Replace it by the single observation "
       "2001 0.45? \"No\" keeps its observation \"1987 0.14\"."},
      {{{"C pool", "1995 8150.000", "", std::nullopt, "", "Cpoolobs 1995 8'150.0 600."}},
       "The site file's line \"Cpoolobs 1995 8'150.0 600.\" for the C pool is kept but not read. Replace it by the "
       "single observation 1995 8150.000? \"No\" keeps its line."},
      {{{"C:N ratio", "1995   23.500", "/s/cn.obs", 4, "", ""}, {"C pool", "1995 8150.000", "", std::nullopt, "", ""}},
       "The C:N ratio is bound to /s/cn.obs (4 observations).\n"
       "Store the single observations 1995 23.500 (C:N ratio, in place of its file) and 1995 8150.000 (C pool)?\n"
       "\"No\" stores none of them: the C:N ratio stays bound to its file and the C pool stays without an "
       "observation."},
      {{{"C:N ratio", "1995   23.500", "", std::nullopt, "1987   24.8", ""},
        {"C pool", "1995 8150.000", "/s/c.obs", std::nullopt, "", ""}},
       "The C:N ratio is bound to the single observation 1987 24.8.\n"
       "The C pool is bound to /s/c.obs (its observations cannot be read).\n"
       "Store the single observations 1995 23.500 (C:N ratio, in place of 1987 24.8) and 1995 8150.000 (C pool, in "
       "place of its file)?\n"
       "\"No\" stores none of them: the C:N ratio keeps its observation \"1987 24.8\" and the C pool stays bound to "
       "its file."},
      {{{"C:N ratio", "1995   23.500", "/s/cn.obs", 4, "", ""},
        {"C pool", "1995 8150.000", "/s/c.obs", std::nullopt, "", ""}},
       "The C:N ratio is bound to /s/cn.obs (4 observations).\n"
       "The C pool is bound to /s/c.obs (its observations cannot be read).\n"
       "Store the single observations 1995 23.500 (C:N ratio, in place of its file) and 1995 8150.000 (C pool, in "
       "place of its file)?\n"
       "\"No\" stores none of them: the C:N ratio stays bound to its file and the C pool stays bound to its file."},
  };
  // The whole text is compared, so singular and plural, line breaks and quote marks count as well.
  for (const Case& c : cases) EXPECT_EQ(ReplaceObservationsQuestion(c.stored), c.question);
}

// Only what the save would take away is asked about: the same observation written
// again, however its numbers are written, replaces nothing.
TEST(ObservationReference, ASaveReplacesAFileALineOrAnotherObservationOnly) {
  struct Case {
    const char* what;
    // For an inline observation the numbers decide, not the texts: 23.500 and 23.5 are the same. A
    // standard deviation makes a difference even when year and value agree, because the stored
    // text has none and it would be lost. A file or an unread line is replaced whatever it
    // contains.
    StoredObservation stored;
    bool replaces;
  } cases[] = {
      {"nothing bound", {"C pool", "1995 8150.000", "", std::nullopt, "", ""}, false},
      {"the same observation", {"C:N ratio", "1995   23.500", "", std::nullopt, "1995 23.5", ""}, false},
      {"another value", {"C:N ratio", "1995   23.500", "", std::nullopt, "1995 23.6", ""}, true},
      {"another year", {"C:N ratio", "1995   23.500", "", std::nullopt, "1996 23.5", ""}, true},
      {"a standard deviation", {"C:N ratio", "1995   23.500", "", std::nullopt, "1995 23.5 1.0", ""}, true},
      {"a file", {"C pool", "1995 8150.000", "/s/c.obs", 3, "", ""}, true},
      {"a line kept unread", {"C pool", "1995 8150.000", "", std::nullopt, "", "Cpoolobs 1995 NaN"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplacesObservations(c.stored), c.replaces) << c.what;
}
