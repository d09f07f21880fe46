// Matrix files: characteristics, values turned by quarter turns, the outside
// mask, and the failures reported instead of rows read out of step.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "flib/matrixfile_abi.h"
#include "scratch_files.h"

namespace {

// Checks the two steps by which a matrix file is read: FILECHAR scans it for offsets, extents and
// value range, and GETMAT2 uses those numbers to fill a square array of values and outside flags,
// turned by an angle. The wrappers filechar() and getmat2() hide the long argument lists and
// return results with the message trimmed, so an empty message means success. Tests usually pass
// the result of the first call to the second, and state the grid by hand where the scan fails or
// would give other extents.
class MatrixFiles : public flib::testing::ScratchFiles {
 protected:

  // The extents start at -1 so that the 0 reported on failure can be told from an output that was
  // never written.
  struct Characteristics {
    std::int32_t offsetI = -1, offsetJ = -1, ni = -1, nj = -1;
    double minValue = 0, maxValue = 0;
    std::string message;
    // Offsets, extents and value range in one row, to compare with what a file should give.
    std::tuple<int, int, int, int, double, double> shape() const {
      return {offsetI, offsetJ, ni, nj, minValue, maxValue};
    }
  };
  // A grid of ni x nj values without offsets, as a caller states it.
  static Characteristics grid(std::int32_t ni, std::int32_t nj) {
    Characteristics c;
    // Offsets of 0 replace the -1 defaults, which would otherwise shift every triplet index by
    // one.
    c.offsetI = c.offsetJ = 0;
    c.ni = ni;
    c.nj = nj;
    return c;
  }
  static Characteristics filechar(const std::string& file, const std::string& format) {
    Characteristics c;
    char errmsg[128];
    FILECHAR(file.data(), static_cast<std::int32_t>(file.size()), format.data(),
             static_cast<std::int32_t>(format.size()), &c.offsetI, &c.offsetJ, &c.ni, &c.nj, &c.minValue, &c.maxValue,
             errmsg);
    c.message = errmsg;
    // For an all-blank message find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    c.message.erase(c.message.find_last_not_of(' ') + 1);
    return c;
  }

