// The prior grid (rebuild, read back, check) and the prior distribution file.
#include <gtest/gtest.h>

#include <sstream>

#include "calib/prior_file.h"
#include "calib/prior_grid.h"
#include "flib_testing/text_forms.h"

using namespace calib;

namespace {

// Tests the calibration priors in their two outer forms, the rows of a text grid and the lines of
// a file. Grid tests turn priors into cells, alter some cells and let GridToCalPars or
// CheckCalPars write into the vector they are given. File tests pass text through a string stream
// to ReadPriorFile, which returns priors or a refusal and takes the names it matched out of
// `available`. These calls change their arguments, so the table tests build new priors or a new
// list of names for each case.
CalPar uniform(const std::string& name, double minimum, double maximum) {
  CalPar p;
  p.Name = name;
  p.Code = kUniform;
  p.Minimum = minimum;
  p.Maximum = maximum;
  return p;
}

// A normal prior starts without bounds, and a test that wants them sets Minimum and Maximum
// afterwards. The file tests rely on this: a line with four items and one with -99 in both bounds
// must each compare equal to this result.
CalPar normal(const std::string& name, double mean, double sd) {
  CalPar p;
  p.Name = name;
  p.Code = kNormal;
  p.Mean = mean;
  p.StdDev = sd;
  p.Minimum = p.Maximum = kNoBound;
  return p;
}

}  // namespace

// Row 0 is the header, so the prior with index i sits in row i + 1 and three priors give four
// rows.
TEST(PriorGrid, RebuildShowsOnlySetValuesAndReadBackKeepsThem) {
  CalPar unchosen;
  unchosen.Name = "K_we";
  unchosen.Code = kNotChosen;
  const std::vector<CalPar> priors = {uniform("lgKAlBC", -1, 1.5), normal("Ca_we", 0.06, 0.01), unchosen};
  const GridCells cells = CalParsToCells(priors);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], PriorGridHeader());
  EXPECT_EQ(cells[0][kColCalibrated], "Calibrated values");
  // Cells 2 and 3 hold mean and standard deviation, cells 4 and 5 minimum and maximum. A uniform
  // row leaves the first pair blank, an unbounded normal row the second, so the mark for an unset
  // bound does not show up in the grid.
  EXPECT_EQ(cells[1], (std::vector<std::string>{"lgKAlBC", "uniform", "", "", "-1", "1.5", "", "", ""}));
  EXPECT_EQ(cells[2], (std::vector<std::string>{"Ca_we", "normal", "0.06", "0.01", "", "", "", "", ""}));
  EXPECT_EQ(cells[3][kColDistribution], "");

  // GridToCalPars fills priors that already exist, so it starts from a copy. The comparisons below
  // then show that reading the cells back damages nothing, including the row whose distribution
  // cell is blank.
  std::vector<CalPar> read = priors;
  GridToCalPars(cells, read);
  EXPECT_EQ(read[0], priors[0]);
  EXPECT_EQ(read[1], priors[1]);
  EXPECT_EQ(read[2].Code, kNotChosen);
}

TEST(PriorGrid, NormalRowsNeverCarryBoundsOutOfTheGrid) {
  std::vector<CalPar> priors = {normal("Ca_we", 1, 0.5)};
  GridCells cells = CalParsToCells(priors);
  // The rebuilt row has blank bounds, so values must be typed in here to give the reader something
  // to drop. Both come back as kNoBound, although 0 and 3 are valid numbers.
  cells[1][kColMinimum] = "0";
  cells[1][kColMaximum] = "3";
  GridToCalPars(cells, priors);
  EXPECT_EQ(priors[0].Minimum, kNoBound);
  EXPECT_EQ(priors[0].Maximum, kNoBound);
}

