// What the time-development charts hold: lines per year, display window, skipped
// years, integration, comparison lines, observations with bars, automatic axes,
// marker values by year, and the reading of comparison files and observations.
#include "results/time_development_content.h"

#include <gtest/gtest.h>

#include "display_records.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "results/monitor_settings_builder.h"
#include "temporary_folder.h"

namespace fs = std::filesystem;

namespace {


// Variable v in year y is 1000 v + (y - 1900).
float lookup(int v, int y) { return static_cast<float>(1000 * v + (y - 1900)); }

// Both ends count, so a full line over this period has eleven points.
const results::SimulatedPeriod k1900To1910{1900, 1910};

std::vector<double> xs(const std::vector<results::Point>& line) {
  std::vector<double> x;
  for (const auto& p : line) x.push_back(p.x);
  return x;
}

TEST(TimeDevelopment, GraphsByPositionWithOneLinePerVariableInRecordOrder) {
  // Variable 1 is alone in graph 0, variables 0 and 3 share graph 1, and variable 2 is hidden. The
  // order of the lines within a graph follows the records.
  TestRecords r({1, 0, -1, 1});
  const auto graphs = results::BuildTimeDevelopment(r.list, lookup, k1900To1910, {}, {}, nullptr);
  ASSERT_EQ(graphs.size(), 2u);
  ASSERT_EQ(graphs[0].lines.size(), 1u);
  EXPECT_EQ(graphs[0].lines[0].variable, 1);
  ASSERT_EQ(graphs[1].lines.size(), 2u);
  EXPECT_EQ(graphs[1].lines[0].variable, 0);
  EXPECT_EQ(graphs[1].lines[1].variable, 3);
  const auto& line = graphs[1].lines[1].run;
  ASSERT_EQ(line.size(), 11u);
  EXPECT_EQ(line.front(), (results::Point{1900, 3000}));
  EXPECT_EQ(line.back(), (results::Point{1910, 3010}));
  EXPECT_DOUBLE_EQ(graphs[0].xMin, 1900);
  // The axis reaches one year past the last simulated year, to the end of 1910 rather than its
  // start.
  EXPECT_DOUBLE_EQ(graphs[0].xMax, 1911);
  EXPECT_FALSE(graphs[0].automaticTicks);
}

// The axis is overwritten by each variable in record order, so variable 3 decides minimum, maximum
// and intervals for the whole graph; the settings of variables 0 and 2 have no effect.
TEST(TimeDevelopment, AMergedGraphTakesTheValueAxisOfItsLastVariable) {
  TestRecords r({0, -1, 0, 0});
  r.list[0]->Ymin = 1.f;
  r.list[2]->Ymin = 2.f;
  r.list[3]->Ymin = 3.f;
  r.list[3]->Ymax = 30.f;
  r.list[3]->NIntervals = 3;
  const auto graphs = results::BuildTimeDevelopment(r.list, lookup, k1900To1910, {}, {}, nullptr);
  ASSERT_EQ(graphs.size(), 1u);
  EXPECT_EQ(graphs[0].yMin, 3.0);
  EXPECT_EQ(graphs[0].yMax, 30.0);
  EXPECT_EQ(graphs[0].intervals, 3);
}

TEST(TimeDevelopment, DisplayWindowAndSkippedYears) {
  struct Case {
    const char* begEnd;
    const char* skip;
    double first, last, xMin, xMax;
  };
  // A skip of n starts the line n - 1 years after the beginning: 3 from 1900 gives 1902, and 2
  // from 1904 gives 1905, while the axis still begins at 1900 or 1904. An end year limits only the
  // axis: with "1903 1905" the line runs on to 1910 and the axis stops at 1906. An end that is
  // missing or 0 leaves the simulated end in force.
  const Case cases[] = {{"", "", 1900, 1910, 1900, 1911},       {"1903 1905", "", 1903, 1910, 1903, 1906},
                        {"1903", "", 1903, 1910, 1903, 1911},   {"", "3", 1902, 1910, 1900, 1911},
                        {"", "1", 1900, 1910, 1900, 1911},      {"1904 0", "2", 1905, 1910, 1904, 1911}};
  TestRecords r({0});
  for (const Case& c : cases) {
    const auto window = results::ParseDisplayWindow(c.begEnd, c.skip, "100000");
    const auto graphs = results::BuildTimeDevelopment(r.list, lookup, k1900To1910, window, {}, nullptr);
    const auto& line = graphs[0].lines[0].run;
    ASSERT_FALSE(line.empty()) << c.begEnd << "|" << c.skip;
    EXPECT_EQ(line.front().x, c.first) << c.begEnd << "|" << c.skip;
    EXPECT_EQ(line.back().x, c.last) << c.begEnd << "|" << c.skip;
    EXPECT_EQ(graphs[0].xMin, c.xMin) << c.begEnd << "|" << c.skip;
    EXPECT_EQ(graphs[0].xMax, c.xMax) << c.begEnd << "|" << c.skip;
  }
  // The range is the window cut to the simulated years: 1800 to 2200 becomes 1900 to 1910. Unlike
  // the axis maximum it has no extra year added.
  EXPECT_EQ(results::DisplayYearRange(k1900To1910, results::ParseDisplayWindow("1903 1905", "", "1")),
            std::make_pair(1903, 1905));
  EXPECT_EQ(results::DisplayYearRange(k1900To1910, results::ParseDisplayWindow("1800 2200", "", "1")),
            std::make_pair(1900, 1910));
}

TEST(TimeDevelopment, IntegratedVariablesSumOverTheIntegrationPeriod) {
  TestRecords r({0});
  // Variable 0 has the values 0 to 5 in these six years. With a period of 3 the running sum goes
  // 0, 1, 3, then starts again with 3, 7, 12; each point shows the sum so far, not only the total
  // of a period.
  r.list[0]->Individual = true;
  const auto graphs = results::BuildTimeDevelopment(r.list, lookup, {1900, 1905},
                                                    results::ParseDisplayWindow("", "", "3"), {}, nullptr);
  std::vector<double> values;
  for (const auto& p : graphs[0].lines[0].run) values.push_back(p.y);
  EXPECT_EQ(values, (std::vector<double>{0, 1, 3, 3, 7, 12}));
}

TEST(TimeDevelopment, BadWindowSettingsNameTheirField) {
  TestRecords r({0});
  r.list[0]->Individual = true;
  EXPECT_THROW(results::ParseDisplayWindow("", "x", "1"), results::RunSettingsError);
  // The integration period is kept as text when the window is parsed and is checked only when a
  // graph needs it. That is why ParseDisplayWindow sits outside the try block, unlike the skip
  // above, which already fails in parsing.
  for (const char* module : {"0", "-3", "abc", ""}) {
    const auto window = results::ParseDisplayWindow("", "", module);
    try {
      results::BuildTimeDevelopment(r.list, lookup, k1900To1910, window, {}, nullptr);
      ADD_FAILURE() << module;
    } catch (const results::RunSettingsError& error) {
      EXPECT_NE(std::string(error.what()).find("Integration period"), std::string::npos);
    }
  }
  r.list[0]->Individual = false;  // a period that is not used is not checked
  EXPECT_NO_THROW(
      results::BuildTimeDevelopment(r.list, lookup, k1900To1910, results::ParseDisplayWindow("", "", "0"), {}, nullptr));
}

TEST(TimeDevelopment, AxesWithoutIntervalsOrWithMinimumNotBelowMaximumGetAutomaticTicks) {
  struct Case {
    float yMin, yMax;
    int intervals;
    bool automatic;
  };
  const Case cases[] = {{0, 10, 5, false}, {0, 10, 0, true}, {5, 5, 4, true}, {8, 2, 3, true}, {0, 10, -1, true}};
  for (const Case& c : cases) {
    TestRecords r({0});
    r.list[0]->Ymin = c.yMin;
    r.list[0]->Ymax = c.yMax;
    r.list[0]->NIntervals = c.intervals;
    // Takes a copy, because the vector it is picked from is gone at the end of the statement; a
    // reference to the element would dangle.
    const auto graph = results::BuildTimeDevelopment(r.list, lookup, k1900To1910, {}, {}, nullptr)[0];
    EXPECT_EQ(graph.automaticTicks, c.automatic);
    EXPECT_LT(graph.yMin, graph.yMax);
    EXPECT_GE(graph.intervals, 1);
    // The line of variable 0 runs from 0 to 10, and an automatic axis must enclose it whatever the
    // record says, as with the reversed 8 and 2. Minimum below maximum and at least one interval
    // hold in every case, so drawing can divide by both.
    if (c.automatic) {
      EXPECT_LE(graph.yMin, 0.0);
      EXPECT_GE(graph.yMax, 10.0);
    }
  }
}

TEST(TimeDevelopment, AtMostSixteenGraphsAndNineLines) {
  std::vector<int> positions;
  // Twenty variables take positions 0 to 19 and twelve more join position 0. Graph 0 thus has
  // thirteen candidates for nine lines, and the graphs at positions 16 to 19 are left out.
  for (int v = 0; v < 20; ++v) positions.push_back(v);
  for (int v = 0; v < 12; ++v) positions.push_back(0);
  TestRecords r(positions);
  const auto graphs = results::BuildTimeDevelopment(r.list, lookup, k1900To1910, {}, {}, nullptr);
  EXPECT_EQ(graphs.size(), 16u);
  EXPECT_EQ(graphs[0].lines.size(), 9u);
}

TEST(TimeDevelopment, MarkerValuesAreTakenByYear) {
  // The line starts late and lacks 1904, so the year has to be searched for. Counting from the
  // first year would give index 2 for 1904, which is the point of 1905, and the marker would show
  // a wrong value.
  const std::vector<results::Point> line = {{1902, 5}, {1903, 6}, {1905, 8}};
  EXPECT_EQ(results::ValueAtYear(line, 1903), 6.0);
  EXPECT_EQ(results::ValueAtYear(line, 1905), 8.0);
  EXPECT_FALSE(results::ValueAtYear(line, 1904).has_value());
  EXPECT_FALSE(results::ValueAtYear(line, 1900).has_value());
  EXPECT_FALSE(results::ValueAtYear({}, 1900).has_value());
}

// A stand-in for Morvix's observation reader: "good" gives three observations,
// two with a deviation; "bad" a message. It keeps what it was handed last.
int gReads = 0;
// Hold the arguments of the last call beyond its end, so that a test can check what was passed.
std::string gFolder, gReference;
void fakeReadObs(const char* folder, const char* reference, int32_t* count, int32_t* years, float* values,
                 float* sds, char* kind, int32_t*, int32_t*, char* message) {
  // Counted ahead of the branch, so a read that fails counts as well; the test of rereading relies
  // on this.
  ++gReads;
  gFolder = folder;
  gReference = reference;
  // The message field is 128 characters filled with blanks, and blank means that nothing went
  // wrong.
  std::memset(message, ' ', 128);
  if (std::strcmp(reference, "bad") == 0) {
    std::strcpy(message, "xCannot open observation file bad");
    *count = 0;
    return;
  }
  *count = 3;
  const int y[] = {1901, 1903, 1905};
  // The deviation of 0 in 1903 stands for none given, so three points come with only two bars.
  const float v[] = {2, 3, 4}, s[] = {0.5f, 0.f, 1.f};
  for (int i = 0; i < 3; ++i) {
    years[i] = y[i];
    values[i] = v[i];
    sds[i] = s[i];
  }
  *kind = 'o';
}

class ChartSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header names the columns, and the unknown "zz" between v0 and v1 shows that values are
    // found by name and not by position. The stream is a temporary that closes at the end of the
    // statement, so the file is complete before a test reads it.
    std::ofstream(dir_ / "comp.out") << "title\n!count,year,v0,zz,v1\n 1 1901.5 10 99 20\n 2 1902.5 11 99 21\n"
                                     << " 3 1950.5 12 99 22\n";
  }
  TemporaryFolder dir_{"results_sources"};
  std::vector<std::string> names_ = {"v0", "v1", "v2"};
};

