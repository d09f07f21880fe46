// Ticking and unticking output variables, merge colours and line colour codes.
#include "results/output_var_positions.h"

#include <gtest/gtest.h>

#include "display_records.h"

#include <memory>

namespace {


TEST(OutputVarPositions, TickingAppendsAndUntickingClosesTheGap) {
  auto r = TestRecords::Hidden(10);
  for (int v : {5, 2, 9}) results::CheckOutputVariable(r.list, v);
  EXPECT_EQ(r.list[5]->DisplayPos, 0);
  EXPECT_EQ(r.list[2]->DisplayPos, 1);
  EXPECT_EQ(r.list[9]->DisplayPos, 2);
  results::CheckOutputVariable(r.list, 5);  // already shown: stays
  EXPECT_EQ(r.list[5]->DisplayPos, 0);
  // Variable 2 held position 1 alone, so variable 9 moves down from 2 to 1 while variable 5, in
  // front of the gap, stays at 0.
  results::UncheckOutputVariable(r.list, 2);
  EXPECT_EQ(r.list[5]->DisplayPos, 0);
  EXPECT_EQ(r.list[9]->DisplayPos, 1);
  EXPECT_EQ(r.list[2]->DisplayPos, -1);
  // Its position is already -1. Were that taken for a real position, the graphs behind it would
  // move down once more, so the count must remain 2.
  results::UncheckOutputVariable(r.list, 2);  // not shown: nothing happens
  EXPECT_EQ(results::CountGraphs(r.list), 2);
}

TEST(OutputVarPositions, UntickingOneMemberOfAMergedGraphRemovesOnlyIt) {
  auto r = TestRecords::Hidden(5);
  // Graph 0: variable 0; graph 1: variables 1 and 2 merged (group 1); graph 2: variable 3.
  const int positions[] = {0, 1, 1, 2, -1};
  for (int v = 0; v < 5; ++v) r.list[static_cast<std::size_t>(v)]->DisplayPos = positions[v];
  r.list[1]->MergeGroup = r.list[2]->MergeGroup = 1;

  results::UncheckOutputVariable(r.list, 1);
  EXPECT_EQ(r.positions(), (std::vector<int>{0, -1, 1, 2, -1}));  // the graph keeps variable 2
  // The variable taken out loses its merge group as well, so ticking it again cannot bring it back
  // into the old graph by its number. The one left behind keeps group 1 although it is now alone
  // in it.
  EXPECT_EQ(r.list[1]->MergeGroup, -1);
  EXPECT_EQ(r.list[2]->MergeGroup, 1);

  results::UncheckOutputVariable(r.list, 2);  // now the position is empty: later graphs move down
  EXPECT_EQ(r.positions(), (std::vector<int>{0, -1, -1, 1, -1}));
}

TEST(OutputVarPositions, RenumberingClosesGapsInOrder) {
  auto r = TestRecords::Hidden(4);
  // The distinct positions 3 and 7 become 0 and 1 in rising order. Both variables at 7 receive the
  // same new number, so a merged graph stays together, and -1 is not counted as a position.
  const int positions[] = {7, -1, 3, 7};
  for (int v = 0; v < 4; ++v) r.list[static_cast<std::size_t>(v)]->DisplayPos = positions[v];
  results::RenumberPositions(r.list);
  EXPECT_EQ(r.positions(), (std::vector<int>{1, -1, 0, 1}));
}

TEST(LineColours, CodesAndColoursConvertBothWays) {
  struct Case {
    int code;
    results::Rgb colour;
  };
  // Code 5 reads as 005, pure blue: missing leading digits count as zero for red and green.
  const Case cases[] = {{435, {204, 153, 255}}, {500, {255, 0, 0}}, {5, {0, 0, 255}}, {0, {0, 0, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(results::CodeToColor(c.code), c.colour) << c.code;
    EXPECT_EQ(results::ColorToCode(c.colour), c.code) << c.code;
  }
  // The edges lie just above the half steps of 51: 26 still gives 0 and 128 still gives 2, though
  // they are 0.51 and 2.51 steps. Rounding to the nearest digit would give 531 here.
  EXPECT_EQ(results::ColorToCode({255, 128, 26}), 520);
  EXPECT_EQ(results::ColorToCode({26, 27, 77}), 11);  // digit edges 26|27 and 77
}

TEST(MergeColours, TableRepeatsAndLargeGroupsWrapAround) {
  EXPECT_EQ(results::MergeGroupColor(0), (results::Rgb{0xFA, 0xFF, 0x8C}));  // stored blue-high
  EXPECT_EQ(results::MergeGroupColor(3), (results::Rgb{0xFF, 0x80, 0x80}));
  // Every pair from here on differs by a multiple of ten, so groups 3 and 13 look alike, and
  // numbers of 20 and above still find a colour.
  EXPECT_EQ(results::MergeGroupColor(13), results::MergeGroupColor(3));
  EXPECT_EQ(results::MergeGroupColor(20), results::MergeGroupColor(0));
  EXPECT_EQ(results::MergeGroupColor(47), results::MergeGroupColor(7));
}

TEST(OutputVarLooks, OnlyTickedGroupsOfTwoOrMoreAreColouredAndIntegratedAreUnderlined) {
  auto r = TestRecords::Hidden(5);
  r.list[0]->MergeGroup = r.list[1]->MergeGroup = 2;  // a group of two, both ticked
  r.list[2]->MergeGroup = 4;                          // a left-over member of a split group
  r.list[3]->MergeGroup = 25;                         // group 25, ticked with variable 4
  r.list[4]->MergeGroup = 25;
  r.list[4]->Individual = true;
  // The flags are the ticks by variable. Variable 4 is coloured although its partner, variable 3,
  // is not ticked: the size of a group counts its members, not its ticks. Group 4 has a single
  // member, so variable 2 stays plain in spite of its tick.
  const auto looks = results::OutputVarLooks(r.list, {true, true, true, false, true});
  EXPECT_TRUE(looks[0].coloured);
  EXPECT_EQ(looks[0].colour, results::MergeGroupColor(2));
  EXPECT_TRUE(looks[1].coloured);
  EXPECT_FALSE(looks[2].coloured);
  EXPECT_FALSE(looks[3].coloured);  // not ticked
  EXPECT_TRUE(looks[4].coloured);
  EXPECT_EQ(looks[4].colour, results::MergeGroupColor(5));
  EXPECT_TRUE(looks[4].underlined);
  EXPECT_FALSE(looks[0].underlined);
}

}  // namespace
