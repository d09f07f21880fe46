// A test's own temporary folder: fresh however an earlier run left it, holding the
// examples when asked, and gone at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "temporary_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLeftOver = flib_testing::scratchBase() / ("temporary_folder_" + std::to_string(::getpid()));

TEST(TemporaryFolder, StartsEmptyWhateverAnEarlierRunLeftAndIsGoneAtTheEnd) {
  fs::create_directories(kLeftOver / "inner");
  std::ofstream(kLeftOver / "inner" / "old.txt") << "left over\n";
  {
    const TemporaryFolder folder("temporary_folder");
    EXPECT_EQ(folder.path, kLeftOver);
    EXPECT_EQ(folder / "a.txt", kLeftOver / "a.txt");
    ASSERT_TRUE(fs::is_directory(folder.path));
    EXPECT_TRUE(fs::is_empty(folder.path));
    std::ofstream(folder / "new.txt") << "written by the test\n";
  }
  EXPECT_FALSE(fs::exists(kLeftOver));
}

TEST(TemporaryFolder, HoldsItsOwnCopyOfTheExamplesWhenAsked) {
  fs::create_directories(kLeftOver);
  std::ofstream(kLeftOver / "spruce_podzol.inp") << "an edited site\n";
  {
    const TemporaryFolder folder("temporary_folder", TemporaryFolder::Contents::kExamples);
    for (const auto& entry : fs::directory_iterator(KV_EXAMPLES_DIR))
      EXPECT_TRUE(fs::exists(folder / entry.path().filename())) << entry.path();
    EXPECT_EQ(fs::file_size(folder / "spruce_podzol.inp"),
              fs::file_size(fs::path(KV_EXAMPLES_DIR) / "spruce_podzol.inp"));  // the copy, not the edited site
  }
  EXPECT_FALSE(fs::exists(kLeftOver));
}

}  // namespace