TEST_F(ChartSourcesTest, ComparisonLinesBelongToTheirVariablesWithinTheDisplay) {
  TestRecords r({0, 0, 1});
  results::ChartSources sources;
  // An empty folder and a null reader are enough here, as no record has observations.
  const auto messages = sources.Update({(dir_ / "comp.out").string()}, names_, r.list, "", nullptr);
  EXPECT_TRUE(messages.empty());
  const auto graphs = results::BuildTimeDevelopment(r.list, lookup, k1900To1910,
                                                    results::ParseDisplayWindow("1900 1905", "", "1"),
                                                    sources.Comparisons(), nullptr);
  // The years 1901.5 and 1902.5 of the file are drawn at 1901 and 1902, and the row of 1950.5
  // falls outside the display. The index behind comparison is the file's place in the list, here
  // the only one.
  EXPECT_EQ(graphs[0].lines[0].comparison[0], (std::vector<results::Point>{{1901, 10}, {1902, 11}}));
  EXPECT_EQ(xs(graphs[0].lines[1].comparison[0]), (std::vector<double>{1901, 1902}));
  EXPECT_TRUE(graphs[1].lines[0].comparison[0].empty());  // v2 is not in the file
}

TEST_F(ChartSourcesTest, MissingFilesAreReportedOnceAndTooManyDrawTheFirstFour) {
  TestRecords r({0});
  results::ChartSources sources;
  const std::string good = (dir_ / "comp.out").string(), missing = (dir_ / "none.out").string();
  auto messages = sources.Update({missing, good}, names_, r.list, "", nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{"Non-existent comparison file!"}));
  // The file read keeps its place in the list, and with it its colour.
  EXPECT_EQ(sources.ComparisonNames(), (std::vector<std::string>{"", good}));
  ASSERT_EQ(sources.Comparisons().size(), 2u);
  EXPECT_EQ(sources.Comparisons()[0], nullptr);
  EXPECT_NE(sources.Comparisons()[1], nullptr);
  const auto graphs = results::BuildTimeDevelopment(r.list, lookup, k1900To1910, {}, sources.Comparisons(), nullptr);
  EXPECT_TRUE(graphs[0].lines[0].comparison[0].empty());
  EXPECT_FALSE(graphs[0].lines[0].comparison[1].empty());
  // The same list again gives no message, though the missing file is still missing; otherwise
  // every redraw would repeat it.
  EXPECT_TRUE(sources.Update({missing, good}, names_, r.list, "", nullptr).empty());  // a redraw: no new message

  // Only the first four of the six are kept, and one message reports the rest. A name that occurs
  // several times still takes a place each time.
  messages = sources.Update({good, good, good, good, good, good}, names_, r.list, "", nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{"too many comparison file !"}));
  EXPECT_EQ(sources.Comparisons().size(), 4u);
}