// CheckCalPars returns the message for the user, and an empty one means that the grid passed.
// Unlike text that is no number, an incomplete row is reported without an exception.
TEST(PriorGrid, CheckReportsTheFirstFault) {
  struct Case {
    const char* what;
    std::vector<std::string> row;  // columns 0..5
    std::string message;
  };
  // The two incomplete rows carry values in the pair their distribution does not need: the uniform
  // row has mean 0 and standard deviation 1 but no maximum. This shows that the check picks the
  // pair by distribution and does not accept just any two values.
  const Case cases[] = {
      {"complete uniform", {"lgKAlBC", "uniform", "", "", "-1", "1"}, ""},
      {"complete normal", {"lgKAlBC", "normal", "0", "1", "", ""}, ""},
      {"no distribution", {"lgKAlBC", "", "", "", "-1", "1"}, "Define distribution type first !!"},
      {"uniform without maximum",
       {"lgKAlBC", "uniform", "0", "1", "-1", ""},
       "Define minimum/maximum and/or mean/StdDev for each parameter first !!"},
      {"normal without sd",
       {"lgKAlBC", "normal", "0", "", "-1", "1"},
       "Define minimum/maximum and/or mean/StdDev for each parameter first !!"},
      {"other name", {"lgKHBC", "uniform", "", "", "-1", "1"}, "oops !"},
      {"single blank passes", {"lgKAlBC", "uniform", "", "", " ", "1"}, ""},
  };
  for (const Case& c : cases) {
    // The check also writes accepted cells into the priors, so each case needs its own. The name
    // given here is the one the row must repeat; the row with lgKHBC differs from it and gets
    // "oops !".
    std::vector<CalPar> priors = {uniform("lgKAlBC", -5, 5)};
    GridCells cells = {PriorGridHeader(), c.row};
    // The cases spell out six cells; the resize appends blank ones up to the full width of a grid
    // row.
    cells[1].resize(kPriorGridColumns);
    EXPECT_EQ(CheckCalPars(cells, priors), c.message) << c.what;
  }
  // A grid with only its header has no faulty row to report, so the empty list of priors needs a
  // message of its own.
  std::vector<CalPar> none;
  EXPECT_EQ(CheckCalPars({PriorGridHeader()}, none), "Define parameters and distributions first !!");

  // A single blank is not read: a normal prior keeps its earlier mean (bounds are reset first).
  std::vector<CalPar> priors = {normal("lgKAlBC", -5, 5)};
  GridCells cells = {PriorGridHeader(), {"lgKAlBC", "normal", " ", "2", "", "", "", "", ""}};
  ASSERT_EQ(CheckCalPars(cells, priors), "");
  EXPECT_EQ(priors[0].Mean, -5);
  // The standard deviation began as 5, so the 2 proves that the row was read, while the mean
  // beside it stayed at -5.
  EXPECT_EQ(priors[0].StdDev, 2);
}

TEST(PriorGrid, AValueThatIsNoNumberStopsWithTheConversionMessage) {
  std::vector<CalPar> priors = {uniform("lgKAlBC", -5, 5)};
  GridCells cells = {PriorGridHeader(), {"lgKAlBC", "uniform", "", "", "abc", "1", "", "", ""}};
  // The wording matters here as well as the type, so the exception is caught and its text
  // compared. FAIL is reached only if the call returns.
  try {
    CheckCalPars(cells, priors);
    FAIL() << "no conversion error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'abc' is not a valid floating point value");
  }
}

TEST(PriorFile, WrittenAsCommentAndDataLinesWithUnsetBoundsAsMinus99) {
  CalPar withGridBounds = normal("Ca_we", 8, 2);
  const std::string text = PriorFileText({uniform("lgKAlBC", 2, 5), withGridBounds});
  // Each prior gets its own comment line, because the columns differ by distribution: two values
  // after code 0, four after code 1. Numbers have six decimals, and the absent bounds of Ca_we are
  // written as -99.
  EXPECT_EQ(text,
            "! Name  Distribution  Minimum   Maximum\n"
            "lgKAlBC 0 2.000000 5.000000\n"
            "! Name  Distribution  Mean StdDev Minimum   Maximum\n"
            "Ca_we 1 8.000000 2.000000 -99.000000 -99.000000\n");

  std::vector<std::string> available = {"K_we", "lgKAlBC", "Ca_we"};
  std::istringstream in(text);
  const PriorFileContents read = ReadPriorFile(in, "priors.txt", available);
  // An assertion rather than an expectation, since the next lines index the vector and must not
  // run on a shorter one.
  ASSERT_EQ(read.Priors.size(), 2u);
  EXPECT_EQ(read.Priors[0], uniform("lgKAlBC", 2, 5));
  EXPECT_EQ(read.Priors[1], withGridBounds);
  EXPECT_EQ(read.Message(), "");
  // Matched names leave the list, so it ends up holding what can still be given a prior. K_we is
  // not in the file and remains.
  EXPECT_EQ(available, std::vector<std::string>{"K_we"});
}

