// Observation references as the site data file writes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "birnel/observation_reference.h"
#include "flib_testing/folder_names.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace {

// Checks how an observation reference is taken apart, either into file name, kind letter, item
// numbers and scale factor, or into an inline year, value and deviation. Most tests hand a text
// and a folder to parseObservationReference and compare the fields, or expect a kvabi::Failure
// whose text begins with 'x'. Two carry the parsed reference on into the fixed-size record with
// fillObsDefRecord, and one of them reads it back with referenceOfRecord. The fixture further down
// builds scratch folders to show that the split point does not depend on which files exist or how
// the folder is named.
const std::string kDir = std::string(KV_EXAMPLES_DIR) + "/";

struct RefCase {
  const char* text;
  std::string file;  // expected completed name, "" for inline
  // 'o' when the file part has no suffix; a suffix such as "/x" or "/t" gives its own letter and
  // is taken off the file name.
  char kind;
  // Items count the year column as item 1. "\1" is the first column after the year, so item 2,
  // while "#2" names item 2 directly. An sdItem of 0 means that there is no deviation column.
  int valueItem, sdItem;
  float scale;
};

TEST(ObservationReference, FileForms) {
  // A reference without a column part, or with "\0", falls back to item 2 for the value and no
  // deviation. In "0.01*\1 \2" the factor goes to scale and the items stay 2 and 3.
  const RefCase cases[] = {
      {"obs/bsat.obs;\\1 \\2", kDir + "obs/bsat.obs", 'o', 2, 3, 1.0f},
      {"obs/ph.obs/x;\\1 \\2", kDir + "obs/ph.obs", 'x', 2, 3, 1.0f},
      {"obs/cn.obs;#2 #3", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      {"obs/cn.obs;Observed_Value Standard_Deviation", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      {"obs/cn.obs;0.01*\\1 \\2", kDir + "obs/cn.obs", 'o', 2, 3, 0.01f},
      {"obs/cn.obs", kDir + "obs/cn.obs", 'o', 2, 0, 1.0f},
      {"obs/cn.obs;\\1", kDir + "obs/cn.obs", 'o', 2, 0, 1.0f},
      {"obs/cn.obs;\\0 \\0", kDir + "obs/cn.obs", 'o', 2, 0, 1.0f},  // the year column is no value column
      {"/abs/v.obs/t;\\3 \\4", "/abs/v.obs", 't', 4, 5, 1.0f},
      {"  obs/cn.obs ; \\1 \\2 ", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      // Written on another system: "\\" separates the folders of the file part.
      {"obs\\cn.obs;Observed_Value Standard_Deviation", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      {"obs\\ph.obs/x;\\1 \\2", kDir + "obs/ph.obs", 'x', 2, 3, 1.0f},
      {"\\abs\\v.obs/t;\\3 \\4", "/abs/v.obs", 't', 4, 5, 1.0f},
  };
  for (const RefCase& c : cases) {
    const birnel::ObservationReference ref = birnel::parseObservationReference(c.text, kDir);
    EXPECT_FALSE(ref.isInline) << c.text;
    EXPECT_EQ(ref.fileName, c.file) << c.text;
    EXPECT_EQ(ref.kind, c.kind) << c.text;
    EXPECT_EQ(ref.valueItem, c.valueItem) << c.text;
    EXPECT_EQ(ref.sdItem, c.sdItem) << c.text;
    EXPECT_FLOAT_EQ(ref.scale, c.scale) << c.text;
  }
}

// The program's observation reader passes references without a directory.
TEST(ObservationReference, BackslashesWithoutADirectoryAndDrivesRefused) {
  // With an empty folder the name stays relative, but its backslashes still become "/".
  EXPECT_EQ(birnel::parseObservationReference("site\\obs\\cn.obs;#2 #3", "").fileName, "site/obs/cn.obs");
  try {
    birnel::parseObservationReference("C:\\obs\\cn.obs;\\1 \\2", kDir);
    ADD_FAILURE() << "a drive was taken";
  } catch (const kvabi::Failure& f) {
    // The message quotes the file part as it was written, backslashes included, and leaves out the
    // columns after the ";".
    EXPECT_STREQ(f.what(),
                 "xFile  C:\\obs\\cn.obs  names the drive C:, which this system does not have: give the path without it");
  }
}

TEST(ObservationReference, NamedColumnsOfAFileNotThereYet) {
  const auto ref = birnel::parseObservationReference("obs/missing.obs;Value Sd", kDir);
  EXPECT_EQ(ref.fileName, kDir + "obs/missing.obs");
  // Without a file there is no header to look "Value" and "Sd" up in, so parsing does not fail but
  // takes item 2 and no deviation. A name absent from the header of an existing file does fail, as
  // "NoSuchColumn" shows below.
  EXPECT_EQ(ref.valueItem, 2);
  EXPECT_EQ(ref.sdItem, 0);
}

TEST(ObservationReference, InlineObservations) {
  const auto cn = birnel::parseObservationReference("1995   23.500", kDir);
  EXPECT_TRUE(cn.isInline);
  EXPECT_FLOAT_EQ(cn.inlineYear, 1995.0f);
  EXPECT_FLOAT_EQ(cn.inlineValue, 23.5f);
  // A reference with only year and value is complete; its deviation is then 0.
  EXPECT_FLOAT_EQ(cn.inlineSd, 0.0f);
  const auto withSd = birnel::parseObservationReference("2001     0.45 0.05", kDir);
  EXPECT_FLOAT_EQ(withSd.inlineSd, 0.05f);
  const auto read = birnel::parseObservationReference("1995 24.8 1.5", kDir);
  EXPECT_FLOAT_EQ(read.inlineValue, 24.8f);
  EXPECT_FLOAT_EQ(read.inlineSd, 1.5f);
  // "1987 24,8 1,5" would read 24 with the deviation 8, "8150,000 600." 8150 with none,
  // and "8 150.000 600." (a blank between the thousands) 8 with the deviation 150.
  const std::pair<const char*, const char*> refused[] = {
      {"1987 24,8 1,5", "\"24,8\" is a number with a decimal comma"},
      {"1995 8150,000 600.", "\"8150,000\" is a number with a decimal comma"},
      {"1995 8 150.000 600.", "\"8 150.000\" is a number with a thousands separator"},
  };
  for (const auto& [text, fault] : refused) {
    try {
      birnel::parseObservationReference(text, kDir);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const kvabi::Failure& f) {
      // The text is compared in full, so a change of wording in the parser has to be made here
      // too.
      EXPECT_EQ(std::string(f.what()), "xobservation reference " + std::string(text) + ": " + fault);
    }
  }
}

TEST(ObservationReference, AFileNamedLikeAKindSuffixStaysAFile) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("birnel_obsref_test_" + std::to_string(getpid())) / "obs";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "x") << "2000 1 0.1\n";
  // "obs/x" could also be read as a file "obs" with the kind suffix "/x". On disk obs is a folder
  // and x a file in it, so the whole of it must be the file name and the kind stays 'o'.
  const auto ref = birnel::parseObservationReference("obs/x;\\1 \\2", dir.parent_path().string() + "/");
  EXPECT_EQ(ref.fileName, (dir / "x").string());
  EXPECT_EQ(ref.kind, 'o');
  std::filesystem::remove_all(dir.parent_path());
}

TEST(ObservationReference, UnreadableReferencesFailWithTheirText) {
  // In order: a year without a value, a letter as column number, a third column, a factor that is
  // no number, an empty file part, and a header name that the existing file does not have.
  const char* bad[] = {"2001", "obs/cn.obs;\\a \\2", "obs/cn.obs;\\1 \\2 \\3", "obs/cn.obs;x*\\1",
                       ";\\1", "obs/cn.obs;NoSuchColumn"};
  for (const char* text : bad) {
    try {
      birnel::parseObservationReference(text, kDir);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const kvabi::Failure& f) {
      EXPECT_EQ(f.what()[0], 'x') << text;
    }
  }
}

TEST(ObservationReference, AFileNameBeyondTheRecordIsRefusedNotCut) {
  // The name has 254 characters, and the record's field holds 256, so it is the folder put in
  // front that makes it too long. Parsing still succeeds; the limit applies when the record is
  // filled.
  const std::string longName = std::string(250, 'o') + ".obs";
  const auto ref = birnel::parseObservationReference(longName + ";\\1", kDir);
  kvabi::ObsDefRecord record{};
  EXPECT_THROW(birnel::fillObsDefRecord(ref, longName + ";\\1", "pH", record), kvabi::Failure);
  // The refused record must not be marked as used, or a caller that catches the failure would take
  // it for a valid definition.
  EXPECT_EQ(record.inUse, 0);
}

TEST(ObservationReference, RecordRoundTrip) {
  kvabi::ObsDefRecord record{};
  const auto ref = birnel::parseObservationReference("obs/ph.obs/x;0.5*\\1 \\2", kDir);
  // The original text is passed beside the parsed reference, and the third argument is the
  // variable name that comes back from the record.
  birnel::fillObsDefRecord(ref, "obs/ph.obs/x;0.5*\\1 \\2", "pH", record);
  EXPECT_EQ(record.inUse, 1);
  EXPECT_EQ(kvabi::fromFixed(record.fileName, 256), kDir + "obs/ph.obs");
  EXPECT_EQ(kvabi::fromFixed(record.variable, 32), "pH");
  const auto back = birnel::referenceOfRecord(record);
  EXPECT_EQ(back.fileName, ref.fileName);
  EXPECT_EQ(back.kind, 'x');
  EXPECT_EQ(back.valueItem, 2);
  EXPECT_EQ(back.sdItem, 3);
  EXPECT_FLOAT_EQ(back.scale, 0.5f);

  kvabi::ObsDefRecord inlineRecord{};
  birnel::fillObsDefRecord(birnel::parseObservationReference("1995 8150 600", kDir), "1995 8150 600", "Cpool",
                           inlineRecord);
  // An inline observation has no file, so this marker stands in the name field, and
  // referenceOfRecord must recognise the record as inline again. Only the 8 characters of the
  // marker are compared, whatever fills the rest of the field.
  EXPECT_EQ(std::string(inlineRecord.fileName, 8), "1obsonly");
  EXPECT_TRUE(birnel::referenceOfRecord(inlineRecord).isInline);
}

}  // namespace

namespace {

// Where a reference is split depends on its text alone: at the first ";" outside
// quotes, the folder handed over put in front of the file part only then, whatever
// files lie in that folder or beside it.
class ObservationReferenceSplit : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_); }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Creates the folder and returns its path with the closing "/", the form in which the tests hand
  // folders to the parser.
  std::string folder(const std::string& name) const {
    std::filesystem::create_directories(root_ / name);
    return (root_ / name).string() + "/";
  }
  // Creates no folders: the stream would fail without a word if the file's folder were not there,
  // so call folder() or create_directories first.
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(root_ / file, std::ios::binary) << text;
  }
  const std::filesystem::path root_ =
      std::filesystem::temp_directory_path() / ("birnel_obsref_split_" + std::to_string(::getpid()));
};