TEST_F(ChartSourcesTest, OversizedComparisonFileIsSkippedWithItsMessage) {
  std::ofstream big(dir_ / "big.out");
  big << "title\n!count,year,v0\n";
  // Writes 800 rows with a year each, above the limit of 750.
  for (int i = 0; i < 800; ++i) big << " " << i << " " << 1000 + i << ".5 1\n";
  // Closed by hand because the stream stays in scope; rows still in its buffer would otherwise be
  // missing when Update reads the file.
  big.close();
  TestRecords r({0});
  results::ChartSources sources;
  const auto messages =
      sources.Update({(dir_ / "big.out").string(), (dir_ / "comp.out").string()}, names_, r.list, "", nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Too many comparison data (max =750 years) !");
  ASSERT_EQ(sources.Comparisons().size(), 2u);
  // The skipped file leaves a null entry instead of being removed, so comp.out behind it keeps
  // place 1.
  EXPECT_EQ(sources.Comparisons()[0], nullptr);
}

TEST_F(ChartSourcesTest, ObservationsAreReadOnceUntilAReferenceChanges) {
  TestRecords r({0, 1});
  r.list[0]->HasObs = true;
  r.list[0]->ObsRef = "good";
  r.list[1]->HasObs = true;
  r.list[1]->ObsRef = "bad";
  results::ChartSources sources;
  gReads = 0;
  // The folder contains a semicolon on purpose. It is passed apart from the reference, so it must
  // arrive whole and not be split like a list.
  auto messages = sources.Update({}, names_, r.list, "/site;x/", fakeReadObs);
  EXPECT_EQ(messages, (std::vector<std::string>{"xCannot open observation file bad"}));
  const results::ObservationSet* set = sources.ObservationsOf(0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->points.size(), 3u);
  ASSERT_EQ(set->bars.size(), 2u);
  EXPECT_DOUBLE_EQ(set->bars[1].x, 1905);
  // The bar spans the value plus and minus its deviation: 4 - 1 = 3 and 4 + 1 = 5. It is the
  // second bar but the third observation, as 1903 has none.
  EXPECT_DOUBLE_EQ(set->bars[1].low, 3);
  EXPECT_DOUBLE_EQ(set->bars[1].high, 5);
  EXPECT_EQ(set->symbol, 'o');
  // One read for each of the two records; the failed one counts too, and the redraw below does not
  // try it again.
  EXPECT_EQ(gReads, 2);

  sources.Update({}, names_, r.list, "/site;x/", fakeReadObs);
  EXPECT_EQ(gReads, 2);  // redraw: nothing reread
  r.list[1]->ObsRef = "good";
  sources.Update({}, names_, r.list, "/site;x/", fakeReadObs);
  // Changing one reference reads both records again, not only the changed one, so the count rises
  // by two.
  EXPECT_EQ(gReads, 4);
  // Forgets what was read, so the next Update reads both again although no reference has changed.
  sources.Drop();
  sources.Update({}, names_, r.list, "/site;x/", fakeReadObs);
  EXPECT_EQ(gReads, 6);
  // The references as written, the site's folder apart; another folder reads again.
  EXPECT_EQ(gFolder, "/site;x/");
  EXPECT_EQ(gReference, "good");
  sources.Update({}, names_, r.list, "/site;y/", fakeReadObs);
  EXPECT_EQ(gReads, 8);
  EXPECT_EQ(gFolder, "/site;y/");
}

}  // namespace
