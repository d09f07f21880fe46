// Keyword files read into a dictionary or copied with a key check.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "flib/keyword.h"
#include "flib/pardict.h"
#include "flib/text.h"
#include "flib/units.h"
#include "scratch_files.h"

namespace {

// Writes small keyword files to scratch storage, runs PARAGET or PARPREP0 on them, and checks the
// dictionary record, the key-check array and the message left behind. The fixture gives every test
// a fresh zeroed record, which PARAGET fills and a second call extends. The two helpers read
// entries back by their number from 1, without the trailing blanks. A key count of 0 accepts every
// key, while a positive count limits reading to the listed keys and uses one more slot to report a
// rejected one.
class KeywordFiles : public flib::testing::ScratchFiles {
 protected:
  void SetUp() override {
    dict_ = std::make_unique<kvabi::ParDictRecord>();
    // PARAGET adds to what the record already holds, so NPAR must start at 0 and FILES as an empty
    // text.
    std::memset(dict_.get(), 0, sizeof(kvabi::ParDictRecord));
  }
  // Entry 0 would read in front of the array. The view is given its full width of 16 because a key
  // that fills the field leaves no room for a terminator.
  std::string key(int entry) const { return std::string(flib::trimmedRight(std::string_view(dict_->KEY[entry - 1], 16))); }
  std::string line(int entry) const { return std::string(flib::trimmedRight(std::string_view(dict_->LINE[entry - 1], 256))); }

  std::unique_ptr<kvabi::ParDictRecord> dict_;
};

TEST_F(KeywordFiles, LinesBecomeKeysAndValueTexts) {
  // Eight lines give six entries: the remark in column one and the empty line are dropped, but a
  // "!" after a blank is an ordinary key.
  const std::string file = write("a.inp",
                                 "! remark\n"
                                 " ! remark\n"
                                 "\n"
                                 "thick   0.5\r\n"
                                 "Clf\n"
                                 "knit\t2.5\n"
                                 "period 1900 2100 ! years\n"
                                 "averyveryverylongkey 1\n");
  char dict[1] = {' '};
  const std::int32_t ndict = 0;
  char errmsg[128];
  PARAGET(file.data(), static_cast<std::int32_t>(file.size()), "!", 1, &ndict, dict, 1, dict_.get(), errmsg);
  // A blank first character means success; failure messages begin with "x".
  EXPECT_EQ(errmsg[0], ' ');
  ASSERT_EQ(dict_->NPAR, 6);
  // Keys are cut to 16 characters, a TAB separates like a blank, and a "!" behind a value stays
  // part of the value text.
  const std::pair<std::string, std::string> expected[] = {
      {"!", "remark"}, {"thick", "0.5"}, {"Clf", ""}, {"knit", "2.5"}, {"period", "1900 2100 ! years"},
      {"averyveryverylon", "1"}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(key(i + 1), expected[i].first) << i;
    EXPECT_EQ(line(i + 1), expected[i].second) << i;
  }
  EXPECT_EQ(flib::trimmedRight(std::string_view(dict_->FILES, 256)), file);
}

TEST_F(KeywordFiles, AcceptedKeysAndTheLastRejectedOne) {
  const std::string file = write("b.inp", "period 1\ndepth 2\nthick 3\nwidth 4\n");
  std::string dict = "period  thick           ";  // two accepted keys of 8 characters and one slot
  const std::int32_t ndict = 2;
  // depth and then width are rejected, and both go to the slot behind the two accepted keys, at
  // offset 2 * 8 = 16, so the later one remains.
  PARAGET(file.data(), static_cast<std::int32_t>(file.size()), "!", 1, &ndict, dict.data(), 8, dict_.get());
  ASSERT_EQ(dict_->NPAR, 2);
  EXPECT_EQ(key(1), "period");
  EXPECT_EQ(key(2), "thick");
  EXPECT_EQ(dict.substr(16), "width   ");

  const std::string out = path("copy.out");
  flib::UnitFile output(out, flib::FileStatus::Replace);
  const std::int32_t unit = output.unit();
  std::string check = "period  thick   xxxxxxxx";
  PARPREP0(&unit, file.data(), static_cast<std::int32_t>(file.size()), "!", 1, &ndict, check.data(), 8);
  // Unlike PARAGET, PARPREP0 stops at the first rejected key, so the slot holds depth and not
  // width.
  EXPECT_EQ(check.substr(16), "depth   ");
  // The unit must be closed before the file is read back, or buffered output could be absent.
  flib::closeUnit(unit);
  std::ifstream in(out);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, flib::padded("period", 256) + " " + flib::padded("1", 256));
  std::string rest;
  // thick is an accepted key but comes after depth, so it is not copied.
  EXPECT_FALSE(std::getline(in, rest));
}

TEST_F(KeywordFiles, TwoFilesAppendInOrder) {
  const std::string first = write("first.inp", "a 1\n");
  const std::string second = write("second.inp", "b 2\n");
  char dict[1] = {' '};
  const std::int32_t ndict = 0;
  // The front end writes FILES NUL-terminated; bytes after the NUL are not part of it.
  std::memcpy(dict_->FILES, "\0junk", 5);
  PARAGET(first.data(), static_cast<std::int32_t>(first.size()), "!", 1, &ndict, dict, 1, dict_.get());
  PARAGET(second.data(), static_cast<std::int32_t>(second.size()), "!", 1, &ndict, dict, 1, dict_.get());
  EXPECT_EQ(flib::trimmedRight(std::string_view(dict_->FILES, 256)), first + "+" + second);
  ASSERT_EQ(dict_->NPAR, 2);
  EXPECT_EQ(key(1), "a");
  EXPECT_EQ(key(2), "b");
}

TEST_F(KeywordFiles, MissingFileAndFullDictionaryAreReported) {
  char dict[1] = {' '};
  const std::int32_t ndict = 0;
  char errmsg[128];
  const std::string missing = path("none.inp");
  PARAGET(missing.data(), static_cast<std::int32_t>(missing.size()), "!", 1, &ndict, dict, 1, dict_.get(), errmsg);
  EXPECT_EQ(std::string(errmsg), "xPARAGET: File " + missing + " does not exist!");
  EXPECT_EQ(dict_->NPAR, 0);

  std::ostringstream lines;
  // One line more than the 256 entries the record can hold.
  for (int i = 1; i <= 257; ++i) lines << "k" << i << " " << i << "\n";
  const std::string big = write("big.inp", lines.str());
  // The failed read above left NPAR at 0, so the whole dictionary is still free for this file.
  PARAGET(big.data(), static_cast<std::int32_t>(big.size()), "!", 1, &ndict, dict, 1, dict_.get(), errmsg);
  EXPECT_EQ(dict_->NPAR, 256);
  EXPECT_EQ(std::string(errmsg), "xPARAGET: File " + big + ": more than 256 parameters, k257 not stored!");
}

}  // namespace