TEST_F(ObservationReferenceSplit, TheFilePartEndsAtTheFirstSemicolonWhateverFilesExist) {
  const std::string dir = folder("site");
  struct Case {
    const char* text;
    const char* file;  // in `dir`
    char kind;
    int valueItem, sdItem;
  } const cases[] = {
      {"a;b;c;\\1 \\2", "a", 'o', 2, 3},  // "b;c;\1" names a column of "a"
      {"a/x;b;c;\\1", "a", 'x', 2, 0},
      {"'a;b'.obs;\\1 \\2", "'a;b'.obs", 'o', 2, 3},  // a ";" inside quotes belongs to the name
      {"say \"a;b\" 'c;d';#2", "say \"a;b\" 'c;d'", 'o', 2, 0},
  };
  const char* const names[] = {"a", "a;b", "a;b;c"};
  // The bits of present stand for the entries of names: 5, binary 101, means that "a" and "a;b;c"
  // exist and "a;b" does not.
  for (int present = 0; present < 8; ++present) {  // each of the three files there or not
    for (int k = 0; k < 3; ++k) {
      // Removed in every round, so that a file written in the round before is gone when its bit is
      // now clear.
      std::filesystem::remove(root_ / "site" / names[k]);
      // The header of "a" holds a column called "b;c;\1" as item 2, so the name is found when the
      // file exists. When it does not, an unknown name falls back to item 2 as well, which is why
      // one expectation serves all eight rounds.
      if (present & (1 << k))
        write(std::string("site/") + names[k],
              k == 0 ? "!Year b;c;\\1 Sd\n1990 1 0.1\n" : "!Year Value Sd\n1990 2 0.2\n");
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " with files " + std::to_string(present));
      const birnel::ObservationReference ref = birnel::parseObservationReference(c.text, dir);
      EXPECT_EQ(ref.fileName, dir + c.file);
      EXPECT_EQ(ref.kind, c.kind);
      EXPECT_EQ(ref.valueItem, c.valueItem);
      EXPECT_EQ(ref.sdItem, c.sdItem);
    }
  }
}

