// Reading and writing species files through the library's exports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flib_testing/save_faults.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/nimbra.h"
#include "nimbra/free_format.h"
#include "nimbra/probability.h"

namespace {

namespace fs = std::filesystem;
using kvabi::SpeciesRecord;

const std::string kSmallFile = std::string(KV_TEST_DATA_DIR) + "/species_small.dat";

struct ReadResult {
  std::int32_t nSpecies = -1;
  std::int32_t nGroups = -1;
  std::vector<SpeciesRecord> species = std::vector<SpeciesRecord>(kvabi::kNimbraMaxSpecies);
  std::vector<char> groupNames = std::vector<char>(kvabi::kNimbraGroupSlots * kvabi::kNimbraGroupNameSize, '#');
  kvabi::ScalingRecord scaling{};
  kvabi::LimitsRecord limits{};
  char message[128];
  std::string text() const { return kvabi::message(message); }
  std::string groupName(int group) const {
    return std::string(groupNames.data() + (group - 1) * kvabi::kNimbraGroupNameSize);
  }
  std::string name(int k) const { return kvabi::fromFixed(species[k].Species, sizeof species[k].Species); }
  std::string vegtype(int k) const { return kvabi::fromFixed(species[k].vegtype, sizeof species[k].vegtype); }
};

ReadResult readFile(const std::string& path) {
  ReadResult r;
  std::memset(r.message, '?', sizeof r.message);
  INITNIMBRA(path.c_str(), &r.nSpecies, r.species.data(), &r.nGroups, r.groupNames.data(), &r.scaling, &r.limits,
             r.message);
  return r;
}

std::string writeFile(const std::string& path, const std::string& text, const ReadResult& from,
                      const std::vector<std::int32_t>& selection) {
  char message[128];
  const std::int32_t n = static_cast<std::int32_t>(selection.size());
  WRITENIMBRAFILE(path.c_str(), text.c_str(), &from.scaling, &from.limits, &n, from.species.data(),
                  selection.data(), message);
  return kvabi::message(message);
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SpeciesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nimbra_species_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The library takes file names of at most 127 characters: below a deep temporary
    // folder the test names its files from inside its own folder.
    if (dir_.string().size() > 90) {
      previousDir_ = fs::current_path();
      fs::current_path(dir_);
      root_.clear();
    } else {
      root_ = dir_;
    }
  }
  void TearDown() override {
    if (!previousDir_.empty()) fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  // The bundled file with its species lines replaced.
  std::string withSpeciesLines(const std::string& name, int announced, const std::vector<std::string>& lines) {
    auto header = linesOf(kSmallFile);
    std::ofstream out(path(name));
    out << header[0] << '\n' << header[1] << '\n' << header[2] << '\n';
    out << announced << header[3].substr(4) << '\n' << header[4] << '\n';
    for (const auto& l : lines) out << l << '\n';
    return path(name);
  }
  // A file of exactly these lines.
  std::string fileOf(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(path(name));
    for (const auto& l : lines) out << l << '\n';
    return path(name);
  }
  fs::path dir_;
  fs::path root_;         // what file names start with: the folder, or nothing from inside it
  fs::path previousDir_;  // the working folder to go back to, when the test went inside
};

TEST_F(SpeciesFileTest, ReadsTheBundledFileSkippingTheUnsetConstant) {
  const ReadResult r = readFile(kSmallFile);
  EXPECT_EQ(r.text(), "") << r.text();
  EXPECT_EQ(r.message[127], '\0');
  EXPECT_EQ(r.message[0], ' ');
  ASSERT_EQ(r.nSpecies, 5);  // six lines, one with Con -9999
  EXPECT_EQ(r.species[0].SpecNr, 101);
  EXPECT_EQ(r.species[3].SpecNr, 105);
  EXPECT_EQ(r.name(3), "Carex pilulifera");  // quoted text with a blank is one item
  EXPECT_EQ(r.vegtype(4), "Dry grassland");
  EXPECT_DOUBLE_EQ(r.species[1].Con, 0.3562);
  EXPECT_DOUBLE_EQ(r.species[1].QadT, -0.1170);
  EXPECT_EQ(r.species[1].Npresent, 980);
  EXPECT_FLOAT_EQ(r.limits.range[nimbra::kPrecip].upper, 2000.0f);
  EXPECT_FLOAT_EQ(r.limits.range[nimbra::kTemp].lower, -2.0f);
  EXPECT_FLOAT_EQ(r.scaling.mean[nimbra::kNDep], -2.6f);
  EXPECT_FLOAT_EQ(r.scaling.stdDev[nimbra::kTemp], 2.8f);

  // Groups 3, 7 and 12; the name of a group is the vegtype of its first stored
  // species, and the skipped species of group 12 ("Woodland") names nothing.
  EXPECT_EQ(r.nGroups, 3);
  EXPECT_EQ(r.groupName(3), std::string("Grassland") + std::string(22, ' '));
  EXPECT_EQ(r.groupName(7).substr(0, 9), "Heathland");
  EXPECT_EQ(r.groupName(12).substr(0, 6), "Forest");
  EXPECT_EQ(r.groupNames[0], '#');  // slots of groups not met stay as they were
}

// A species file saved by an editor that writes a byte-order mark reads the same.
TEST_F(SpeciesFileTest, AByteOrderMarkChangesNothingRead) {
  std::ifstream in(kSmallFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string marked = path("marked.csv");
  std::ofstream(marked, std::ios::binary) << "\xEF\xBB\xBF" << text;
  const ReadResult plain = readFile(kSmallFile), withMark = readFile(marked);
  EXPECT_EQ(withMark.text(), plain.text());
  ASSERT_EQ(withMark.nSpecies, plain.nSpecies);
  EXPECT_EQ(withMark.name(3), plain.name(3));
  EXPECT_FLOAT_EQ(withMark.scaling.mean[nimbra::kNDep], plain.scaling.mean[nimbra::kNDep]);
}

TEST_F(SpeciesFileTest, CountMismatchIsRefusedWithNoSpecies) {
  // An extra empty line after the last species counts as a species line.
  auto lines = linesOf(kSmallFile);
  std::ofstream(path("extra.dat")) << [&] {
    std::ostringstream all;
    for (const auto& l : lines) all << l << '\n';
    all << '\n';
    return all.str();
  }();
  const ReadResult r = readFile(path("extra.dat"));
  EXPECT_EQ(r.text(), "xINITGRNDVEG: Wrong number of species given!");
  EXPECT_EQ(r.nSpecies, 0);
  EXPECT_EQ(r.nGroups, -1);  // not written
}

TEST_F(SpeciesFileTest, SpeciesLinesEdgeCases) {
  const std::string head = "7,Grassland,3,Poa_annua,10,0.5";
  const std::string coefficients = ",0.1,0.2,0.3,0.4,0.5,-0.1,-0.2,-0.3,-0.4,-0.5";
  struct Case {
    const char* what;
    std::string line;
    bool stored;
    double con;
  };
  const Case cases[] = {
      {"constant exactly -9990 is kept", head + ",-9990.0" + coefficients, true, -9990.0},
      {"constant below -9990 is skipped", head + ",-9990.5" + coefficients, false, 0},
      {"slash right after MeanDev leaves the constant unset", head + "/", false, 0},
      {"slash after the constant keeps the species", head + ",1.5/", true, 1.5},
      {"blanks and commas mixed as separators", "7 , Grassland  3,Poa_annua 10 0.5 2.0" + coefficients, true, 2.0},
      {"two commas leave MeanDev unread", "7,Grassland,3,Poa_annua,10,,2.5" + coefficients, true, 2.5},
      {"Fortran exponent letter d", head + ",2.5d-1" + coefficients, true, 0.25},
      {"CR line end", head + ",1.25" + coefficients + "\r", true, 1.25},
  };
  // A species of another group follows each case, so that the file always has one to give.
  const std::string kept = "9,Forest,5,Fagus,10,0.5,1.0" + coefficients;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = readFile(withSpeciesLines("one.dat", 2, {c.line, kept}));
    ASSERT_EQ(r.text(), "");
    ASSERT_EQ(r.nSpecies, c.stored ? 2 : 1);
    if (c.stored) {
      EXPECT_DOUBLE_EQ(r.species[0].Con, c.con);
      EXPECT_EQ(r.name(0), "Poa_annua");
      EXPECT_EQ(r.nGroups, 2);
    } else {
      EXPECT_EQ(r.name(0), "Fagus");
      EXPECT_EQ(r.nGroups, 1);  // a skipped species makes no group
      EXPECT_EQ(r.groupNames[(3 - 1) * kvabi::kNimbraGroupNameSize], '#');
    }
  }
}

TEST_F(SpeciesFileTest, AFileThatGivesNoSpeciesSaysWhy) {
  const std::string skippedLine = "7,Grassland,3,Poa,10,0.5,-9999.0,0,0,0,0,0,0,0,0,0,0";
  struct Case {
    const char* what;
    std::string file;
    std::string reason;  // the message up to the file name
  };
  const Case cases[] = {
      {"every constant below -9990", withSpeciesLines("skipped.dat", 3, {skippedLine, skippedLine, skippedLine}),
       "xINITNIMBRA: no species read: all 3 species lines leave Con unread or below -9990 in "},
      {"a slash before the constant", withSpeciesLines("slash.dat", 1, {"7,Grassland,3,Poa,10,0.5/"}),
       "xINITNIMBRA: no species read: all 1 species lines leave Con unread or below -9990 in "},
      {"no species announced", withSpeciesLines("none.dat", 0, {}),
       "xINITNIMBRA: no species read: line 4 announces none in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = readFile(c.file);
    // A long folder is shortened in its middle: reason and the file's own name stay.
    EXPECT_EQ(r.text(), kvabi::fitMessage(c.reason + c.file, 127));
    EXPECT_EQ(r.text().rfind(c.reason, 0), 0u);
    const std::string ownName = c.file.substr(c.file.rfind('/') + 1);  // the whole name when it has no folder
    EXPECT_EQ(r.text().substr(r.text().size() - ownName.size()), ownName);
    EXPECT_EQ(r.nSpecies, 0);
  }
}

TEST_F(SpeciesFileTest, UnreadableInputIsReportedNotStored) {
  struct Case {
    const char* what;
    std::string file;
    const char* expected;  // part of the message
  };
  const auto header = linesOf(kSmallFile);
  const std::string oneSpecies = "7,Grassland,3,Poa,10,0.5,1.0,0,0,0,0,0,0,0,0,0,0";
  const Case cases[] = {
      {"missing file", path("nothing.dat"), "cannot open species file"},
      // Only regular files: a device never ends, a FIFO would block for good.
      {"device", "/dev/null", "File /dev/null is a device, not a regular file"},
      {"directory", std::string(KV_TEST_DATA_DIR), "is a directory, not a regular file"},
      {"fewer than five header lines", fileOf("head.dat", {header[0], header[1], header[2]}),
       "fewer than five header lines"},
      {"letters among the limits",
       fileOf("limits.dat", {header[0], header[1], "3.5, 8.5, ten, 45, 0.005, 0.4, 400, 2000, -2, 14,", "   1" +
                             header[3].substr(4), header[4], oneSpecies}),
       "line 3"},
      {"only nine limits", fileOf("nine.dat", {header[0], header[1], "3.5, 8.5, 10, 45, 0.005, 0.4, 400, 2000, -2",
                                                "   1" + header[3].substr(4), header[4], oneSpecies}),
       "line 3"},
      {"a count that is not a whole number",
       fileOf("count.dat", {header[0], header[1], header[2], " 1.5" + header[3].substr(4), header[4], oneSpecies}),
       "line 4"},
      {"letters for a coefficient",
       withSpeciesLines("bad.dat", 1, {"7,Grassland,3,Poa,10,0.5,1.0,0.1,abc,0.3,0.4,0.5,-0.1,-0.2,-0.3,-0.4,-0.5"}),
       "line 6"},
      {"line ends before the last coefficient", withSpeciesLines("short.dat", 1, {"7,Grassland,3,Poa,10,0.5,1.0,0.1"}),
       "line 6"},
      // One number syntax with the model's readers: no nan, inf, hex, nothing beyond a 4-byte real.
      {"nan among the limits",
       fileOf("nan.dat", {header[0], header[1], "3.5, 8.5, nan, 45, 0.005, 0.4, 400, 2000, -2, 14,", "   1" +
                          header[3].substr(4), header[4], oneSpecies}),
       "line 3: \"nan\" is not a number"},
      {"infinite mean", fileOf("inf.dat", {header[0], header[1], header[2],
                                           "   1, inf, 3.1, -2.6, 6.7, 7.5, 1.1, 0.35, 0.9, 0.45, 2.8", header[4],
                                           oneSpecies}),
       "line 4: \"inf\" is not a number"},
      {"standard deviation that would read as 0",
       fileOf("tiny.dat", {header[0], header[1], header[2],
                           "   1, 5.2, 3.1, -2.6, 6.7, 7.5, 1e-50, 0.35, 0.9, 0.45, 2.8", header[4], oneSpecies}),
       "line 4: \"1e-50\" is not a number"},
      {"standard deviation of 0",
       fileOf("zero.dat", {header[0], header[1], header[2],
                           "   1, 5.2, 3.1, -2.6, 6.7, 7.5, 1.1, 0.35, 0, 0.45, 2.8", header[4], oneSpecies}),
       "line 4: standard deviation 3 must be above 0"},
      {"standard deviation left out",
       fileOf("null.dat", {header[0], header[1], header[2],
                           "   1, 5.2, 3.1, -2.6, 6.7, 7.5, 1.1, 0.35, 0.9, 0.45", header[4], oneSpecies}),
       "line 4"},
      {"coefficient beyond a 4-byte real",
       withSpeciesLines("big.dat", 1, {"7,Grassland,3,Poa,10,0.5,1.0,0.1,1e39,0.3,0.4,0.5,-0.1,-0.2,-0.3,-0.4,-0.5"}),
       "line 6: \"1e39\" is not a number"},
      {"hexadecimal coefficient",
       withSpeciesLines("hex.dat", 1, {"7,Grassland,3,Poa,10,0.5,0x1p3,0.1,0,0.3,0.4,0.5,-0.1,-0.2,-0.3,-0.4,-0.5"}),
       "line 6: \"0x1p3\" is not a number"},
      {"group number 0", withSpeciesLines("g0.dat", 1, {"7,Grassland,0,Poa,10,0.5,1.0,0,0,0,0,0,0,0,0,0,0"}),
       "group number 0"},
      {"group number 41", withSpeciesLines("g41.dat", 1, {"7,Grassland,41,Poa,10,0.5,1.0,0,0,0,0,0,0,0,0,0,0"}),
       "outside 1 to 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = readFile(c.file);
    EXPECT_EQ(r.text().substr(0, 1), "x");
    EXPECT_NE(r.text().find(c.expected), std::string::npos) << r.text();
    EXPECT_EQ(r.nSpecies, 0);
  }
}

TEST_F(SpeciesFileTest, MoreSpeciesThanTheCallersArrayHoldsAreRefused) {
  const std::string line = "7,Grassland,3,Poa,10,0.5,1.0,0,0,0,0,0,0,0,0,0,0";
  std::vector<std::string> lines(kvabi::kNimbraMaxSpecies + 1, line);
  lines.back() = "8,Grassland,3,Poa,10,0.5,-9999.0,0,0,0,0,0,0,0,0,0,0";  // skipped: 7000 stored fit
  ReadResult r = readFile(withSpeciesLines("full.dat", kvabi::kNimbraMaxSpecies + 1, lines));
  EXPECT_EQ(r.text(), "");
  EXPECT_EQ(r.nSpecies, kvabi::kNimbraMaxSpecies);

  lines.back() = line;
  std::vector<SpeciesRecord> exact(kvabi::kNimbraMaxSpecies);  // exactly the documented capacity
  std::int32_t n = -1, groups = -1;
  std::vector<char> names(kvabi::kNimbraGroupSlots * kvabi::kNimbraGroupNameSize);
  kvabi::ScalingRecord scaling;
  kvabi::LimitsRecord limits;
  char message[128];
  const std::string tooMany = withSpeciesLines("over.dat", kvabi::kNimbraMaxSpecies + 1, lines);
  INITNIMBRA(tooMany.c_str(), &n, exact.data(), &groups, names.data(), &scaling, &limits, message);
  EXPECT_NE(kvabi::message(message).find("more than 7000 species"), std::string::npos) << kvabi::message(message);
  EXPECT_EQ(n, 0);
}

TEST_F(SpeciesFileTest, WrittenHeaderHasTheFixedLayout) {
  const ReadResult r = readFile(kSmallFile);
  std::vector<std::int32_t> selection(r.nSpecies, 0);
  selection[1] = 1;
  selection[3] = 3;  // only the lowest bit counts
  selection[4] = 2;
  ASSERT_EQ(writeFile(path("out.dat"), "Korvel+ Studio 1.0   ", r, selection), "");
  const auto lines = linesOf(path("out.dat"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "! Extracted using Korvel+ Studio 1.0");
  EXPECT_EQ(lines[1], "!");
  EXPECT_EQ(lines[2].substr(0, 26), "   3.5000000,   8.5000000,");
  EXPECT_EQ(lines[2].size(), 130u);
  EXPECT_EQ(lines[2].back(), ',');
  // Count in four columns, then the comma; 5.2 as single precision has more decimals than 5.2.
  EXPECT_EQ(lines[3].substr(0, 17), "   2, 5.199999809");
  EXPECT_EQ(lines[4], "!SpecNr,vegtype,veggrp,Species,Npresent,MeanDev,Con,LinpH,LinCN,LinNdep,"
                      "eLinP,eLinT,QadpH,QadCN,QadNdep,QadP,QadT");
  EXPECT_EQ(lines[5].size(), 1024u);
  EXPECT_EQ(lines[5].rfind("102,Heathland,7,Calluna_vulgaris,980,0.7710,0.3562,-0.9830,", 0), 0u) << lines[5];
  EXPECT_EQ(lines[6].substr(0, 34), "105,Forest,12,'Carex pilulifera',3");

  ASSERT_EQ(writeFile(path("none.dat"), "", r, std::vector<std::int32_t>(r.nSpecies, 0)), "");
  const auto empty = linesOf(path("none.dat"));
  ASSERT_EQ(empty.size(), 5u);
  EXPECT_EQ(empty[0], "! Extracted using ");
  EXPECT_EQ(empty[3].substr(0, 5), "   0,");
  EXPECT_EQ(readFile(path("none.dat")).nSpecies, 0);
}

TEST_F(SpeciesFileTest, WrittenFilesReadBackUnchanged) {
  ReadResult r = readFile(kSmallFile);
  // Texts that used to break the line apart, and coefficients with more than four decimals.
  struct Text {
    const char* vegtype;
    const char* species;
  };
  const Text texts[] = {{"Wet heath", "Erica tetralix"},      {"Dunes, grey", "Carex arenaria/flacca"},
                        {"O'Neill's mire", "Sphagnum 'rubellum'"}, {"", "Juncus \"squarrosus\" 'x'"},
                        {"  lead blank", "tab\there"}};
  for (std::size_t k = 0; k < std::size(texts); ++k) {
    kvabi::toFixed(r.species[k].vegtype, sizeof r.species[k].vegtype, texts[k].vegtype);
    kvabi::toFixed(r.species[k].Species, sizeof r.species[k].Species, texts[k].species);
  }
  r.species[0].LinpH = 1.23456;
  r.species[1].QadT = -1.0 / 3.0;
  r.species[2].Con = 12345.678901234;
  r.species[3].MeanDev = 1.0e-9;
  r.species[4].eLinP = -0.0;
  r.limits.range[nimbra::kNDep].lower = 1.234567e-5f;   // does not fit seven decimals
  r.limits.range[nimbra::kPrecip].upper = 12345.5f;     // does not fit the field
  r.scaling.stdDev[nimbra::kCN] = 0.123456789f;
  r.species[0].SpecNr = 123456789;                      // does not fit eight columns

  ASSERT_EQ(writeFile(path("round.dat"), "round trip", r, std::vector<std::int32_t>(r.nSpecies, 1)), "");
  const ReadResult back = readFile(path("round.dat"));
  ASSERT_EQ(back.text(), "");
  ASSERT_EQ(back.nSpecies, r.nSpecies);
  EXPECT_EQ(0, std::memcmp(&back.limits, &r.limits, sizeof r.limits));
  EXPECT_EQ(0, std::memcmp(&back.scaling, &r.scaling, sizeof r.scaling));
  for (int k = 0; k < r.nSpecies; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(back.species[k].SpecNr, r.species[k].SpecNr);
    EXPECT_EQ(back.species[k].veggrp, r.species[k].veggrp);
    EXPECT_EQ(back.species[k].Npresent, r.species[k].Npresent);
    const std::string vegtype = kvabi::fromFixed(r.species[k].vegtype, 32);
    const std::string name = kvabi::fromFixed(r.species[k].Species, 64);
    // Leading blanks are dropped as the writer always did; the rest survives.
    EXPECT_EQ(back.vegtype(k), vegtype.substr(vegtype.find_first_not_of(' ') == std::string::npos
                                                  ? vegtype.size()
                                                  : vegtype.find_first_not_of(' ')));
    EXPECT_EQ(back.name(k), name);
    const double* a = &r.species[k].MeanDev;
    const double* b = &back.species[k].MeanDev;
    for (int c = 0; c < 12; ++c) EXPECT_EQ(a[c], b[c]) << "coefficient " << c;
  }
}

TEST_F(SpeciesFileTest, UnwritableFilesAreReported) {
  ReadResult r = readFile(kSmallFile);
  const std::string message = writeFile(path("no/such/dir/out.dat"), "x", r, {1});
  EXPECT_EQ(message.substr(0, 1), "x");
  EXPECT_NE(message.find("cannot create"), std::string::npos);

  // Texts of quotes only (each one doubled), the widest numbers and coefficients
  // of seventeen digits: a line the reader would cut at 512 characters is
  // refused before the file is touched.
  kvabi::toFixed(r.species[0].vegtype, 32, "\"" + std::string(31, '\''));
  kvabi::toFixed(r.species[0].Species, 64, "\"" + std::string(63, '\''));
  r.species[0].SpecNr = r.species[0].veggrp = r.species[0].Npresent = INT32_MIN;
  for (double* c = &r.species[0].MeanDev; c <= &r.species[0].QadT; ++c) *c = -1.2345678901234567e-123;
  const std::string tooLong = writeFile(path("long.dat"), "x", r, {1});
  EXPECT_NE(tooLong.find("longer than 512 characters"), std::string::npos) << tooLong;
  EXPECT_FALSE(fs::exists(path("long.dat")));
}

// The old selection file survives a save that cannot be completed, and the
// message names it: a write cut short (as on a full disk) and a folder that
// allows no new file.
TEST_F(SpeciesFileTest, SaveFails) {
  const ReadResult r = readFile(kSmallFile);
  const std::string old = "! the user's selection\n";
  std::ofstream(path("full.dat")) << old;
  std::string message;
  {
    flib_testing::FileSizeLimit limit(300);
    message = writeFile(path("full.dat"), "x", r, {1, 1, 1, 1, 1});
  }
  EXPECT_EQ(message, "xWRITENIMBRAFILE: cannot write " + path("full.dat") + " (File too large)");
  EXPECT_EQ(flib_testing::contentOf(path("full.dat")), old);

  fs::create_directories(dir_ / "ro");
  std::ofstream(dir_ / "ro" / "s.dat") << old;
  flib_testing::makeReadOnlyFolder(dir_, "ro");
  {
    flib_testing::ActingAsNobody nobody;
    message = writeFile(path("ro/s.dat"), "x", r, {1});
  }
  flib_testing::makeWritable(dir_ / "ro");
  EXPECT_EQ(message, "xWRITENIMBRAFILE: cannot create " + path("ro/s.dat") + " (its folder does not allow a new file)");
  EXPECT_EQ(flib_testing::contentOf(path("ro/s.dat")), old);
  EXPECT_EQ(flib_testing::filesIn(dir_ / "ro"), std::vector<std::string>{"s.dat"});
}

// In a folder path of 60 to 120 characters the 128-byte message keeps what
// failed, the file's own name and why; the folders give way in the middle.
TEST_F(SpeciesFileTest, SaveFailsInADeepFolder) {
  const ReadResult r = readFile(kSmallFile);
  const std::size_t base = (root_ / "deep").string().size();
  for (const std::size_t length : {60, 90, 120}) {
    if (length <= base + 1) continue;  // a temporary folder deeper than this
    for (const bool readOnly : {true, false}) {
      SCOPED_TRACE((readOnly ? "read-only folder of " : "write fails, folder of ") + std::to_string(length));
      const fs::path folder = flib_testing::folderOfLength(root_ / "deep", length);
      ASSERT_EQ(folder.string().size(), length);
      std::ofstream(folder / "s.dat") << "old\n";
      if (readOnly) flib_testing::makeReadOnlyFolder(folder.parent_path(), folder.filename().string());
      std::string message;
      {
        std::optional<flib_testing::FileSizeLimit> limit;
        std::optional<flib_testing::ActingAsNobody> nobody;
        if (readOnly) nobody.emplace();
        else limit.emplace(300);
        message = writeFile((folder / "s.dat").string(), "x", r, {1, 1, 1, 1, 1});
      }
      flib_testing::makeWritable(folder);
      const std::string expectedEnd = readOnly ? "/s.dat (its folder does not allow a new file)" : "/s.dat (File too large)";
      // The path's head: its root, or its first folder when named from inside the test's folder.
      const std::string head = folder.string().substr(0, folder.string().find('/') + 1);
      EXPECT_TRUE(message.starts_with((readOnly ? "xWRITENIMBRAFILE: cannot create " : "xWRITENIMBRAFILE: cannot write ") + head))
          << message;
      EXPECT_TRUE(message.ends_with(expectedEnd)) << message;
      EXPECT_EQ(flib_testing::contentOf(folder / "s.dat"), "old\n");
      fs::remove_all(root_ / "deep");
    }
  }
}

// The file name's field holds 127 characters and a NUL. A longer name is refused,
// naming the field, its limit and the name as far as the field holds it; the file
// the cut name would name is neither read nor written.
TEST_F(SpeciesFileTest, AFileNameLongerThanItsFieldIsRefusedNotCut) {
  const ReadResult bundled = readFile(kSmallFile);
  const std::string head = path("");  // the folder, or nothing from inside it
  for (const std::size_t length : {127, 128, 200}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    const std::string name = head + std::string(length - head.size() - 4, 'n') + ".dat";
    const std::string cut = name.substr(0, 128);
    fs::copy_file(kSmallFile, name, fs::copy_options::overwrite_existing);
    if (cut != name) fs::copy_file(kSmallFile, cut, fs::copy_options::overwrite_existing);
    const std::string before = flib_testing::contentOf(cut);
    const ReadResult read = readFile(name);
    const std::string written = writeFile(name, "x", bundled, {1, 0, 0, 0, 0});
    if (length == 127) {
      EXPECT_EQ(read.text(), "");
      EXPECT_EQ(read.nSpecies, bundled.nSpecies);
      EXPECT_EQ(written, "");
      EXPECT_EQ(linesOf(name).size(), 6u);
      continue;
    }
    const std::string refused = ": file name longer than its field of 127 characters: " + name.substr(0, 127) + "\u2026";
    EXPECT_EQ(read.text(), kvabi::fitMessage("xINITNIMBRA" + refused, 127));
    EXPECT_EQ(read.nSpecies, 0);
    EXPECT_EQ(written, kvabi::fitMessage("xWRITENIMBRAFILE" + refused, 127));
    EXPECT_EQ(flib_testing::contentOf(cut), before);
    EXPECT_EQ(flib_testing::contentOf(name), before);
  }
}

// A selection file saved over and over by a process that is killed at random
// moments is always a whole file of one of the selections.
TEST_F(SpeciesFileTest, AKillDuringSavesLeavesAWholeFile) {
  const ReadResult r = readFile(kSmallFile);
  auto selection = [&](int n) {
    std::vector<std::int32_t> chosen(static_cast<std::size_t>(r.nSpecies), 0);
    for (int k = 0; k <= n % r.nSpecies; ++k) chosen[static_cast<std::size_t>(k)] = 1;
    return chosen;
  };
  std::vector<std::string> whole;
  for (int n = 0; n < r.nSpecies; ++n) {
    writeFile(path("variant.dat"), "x", r, selection(n));
    whole.push_back(flib_testing::contentOf(path("variant.dat")));
  }
  const std::string file = path("selection.dat");
  writeFile(file, "x", r, selection(0));
  auto save = [&](int n) { writeFile(file, "x", r, selection(n)); };
  auto isWhole = [&](const std::string& content) {
    return std::find(whole.begin(), whole.end(), content) != whole.end();
  };
  EXPECT_EQ(flib_testing::killDuringSaves(file, save, isWhole, 25), "");
}

TEST(FreeFormatLine, QuotesAndSeparators) {
  struct Case {
    const char* line;
    std::vector<std::string> items;  // "<null>" for a field left unread
  };
  const Case cases[] = {
      {"a,b c", {"a", "b", "c"}},
      {"a , , c", {"a", "<null>", "c"}},
      {"'x, y/z' \"it's\"", {"x, y/z", "it's"}},
      {"'don''t',", {"don't"}},
      {"a/b", {"a"}},
      {",a", {"<null>", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    nimbra::FreeFormatLine values(c.line);
    for (const auto& expected : c.items) EXPECT_EQ(values.nextText().value_or("<null>"), expected);
  }
  for (const char* text : {"plain", "", "two words", "a,b", "a/b", "it's", "say \"hi\"", "both ' and \""}) {
    nimbra::FreeFormatLine values(nimbra::quotedIfNeeded(text) + ",next");
    EXPECT_EQ(values.nextText().value_or("<null>"), text);
    EXPECT_EQ(values.nextText().value_or("<null>"), "next");
  }
}

}  // namespace
