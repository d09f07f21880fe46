/*
 * Checks how a comparison file is read: which header line names the columns, how they map to
 * variables, how many rows fit and which number forms are refused. Each test writes its text to
 * one fixed path in the temporary directory, reads it into the fixture's data and compares the
 * fields. The file is removed after each test.
 */
#include "fetools/comparison_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "kvabi/fixed_text.h"

namespace {

// The order matters: ColVar and the second index of Values are positions in this list, so bsat is
// 3 and pH is 4.
const std::vector<std::string> kNames = {"ps", "Temp", "Sdep", "bsat", "pH"};

class ComparisonFileTest : public ::testing::Test {
 protected:
  std::filesystem::path path_ = std::filesystem::temp_directory_path() / "fetools_comparison.out";
  std::unique_ptr<ComparisonData> data_ = std::make_unique<ComparisonData>();
  void TearDown() override { std::filesystem::remove(path_); }
  // The temporary stream is closed at the end of the statement, so the reader sees the full text;
  // a second write replaces the first.
  void write(const std::string& text) { std::ofstream(path_) << text; }
  // Row i carries the year 1900 + i, so the last of 750 rows has 2649.
  std::string rows(int n) {
    std::string text = "title\n!count,year,bsat\n";
    for (int i = 0; i < n; ++i) text += std::to_string(i + 1) + " " + std::to_string(1900 + i) + " 0.5\n";
    return text;
  }
};

TEST_F(ComparisonFileTest, ReadsNamedColumnsIntoTheirVariables) {
  // The names come from the "!count" line, not from the "!header line" before it, and "!units"
  // after it is not read as a row. Line ends are mixed on purpose, and the blanks around the names
  // must not matter.
  write("Spruce site\r\n!header line\r\n!count, year , pH,unknown , bsat\r\n!units\r\n"
        "1   1990.5   4.25   9.9   0.35\r\n2 1991.5 4.5 8.8 0.3\r\n3 1992.5 4.75\r\n");
  ASSERT_TRUE(ReadComparisonFile(kNames, path_, *data_));
  // The count and year columns are not included, but the unknown one is, so its position keeps
  // later values in their own columns.
  EXPECT_EQ(data_->NCols, 3);
  kvabi::VarInfoRecord table[5]{};
  for (int i = 0; i < 5; ++i) kvabi::toFixed(table[i].name, sizeof table[i].name, kNames[static_cast<std::size_t>(i)]);
  auto fromTable = std::make_unique<ComparisonData>();
  ASSERT_TRUE(ReadComparisonFile(table, 4, path_, *fromTable));  // pH is the fifth entry
  EXPECT_EQ(fromTable->ColVar[0], -1);
  EXPECT_EQ(fromTable->ColVar[2], 3);
  EXPECT_EQ(data_->ColVar[0], 4);
  EXPECT_EQ(data_->ColVar[1], -1);  // a column the table lacks is dropped
  EXPECT_EQ(data_->ColVar[2], 3);
  ASSERT_EQ(data_->NRows, 3);
  EXPECT_FLOAT_EQ(data_->Years[1], 1991.5f);
  EXPECT_DOUBLE_EQ(data_->Values[0][4], 4.25);
  EXPECT_DOUBLE_EQ(data_->Values[1][3], 0.3);
  EXPECT_DOUBLE_EQ(data_->Values[2][4], 4.75);  // a short row stores what it has
}

TEST_F(ComparisonFileTest, HoldsAtMost750Rows) {
  write(rows(750));
  ASSERT_TRUE(ReadComparisonFile(kNames, path_, *data_));
  EXPECT_EQ(data_->NRows, 750);
  EXPECT_FLOAT_EQ(data_->Years[749], 2649.f);

  write(rows(751));
  try {
    ReadComparisonFile(kNames, path_, *data_);
    FAIL() << "751 rows accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Too many comparison data (max =750 years) !");
  }
}

TEST_F(ComparisonFileTest, MissingFileBadItemAndNoCountLine) {
  // An arbitrary mark: a missing file must return false and leave the data as it was.
  data_->NRows = 42;
  EXPECT_FALSE(ReadComparisonFile(kNames, path_.string() + ".none", *data_));
  EXPECT_EQ(data_->NRows, 42);

  write("title\n!count,year,bsat\n1 1990 abc\n");
  EXPECT_THROW(ReadComparisonFile(kNames, path_, *data_), std::invalid_argument);

  // Without a "!count" line the call still succeeds, but no column is known and the numeric line
  // is not stored as a row.
  write("title\n1 1990 0.5\n");
  ASSERT_TRUE(ReadComparisonFile(kNames, path_, *data_));
  EXPECT_EQ(data_->NCols, 0);
  EXPECT_EQ(data_->NRows, 0);
}

// Fortran's "d" exponent is read, so "5d-1" is 0.5, while "0x1p-1", the same value in C's
// hexadecimal form, is refused. 1e400 exceeds a double; 1e39 fits a double but not a float, and is
// refused as a year.
TEST_F(ComparisonFileTest, OnlyNumbersOfTheModelsSyntaxAreRead) {
  struct Case {
    const char* row;
    const char* item;  // the item refused; nothing: read
  } cases[] = {
      {"1 1990 0.5", nullptr}, {"1 1990 5d-1", nullptr}, {"1 1990 nan", "nan"},    {"1 1990 inf", "inf"},
      {"1 1990 1e400", "1e400"}, {"1 1990 0x1p-1", "0x1p-1"}, {"1 1e39 0.5", "1e39"}, {"1 -inf 0.5", "-inf"},
  };
  for (const Case& c : cases) {
    write(std::string("title\n!count,year,bsat\n! a comment\n") + c.row + "\n");
    if (!c.item) {
      ASSERT_TRUE(ReadComparisonFile(kNames, path_, *data_)) << c.row;
      EXPECT_EQ(data_->Values[0][3], 0.5) << c.row;
      continue;
    }
    try {
      ReadComparisonFile(kNames, path_, *data_);
      // Unlike FAIL, this does not leave the test, so the remaining rows are still tried.
      ADD_FAILURE() << c.row << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()),
                path_.string() + ", line 4: '" + c.item + "' is not a valid floating point value");
    }
  }
}

}  // namespace