// The folder handed over is put in front of the file only after the split: in a
// folder of any name a reference names its file there, with the marker kind and
// the columns (header names read from that file) a plain folder gives.
TEST_F(ObservationReferenceSplit, EveryFolderNameGivesWhatAPlainFolderGives) {
  const std::string forms[] = {"obs/bsat.obs;\\1 \\2", "obs/ph.obs/x;\\1 \\2", "obs/cn.obs;#2 #3",
                               "obs/cn.obs;Observed_Value Standard_Deviation", "obs\\cn.obs", " obs/cn.obs ; \\1"};
  for (const flib_testing::FolderName& name : flib_testing::SiteFolderNames()) {
    const std::string site = folder(name.name);
    // The observation files are copied too, because the form with header names needs a header to
    // read in the new folder.
    std::filesystem::copy(kDir + "obs", root_ / name.name / "obs", std::filesystem::copy_options::recursive);
    for (const std::string& text : forms) {
      SCOPED_TRACE(name.label + std::string(": ") + text);
      const birnel::ObservationReference plain = birnel::parseObservationReference(text, kDir);
      const birnel::ObservationReference ref = birnel::parseObservationReference(text, site);
      // Takes the plain folder off the front and puts the site's folder there, so only the part
      // that came from the reference is compared.
      EXPECT_EQ(ref.fileName, site + plain.fileName.substr(kDir.size()));
      EXPECT_EQ(ref.kind, plain.kind);
      EXPECT_EQ(ref.valueItem, plain.valueItem);
      EXPECT_EQ(ref.sdItem, plain.sdItem);
    }
  }
}

