// What a value of a site file names, read once (flib::readSiteReference) and held
// against the readers themselves: the site-input reader's observation lines and the
// series reader. A working copy of one site written into another site's folder of the
// same layout names the first site's files for those readers, never the other's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "birnel/site_file.h"
#include "birnel/site_inputs.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/reference_form.h"
#include "flib/colref.h"
#include "flib/site_value.h"
#include "flib_testing/scratch_base.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/obsdef.h"
#include "site_series_buffers_test.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFirstYear = 1990;
constexpr std::int32_t kLastYear = 1992;
const std::vector<std::string> kOutputs = {"pH", "bsat", "ANC", "Al", "Ca", "NO3", "Mg"};

void writeAll(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string withBackslashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// What the site-input reader makes of a site file: an observation record per output
// variable (kOutputs order), or its message.
struct SiteInputRead {
  std::vector<kvabi::ObsDefRecord> obsDefs = std::vector<kvabi::ObsDefRecord>(kvabi::kObsDefCount);
  birnel::SiteFile file;
  std::string message;

  std::string observationFile(std::size_t output) const {
    const kvabi::ObsDefRecord& record = obsDefs[output];
    return record.inUse ? kvabi::fromFixed(record.fileName, sizeof record.fileName) : std::string("(none)");
  }
};

SiteInputRead readWithTheSiteInputReader(const fs::path& siteFile) {
  SiteSeriesBuffers buffers(kFirstYear, kLastYear);
  std::vector<kvabi::VarInfoRecord> table(kOutputs.size());
  for (std::size_t i = 0; i < kOutputs.size(); ++i) kvabi::toFixed(table[i].name, sizeof table[i].name, kOutputs[i]);
  SiteInputRead out;
  try {
    out.file = birnel::readSiteFile(siteFile.string());
    const birnel::ReadRequest request{kFirstYear, kLastYear, static_cast<std::int32_t>(kOutputs.size()), table,
                                      nullptr};
    birnel::readSiteInputs(out.file, request, buffers.Series(), out.obsDefs);
  } catch (const kvabi::Failure& failure) {
    out.message = failure.what();
  }
  return out;
}

class ReadingOfAValue : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = flib_testing::scratchBase() / ("site_reference_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const fs::path& site : {siteA(), siteB()}) {
      writeAll(site / "obs" / "ph.obs", "!year pH sd\n1990 4.1 0.1\n");
      writeAll(site / "obs" / "bsat.obs", "!year bsat sd\n1990 0.2 0.01\n");
      writeAll(site / "obs" / "Probe#1.obs", "!year v\n1990 1\n");
      writeAll(site / "data" / "file.txt", "!year v\n1990 1\n1992 3\n");
      writeAll(site / "data" / "x", "!year v\n1990 1\n");
    }
    writeAll(siteA() / "obs" / "gone.obs", "!year v\n1990 9\n");  // B has none of that name
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path siteA() const { return root_ / "A"; }
  fs::path siteB() const { return root_ / "B"; }
  std::string folderOf(const fs::path& site) const { return site.string() + "/"; }

  fs::path root_;
};

