// File units: the free-unit pool, records with CR stripped, comment skipping
// and the small file utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "flib/text.h"
#include "flib/units.h"
#include "kvabi/message.h"
#include "scratch_files.h"

namespace {

// Fixture whose inherited helpers create, name and read back scratch files. The library takes file
// names as a pointer and a 32-bit length, which len supplies.
class Units : public flib::testing::ScratchFiles {
 protected:
  static std::int32_t len(const std::string& s) { return static_cast<std::int32_t>(s.size()); }
};

TEST_F(Units, LowestFreeUnitIsHandedOutAgain) {
  const std::string a = write("a.txt", "x\n");
  const std::int32_t first = GETUNIT();
  // Numbers are handed out from 101 up, so this expects that no unit is still open when the test
  // starts.
  EXPECT_EQ(first, 101);
  flib::openUnit(first, a, flib::FileStatus::Old);
  flib::openUnit(GETUNIT(), a, flib::FileStatus::Old);
  // With 101 and 102 both open on the same file, 103 is the lowest free number. Closing 101 makes
  // that the lowest again.
  EXPECT_EQ(GETUNIT(), 103);
  flib::closeUnit(101);
  EXPECT_EQ(GETUNIT(), 101);
  flib::closeUnit(102);
  // The file was open on two units, so it is free of units only after both are closed.
  EXPECT_EQ(flib::unitOfFile(a), 0);
}

TEST_F(Units, RecordsLoseTheirCarriageReturn) {
  const std::string path = write("crlf.txt", "one\r\ntwo\r\n\r\nlast");
  flib::UnitFile file(path, flib::FileStatus::Old);
  EXPECT_EQ(file.read(), "one");
  EXPECT_EQ(file.read(), "two");
  // An empty record is a value, distinct from the nullopt that marks the end of the file. The
  // final record counts although no line end follows it.
  EXPECT_EQ(file.read(), "");
  EXPECT_EQ(file.read(), "last");
  EXPECT_EQ(file.read(), std::nullopt);
  // Reading past the end does not cost an extra step back: one backspace after the nullopt makes
  // "last" the next record again.
  flib::backspaceUnit(file.unit());
  EXPECT_EQ(file.read(), "last");
}

TEST_F(Units, SkipCommentLines) {
  const std::string data = write("c.txt", "!a\n!b\n1990 3.5\n");
  const std::string only = write("d.txt", "!a\n!b\n");
  flib::UnitFile file(data, flib::FileStatus::Old);
  const std::int32_t unit = file.unit();
  // The result is the number of comment lines passed over, and the first data line must still be
  // unread afterwards. A file of comments alone gives -1.
  EXPECT_EQ(SKIPCOM(&unit, "!", 1), 2);
  EXPECT_EQ(file.read(), "1990 3.5");
  flib::UnitFile comments(only, flib::FileStatus::Old);
  const std::int32_t unit2 = comments.unit();
  EXPECT_EQ(SKIPCOM(&unit2, "!", 1), -1);

  flib::rewindUnit(unit);
  const std::int32_t two = 2;
  SKIPLINE(&unit, &two);
  EXPECT_EQ(file.read(), "1990 3.5");
  const std::int32_t one = 1;
  // The data line has just been read, so going back one record makes it the next one again.
  BACKLINE(&unit, &one);
  EXPECT_EQ(file.read(), "1990 3.5");
  // Back past the first record stops there, however large the count.
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  BACKLINE(&unit, &huge);
  EXPECT_EQ(file.read(), "!a");
}

TEST_F(Units, NthNonCommentLine) {
  const std::string file = write("g.txt", "!x\na\n!y\nb\n");
  char line[8];
  char errmsg[128];
  const std::int32_t n = 2;
  GET1LINE(&n, file.data(), len(file), "!", 1, line, 8, errmsg);
  // The line is padded with blanks to its 8 characters and has no NUL, so the length must be
  // given. On failure errmsg is NUL-terminated and can be read as a C string; a leading blank
  // means there was no error.
  EXPECT_EQ(std::string(line, 8), "b       ");
  EXPECT_EQ(errmsg[0], ' ');
  const std::string missing = path("none.txt");
  GET1LINE(&n, missing.data(), len(missing), "!", 1, line, 8, errmsg);
  EXPECT_EQ(std::string(errmsg), "xFile " + missing + " does not exist");
}

TEST_F(Units, CopyWithoutComments) {
  const std::string in = write("in.txt", "x = 1 ! note\n! whole line\nplain   \n");
  const std::string out = path("out.txt");
  // REMCOM2 also cuts a comment that follows data, keeping the blank before the '!', while REMCOM
  // drops only whole comment lines. Both strip the trailing blanks of "plain   ". The result 2 is
  // the number of lines written.
  EXPECT_EQ(REMCOM2(in.data(), len(in), out.data(), len(out), "!", 1), 2);
  EXPECT_EQ(read(out), "x = 1 \nplain\n");
  REMCOM(in.data(), len(in), out.data(), len(out), "!", 1);
  EXPECT_EQ(read(out), "x = 1 ! note\nplain\n");
}

TEST_F(Units, NonEmptyAndDelete) {
  const std::string empty = write("empty.txt", "");
  const std::string emptyLine = write("line.txt", "\n");
  EXPECT_FALSE(NONEMPFI(empty.data(), len(empty)));
  // A single line end is already content; only a file of zero bytes, or a blank name, counts as
  // empty.
  EXPECT_TRUE(NONEMPFI(emptyLine.data(), len(emptyLine)));
  EXPECT_FALSE(NONEMPFI("   ", 3));

  // A blank name and a missing file must both pass without an exception.
  DELFILE("   ", 3);
  const std::string missing = path("none.txt");
  DELFILE(missing.data(), len(missing));
  EXPECT_FALSE(std::filesystem::exists(missing));

  flib::openUnit(150, emptyLine, flib::FileStatus::Old);
  // The file is still open on unit 150 here; DELFILE has to close that unit as well as remove the
  // file.
  DELFILE(emptyLine.data(), len(emptyLine));
  EXPECT_FALSE(flib::isUnitOpen(150));
  EXPECT_FALSE(std::filesystem::exists(emptyLine));
}

TEST_F(Units, TmpDirectoryFromTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  // GETXTMP looks for tmp.dat in the current directory. That directory belongs to the whole
  // process, so it is put back at the end for the tests that follow.
  std::filesystem::current_path(dir());
  char tmpdir[16];
  GETXTMP(tmpdir, 16);
  EXPECT_EQ(std::string(tmpdir, 16), std::string(16, ' '));
  write("tmp.dat", "/work\n");
  GETXTMP(tmpdir, 16);
  // A missing closing slash is added and an existing one is not doubled, so "/work" and "/work/"
  // give the same text, blank-padded to 16.
  EXPECT_EQ(std::string(tmpdir, 16), "/work/          ");
  write("tmp.dat", "/work/\r\n");
  GETXTMP(tmpdir, 16);
  EXPECT_EQ(std::string(tmpdir, 16), "/work/          ");
  std::filesystem::current_path(previous);
}

TEST_F(Units, FailuresNameTheFileOrUnit) {
  EXPECT_THROW(flib::openUnit(120, path("none.txt"), flib::FileStatus::Old), kvabi::Failure);
  try {
    flib::readRecord(555);
    // Reached only if readRecord returns normally, so a missing exception fails the test instead
    // of skipping the check in the handler.
    FAIL();
  } catch (const kvabi::Failure& f) {
    EXPECT_STREQ(f.what(), "xUnit 555 is not open");
  }
}

}  // namespace