TEST(PriorFile, ReaderTakesMoreThanTheWriterProduces) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<CalPar> priors;
    int parameterLines;
    std::string message;
  };
  // This name is also put into `available` below, so the case can fail to match only because of
  // its length and not because the site lacks the parameter.
  const std::string longName(40, 'n');
  // The line has 10 characters of data, 300 blanks and a CR, 311 in all before its LF. It must
  // count once and not be split into further parameter lines.
  const std::string longLine = "K_we 0 1 2" + std::string(300, ' ') + "\r";
  CalPar crlf = uniform("K_we", 1, 2);
  // The message compares matched lines with parameter lines and stays empty when they agree.
  // Comment lines do not count, so five lines with three comments give 2; an empty line does
  // count, so one good line and one empty line give "1 out of 2".
  const Case cases[] = {
      {"four items: normal without bounds", "Ca_we 1 8.0 2.0\n", {normal("Ca_we", 8, 2)}, 1, ""},
      {"comments anywhere, any order",
       "!a\n!b\nMg_we 0 1 2\n! c\nCa_we 1 3 1 0 9\n",
       {uniform("Mg_we", 1, 2), [] {
          // Bounds of a normal prior are kept when they come from a file, unlike those typed into
          // the grid.
          CalPar p = normal("Ca_we", 3, 1);
          p.Minimum = 0;
          p.Maximum = 9;
          return p;
        }()},
       2,
       ""},
      {"one of three not available",
       "Ca_we 0 1 2\nlgKAlox 0 1 2\nMg_we 0 1 2\n",
       {uniform("Ca_we", 1, 2), uniform("Mg_we", 1, 2)},
       3,
       "2 out of 3 parameters from file can be calibrated for this site!"},
      {"an empty line matches nothing", "Ca_we 0 1 2\n\n", {uniform("Ca_we", 1, 2)}, 2,
       "1 out of 2 parameters from file can be calibrated for this site!"},
      {"a name too long for its field matches nothing",
       longName + " 0 1 2\n",
       {},
       1,
       "0 out of 1 parameters from file can be calibrated for this site!"},
      {"a long line is one parameter line", longLine + "\n", {crlf}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> available = {"Ca_we", "Mg_we", "K_we", longName};
    std::istringstream in(c.text);
    const PriorFileContents read = ReadPriorFile(in, "priors.txt", available);
    EXPECT_EQ(read.Priors, c.priors) << c.what;
    EXPECT_EQ(read.ParameterLines, c.parameterLines) << c.what;
    EXPECT_EQ(read.Message(), c.message) << c.what;
  }
}