  struct Matrix {
    std::int32_t ld = 0, extent1 = -1, extent2 = -1;
    float factor1 = 0, factor2 = 0;
    std::vector<float> values;
    std::vector<std::int32_t> outside;
    std::string message;
    // Indices count from 1 and the first one varies fastest, with ld and not extent1 as the
    // stride: for ld 5, cell (2, 3) is element 1 + 5 * 2 = 11.
    float at(int a, int b) const { return values[static_cast<std::size_t>((a - 1) + ld * (b - 1))]; }
    bool out(int a, int b) const { return outside[static_cast<std::size_t>((a - 1) + ld * (b - 1))] != 0; }
  };
  // The default ld of 5 is larger than the small grids used here, so a mix-up of stride and extent
  // would put values in the wrong cells.
  static Matrix getmat2(const std::string& file, const std::string& format, const Characteristics& c, float angle,
                        std::int32_t ld = 5, const std::string& mask = "", float ratio = 2.0f) {
    Matrix m;
    m.ld = ld;
    // The fill values -1 and 7 are not what the routine is expected to leave in cells it should
    // clear, so untouched cells show up in the checks.
    m.values.assign(static_cast<std::size_t>(ld * ld), -1.0f);
    m.outside.assign(static_cast<std::size_t>(ld * ld), 7);
    char errmsg[128];
    GETMAT2(file.data(), static_cast<std::int32_t>(file.size()), mask.data(), static_cast<std::int32_t>(mask.size()),
            format.data(), static_cast<std::int32_t>(format.size()), &c.ni, &c.nj, &ld, &c.offsetI, &c.offsetJ, &angle,
            &ratio, &m.extent1, &m.extent2, &m.factor1, &m.factor2, m.values.data(), m.outside.data(), errmsg);
    m.message = errmsg;
    m.message.erase(m.message.find_last_not_of(' ') + 1);
    return m;
  }
};

TEST_F(MatrixFiles, TripletLayout) {
  const std::string file = write("t.txt", "3 5 1.0\n4 7 2.0\r\n6,5,-1.0\n");
  const auto c = filechar(file, "i-j-val");
  EXPECT_EQ(c.message, "");
  // An offset is the smallest index less one: i runs from 3 to 6, giving offset 2 and extent 4,
  // and j from 5 to 7, giving offset 4 and extent 3.
  EXPECT_EQ(c.shape(), std::tuple(2, 4, 4, 3, -1.0, 2.0));
  const auto m = getmat2(file, "i-j-val", c, 0.0f);
  EXPECT_EQ(m.message, "");
  for (int b = 1; b <= 3; ++b) {
    for (int a = 1; a <= 4; ++a) {
      // File cell (4, 7) less the offsets (2, 4) is cell (2, 3). Cells the file does not mention
      // must read as 0, not as the -1 fill.
      const float expected = (a == 1 && b == 1) ? 1.0f : (a == 2 && b == 3) ? 2.0f : (a == 4 && b == 1) ? -1.0f : 0.0f;
      EXPECT_EQ(m.at(a, b), expected) << a << "," << b;
    }
  }
}

TEST_F(MatrixFiles, FullLayoutTurnedByQuarterTurns) {
  const std::string file = write("f.txt", "! a grid\n! i along a row\n1 2\n3 4\n5 6\n");
  const auto c = filechar(file, "*");
  EXPECT_EQ(c.message, "");
  // The values along a line give ni = 2 and the number of data lines gives nj = 3; comment lines
  // count for neither.
  EXPECT_EQ(c.shape(), std::tuple(0, 0, 2, 3, 1.0, 6.0));

  struct Case {
    float angle;
    std::int32_t extent1, extent2;
    // The ratio of 2 belongs to the file's first direction, so it moves from factor1 to factor2
    // when an odd number of quarter turns swaps the extents.
    float factor1, factor2;
    // Only the listed cells are compared, enough to fix the direction of the turn. At 90 degrees
    // file cell (i, j) goes to (j, ni + 1 - i), so (1, 3) lands on (3, 2) when ni is 2.
    std::map<std::pair<int, int>, float> cells;
  };
  const Case cases[] = {
      {0, 2, 3, 2, 1, {{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 3}, {{2, 2}, 4}, {{1, 3}, 5}, {{2, 3}, 6}}},
      {89.9f, 2, 3, 2, 1, {{{1, 1}, 1}, {{2, 3}, 6}}},
      {90, 3, 2, 1, 2, {{{1, 2}, 1}, {{1, 1}, 2}, {{3, 2}, 5}}},
      {180, 2, 3, 2, 1, {{{2, 3}, 1}, {{1, 1}, 6}}},
      {270, 3, 2, 1, 2, {{{3, 1}, 1}, {{1, 2}, 6}}},
      {-90, 3, 2, 1, 2, {{{3, 1}, 1}, {{1, 2}, 6}}},  // counted from 360 down
      {450, 3, 2, 1, 2, {{{1, 2}, 1}, {{1, 1}, 2}}},
      {-1e-6f, 3, 2, 1, 2, {{{3, 1}, 1}}},            // a hair below a whole turn: the fourth quarter
  };
  // The angle is cut down to whole quarter turns, not rounded: 89.9 still leaves the grid
  // unturned, and 450 acts like 90.
  for (const Case& k : cases) {
    const auto m = getmat2(file, "*", c, k.angle);
    EXPECT_EQ(m.message, "") << k.angle;
    EXPECT_EQ(m.extent1, k.extent1) << k.angle;
    EXPECT_EQ(m.extent2, k.extent2) << k.angle;
    EXPECT_EQ(m.factor1, k.factor1) << k.angle;
    EXPECT_EQ(m.factor2, k.factor2) << k.angle;
    for (const auto& [cell, value] : k.cells) EXPECT_EQ(m.at(cell.first, cell.second), value) << k.angle;
  }
}

TEST_F(MatrixFiles, EveryLayoutOfOneMatrixReadsTheSame) {
  // The triplets are out of order on purpose; i from 10 to 12 and j from 20 to 21 make the same 3
  // x 2 grid as the row layouts below.
  const std::string triplet = write("t.txt", "12 20 -1.5\n10 20 1.25\n11 21 4\n12 21 8.5\n10 21 0\n11 20 2\n");
  const std::string freeRows = write("f.txt", "!\n1.25 2 -1.5\n0,4,8.5\n");
  const std::string splitRows = write("s.txt", "1.25 2 -1.5  99\n\n0\n4 8.5\n");  // a row may go on on the next line
  const std::string fixedRows = write("x.txt", "! fixed\n  1.25   2.0 -1.50\n  0.00   4.0  8.50\n");
  // These numbers have no decimal point, so the F5.2 format places it two digits from the right:
  // 125 is read as 1.25.
  const std::string impliedDecimals = write("d.txt", "  125  200 -150\n    0  400  850\n");

  const auto ct = filechar(triplet, "i-j-val");
  const auto reference = getmat2(triplet, "i-j-val", ct, 0.0f);
  ASSERT_EQ(reference.message, "");
  struct Case {
    std::string file, format;
  };
  for (const Case& k : {Case{freeRows, "*"}, Case{splitRows, "* free"}, Case{fixedRows, "(3f6.2)"},
                        Case{impliedDecimals, "(3F5.2)"}}) {
    auto c = filechar(k.file, k.format);
    ASSERT_EQ(c.message, "") << k.file;
    if (k.file != splitRows) {
      EXPECT_EQ(c.ni, 3) << k.format;
      EXPECT_EQ(c.nj, 2) << k.format;
      EXPECT_EQ(c.minValue, -1.5) << k.format;
      EXPECT_EQ(c.maxValue, 8.5) << k.format;
    } else {
      EXPECT_EQ(c.ni, 4);  // the first line decides the row length
      // The three values after the first line cannot fill a second row of four, so only one row is
      // counted.
      EXPECT_EQ(c.nj, 1);
      // With three values to a row, the first row leaves the 99 unread and the second begins on a
      // new line, skips the empty one and gathers 0, 4 and 8.5 from two lines.
      c.ni = 3;
      c.nj = 2;
    }
    const auto m = getmat2(k.file, k.format, c, 0.0f);
    ASSERT_EQ(m.message, "") << k.format;
    for (int b = 1; b <= 2; ++b) {
      for (int a = 1; a <= 3; ++a) EXPECT_EQ(m.at(a, b), reference.at(a, b)) << k.format << " " << a << "," << b;
    }
  }
}

TEST_F(MatrixFiles, OutsideMask) {
  const std::string file = write("f.txt", "1 2\n3 4\n5 6\n");
  const auto c = filechar(file, "*");
  // A mask line holds one letter for each i, and the lines follow j, so the T marks are cells (2,
  // 1) and (1, 3). Text after the needed letters is ignored.
  const std::string mask = write("m.txt", "! outside cells\nFT\nFF\nTF junk\n");
  // A mask name of blanks alone means that there is no mask.
  const auto plain = getmat2(file, "*", c, 0.0f, 5, "   ");
  EXPECT_EQ(plain.message, "");
  for (std::int32_t v : plain.outside) EXPECT_EQ(v, 0);  // every cell of ld x ld inside

  const auto masked = getmat2(file, "*", c, 0.0f, 5, mask);
  EXPECT_EQ(masked.message, "");
  EXPECT_TRUE(masked.out(2, 1));
  EXPECT_TRUE(masked.out(1, 3));
  EXPECT_FALSE(masked.out(1, 1));
  EXPECT_FALSE(masked.out(2, 3));

  const auto turned = getmat2(file, "*", c, 90.0f, 5, mask);  // the mask turns with the values
  EXPECT_TRUE(turned.out(1, 1));   // work cell (2, 1)
  EXPECT_TRUE(turned.out(3, 2));   // work cell (1, 3)
  // This is work cell (1, 1), which the mask marks F.
  EXPECT_FALSE(turned.out(1, 2));
}

TEST_F(MatrixFiles, LongLinesAreReportedNotReadOutOfStep) {
  const std::string fits = std::string(4092, ' ') + "1";  // 4093 characters
  // One character over the limit, with the value in the last place, so a reader that cut the line
  // would lose it without notice.
  const std::string tooLong = std::string(4093, ' ') + "1";
  const auto ok = filechar(write("ok.txt", fits + "\n2\n"), "*");
  EXPECT_EQ(ok.message, "");
  EXPECT_EQ(ok.ni, 1);
  EXPECT_EQ(ok.nj, 2);

  const std::string longFile = write("long.txt", "! c\n1 2\n" + tooLong + " 2\n");
  const auto c = filechar(longFile, "*");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // Comment lines count in the reported number, which makes the long line the third.
  EXPECT_EQ(c.message.rfind("xFILECHAR: line 3 of file " + longFile + " is longer than 4093 characters", 0), 0u)
      << c.message;
  EXPECT_EQ(c.ni, 0);
  EXPECT_EQ(c.nj, 0);
  // The extents are stated by hand because the failed scan gave 0 for both.
  const auto m = getmat2(longFile, "*", grid(2, 2), 0.0f);
  EXPECT_EQ(m.message.rfind("xgetmat2: line 3", 0), 0u) << m.message;
  EXPECT_EQ(m.extent1, 0);
}

TEST_F(MatrixFiles, FailuresComeBackAsMessages) {
  const std::string comments = write("c.txt", "! only\n! comments\n");
  const std::string good = write("g.txt", "1 2\n3 4\n");
  const Characteristics twoByTwo = grid(2, 2);

  EXPECT_EQ(filechar(comments, "*").message, "xFILECHAR: no data in file!");
  EXPECT_EQ(getmat2(comments, "*", twoByTwo, 0.0f).message, "xgetmat2: no data in filen!");
  // Here the values are readable and the comment-only file serves as the mask, so the message must
  // name the other file argument.
  EXPECT_EQ(getmat2(good, "*", twoByTwo, 0.0f, 5, comments).message, "xgetmat2: no data in outfil!");
  EXPECT_EQ(filechar(path("missing.txt"), "*").message,
            "xFILECHAR: cannot open file " + path("missing.txt"));
  // The indices cover 4294967296 places, which a 32-bit extent cannot hold; the difference has to
  // be taken in a wider type.
  const std::string spread = write("s.txt", "-2147483648 1 1\n2147483647 1 2\n");
  EXPECT_EQ(filechar(spread, "i-j-val").message,
            "xFILECHAR: the cell indices of file " + spread + " span more than a grid can hold");

  struct Case {
    std::string what;
    std::string file;
    std::string format;
    Characteristics grid;
    std::int32_t ld;
    std::string messageStart;
  };
  Characteristics shifted = twoByTwo;
  // With offset 1, file index 1 becomes 0, just below the first valid cell.
  shifted.offsetI = 1;
  const Case cases[] = {
      {"fewer rows", good, "*", grid(2, 3), 5, "xgetmat2: file " + good + " holds fewer than 3 rows"},
      {"triplet outside", write("t.txt", "1 1 5\n3 1 6\n"), "i-j-val", twoByTwo, 5, "xgetmat2: line 2 of file"},
      {"triplet below", write("u.txt", "1 1 5\n"), "i-j-val", shifted, 5, "xgetmat2: line 1 of file"},
      {"not a number", write("n.txt", "1 x\n3 4\n"), "*", twoByTwo, 5, "xgetmat2: line 1 of file"},
      {"ld too small", good, "*", twoByTwo, 1, "xgetmat2: leading dimension 1 is smaller"},
      {"bad format", good, "(a8)", twoByTwo, 5, "xgetmat2: cannot read rows with the format (a8)"},
  };
  for (const Case& k : cases) {
    const auto m = getmat2(k.file, k.format, k.grid, 0.0f, k.ld);
    EXPECT_EQ(m.message.rfind(k.messageStart, 0), 0u) << k.what << ": " << m.message;
    // The wrapper starts extent1 at -1, so a 0 proves that the routine itself reported an empty
    // result.
    EXPECT_EQ(m.extent1, 0) << k.what;
  }
  // Without a message buffer the failure still comes back as empty extents.
  std::int32_t offI = 0, offJ = 0, ni = -1, nj = -1;
  double lo = 0, hi = 0;
  // The error buffer is left out of this call, so the extents are the only sign of failure.
  FILECHAR(comments.data(), static_cast<std::int32_t>(comments.size()), "*", 1, &offI, &offJ, &ni, &nj, &lo, &hi);
  EXPECT_EQ(ni, 0);
  EXPECT_EQ(nj, 0);
}

TEST_F(MatrixFiles, CellsFollowTheOneNumberSyntaxAndRepeatsCountAsValues) {
  // Rows of two billion repeats would exhaust memory if they were expanded.
  std::string wideRows;  // a small file of rows of a million repeated values
  // Ten lines of 12 bytes stand for 10485760 values, so a scan has to count repeats without
  // storing them.
  for (int k = 0; k < 10; ++k) wideRows += "1048576*1.5\n";
  struct Case {
    std::string what;
    std::string text;
    std::string format;
    std::string message;  // empty: read, with the shape below
    std::tuple<int, int, int, int, double, double> shape;
  };
  // A repeat adds its count to the row width: "3*1.5 2" holds 3 + 1 = 4 values. A null value takes
  // up a place but not a number, so the minimum of that case stays 1 and not 0. A row of exactly
  // 1048576 values is still accepted, and 1e39 is refused because it exceeds the range of a 32-bit
  // real.
  const Case cases[] = {
      {"repeat counted", "3*1.5 2\n1 2 3 4\n", "*", "", {0, 0, 4, 2, 1.0, 4.0}},
      {"null values", "1,,3\n4 5 6\n", "*", "", {0, 0, 3, 2, 1.0, 6.0}},
      {"wide rows", wideRows, "*", "", {0, 0, 1048576, 10, 1.5, 1.5}},
      {"too wide", "2000000000*1\n", "*", "xFILECHAR: line 1 of file @ holds a row of more than 1048576 values", {}},
      {"nan cell", "1 2\nnan 4\n", "*", "xFILECHAR: line 2 of file @: \"nan\" is not a number", {}},
      {"inf cell", "inf 2\n", "*", "xFILECHAR: line 1 of file @: \"inf\" is not a number", {}},
      {"hex cell", "1 0x10\n", "*", "xFILECHAR: line 1 of file @: \"0x10\" is not a number", {}},
      {"beyond a real", "1 1e39\n", "*", "xFILECHAR: line 1 of file @: \"1e39\" is not a number", {}},
      {"triplet nan", "1 1 2\n2 1 nan\n", "i-j-val",
       "xFILECHAR: line 2 of file @ is not \"i j value\": \"2 1 nan\"", {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = write(std::string("m").append(std::to_string(n++)).append(".txt"), c.text);
    const Characteristics got = filechar(file, c.format);
    std::string expected = c.message;
    // The file's path is known only after it is written, so "@" holds its place in the expected
    // messages.
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, file);
    EXPECT_EQ(got.message, expected) << c.what;
    // Failing cases carry an all-zero shape that is only a filler, so it is not compared.
    if (c.message.empty()) {
      EXPECT_EQ(got.shape(), c.shape) << c.what;
    }
  }
  // The row that "3*1.5 2" begins is read whole.
  const std::string file = write("r.txt", "3*1.5 2\n");
  // The scan gives ni = 4, which still fits the default leading dimension of 5.
  const auto m = getmat2(file, "*", filechar(file, "*"), 0.0f);
  EXPECT_EQ(m.message, "");
  EXPECT_EQ(m.extent1, 4);
}

}  // namespace
