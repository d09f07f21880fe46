// The site's title is read one way: opening a site file, the list's SiteInfo value
// (what New and a run take), and a save's reading of the file it wrote give the
// same title, the text before the first "!". Quote marks are letters of a title.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/site_title.h"
#include "flib_testing/scratch_base.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* what;
  const char* value;  // what follows "SiteInfo" on the line
  const char* title;  // the title every reading gives; empty: none
};

const Case kCases[] = {
    {"plain", "Solling spruce", "Solling spruce"},
    {"a comment after it", "Solling spruce ! measured 2010", "Solling spruce"},
    {"an apostrophe before the comment", "Spruce it's one ! shown in chart titles", "Spruce it's one"},
    {"a lone double quote before the comment", "Spruce \"one ! shown in chart titles", "Spruce \"one"},
    {"a quotation around a \"!\"", "'Fichte ! Buche' mixed", "'Fichte"},
    {"a \"!\" inside a word", "Fichte!2", "Fichte"},
    {"quoted in single quotes", "'A'", "'A'"},
    {"in backquotes", "`Spruce` at 750 m", "`Spruce` at 750 m"},
    {"blanks around it", "   Spruce   !  note", "Spruce"},
    {"a comment alone", "! private note", ""},
};

class SiteTitleTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = flib_testing::scratchBase() / ("femodel_site_title_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    RegisterKorvelpParams(list_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The title opening `file` gives, "0" when it has none.
  static std::string titleOpening(const fs::path& file) {
    CModParamList list;
    RegisterKorvelpParams(list);
    std::string balanceFile, title = "0";
    list.ReadDataFile(file.string(), 0, {}, balanceFile, title);
    return title;
  }

  fs::path dir_;
  CModParamList list_;
};

TEST_P(SiteTitleTest, OpeningTheListAndASaveReadTheSameTitle) {
  const Case& c = GetParam();
  const std::string expected = *c.title ? c.title : "0";
  EXPECT_EQ(SiteTitleOf(c.value), c.title);

  // Opened from a file.
  const fs::path site = dir_ / "site.inp";
  std::ofstream(site) << "SiteInfo    " << c.value << "\nthick       0.5\n";
  EXPECT_EQ(titleOpening(site), expected);

  // Typed on the sheet: the list holds the value as typed, and its title is the one
  // opening the saved file gives, as is the title the save reads of what it wrote.
  list_.SetValue("SiteInfo", c.value);
  list_.SetValue("thick", "0.5");
  EXPECT_EQ(list_.SiteTitle(), c.title);
  const fs::path saved = dir_ / "saved.inp";
  list_.WriteDataFile(saved.string(), dir_.string() + "/", {}, "", 0, false);
  const std::string* written = list_.LastWrittenValue("SiteInfo");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(SiteTitleOf(*written), c.title);
  EXPECT_EQ(titleOpening(saved), expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, SiteTitleTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(SiteTitleOfList, TheDefaultTitleIsNotWrittenAndOpensAsNone) {
  CModParamList list;
  RegisterKorvelpParams(list);
  EXPECT_EQ(list.SiteTitle(), "Korvel+");  // a new sheet's
  const fs::path dir = flib_testing::scratchBase() / ("femodel_site_title_default_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  list.SetValue("thick", "0.5");
  list.WriteDataFile((dir / "untitled.inp").string(), dir.string() + "/", {}, "", 0, false);
  EXPECT_EQ(list.LastWrittenValue("SiteInfo"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
