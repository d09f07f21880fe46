// Where a reference is split depends on its text alone, never on which files
// exist: at the first ";" outside quotes. The entries that take the folder apart
// put it in front of the file part only after that split.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flib_testing/scratch_base.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"
#include "kvabi/morvix.h"

namespace {

namespace fs = std::filesystem;

// One call of each reading entry, the Part-named ones with one finished string and
// those that take the folder apart.
class MorvixReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  struct Observations {
    int32_t count = -1;
    std::vector<float> values = std::vector<float>(kvabi::kMaxObservations);
    std::string message;
  };
  // `folder` empty: the Part-named FREADOBS with `reference` as it is.
  Observations observations(const std::string& folder, const std::string& reference) {
    Observations o;
    std::vector<int32_t> years(kvabi::kMaxObservations);
    std::vector<float> sds(kvabi::kMaxObservations);
    char kind = ' ', message[128];
    int32_t valueItem = 0, sdItem = 0;
    if (folder.empty())
      library.symbol<kvabi::FREADOBS_fn>("FREADOBS")(reference.c_str(), &o.count, years.data(), o.values.data(),
                                                      sds.data(), &kind, &valueItem, &sdItem, message);
    else
      library.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR")(folder.c_str(), reference.c_str(), &o.count,
                                                            years.data(), o.values.data(), sds.data(), &kind,
                                                            &valueItem, &sdItem, message);
    o.message = kvabi::message(message);
    return o;
  }
  struct Series {
    float value1990 = 0.f;
    std::string message;
  };
  Series series(const std::string& folder, const std::string& reference) {
    const int32_t first = 1990, last = 1991, one = 1;
    const float missing = -99999.f;
    float values[2] = {0.f, 0.f};
    char message[128];
    if (folder.empty())
      library.symbol<kvabi::GETVEC_fn>("GETVEC")(reference.c_str(), &first, &last, &first, &last, &one, &missing,
                                                 values, message);
    else
      library.symbol<kvabi::GETVECDIR_fn>("GETVECDIR")(folder.c_str(), reference.c_str(), &first, &last, &first,
                                                       &last, &one, &missing, values, message);
    return {values[0], kvabi::message(message)};
  }
  std::string fileOf(const std::string& folder, const std::string& reference) {
    kvabi::ColumnRefRecord record{};
    if (folder.empty())
      library.symbol<kvabi::GETSCAFICOL_fn>("GETSCAFICOL")(reference.c_str(), &record);
    else
      library.symbol<kvabi::GETSCAFICOLDIR_fn>("GETSCAFICOLDIR")(folder.c_str(), reference.c_str(), &record);
    return kvabi::fromFixed(record.fileName, sizeof record.fileName);
  }
  void write(const fs::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

  kvabi::DynamicLibrary library{"libMorvix.so", KV_BIN_DIR};
  const fs::path root = flib_testing::scratchBase() / ("morvix_split_" + std::to_string(::getpid()));
};

// Files "a", "a;b" and "a;b;c" in one folder, each there or not: "a;b;c;..." names
// "a", read with the columns "b;c;\1" (a header name) and "\2", whichever of the
// three exist; a missing "a" is named as missing.
TEST_F(MorvixReaders, AReferenceNamesTheFileBeforeItsFirstSemicolonWhateverFilesExist) {
  const std::string dir = root.string() + "/";
  const char* const names[] = {"a", "a;b", "a;b;c"};
  for (int present = 0; present < 8; ++present) {
    for (int k = 0; k < 3; ++k) {
      fs::remove(root / names[k]);
      if (present & (1 << k))
        write(root / names[k], "!Year b;c;\\1 Sd\n1990 " + std::to_string(k + 1) + " 0.1\n");
    }
    const bool aThere = present & 1;
    for (const std::string& folder : {std::string(), dir}) {
      const std::string prefix = folder.empty() ? dir : std::string();  // the Part-named entries: one finished string
      SCOPED_TRACE((folder.empty() ? "finished string" : "folder apart") + std::string(", files ") +
                   std::to_string(present));
      const Observations o = observations(folder, prefix + "a;b;c;\\1 \\2");
      const Series s = series(folder, prefix + "a;b;c;\\1");
      EXPECT_EQ(fileOf(folder, prefix + "a;b;c;\\1 \\2"), dir + "a");
      if (aThere) {
        EXPECT_EQ(o.message, "");
        ASSERT_EQ(o.count, 1);
        EXPECT_EQ(o.values[0], 1.f);
        EXPECT_EQ(s.message, "");
        EXPECT_EQ(s.value1990, 1.f);
      } else {
        EXPECT_EQ(o.message, "xFile  " + dir + "a  does not exist!");
        EXPECT_EQ(o.count, 0);
        EXPECT_EQ(s.message, "xFile  " + dir + "a  does not exist!");
      }
    }
  }
}

// A site in "<w>/x;y/" with a file "<w>/x" beside it reads its own observations and
// series through the entries that take the folder apart; the file "<w>/x" is never read.
TEST_F(MorvixReaders, ASiteFolderHoldingASemicolonBesideAFileOfItsFirstPart) {
  const fs::path site = root / "x;y";
  fs::create_directories(site / "obs");
  write(root / "x", "!Year Other\n1990 5\n");
  fs::copy(std::string(KV_EXAMPLES_DIR) + "/obs", site / "obs", fs::copy_options::recursive);
  fs::copy_file(std::string(KV_EXAMPLES_DIR) + "/deposition.txt", site / "deposition.txt");
  const std::string folder = site.string() + "/";
  for (const char* reference :
       {"obs/cn.obs;#2 #3", "obs/cn.obs;Observed_Value Standard_Deviation", "obs/cn.obs/x;\\1 \\2"}) {
    const Observations o = observations(folder, reference);
    EXPECT_EQ(o.message, "") << reference;
    EXPECT_EQ(o.count, 4) << reference;
    EXPECT_EQ(o.values[0], 24.8f) << reference;
    EXPECT_EQ(fileOf(folder, reference), folder + "obs/cn.obs") << reference;
  }
  const Series s = series(folder, "deposition.txt;Bcdep");
  EXPECT_EQ(s.message, "");
  EXPECT_EQ(s.value1990, series("", std::string(KV_EXAMPLES_DIR) + "/deposition.txt;Bcdep").value1990);
}

// A reference of a column alone, or of blanks, names no file, with or without the
// folder apart (an empty name is copied into the record without touching memory).
TEST_F(MorvixReaders, AReferenceOfAColumnAloneNamesNoFile) {
  const std::string dir = root.string() + "/";
  for (const char* reference : {"#\n", "#2", " #1 2/x"}) {
    EXPECT_EQ(fileOf("", reference), "") << reference;
    EXPECT_EQ(fileOf(dir, reference), "") << reference;
  }
}

}  // namespace
