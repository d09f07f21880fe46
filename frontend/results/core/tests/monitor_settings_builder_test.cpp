// The output settings a run hands to the writers: selection order, files,
// intervals, colours and the settings that stop a run.
#include "results/monitor_settings_builder.h"

#include <gtest/gtest.h>

#include "display_records.h"

#include <cstring>
#include <memory>

namespace {


// Gives each test the smallest valid input to change for its own case. The directory ends in a
// slash because a relative name is joined to it directly, so "out.dat" becomes
// "/data/site/out.dat".
results::RunOutputSettings site() {
  results::RunOutputSettings in;
  in.siteDirectory = "/data/site/";
  return in;
}

TEST(MonitorSettings, SelectedVariablesGoInDisplayOrderWithMergedGraphsSharingAPosition) {
  // The list gives each variable's display position, with -1 for hidden. Sorted by position that
  // is variable 2, then 3 and 4 together, then 0. The record counts variables and positions from
  // 1, which gives variables 3, 4, 5, 1 at positions 1, 2, 2, 3.
  TestRecords r({2, -1, 0, 1, 1});
  // The flag sits on variable 4, which comes third in the selection, so the third integrate slot
  // is the one set. The flags follow the selection order and not the order of the records.
  r.list[4]->Individual = true;
  const auto build = results::BuildMonitorSettings(site(), r.list);
  const auto& s = build.settings;
  ASSERT_EQ(s.nSelected, 4);
  EXPECT_EQ(std::vector<int>(s.variables, s.variables + 4), (std::vector<int>{3, 4, 5, 1}));
  EXPECT_EQ(std::vector<int>(s.displayPos, s.displayPos + 4), (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(std::vector<int>(s.integrate, s.integrate + 4), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(s.variables[4], 0);  // zero-filled behind the count
}

TEST(MonitorSettings, AtMostTheFirstFiftyInDisplayOrder) {
  std::vector<int> positions;
  // Position 56 - v reverses the order: variable 56 (number 57) is graph 0, and slot 49 holds
  // variable 7 (number 8). Variables 0 to 6 fall behind the limit of fifty.
  for (int v = 0; v < 57; ++v) positions.push_back(56 - v);  // the last variable is the first graph
  TestRecords r(positions);
  // Binding a reference to the settings member keeps the whole returned temporary alive to the end
  // of the scope, so s stays valid without a named build.
  const auto& s = results::BuildMonitorSettings(site(), r.list).settings;
  EXPECT_EQ(s.nSelected, 50);
  EXPECT_EQ(s.variables[0], 57);
  EXPECT_EQ(s.displayPos[49], 50);
  EXPECT_EQ(s.variables[49], 8);
}

TEST(MonitorSettings, FilesAreMadeAbsoluteAndTheRecordStartsZeroFilled) {
  TestRecords r({0});
  auto in = site();
  in.outFile = "out.dat";
  in.outFormat = "%9.3f";
  in.standardHeader = true;
  in.psFile = "plot.ps";
  // The empty entries between the two semicolons and after the last one take no slot: a.dat goes
  // to files[1], /abs/b.dat to files[2], and files[3] stays unused. Slot 0 belongs to the output
  // file.
  in.compFiles = "a.dat;;/abs/b.dat;";
  const auto& s = results::BuildMonitorSettings(in, r.list).settings;
  EXPECT_STREQ(s.files[0].fileName, "/data/site/out.dat");
  EXPECT_EQ(s.files[0].used, 1);
  EXPECT_EQ(s.files[0].headerCode, ' ');
  EXPECT_STREQ(s.files[0].numberFormat, "%9.3f");
  EXPECT_STREQ(s.psFileName, "/data/site/plot.ps");
  EXPECT_STREQ(s.files[1].fileName, "/data/site/a.dat");
  EXPECT_STREQ(s.files[2].fileName, "/abs/b.dat");
  EXPECT_EQ(s.files[2].used, 1);
  EXPECT_EQ(s.files[3].used, 0);
  EXPECT_EQ(s.files[3].fileName[0], 0);
  EXPECT_EQ(s.reserved0, 0);
  EXPECT_EQ(s.files[0].reserved[0], 0);
  EXPECT_STREQ(s.yearFormat, "(i6)");
  EXPECT_EQ(s.plotFlag1, 'y');
  EXPECT_EQ(s.resultRows, 200);
  // site() sets no marker year, and the record then carries -99999 in its place.
  EXPECT_FLOAT_EQ(s.markerYear, -99999.0f);

  in.standardHeader = false;
  in.outFormat.clear();
  const auto& noHeader = results::BuildMonitorSettings(in, r.list).settings;
  EXPECT_EQ(noHeader.files[0].headerCode, 'p');
  // An empty format becomes 64 blanks with no NUL among them, so the length is given explicitly; a
  // plain string comparison would read on past the field.
  EXPECT_EQ(std::string(noHeader.files[0].numberFormat, 64), std::string(64, ' '));
}

// Two variables are shown and an output file is named, yet neither reaches the record when loadRun
// is set. The PostScript name is still handed on, but without the site directory in front.
TEST(MonitorSettings, ALoadRunWritesNoOutputFileAndHandsNoVariables) {
  TestRecords r({0, 1});
  auto in = site();
  in.loadRun = true;
  in.outFile = "out.dat";
  in.psFile = "plot.ps";
  const auto& s = results::BuildMonitorSettings(in, r.list).settings;
  EXPECT_EQ(s.files[0].used, 0);
  EXPECT_EQ(s.nSelected, 0);
  EXPECT_STREQ(s.psFileName, "plot.ps");  // taken as typed
}

TEST(MonitorSettings, XAxisIntervalsTakeOneToThreeNumbers) {
  struct Case {
    const char* text;
    std::array<int, 3> values;
    bool note;
  };
  // Numbers left out keep their defaults from 2, 1, 0, so "5" gives 5, 1, 0. A fourth number or a
  // text that is no number discards the whole entry: "1 2 3 4" falls back to 2, 1, 0 and adds one
  // note, while an empty text falls back without a note.
  const Case cases[] = {{"", {2, 1, 0}, false},        {"5", {5, 1, 0}, false},      {"5 3", {5, 3, 0}, false},
                        {"5 3 7", {5, 3, 7}, false},   {"1 2 3 4", {2, 1, 0}, true}, {"a", {2, 1, 0}, true}};
  TestRecords r({0});
  for (const Case& c : cases) {
    auto in = site();
    in.nrIntX = c.text;
    const auto build = results::BuildMonitorSettings(in, r.list);
    EXPECT_EQ(std::vector<int>(build.settings.xIntervals, build.settings.xIntervals + 3),
              std::vector<int>(c.values.begin(), c.values.end()))
        << c.text;
    EXPECT_EQ(build.notes.size(), c.note ? 1u : 0u) << c.text;
  }
}

TEST(MonitorSettings, DisplayPeriodSkipColoursAndMarker) {
  TestRecords r({0});
  auto in = site();
  in.begEnd = "1990 2050";
  in.nrSkip = "3";
  in.lineThickness = 2.5f;
  in.lineColorCodes[1] = 435;
  in.markerYear = 2000;
  const auto& s = results::BuildMonitorSettings(in, r.list).settings;
  EXPECT_FLOAT_EQ(s.plotBegin, 1990.f);
  EXPECT_FLOAT_EQ(s.plotEnd, 2050.f);
  EXPECT_EQ(s.yearsSkipped, 3);
  // One thickness in the input serves all the lines; the ninth is checked because a copy to the
  // first line alone would miss it.
  EXPECT_FLOAT_EQ(s.lineThickness[8], 2.5f);
  EXPECT_EQ(s.rgb[0], 255);       // red of line 1 (code 500)
  EXPECT_EQ(s.rgb[1], 204);       // red of line 2
  EXPECT_EQ(s.rgb[9 + 1], 153);   // green of line 2
  EXPECT_EQ(s.rgb[18 + 1], 255);  // blue of line 2
  EXPECT_FLOAT_EQ(s.markerYear, 2000.f);
}

TEST(MonitorSettings, SettingsTheRecordCannotHoldStopTheRunWithAMessage) {
  TestRecords r({0});
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, which is why the cases below
    // reach the long name through a static variable.
    void (*change)(results::RunOutputSettings&);
    std::string message;
  };
  const std::string longName(260, 'n');
  // Static, so that the lambdas can use it without capturing it. It has to be assigned before the
  // loop below calls them.
  static std::string longOut;
  longOut = longName;
  const Case cases[] = {
      {"ten comparison files", [](auto& in) { in.compFiles = "1;2;3;4;5;6;7;8;9;10"; },
       "Too many comparison files (max = 9) !"},
      {"output name too long", [](auto& in) { in.outFile = "/" + longOut; }, "File name too long: /" + longName},
      {"comparison name too long", [](auto& in) { in.compFiles = "a;/" + longOut; },
       "File name too long: /" + longName},
      {"skip no whole number", [](auto& in) { in.nrSkip = "2.5"; },
       "Number of years skipped: '2.5' is not a valid integer value"},
      {"integration period 0", [](auto& in) { in.integrationYears = 0; },
       "Integration period (years) must be at least 1 !"},
  };
  for (const Case& c : cases) {
    // A fresh input for each case, so that one bad setting does not carry over and raise its
    // message in the next case.
    auto in = site();
    c.change(in);
    try {
      results::BuildMonitorSettings(in, r.list);
      // Reached only when the call above did not throw. Without it a setting that is silently
      // accepted would pass the test.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const results::RunSettingsError& error) {
      EXPECT_EQ(error.what(), c.message) << c.what;
    }
  }
  // Nine comparison files are the most that fit, since they take slots 1 to 9 behind the output
  // file in slot 0; the tenth in the case above stops the run.
  auto nine = site();
  nine.compFiles = "1;2;3;4;5;6;7;8;9";
  EXPECT_EQ(results::BuildMonitorSettings(nine, r.list).settings.files[9].used, 1);
  auto longest = site();
  longest.psFile = "/" + std::string(126, 'p');  // 127 characters and the NUL fit
  EXPECT_NO_THROW(results::BuildMonitorSettings(longest, r.list));
}

// Unlike an output or comparison name that is too long, this one does not throw: the field stays
// empty, the run goes on and a note carries the full name. The limit is 127 characters on the
// joined name: "/site/" and 120 letters make 126 and fit, while "/site/" and 122 letters make 128
// and do not.
TEST(MonitorSettings, APostScriptNameItsFieldCannotHoldLeavesThePlotOutWithANote) {
  TestRecords r({0});
  struct Case {
    std::string typed, siteDirectory;
    std::string handedOn;  // the name in the record; empty when left out
  } cases[] = {
      {"/" + std::string(126, 'p'), "/site/", "/" + std::string(126, 'p')},
      {"/" + std::string(127, 'p'), "/site/", ""},
      // The name the field would hold is the absolute one.
      {std::string(120, 'p'), "/site/", "/site/" + std::string(120, 'p')},
      {std::string(122, 'p'), "/site/", ""},
  };
  for (const Case& c : cases) {
    auto in = site();
    in.siteDirectory = c.siteDirectory;
    in.psFile = c.typed;
    const results::MonitorBuild build = results::BuildMonitorSettings(in, r.list);
    EXPECT_EQ(std::string(build.settings.psFileName), c.handedOn) << c.typed;
    if (c.handedOn.empty()) {
      // Repeats the rule for joining names: a leading slash leaves the name as typed, anything
      // else gets the site directory in front. The note must show this joined name, because its
      // length is the one that counted.
      const std::string absolute = c.typed.front() == '/' ? c.typed : c.siteDirectory + c.typed;
      ASSERT_EQ(build.notes.size(), 1u) << c.typed;
      EXPECT_EQ(build.notes[0], "PostScript file name longer than its field of 127 characters; the run goes on "
                                "without the plot file: " + absolute);
    } else {
      EXPECT_TRUE(build.notes.empty()) << c.typed;
    }
  }
}

}  // namespace