TEST(PriorFile, AFileThatWouldEmptyOrPoisonThePriorsIsRefusedWhole) {
  struct Case {
    const char* what;
    std::string text;
    std::string refusal;  // empty: the file is taken
  };
  const Case cases[] = {
      {"empty file", "", "The file holds no prior distribution."},
      {"comments only", "! Name  Distribution  Minimum   Maximum\n!\n", "The file holds no prior distribution."},
      {"no parameter of this site", "lgKAlox 0 1 2\nCEC 0 1 2\n",
       "0 out of 2 parameters from file can be calibrated for this site!"},
      {"nan minimum", "Ca_we 0 nan 2\n", "\"nan\" on line 1 is not a number."},
      {"infinite maximum after a good line", "! c\nMg_we 0 1 2\nCa_we 0 1 inf\n", "\"inf\" on line 3 is not a number."},
      {"NaN mean of a normal prior without bounds", "Ca_we 1 NaN 2\n", "\"NaN\" on line 1 is not a number."},
      {"infinite bound of a normal prior", "Ca_we 1 8 2 -infinity 9\n", "\"-infinity\" on line 1 is not a number."},
      {"beyond a double", "Mg_we 0 1 1e999\n", "\"1e999\" on line 1 is not a number."},
      {"nan on a line this site cannot use", "lgKAlox 0 nan 1\nCa_we 0 1 2\n", "\"nan\" on line 1 is not a number."},
      {"a value the format does not read is no bound", "Ca_we 0 1 2 nan\n", ""},
      {"a spreadsheet's decimal comma", "Ca_we 1 8000,5 200\n",
       "Line 1: \"Ca_we 1 8000,5 200\": \"8000,5\" is a number with a decimal comma."},
      {"a thousands separator after a good line", "Mg_we 0 1 2\nCa_we\t1\t1.080,5\t200\n",
       "Line 2: \"Ca_we\t1\t1.080,5\t200\": \"1.080,5\" is a number with a thousands separator."},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> given = {"Ca_we", "Mg_we", "K_we"};
    // The reader gets a copy, so the untouched list can show afterwards that a refusal took no
    // name out, even where a good line came before the bad one.
    std::vector<std::string> available = given;
    std::istringstream in(c.text);
    const PriorFileContents read = ReadPriorFile(in, "priors.txt", available);
    EXPECT_EQ(read.Refusal, c.refusal) << c.what;
    // Only a refusal of how numbers are written says how to write them.
    EXPECT_EQ(read.RefusalNote.empty(), c.refusal.rfind("Line ", 0) != 0) << c.what;
    if (c.refusal.empty()) {
      EXPECT_FALSE(read.Priors.empty()) << c.what;
      continue;
    }
    EXPECT_TRUE(read.Priors.empty()) << c.what;
    EXPECT_EQ(available, given) << c.what;  // nothing taken out
  }
}