// A site in "<w>/x;y/" with a file "<w>/x" beside it: the reference is read in
// the site's folder, never in "<w>/x".
TEST_F(ObservationReferenceSplit, AFolderHoldingASemicolonBesideAFileOfItsFirstPart) {
  const std::string site = folder("x;y");
  // Splitting the joined path at its first ";" would lead to this file, whose header has no
  // Observed_Value column.
  write("x", "!Year Other\n1990 5\n");
  std::filesystem::create_directories(root_ / "x;y" / "obs");
  write("x;y/obs/cn.obs", "!Year Observed_Value Standard_Deviation\n1990 25 2\n");
  struct Case {
    const char* text;
    char kind;
    int valueItem, sdItem;
  } const cases[] = {
      {"obs/cn.obs;#2 #3", 'o', 2, 3},
      {"obs/cn.obs/x;\\1 \\2", 'x', 2, 3},
      {"obs/cn.obs;Observed_Value Standard_Deviation", 'o', 2, 3},
      {"obs/cn.obs", 'o', 2, 0},
  };
  for (const Case& c : cases) {
    const birnel::ObservationReference ref = birnel::parseObservationReference(c.text, site);
    EXPECT_EQ(ref.fileName, site + "obs/cn.obs") << c.text;
    EXPECT_EQ(ref.kind, c.kind) << c.text;
    EXPECT_EQ(ref.valueItem, c.valueItem) << c.text;
    EXPECT_EQ(ref.sdItem, c.sdItem) << c.text;
  }
}

TEST(ObservationReference, FilePartEndIsTheFirstSemicolonOutsideQuotes) {
  struct Case {
    const char* text;
    // Offset of the ";" that ends the file part, so also the length of that part. In "'a;b';c" the
    // quoted ";" at 2 is passed over and the one at 5 counts. It is npos when no ";" stands
    // outside quotes, which includes a quote that is never closed.
    std::size_t end;
  } const cases[] = {
      {"a;b;c", 1},        {"obs/cn.obs", std::string_view::npos}, {";\\1", 0},
      {"'a;b';c", 5},      {"\"a;b\";c", 5},                       {"'a\";b';c", 3},  // one quote state for both marks
      {"'open;c", std::string_view::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(birnel::filePartEnd(c.text), c.end) << c.text;
}

}  // namespace
