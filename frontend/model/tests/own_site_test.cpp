// A small site of the tests' own, run on the built libraries: values written as a
// new user writes them (decimal commas, typos, a row short of a value) are refused
// with a message that quotes the value as typed and points at the user's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "temporary_folder.h"

namespace fs = std::filesystem;

namespace {

// Line numbers matter: the messages name them.
const char* const kSite =
    "SiteInfo    Own test site\n"  // 1
    "period      1990 2000\n"      // 2
    "thick       0.5\n"            // 3
    "bulkdens    1.2\n"            // 4
    "Theta       0.3\n"            // 5
    "pCO2fac     5.\n"             // 6
    "Clay_ct     10.\n"            // 7
    "CEC         45.5\n"           // 8
    "bsat_0      0.3\n"            // 9
    "lgKAlBC     0.5\n"            // 10
    "lgKHBC      3.5\n"            // 11
    "lgKAlox     8.\n"             // 12
    "Cpool_0     5000.\n"          // 13
    "CNrat_0     25.\n"            // 14
    "percol      0.30\n"           // 15
    "SO2_dep     dep.txt;SO2\n"    // 16
    "NOx_dep     dep.txt;NOx\n"    // 17
    "NH3_dep     dep.txt;NH3\n"    // 18
    "Na_dep      0.01\n"           // 19
    "Cl_dep      0.012\n"          // 20
    "Clf         200.\n"           // 21
    "Nlf         4.\n"             // 22
    "Precip      0.85\n";          // 23

const char* const kDeposition =
    "! Yr SO2 NOx NH3 Ca\n"
    "1990 0.05 0.03 0.04 0.02\n"
    "1995 0.04 0.03 0.04 0.02\n"
    "2000 0.03 0.03 0.04 0.02\n";

class OwnSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelp.so")) GTEST_SKIP() << "libkorvelp.so not built";
    for (auto* lib : {&korvelp_, &birnel_, &morvix_}) ASSERT_TRUE(lib->isLoaded()) << lib->error();
    fs::create_directories(dir_ / "work");
    write("dep.txt", kDeposition);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::string site() const { return (dir_ / "site.inp").string(); }