// Each form of an observation line, read by the site-input reader from a site file:
// the file it names, or none for an inline observation, is the one the single reading
// says, and the one the line means.
TEST_F(ReadingOfAValue, TheSiteInputReaderReadsAnObservationLineAsTheOneReadingSays) {
  const std::string b = folderOf(siteB());
  const struct Case {
    std::string value;
    std::string file;  // relative to B, absolute when it begins with "/", "(none)" for inline
    char kind;         // marker kind, 0 for the reader's default
  } cases[] = {
      {"obs\\ph.obs;\\1 \\2", "obs/ph.obs", 0},
      {"obs/bsat.obs ;\\1 \\2", "obs/bsat.obs", 0},
      {"obs/ph.obs/x ;\\1 \\2", "obs/ph.obs", 'x'},
      {"obs\\ph.obs\\n;\\1", "obs/ph.obs", 'n'},
      {withBackslashes(b) + "obs\\ph.obs;\\1 \\2", b + "obs/ph.obs", 0},
      {"obs/Probe#1.obs", "obs/Probe#1.obs", 0},  // a "#" in a name is part of it
      {"data/x;\\1", "data/x", 0},                // "/x" is no marker where the whole name is a file
      {"obs/ph.obs", "obs/ph.obs", 0},
      {"'obs/p;h'.obs;\\1", "'obs/p;h'.obs", 0},  // the ";" inside quotes is part of the name
      {"obs/p;h.obs;\\1 \\2", "obs/p", 0},          // the first ";" outside quotes ends the name
      {"1995   23.500", "(none)", 0},
      {"1995 23.5 1.2", "(none)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    writeAll(siteB() / "site.inp", "period      1990 1992\npHobs       " + c.value + "\n");
    const SiteInputRead read = readWithTheSiteInputReader(siteB() / "site.inp");
    ASSERT_EQ(read.message, "");
    const std::string expected = c.file == "(none)" || c.file.front() == '/' ? c.file : b + c.file;
    const flib::SiteReference one = flib::readSiteReference(c.value);
    const flib::SiteReference::ObservationFile file = one.observationFileIn(b);
    EXPECT_EQ(one.isInline, c.file == "(none)");
    if (one.isInline) {
      EXPECT_EQ(kvabi::fromFixed(read.obsDefs[0].fileName, sizeof read.obsDefs[0].fileName),
                kvabi::kInlineObservationTag);
      continue;
    }
    EXPECT_EQ(read.observationFile(0), expected);
    EXPECT_EQ(file.fileName, expected);
    EXPECT_EQ(file.markerKind, c.kind);
    if (c.kind) {
      EXPECT_EQ(read.obsDefs[0].kind, c.kind);
    }
  }
}

// A yearly series given by a reference in each form is read by the series reader from
// the file the single reading names; a drive is refused by both alike.
TEST_F(ReadingOfAValue, TheSeriesReaderReadsTheFileTheOneReadingNames) {
  const std::string b = folderOf(siteB());
  const std::vector<float> fromFile = {1.0f, 2.0f, 3.0f};
  const struct Case {
    std::string value;
    std::string file;
  } cases[] = {
      {"data\\file.txt;\\1", "data/file.txt"},
      {" data/file.txt ;#2", "data/file.txt"},
      {withBackslashes(b) + "data\\file.txt;v", b + "data/file.txt"},
      {"data/file.txt", "data/file.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<float> values(fromFile.size());
    flib::readYearSeries(c.value, kFirstYear, kLastYear, 1, flib::kSeriesMissingBound, values, b);
    EXPECT_EQ(values, fromFile);
    EXPECT_EQ(flib::readFileReference(c.value).fileIn(b), c.file.front() == '/' ? c.file : b + c.file);
  }

  const std::string drive = "C:\\Modelle\\spruce\\daten\\percol.txt";
  const flib::SiteReference one = flib::readFileReference(drive);
  EXPECT_EQ(one.drive(), "C:");
  EXPECT_FALSE(one.isRelative());
  std::vector<float> values(fromFile.size());
  try {
    flib::readYearSeries(drive, kFirstYear, kLastYear, 1, flib::kSeriesMissingBound, values, b);
    ADD_FAILURE() << "a drive was read";
  } catch (const kvabi::Failure& refusal) {
    EXPECT_EQ(std::string(refusal.what()), "x" + flib::driveRefusal(drive));
  }
}

// Site B's observation lines, as a site file written elsewhere or by hand has them,
// written into a working copy in the folder of site A (the same layout, other
// observations) or saved there: the site-input reader reads B's files from the file
// written, or none, never A's.
// A line whose file B lacks is not read by the site: its working copy holds none.
// A kept line of a key the model does not register names B's file; a drive stays as
// written, for the readers to refuse.
TEST_F(ReadingOfAValue, AWorkingCopyWrittenInAnotherSitesFolderNamesTheSitesOwnFiles) {
  const std::string b = folderOf(siteB());
  const struct Line {
    std::string output;
    std::string value;
    std::string readFile;  // as the site-input reader reads it from the copy
  } lines[] = {
      {"pH", "obs\\ph.obs;\\1 \\2", b + "obs/ph.obs"},
      {"bsat", "obs/bsat.obs ;\\1 \\2", b + "obs/bsat.obs"},
      {"ANC", "obs/ph.obs/x ;\\1 \\2", b + "obs/ph.obs"},
      {"Al", withBackslashes(b) + "obs\\ph.obs;\\1 \\2", b + "obs/ph.obs"},
      {"Ca", "obs/gone.obs;\\1", b + "obs/gone.obs"},  // missing in B, present in A
      {"NO3", "1995   23.500", kvabi::kInlineObservationTag},
  };
  std::string site = "period      1990 1992\n";
  for (const Line& line : lines) site += line.output + "obs      " + line.value + "\n";
  site += "myfile      data\\file.txt\n";
  site += "otherdrive  D:dep.txt;1\n";
  writeAll(siteB() / "site.inp", site);

  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  list.ReadDataFile((siteB() / "site.inp").string(), static_cast<int>(kOutputs.size()), kOutputs, balance, title);
  // The run's working copy, and B saved as into A's folder.
  for (const SiteFileUse use : {SiteFileUse::WorkingCopy, SiteFileUse::UserFile}) {
    const fs::path copy = siteA() / (use == SiteFileUse::WorkingCopy ? "korvelpdata.tmp" : "saved.inp");
    SCOPED_TRACE(copy.filename());
    list.WriteDataFile(copy.string(), "/unused/", kOutputs, "", 0, false, use);

    const SiteInputRead read = readWithTheSiteInputReader(copy);
    ASSERT_EQ(read.message, "");
    for (std::size_t i = 0; i < std::size(lines); ++i) {
      SCOPED_TRACE(lines[i].value);
      if (lines[i].readFile == kvabi::kInlineObservationTag) {
        EXPECT_EQ(birnel::findLine(read.file, "NO3obs")->value, lines[i].value);  // unchanged
        EXPECT_EQ(kvabi::fromFixed(read.obsDefs[i].fileName, sizeof read.obsDefs[i].fileName), lines[i].readFile);
      } else if (use == SiteFileUse::WorkingCopy && lines[i].value == "obs/gone.obs;\\1") {
        EXPECT_EQ(read.observationFile(i), "(none)");  // the site does not read it: no copy gets it
      } else {
        EXPECT_EQ(read.observationFile(i), lines[i].readFile);
      }
    }
    EXPECT_EQ(birnel::findLine(read.file, "myfile")->value, b + "data\\file.txt");
    EXPECT_EQ(birnel::findLine(read.file, "otherdrive")->value, "D:dep.txt;1");
  }
}

// A parameter whose file is named with a drive is written as the user wrote it, so
// that the series reader refuses the drive rather than a file of the site's folder.
TEST_F(ReadingOfAValue, AParameterNamingADriveIsNeverRebased) {
  const std::string drive = "C:\\Modelle\\spruce\\daten\\percol.txt";
  writeAll(siteB() / "site.inp", "period      1990 1992\npercol      " + drive + "\n");
  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  list.ReadDataFile((siteB() / "site.inp").string(), 0, {}, balance, title);
  const fs::path copy = siteA() / "korvelpdata.tmp";
  list.WriteDataFile(copy.string(), "/unused/", {}, "", 0, false, SiteFileUse::WorkingCopy);
  const SiteInputRead read = readWithTheSiteInputReader(copy);
  EXPECT_EQ(birnel::findLine(read.file, "percol")->value, drive);
  EXPECT_NE(read.message.find("names the drive C:, which this system does not have"), std::string::npos)
      << read.message;
}

}  // namespace
