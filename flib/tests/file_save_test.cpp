// Saving a file for a user: all or nothing, the old file's permissions and links
// kept, every failure reported with its reason, and a kill at any moment leaving
// either the old or the new file whole.
#include "flib/file_save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "flib_testing/save_faults.h"
#include "scratch_files.h"

namespace fs = std::filesystem;
using flib::SaveResult;
using flib_testing::contentOf;
using flib_testing::filesIn;

namespace {

class FileSaveTest : public flib::testing::ScratchFiles {};

TEST_F(FileSaveTest, ReplacesTheFileAndLeavesNothingBeside) {
  write("site.inp", "old\n");
  EXPECT_TRUE(flib::saveFile(path("site.inp"), "new\n").saved());
  EXPECT_EQ(contentOf(path("site.inp")), "new\n");
  // A file whose name a fixed temporary name would take is never touched.
  write("site.inp.part", "a user's file\n");
  write("site.inp.tmp", "a user's file\n");
  EXPECT_TRUE(flib::saveFile(path("site.inp"), "newer\n").saved());
  EXPECT_EQ(contentOf(path("site.inp.part")), "a user's file\n");
  EXPECT_EQ(contentOf(path("site.inp.tmp")), "a user's file\n");
  EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"site.inp", "site.inp.part", "site.inp.tmp"}));
}

TEST_F(FileSaveTest, KeepsPermissionsAndWritesThroughLinks) {
  write("shared.inp", "old\n");
  fs::permissions(path("shared.inp"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("shared.inp", dir() / "link.inp");
  fs::create_symlink("link.inp", dir() / "link2.inp");
  ASSERT_TRUE(flib::saveFile(path("link2.inp"), "new\n").saved());
  EXPECT_TRUE(fs::is_symlink(dir() / "link.inp"));
  EXPECT_TRUE(fs::is_symlink(dir() / "link2.inp"));
  EXPECT_EQ(contentOf(path("shared.inp")), "new\n");
  EXPECT_EQ(fs::status(path("shared.inp")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Saved by root, another user's file stays theirs.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path("shared.inp").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(flib::saveFile(path("shared.inp"), "newer\n").saved());
    struct stat after {};
    ASSERT_EQ(::stat(path("shared.inp").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
  }

  // A new file gets the permissions of the file creation mask, not those of a temporary file.
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(flib::saveFile(path("fresh.txt"), "x").saved());
  ::umask(mask);
  EXPECT_EQ(fs::status(path("fresh.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileSaveTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<std::string()> prepare;  // the file to save
    SaveResult::Stage stage;
    std::string reasonStart;
  };
  const std::vector<Case> cases = {
      {"write-protected file",
       [this] {
         const std::string file = write("locked.txt", "old\n");
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
         return file;
       },
       SaveResult::Stage::NotCreated, "the file is write-protected"},
      {"a folder by that name",
       [this] {
         fs::create_directories(dir() / "folder.txt");
         return path("folder.txt");
       },
       SaveResult::Stage::NotCreated, "it is a folder"},
      {"missing folder", [this] { return path("missing/new.txt"); }, SaveResult::Stage::NotCreated,
       "its folder does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.prepare();
    const std::string before = fs::is_regular_file(file) ? contentOf(file) : "";
    const SaveResult result = flib::saveFile(file, "new content\n");
    EXPECT_EQ(result.stage, c.stage);
    EXPECT_EQ(result.reason.rfind(c.reasonStart, 0), 0u) << result.reason;
    EXPECT_EQ(result.describe(file), file + " (" + result.reason + ")");
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(contentOf(file), before);
    }
  }
}

// A disk mounted read-only and a full disk, each on a small disk of the test's own:
// the reason says what is wrong with the disk, and the old file stays.
TEST_F(FileSaveTest, AReadOnlyOrFullDiskIsNamed) {
  struct Case {
    const char* what;
    bool readOnly;
    std::size_t contentBytes;
    std::string expected;  // reason of replacing a file | reason of a new file | the old file afterwards
  };
  const Case cases[] = {
      {"read-only disk", true, 10, "the disk is read-only|the disk is read-only|old\n"},
      {"full disk", false, 1 << 20, "No space left on device|No space left on device|old\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path disk = dir() / "disk";
    const auto seen = flib_testing::onOwnDisk(
        disk, 64 * 1024, c.readOnly, [&] { std::ofstream(disk / "site.inp") << "old\n"; },
        [&] {
          const std::string content(c.contentBytes, 'x');
          const SaveResult replaced = flib::saveFile((disk / "site.inp").string(), content);
          const SaveResult created = flib::saveFile((disk / "new.inp").string(), content);
          return replaced.reason + "|" + created.reason + "|" + contentOf(disk / "site.inp");
        });
    if (!seen) GTEST_SKIP() << "this system mounts no disk for a test";
    EXPECT_EQ(*seen, c.expected);
  }
}

TEST_F(FileSaveTest, AFolderThatAllowsNoNewFileIsNamed) {
  const fs::path folder = dir() / "readonly";
  fs::create_directories(folder);
  write("readonly/site.inp", "old\n");
  flib_testing::makeReadOnlyFolder(dir(), "readonly");
  SaveResult result;
  {
    flib_testing::ActingAsNobody nobody;
    result = flib::saveFile((folder / "site.inp").string(), "new\n");
  }
  flib_testing::makeWritable(folder);
  EXPECT_EQ(result.stage, SaveResult::Stage::NotCreated);
  EXPECT_EQ(result.reason, "its folder does not allow a new file");
  EXPECT_EQ(contentOf(folder / "site.inp"), "old\n");
}

TEST_F(FileSaveTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  write("big.txt", "old\n");
  SaveResult result;
  {
    flib_testing::FileSizeLimit limit(4096);
    result = flib::saveFile(path("big.txt"), std::string(100000, 'x'));
  }
  EXPECT_EQ(result.stage, SaveResult::Stage::NotWritten);
  EXPECT_EQ(result.reason, std::strerror(EFBIG));
  EXPECT_EQ(contentOf(path("big.txt")), "old\n");
  EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"big.txt"});  // the temporary file is gone
}

// A child saves the file over and over, each time with other whole content, and is
// killed at random moments: the file is always one of the contents, whole.
TEST_F(FileSaveTest, AKillDuringSavesLeavesTheOldOrTheNewFileWhole) {
  const std::string file = path("kept.dat");
  auto contentNumber = [](int n) { return std::string(200000 + 1000 * (n % 7), static_cast<char>('a' + n % 26)); };
  ASSERT_TRUE(flib::saveFile(file, contentNumber(0)).saved());
  auto save = [&](int n) {
    if (!flib::saveFile(file, contentNumber(n)).saved()) ::_exit(3);
  };
  auto isWhole = [&](const std::string& content) {
    if (content.empty()) return false;
    for (int k = content.front() - 'a'; k < 26 * 7; k += 26)
      if (content == contentNumber(k)) return true;
    return false;
  };
  EXPECT_EQ(flib_testing::killDuringSaves(file, save, isWhole, 25), "");
  // What a kill leaves beside the file: only hidden temporary files named after it.
  for (const std::string& name : filesIn(dir())) {
    if (name != "kept.dat") {
      EXPECT_EQ(name.rfind(".kept.dat.", 0), 0u) << name;
    }
  }
}

}  // namespace