  // Reads the site as the program opens it; the working copy goes to another folder.
  void open(const std::string& text) {
    write("site.inp", text);
    openSite(site(), (dir_ / "work").string() + "/");
  }
  // Reads a site file with its working copy in `workFolder` (ending in "/").
  void openSite(const std::string& siteFile, const std::string& workFolder) {
    list_ = std::make_unique<CModParamList>(&morvix_);
    model_ = std::make_unique<CKorvelp>(korvelp_, birnel_, morvix_, list_.get(), false);
    model_->DataDir = workFolder;
    std::string balanceFile, title;
    list_->ReadDataFile(siteFile, model_->NOutVars, model_->OutVarNames(), balanceFile, title);
  }
  // The message of a run that must fail.
  std::string failedRun() {
    try {
      model_->Run();
    } catch (const ModelError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the run went through";
    return {};
  }

  static std::string with(std::string text, const std::string& line, const std::string& replacement) {
    const auto at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return text.replace(at, line.size(), replacement);
  }

  kvabi::DynamicLibrary korvelp_{"libkorvelp.so", KV_BIN_DIR};
  kvabi::DynamicLibrary birnel_{"libBirnel.so", KV_BIN_DIR};
  kvabi::DynamicLibrary morvix_{"libMorvix.so", KV_BIN_DIR};
  TemporaryFolder dir_{"femodel_own"};
  std::unique_ptr<CModParamList> list_;
  std::unique_ptr<CKorvelp> model_;
};

TEST_F(OwnSiteTest, TheSiteRunsAsWritten) {
  open(kSite);
  ASSERT_TRUE(model_->Run());
  EXPECT_FLOAT_EQ(model_->CEC, 45.5f);
  EXPECT_FLOAT_EQ(model_->percol[1995], 0.30f);
}

TEST_F(OwnSiteTest, NotesAfterABlankLineAreNoKeysOfTheModel) {
  std::string notes = "\nCpar_1 is the model's, not set here\n";
  for (int i = 1; i <= 300; ++i) notes += "note " + std::to_string(i) + ": sampled in spring\n";
  open(kSite + notes);
  ASSERT_TRUE(model_->Run());
  EXPECT_FLOAT_EQ(model_->CEC, 45.5f);
}

TEST_F(OwnSiteTest, ADecimalCommaOrATypoIsRefusedWhereTheUserWroteIt) {
  struct Case {
    std::string line, replacement;
    std::string message;  // "@" stands for the user's site file
  } cases[] = {
      {"CEC         45.5", "CEC         45,5",
       "xcannot read the value of CEC: \"45,5\" is more than one number, a comma separates values (line 8 of @)"},
      {"percol      0.30", "percol      0,30",
       "xpercol: VARIN01: \"0,30\" is not a number: a comma separates values (line 15 of @)"},
      {"Precip      0.85", "Precip      0,85",
       "xPrecip: VARIN01: \"0,85\" is not a number: a comma separates values (line 23 of @)"},
      {"Nlf         4.", "Nlf         4.\nknit 4,5",
       "xGETPARR: Real value of knit holds more than one number: \"4,5\" (a comma separates values; decimals "
       "take a point) (line 23 of @)"},
      // The value as typed, not the working copy's absolute file name.
      {"CEC         45.5", "CEC         3O.", "xcannot read the value of CEC: \"3O.\" (line 8 of @)"},
      {"thick       0.5", "thick       nan", "xcannot read the value of thick: \"nan\" (line 3 of @)"},
      // A relative name that fits its field as typed but not once made absolute.
      {"SO2_dep     dep.txt;SO2", "SO2_dep     " + std::string(235, 'x') + "/dep.txt;SO2",
       "xvalue of SO2_dep longer than 256 characters once the site's folder is put in front of its file name "
       "(line 16 of @)"},
  };
  for (const Case& c : cases) {
    open(with(kSite, c.line, c.replacement));
    std::string expected = c.message;
    expected.replace(expected.find('@'), 1, site());
    EXPECT_EQ(failedRun(), expected) << c.replacement;
  }
}

// A deposition file saved from a spreadsheet with decimal commas and TABs would read
// SO2 0 and NOx 5 in 1990: refused, the file, its line and text named, and the way out.
TEST_F(OwnSiteTest, ADataFileWithDecimalCommasIsRefusedWithTheWayOut) {
  write("dep.txt", "! Yr SO2 NOx NH3 Ca\n1990\t0,05\t0,03\t0,04\t0,02\n2000\t0,03\t0,03\t0,04\t0,02\n");
  open(kSite);
  EXPECT_EQ(failedRun(), "xSO2_dep: VARIN01: File " + (dir_ / "dep.txt").string() +
                             ": line 2: \"1990 0,05 0,03 0,04 0,02\": \"0,05\" is a number with a decimal comma "
                             "(line 16 of " + site() + ")\n\".\" is the decimal separator, and values are separated "
                             "by blanks, TABs or commas, with no thousands separator.");
  // The same values with commas as separators, as a comma-separated header says, read as ever.
  write("dep.txt", "! Yr,SO2,NOx,NH3,Ca\n1990,0.05,0.03,0.04,0.02\n2000,0.03,0.03,0.04,0.02\n");
  open(kSite);
  ASSERT_TRUE(model_->Run());
}

// Editors begin a file with a byte-order mark: before the site's first key and before a
// data file's header it changes nothing read.
TEST_F(OwnSiteTest, AByteOrderMarkChangesNothingRead) {
  open(kSite);
  ASSERT_TRUE(model_->Run());
  const float cec = model_->CEC;
  const std::string title(model_->SiteInfo.begin(), model_->SiteInfo.end());
  write("dep.txt", "\xEF\xBB\xBF" + std::string(kDeposition));
  open("\xEF\xBB\xBF" + std::string(kSite));
  ASSERT_TRUE(model_->Run());
  EXPECT_EQ(model_->CEC, cec);
  EXPECT_EQ(std::string(model_->SiteInfo.begin(), model_->SiteInfo.end()), title);
  EXPECT_EQ(list_->GetValue("SiteInfo"), "Own test site");
}

TEST_F(OwnSiteTest, AValueTypedOnTheSheetNamesItsField) {
  open(kSite);
  list_->SetValue("CEC", "45,5");
  EXPECT_EQ(failedRun(),
            "xcannot read the value of CEC: \"45,5\" is more than one number, a comma separates values (typed in "
            "the field CEC of the parameter sheet)");
  list_->SetValue("CEC", "45.5");
  list_->SetValue("percol", "0,3");
  EXPECT_EQ(failedRun(),
            "xpercol: VARIN01: \"0,3\" is not a number: a comma separates values (typed in the field percol of the "
            "parameter sheet)");
}

TEST_F(OwnSiteTest, AWorkingCopyPathTheSiteReaderCannotTakeIsRefused) {
  open(kSite);
  // The reader's file field takes 255 characters and a NUL; one more would be cut.
  for (const std::size_t length : {std::size_t{255}, std::size_t{256}}) {
    const std::string name = "korvelpdata.tmp";
    const std::string base = (dir_ / "work").string() + "/";
    const fs::path folder = base + std::string(length - base.size() - name.size() - 1, 'w');
    fs::create_directories(folder);
    model_->DataDir = folder.string() + "/";
    const std::string path = model_->DataDir + name;
    ASSERT_EQ(path.size(), length);
    if (length == 255) {
      EXPECT_TRUE(model_->Run());
    } else {
      EXPECT_EQ(failedRun(), "Path of the working data file too long (at most 255 characters): " + path);
      EXPECT_FALSE(fs::exists(path));
    }
  }
}

TEST_F(OwnSiteTest, ASiteInADeepFolderRunsAsInAShortOne) {
  const auto results = [this] {
    std::vector<float> all;
    for (int row = 0; row < model_->NOutVars; ++row)
      for (int year = 1990; year <= 2000; ++year) all.push_back(model_->ResultAt(row, year));
    return all;
  };
  open(kSite);
  ASSERT_TRUE(model_->Run());
  const std::vector<float> shortFolder = results();

  // A folder of 200 bytes, with blanks and letters beyond ASCII, holding the site,
  // its column file and the working copy.
  std::string deep = dir_.path.string() + "/Standort Fl\xc3\xa4" "che/Boden pr\xc3\xb6" "fil 1/";
  deep += std::string(199 - deep.size(), 'd');
  deep += "/";
  ASSERT_EQ(deep.size(), 200u);
  fs::create_directories(deep);
  std::ofstream(deep + "site.inp", std::ios::binary) << kSite;
  std::ofstream(deep + "dep.txt", std::ios::binary) << kDeposition;
  openSite(deep + "site.inp", deep);
  ASSERT_TRUE(model_->Run());
  EXPECT_EQ(results(), shortFolder);
  EXPECT_TRUE(fs::exists(deep + "korvelpdata.tmp"));
}

TEST_F(OwnSiteTest, ARowShortOfAValueIsRefusedForEveryColumnOfItsFile) {
  const std::string path = (dir_ / "dep.txt").string();
  // 1995 lacks its NH3 value: its Ca value would become NH3's.
  write("dep.txt", with(kDeposition, "1995 0.04 0.03 0.04 0.02", "1995 0.04 0.03 0.02"));
  for (const std::string& sites : {std::string(kSite), with(kSite, "Na_dep      0.01", "Ca_dep      dep.txt;Ca")}) {
    open(sites);
    const std::string message = failedRun();
    EXPECT_NE(message.find("VARIN01: 3 of 4 values in line 3 of " + path), std::string::npos) << message;
  }
  // Only NH3 read from the file: still refused.
  open(with(with(kSite, "SO2_dep     dep.txt;SO2", "SO2_dep     0.05"), "NOx_dep     dep.txt;NOx", "NOx_dep     0.03"));
  const std::string message = failedRun();
  EXPECT_EQ(message.rfind("xNH3_dep: VARIN01: 3 of 4 values in line 3 of " + path, 0), 0u) << message;
}

}  // namespace
