// How the series reader takes rows saved from a spreadsheet: decimal commas,
// thousands separators and ";" refused naming the file, the line, the row and the
// item, whatever the head of the file; commas as separators read as ever. The notes
// a reader's refusal is followed by.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "flib/colref.h"
#include "flib/decimal_comma.h"
#include "flib/site_value.h"
#include "flib/text.h"
#include "flib_testing/number_rows.h"
#include "kvabi/message.h"
#include "scratch_files.h"

namespace {

using flib_testing::NumberRow;

class SeriesRows : public flib::testing::ScratchFiles, public ::testing::WithParamInterface<NumberRow> {
 protected:
  struct Read {
    std::vector<float> values;
    std::string message;
  };
  // Column `column` of the file's row year.
  static Read varin(const std::string& reference, std::int32_t year) {
    Read read;
    read.values.assign(1, 7.0f);
    std::string message(256, ' ');
    const std::int32_t n = 1, n0 = year;
    const float missing = -998.0f;
    VARIN01(reference.data(), static_cast<std::int32_t>(reference.size()), &n0, &year, &year, &n, &missing,
            read.values.data(), message.data(), 256);
    read.message = std::string(flib::trimmedRight(message));
    return read;
  }
  static int rowLine(const NumberRow& r) {
    return 1 + static_cast<int>(std::count(r.head.begin(), r.head.end(), '\n'));
  }
};

TEST_P(SeriesRows, AreRefusedNamingTheItemOrReadAsMeant) {
  const NumberRow& r = GetParam();
  const std::string file = write("series.txt", r.head + r.row + "\n");
  const std::int32_t year = r.row.starts_with("1988") ? 1988 : 1880;
  if (!r.refusal.empty()) {
    for (const char* column : {"\\1", "#3"}) {
      const Read read = varin(file + ";" + column, year);
      EXPECT_TRUE(read.message.starts_with("xVARIN01: File " + file + ": line " + std::to_string(rowLine(r)) + ": \""))
          << read.message;
      EXPECT_NE(read.message.find(r.refusal), std::string::npos) << read.message;
      EXPECT_EQ(read.values[0], 7.0f) << column;
    }
    return;
  }
  for (std::size_t k = 0; k < r.values.size(); ++k) {
    const Read read = varin(file + ";\\" + std::to_string(k + 1), year);
    ASSERT_EQ(read.message, "") << k;
    EXPECT_FLOAT_EQ(read.values[0], r.values[k]) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Spreadsheets, SeriesRows, ::testing::ValuesIn(flib_testing::SpreadsheetRows()),
                         [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.label); });

// A refusal names the line that holds the fault, and only what is read is judged:
// the values of a row, not its comment, and no comment line.
TEST_F(SeriesRows, AreJudgedByWhatIsReadNamingTheLineAtFault) {
  const std::string climateHead = "! Climate of the site (oC)\n! and precipitation (mm/yr).\n!Year   Tanom   Precip\n";
  const std::string depositionHead =
      "! Deposition (eq/m2/yr)\n! under the canopy\n! Bcdep = Ca+Mg+K\n!Year  SO4dep  NOxdep  NH3dep  Bcdep   SSdep\n";
  const std::string noNOx = "1880\t0.0500\t\t0.0300\t0.0300\t0.0250\n1890\t0.0600\t\t0.0300\t0.0300\t0.0250\n";
  struct Case {
    const char* what;
    std::string text;
    const char* column;
    std::vector<std::string> told;  // parts of the message, "<f>" for the file; none: read
    float value;       // read in 1880
  } cases[] = {
      {"a blank thousands separator in one row", climateHead + "1880   -0.60   1 080.0\n1900   -0.51   1083.6\n",
       "Precip", {"File <f>: line 4: \"1880", "\"1 080.0" + std::string(flib_testing::kThousands)}, 0},
      {"one row wider than the others, with no header",
       "1880 -0.60 1080.0\n1900 -0.51 1 083.6\n1920 -0.43 1087.3\n", "\\2",
       {"3 values where the other rows hold 2, in line 2 of <f>"}, 0},
      {"a comment after the values", climateHead + "1880 -0.60 1080.0 ! station moved\n1900 -0.51 1083.6\n", "Precip",
       {}, 1080.0f},
      {"a comment with commas and \";\" after a TAB", climateHead + "1880\t-0.60\t1080.0\t! plots 1,2; 1,080\n",
       "Precip", {}, 1080.0f},
      {"a lone CR between two rows", climateHead + "1880 -0.60 1080.0\r1900 -0.51 1083.6\n1920 -0.43 1087.3\n",
       "Precip", {"Line 4 of <f> holds a CR (carriage return) inside it"}, 0},
      {"a 0x1A in a row", climateHead + "1880 -0.60 1080.0\x1A\n1900 -0.51 1083.6\n", "Precip",
       {"Line 4 of <f> holds the control character 0x1A (Ctrl-Z)"}, 0},
      {"a lone CR and a 0x1A in comment lines", "! Climate\r of the site\r\n! \x1A\r\n!Year Tanom Precip\r\n"
                                                 "1880 -0.60 1080.0\r\n1900 -0.51 1083.6\r\n",
       "Precip", {}, 1080.0f},
      {"a lone CR in a row's comment", "!Year Tanom Precip\r\n1880 -0.60 1080.0 ! moved\r back\r\n", "Precip", {},
       1080.0f},
      {"a run of end-of-file marks", climateHead + "1880 -0.60 1080.0\n\x1A\x1A", "Precip", {}, 1080.0f},
      {"NOxdep empty in every row", depositionHead + noNOx, "NH3dep",
       {"File <f>: line 5: \"1880 0.0500", "cell 3 (NOxdep)" + std::string(flib_testing::kEmptyCell)}, 0},
      {"NOxdep empty in every row, a seventh column",
       "!Year\tSO4dep\tNOxdep\tNH3dep\tBcdep\tSSdep\tCldep\n"
       "1880\t0.0500\t\t0.0300\t0.0300\t0.0250\t0.01\n1890\t0.0600\t\t0.0300\t0.0300\t0.0250\t0.01\n",
       "#7", {"File <f>: line 2: \"1880 0.0500", "cell 3 (NOxdep)" + std::string(flib_testing::kEmptyCell)}, 0},
      {"an empty cell only the other rows show", "1880\t0.0500\t0.0200\t0.0300\n1890\t0.0600\t\t0.0300\n", "\\1",
       {"File <f>: line 2: \"1890 0.0600", "cell 3" + std::string(flib_testing::kEmptyCell)}, 0},
      {"a column left empty by commas, by number", "!Year,SO4,NOx,NH3\n1880,0.05,,0.03\n1890,0.06,,0.03\n", "#3",
       {"File <f>: No data in column   3: cell 3 is empty in every row"}, 0},
      {"a column left empty by commas, by name", "!Year,SO4,NOx,NH3\n1880,0.05,,0.03\n1890,0.06,,0.03\n", "NOx",
       {"File <f>: No data in column   3: cell 3 (NOx) is empty in every row"}, 0},
      {"a one-row gap left by commas is filled", "!Year,SO4,NOx\n1870,0.05,0.01\n1880,0.05,,\n1890,0.06,0.03\n", "NOx",
       {}, 0.02f},
  };
  for (const Case& c : cases) {
    const std::string file = write("series.txt", c.text);
    const Read read = varin(file + ";" + c.column, 1880);
    if (c.told.empty()) {
      EXPECT_EQ(read.message, "") << c.what;
      EXPECT_FLOAT_EQ(read.values[0], c.value) << c.what;
      continue;
    }
    for (std::string part : c.told) {
      if (const auto at = part.find("<f>"); at != std::string::npos) part.replace(at, 3, file);
      EXPECT_NE(read.message.find(part), std::string::npos) << c.what << ": " << read.message;
    }
    EXPECT_EQ(read.values[0], 7.0f) << c.what;
  }
}

// "Year;Tanom;Precip" holds no column Tanom: said so, the header quoted, the file last.
TEST_F(SeriesRows, AHeaderSeparatedBySemicolonsSaysSoByName) {
  const std::string file = write("climate.txt", "Year;Tanom;Precip\n1880;-0,60;1080,0\n");
  const std::string bang = write("climate_bang.txt", "!Year;Tanom;Precip\n1880;-0.60;1080.0\n");
  for (const std::string& name : {file, bang}) {
    const Read read = varin(name + ";Tanom", 1880);
    EXPECT_TRUE(read.message.starts_with("xColumn  Tanom  not found: \";\" separates no values here"))
        << read.message;
    EXPECT_NE(read.message.find("\"Year;Tanom;Precip\" of " + name), std::string::npos) << read.message;
  }
  // A ";" in a head comment that is not the header changes nothing.
  const std::string comment = write("percol.txt", "! Percolation (m/yr); drier after 1990\n!Year Perc\n1880 0.55\n");
  const Read read = varin(comment + ";Perc", 1880);
  ASSERT_EQ(read.message, "");
  EXPECT_FLOAT_EQ(read.values[0], 0.55f);
}

// A long name and a long row: the site-input reader's 128-byte message, its key in
// front, keeps the file's own name, the line, the start of the row and the item.
TEST_F(SeriesRows, ALongRowLeavesRoomForTheFilesName) {
  const std::string folder = std::string(60, 'f');
  std::filesystem::create_directories(dir() / folder);
  const std::string file = write(folder + "/deposition.txt",
                                 "1880\t0,0500\t0,0200\t0,0300\t0,0300\t0,0250\t0,0100\t0,0100\n");
  std::vector<float> values(1);
  try {
    flib::readYearSeries(file + ";\\1", 1880, 1880, 1, -998.0f, values, "");
    FAIL() << "read";
  } catch (const kvabi::Failure& f) {
    const std::string cut = kvabi::fitMessage("xpercol: " + std::string(f.what()).substr(1), kvabi::kMessageSize - 1);
    EXPECT_NE(cut.find("/deposition.txt: line 1: \"1880 0,0500"), std::string::npos) << cut;
    EXPECT_NE(cut.find("\"0,0500\" is a number with a decimal comma"), std::string::npos) << cut;
  }
}

// The notes after a refusal: the way out, and for an item that may be two values
// the two ways to write them.
TEST(NumberSyntaxNotes, FollowEveryRefusalOfHowARowIsWritten) {
  std::string way(1, '\n');
  way += flib::kNumberSyntaxNote;
  struct Case {
    std::string message;
    std::string notes;
  } cases[] = {
      {"xVARIN01: File /s/p.txt: line 2: \"1880 0,550\": \"0,550\" is a number with a decimal comma",
       way},
      {"xFile  /s/d.txt: line 2: \"1880 5,2\": \"5,2\" is a number with a decimal comma, or two values",
       "\nWhere \"5,2\" is two values, write \"5, 2\" or \"5 2\"." + way},
      {"xparameter list /s/p line 3: \"Cpool_0 1 1.080,5\": \"1.080,5\" is a number with a thousands separator", way},
      {"xColumn  Tanom  not found: \";\" separates no values here, in the header \"Year;Tanom\" of /s/c.txt", way},
      {"xVARIN01: File /s/p.txt: Cannot read data in line 2: \"abc\"", way},
      {"xCNratobs: observation reference 1987 24,8 1,5: \"24,8\" is a number with a decimal comma", way},
      {"xFile  /s/p.txt  does not exist!", ""},
      {"xVARIN01: 1 of 2 values in line 3 of /s/p.txt", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flib::numberSyntaxNotes(c.message), c.notes) << c.message;
  }
}

// An inline observation of a site file is read by the same rule; one of more than
// three numbers may hold a blank thousands separator.
TEST(InlineObservations, WithDecimalCommasAreFaulted) {
  struct Case {
    const char* value;
    std::string fault;
  } cases[] = {
      {"1987 24,8 1,5", "\"24,8\" is a number with a decimal comma"},
      {"1995 8150,000 600.", "\"8150,000\" is a number with a decimal comma"},
      {"1995\t1.080,5", "\"1.080,5\" is a number with a thousands separator"},
      {"1995 8 150.000 600.", "\"8 150.000\" is a number with a thousands separator"},
      {"1995\t1\t118.0\t30.0", "\"1 118.0\" is a number with a thousands separator"},
      {"1995 24.8 1.5", ""},
      {"1995 5 100 20", ""},
      {"1995 23.5 1.2", ""},
      {"2001     0.45 0.05", ""},
      {"1995,23.5,1.2", ""},
      {"1995 23.5, 1.2", ""},
  };
  for (const Case& c : cases) {
    const flib::SiteReference read = flib::readSiteReference(c.value);
    EXPECT_TRUE(read.isInline) << c.value;
    EXPECT_EQ(read.inlineFault, c.fault) << c.value;
  }
}

}  // namespace