// Lines of four or six fields as spreadsheets save them, text after a comment, and
// numbers read whole.
TEST(PriorFile, ReadsEachNumberWholeAndRefusesAnEmptyCellThatShiftsTheRest) {
  CalPar normalWithBounds = normal("Cpool_0", 8100.5, 500);
  normalWithBounds.Minimum = 6000;
  normalWithBounds.Maximum = 10000;
  struct Case {
    const char* what;
    std::string line;
    std::string refusal;  // how the refusal begins; empty: read as `prior`
    std::string fault;    // how it ends
    CalPar prior;
  };
  // With tabs, the place of a cell gives its meaning. In the first row cell 5, the minimum, is
  // empty and 10000 is in cell 6; splitting at white space would turn 10000 into the minimum.
  // Empty cells at the end shift nothing and are accepted. A D exponent counts as a power of ten,
  // so 8.1D+03 is 8100, and the comma in "plots 1,2" is harmless because it follows the comment
  // sign.
  const Case cases[] = {
      {"an empty minimum cell", "Cpool_0\t1\t8100.5\t500.0\t\t10000", "Line 1: \"Cpool_0\t1\t8100.5\t500.0\t\t10",
       "cell 5 is empty, and a value follows it.", {}},
      {"an empty cell before a comment", "Cpool_0\t1\t8100.5\t500.0\t\t10000\t! survey",
       "Line 1: \"Cpool_0\t1\t8100.5\t500.0\t\t10", "cell 5 is empty, and a value follows it.", {}},
      {"an empty minimum of a uniform prior", "Cpool_0\t0\t\t10000", "Line 1: \"Cpool_0\t0\t\t10000\": ",
       "cell 3 is empty, and a value follows it.", {}},
      {"empty cells at the row's end", "Cpool_0\t1\t8100.5\t500.0\t\t", "", "", normal("Cpool_0", 8100.5, 500)},
      {"a comment after six values", "Cpool_0 1 8100.5 500.0 6000 10000 ! survey, plots 1,2", "", "",
       normalWithBounds},
      {"a comment after four values", "Cpool_0 1 8100.5 500.0 ! survey", "", "", normal("Cpool_0", 8100.5, 500)},
      {"D exponents of a normal prior", "Cpool_0 1 8.1D+03 5.0D+02", "", "", normal("Cpool_0", 8100, 500)},
      {"D exponents of a uniform prior", "Cpool_0 0 4.0D+01 9.0D+01", "", "", uniform("Cpool_0", 40, 90)},
      {"a number with text after it", "Cpool_0 1 8100.5 500x", "\"500x\" on line 1 is not a number.", "", {}},
      {"a code that is no whole number", "Cpool_0 1.0 8100.5 500", "\"1.0\" on line 1 is not a whole number.", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> available = {"Cpool_0"};
    std::istringstream in(c.line + "\n");
    const PriorFileContents read = ReadPriorFile(in, "priors.txt", available);
    if (!c.refusal.empty()) {
      // Only the start and the end of the refusal are compared, which leaves open how much of the
      // line is quoted between them.
      EXPECT_TRUE(read.Refusal.starts_with(c.refusal) && read.Refusal.ends_with(c.fault)) << c.what << ": "
                                                                                         << read.Refusal;
      EXPECT_TRUE(read.Priors.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(read.Refusal, "") << c.what;
    ASSERT_EQ(read.Priors.size(), 1u) << c.what;
    EXPECT_EQ(read.Priors[0], c.prior) << c.what;
  }
  // The way out follows an empty cell's refusal.
  std::vector<std::string> available = {"Cpool_0"};
  std::istringstream in("Cpool_0\t1\t8100.5\t500.0\t\t10000\n");
  EXPECT_NE(ReadPriorFile(in, "priors.txt", available).RefusalNote.find("Fill the cell"), std::string::npos);
}

TEST(PriorFile, IsRefusedInFormsThatWouldHideOrInventLines) {
  const std::string plain = "! prior\r\nCEC 0 5 15\r\nCpool_0 1 8000.5 200\r\n";
  // Each form holds the same text in other bytes, with the parts its refusal must mention. A form
  // with nothing to mention must be read like the plain text and give both priors.
  for (const auto& form : flib_testing::textForms(plain, "priors.txt")) {
    std::vector<std::string> available = {"CEC", "Cpool_0"};
    std::istringstream in(form.bytes);
    const PriorFileContents read = ReadPriorFile(in, "priors.txt", available);
    if (form.told.empty()) {
      EXPECT_EQ(read.Refusal, "") << form.what;
      EXPECT_EQ(read.Priors.size(), 2u) << form.what;
      continue;
    }
    // Refusal and note are joined before the search, so an expected part may stand in either of
    // them.
    EXPECT_EQ(flib_testing::missingPart(read.Refusal + "\n" + read.RefusalNote, form.told), "")
        << form.what << ": " << read.Refusal;
    EXPECT_TRUE(read.Priors.empty()) << form.what;
    EXPECT_EQ(available.size(), 2u) << form.what;
  }
  // A CR between two prior lines would hide the second.
  std::vector<std::string> available = {"CEC", "Cpool_0"};
  std::istringstream in(flib_testing::rowsJoinedByLoneCr(plain, 2));
  const PriorFileContents read = ReadPriorFile(in, "priors.txt", available);
  EXPECT_EQ(read.Refusal, "Line 2 of priors.txt holds a CR (carriage return) inside it.");
  EXPECT_NE(read.RefusalNote.find("end that line with LF or CR LF"), std::string::npos) << read.RefusalNote;
}

TEST(PriorGrid, CellsThatAreNoFiniteNumberStopWithTheConversionMessage) {
  for (const std::string text : {"nan", "inf", "-Infinity", "1e999"}) {
    std::vector<CalPar> priors = {uniform("lgKAlBC", -5, 5)};
    // The minimum is a valid 0, so only the maximum can stop the check. 1e999 has the form of a
    // number but exceeds the range of a double.
    GridCells cells = {PriorGridHeader(), {"lgKAlBC", "uniform", "", "", "0", text, "", "", ""}};
    try {
      CheckCalPars(cells, priors);
      // Unlike FAIL, this does not leave the test, so the remaining texts are still tried.
      ADD_FAILURE() << text << ": taken as a bound";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "'" + text + "' is not a valid floating point value");
    }
  }
}
