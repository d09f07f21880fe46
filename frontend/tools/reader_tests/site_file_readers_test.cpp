// The readers of a site data file side by side: the front end's reader, the
// site-input reader, FindKeywordValue and the series readers. A value naming a file
// in a folder of each shared name is read back by each reader itself; flib says,
// per reader, which characters of a folder it takes for syntax, and the front end
// writes a file for the readers that read it on that word (ReferenceForm). The
// tables hold the three together.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "birnel/site_file.h"
#include "birnel/site_inputs.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/reference_form.h"
#include "fetools/gentools.h"
#include "flib/colref.h"
#include "flib/site_value.h"
#include "flib_testing/folder_names.h"
#include "flib_testing/scratch_base.h"
#include "kvabi/message.h"
#include "kvabi/obsdef.h"
#include "site_series_buffers_test.h"

namespace fs = std::filesystem;
using flib::SiteFileReader;

namespace {

constexpr std::int32_t kFirstYear = 1990;
constexpr std::int32_t kLastYear = 1992;
const std::vector<float> kTempC = {7.0f, 7.5f, 8.0f};         // climate.txt;Tanom+6.5
const std::vector<float> kPrecip = {400.0f, 425.0f, 450.0f};  // climate.txt;0.5*Precip
constexpr const char* kClimate = "!year Tanom Precip\n1990 0.5 800\n1992 1.5 900\n";

void writeAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Which readers find a file named absolutely in a folder of that name: true where
// the reader reads the value as written.
struct Finds {
  bool frontEnd, siteInput, keywordValue, series;
};

const std::map<std::string, Finds> kFinds = {
    {"Plain", {true, true, true, true}},
    {"TwoBlanks", {true, true, true, true}},
    {"LeadingBlank", {true, true, true, true}},
    {"NonAscii", {true, true, true, true}},
    // Only the front end's reader cuts a value at a "!" inside a word.
    {"Bang", {false, true, true, true}},
    // After a blank it starts a comment for the site-input reader and FindKeywordValue too.
    {"BlankBang", {false, false, false, true}},
    // A quote mark left open runs on over the comment and the column's ";".
    {"ApostropheBlankBang", {false, false, false, false}},
    {"Apostrophe", {true, false, false, false}},
    {"ClosedQuotes", {true, true, true, true}},
    {"OpenQuote", {true, false, false, false}},
    // The series readers end a file's name at ";", turn a TAB into a blank and "\" into "/";
    // the front end's reader turns a TAB into a blank as well.
    {"Semicolon", {true, false, true, false}},
    {"Tab", {false, false, true, false}},
    {"Backslash", {true, false, true, false}},
};

// The series a reader reads through the site-input reader, or a message.
struct SiteInput {
  std::vector<float> tempC, precip;
  std::string message;
};

SiteInput readWithTheSiteInputReader(const fs::path& siteFile) {
  SiteSeriesBuffers buffers(kFirstYear, kLastYear);
  std::vector<kvabi::ObsDefRecord> obsDefs(kvabi::kObsDefCount);
  SiteInput out;
  try {
    const birnel::SiteFile file = birnel::readSiteFile(siteFile.string());
    birnel::readSiteInputs(file, birnel::ReadRequest{kFirstYear, kLastYear, 0, {}, nullptr}, buffers.Series(),
                           obsDefs);
    out.tempC = buffers.Yearly(5);
    out.precip = buffers.Yearly(3);
  } catch (const kvabi::Failure& failure) {
    out.message = failure.what();
  }
  return out;
}

std::vector<float> readWithTheSeriesReader(const std::string& reference, const std::string& folder = {}) {
  std::vector<float> values(kLastYear - kFirstYear + 1);
  try {
    flib::readYearSeries(reference, kFirstYear, kLastYear, 1, flib::kSeriesMissingBound, values, folder);
  } catch (const kvabi::Failure&) {
    return {};
  }
  return values;
}

class ReadersOfASiteFile : public ::testing::TestWithParam<flib_testing::FolderName> {
 protected:
  void SetUp() override {
    const auto found = kFinds.find(GetParam().label);
    ASSERT_NE(found, kFinds.end()) << "say what each reader makes of the row " << GetParam().label;
    finds_ = found->second;
    root_ = flib_testing::scratchBase() / ("site_readers_" + std::to_string(::getpid()));
    site_ = root_ / GetParam().name;
    fs::create_directories(site_);
    fs::create_directories(root_ / "away");
    writeAll(site_ / "climate.txt", kClimate);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string siteFolder() const { return site_.string() + "/"; }

  Finds finds_{};
  fs::path root_, site_;
};

// A value naming climate.txt of the folder absolutely, followed by a comment as the
// writer writes one, read by each reader: it finds that very file exactly where flib
// says the folder holds none of the reader's syntax, and the writer names the
// site's files absolutely for the readers of a file exactly where all of them find it.
TEST_P(ReadersOfASiteFile, EachFindsAFileNamedAbsolutelyExactlyWhereFlibSaysItDoes) {
  const std::string tempC = siteFolder() + "climate.txt;Tanom+6.5";
  const fs::path file = site_ / "site.inp";
  writeAll(file, "period      1990 1992\nTempC       " + tempC + " ! mean 6.5 oC plus the anomaly\n");

  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  list.ReadDataFile(file.string(), 0, {}, balance, title);
  std::string keywordValue;
  const struct {
    SiteFileReader reader;
    const char* name;
    bool found;
    bool expected;
  } readers[] = {
      {SiteFileReader::FrontEnd, "front end", list.GetValue("TempC") == tempC, finds_.frontEnd},
      {SiteFileReader::SiteInput, "site input", readWithTheSiteInputReader(file).tempC == kTempC, finds_.siteInput},
      {SiteFileReader::KeywordValue, "FindKeywordValue",
       FindKeywordValue(file.string(), "TempC", keywordValue) && keywordValue == tempC, finds_.keywordValue},
      {SiteFileReader::Series, "series", readWithTheSeriesReader(tempC) == kTempC, finds_.series},
  };
  for (const auto& r : readers) {
    const std::size_t syntax = flib::folderSyntaxPosition(siteFolder(), r.reader);
    EXPECT_EQ(r.found, syntax == std::string::npos)
        << r.name << (syntax == std::string::npos ? "" : std::string(": flib names ") + siteFolder()[syntax]);
    EXPECT_EQ(r.found, r.expected) << r.name;
  }

  const std::string away = (root_ / "away" / "korvelpdata.tmp").string();
  EXPECT_EQ(ReferenceForm::WhyUnnameable(siteFolder(), away, SiteFileUse::UserFile).empty(),
            finds_.frontEnd && finds_.siteInput);
  EXPECT_EQ(ReferenceForm::WhyUnnameable(siteFolder(), away, SiteFileUse::WorkingCopy).empty(),
            finds_.siteInput && finds_.keywordValue && finds_.series);
}

// A working copy written away from the site, or in a linked folder inside it, is
// read by its readers as the site's own files: the site-input reader reads the
// series, FindKeywordValue gives the precipitation's reference that a series reader
// completes with the copy's folder. Where no form names the site's folder for them,
// the copy is refused unwritten, naming the folder and its character.
TEST_P(ReadersOfASiteFile, AWorkingCopyNamesTheSitesFilesForItsReadersOrIsRefusedUnwritten) {
  writeAll(site_ / "site.inp",
           "period      1990 1992\nTempC       climate.txt;Tanom+6.5 ! mean 6.5 oC plus the anomaly\n"
           "Precip      climate.txt;0.5*Precip\n");
  // Decoys where a folder part resolved on its text would lead from the link.
  fs::create_directories(site_ / "inner" / "deeper");
  writeAll(site_ / "inner" / "climate.txt", "!year Tanom Precip\n1990 9 9\n1992 9 9\n");
  fs::create_directory_symlink(site_ / "inner" / "deeper", site_ / "inside");

  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  list.ReadDataFile((site_ / "site.inp").string(), 0, {}, balance, title);
  const bool absolute = finds_.siteInput && finds_.keywordValue && finds_.series;
  const struct {
    fs::path folder;
    bool written;
  } cases[] = {{root_ / "away", absolute}, {site_ / "inside", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path copy = c.folder / "korvelpdata.tmp";
    try {
      list.WriteDataFile(copy.string(), "/unused/", {}, "", 0, false, SiteFileUse::WorkingCopy);
    } catch (const FolderNotNameable& refusal) {
      EXPECT_FALSE(c.written) << refusal.what();
      EXPECT_EQ(refusal.Folder(), siteFolder());
      EXPECT_EQ(refusal.Character(), GetParam().syntax);
      EXPECT_FALSE(fs::exists(copy));
      continue;
    }
    ASSERT_TRUE(c.written);
    const SiteInput read = readWithTheSiteInputReader(copy);
    EXPECT_EQ(read.message, "");
    EXPECT_EQ(read.tempC, kTempC);
    EXPECT_EQ(read.precip, kPrecip);
    std::string precip;
    ASSERT_TRUE(FindKeywordValue(copy.string(), "Precip", precip));
    EXPECT_EQ(readWithTheSeriesReader(precip, c.folder.string() + "/"), kPrecip) << precip;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadersOfASiteFile, ::testing::ValuesIn(flib_testing::SiteFolderNames()),
                         [](const ::testing::TestParamInfo<flib_testing::FolderName>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
