// Merging, splitting and reordering graphs keeps the positions gapless and the
// merge groups distinct; the graph settings are checked before any is applied.
#include "results/arrange_graphs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The records live on the heap and the list holds plain pointers to them. Moving a Records, as
// when a function returns one, therefore leaves the pointers valid.
struct Records {
  explicit Records(std::vector<std::string> names) {
    for (const std::string& name : names) {
      owned.push_back(std::make_unique<COutParam>());
      owned.back()->Name = name;
    }
    for (auto& r : owned) list.push_back(r.get());
  }
  COutParam& operator[](const std::string& name) {
    for (auto& r : owned)
      if (r->Name == name) return *r;
    throw std::runtime_error(name);
  }
  std::vector<std::unique_ptr<COutParam>> owned;
  results::DisplayRecords list;
};

// pH stays hidden between shown variables, so a variable's index and its display position differ,
// and code that mixed them up would fail these tests.
Records sdepNitrate() {
  Records r({"Sdep", "pH", "cNO3", "cNH4"});
  r["Sdep"].DisplayPos = 0;
  r["cNO3"].DisplayPos = 1;
  r["cNH4"].DisplayPos = 2;
  return r;
}

// The merge takes the counter's value 4 as its group and moves the counter to 5. The split
// releases group 4, the last one given out, and the counter falls back to 4.
TEST(MergeAndSplit, MergeThenSplitRestoresSeparateGraphsAndTheCounter) {
  Records r = sdepNitrate();
  int counter = 4;
  EXPECT_EQ(results::MergeRows({"cNO3", "cNH4"}, r.list, counter), "");
  EXPECT_EQ(results::GraphRows(r.list), (std::vector<std::string>{"Sdep", "cNO3&cNH4"}));
  EXPECT_EQ(r["cNO3"].MergeGroup, 4);
  EXPECT_EQ(r["cNH4"].MergeGroup, 4);
  EXPECT_EQ(counter, 5);

  EXPECT_EQ(results::SplitRow("cNO3&cNH4", r.list, counter), "");
  EXPECT_EQ(results::GraphRows(r.list), (std::vector<std::string>{"Sdep", "cNO3", "cNH4"}));
  EXPECT_EQ(r["cNO3"].MergeGroup, -1);
  EXPECT_EQ(r["cNH4"].MergeGroup, -1);
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(results::SplitRow("Sdep", r.list, counter), "Nothing to split in this row !");
}

TEST(MergeAndSplit, AMergeNeverTakesAGroupAnotherGraphHolds) {
  // After loading " 1&2 3&4 5 6": groups 1 and 2, counter 2.
  Records r({"a", "b", "c", "d", "e", "f"});
  const int positions[] = {0, 0, 1, 1, 2, 3};
  const int groups[] = {1, 1, 2, 2, -1, -1};
  for (std::size_t v = 0; v < 6; ++v) {
    r.list[v]->DisplayPos = positions[v];
    r.list[v]->MergeGroup = groups[v];
  }
  int counter = 2;
  // The counter says 2, but c and d already hold group 2, so e and f get 3 and the counter ends at
  // 4.
  results::MergeRows({"e", "f"}, r.list, counter);
  EXPECT_EQ(r["e"].MergeGroup, 3);
  EXPECT_EQ(counter, 4);
  // Splitting group 1 leaves groups 2 and 3 held: the next merge takes 4.
  results::SplitRow("a&b", r.list, counter);
  EXPECT_EQ(counter, 4);
  results::MergeRows({"a", "b"}, r.list, counter);
  EXPECT_EQ(r["a"].MergeGroup, 4);
  // Groups 2, 3 and 4 are held now. The answer is 5 although the search starts at 0 and group 1
  // was released, so gaps below the highest held group are not filled.
  EXPECT_EQ(results::FreeMergeGroup(r.list, 0), 5);
}

TEST(MergeAndSplit, NoGraphHoldsMoreThanNineVariables) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back(std::string("v").append(std::to_string(i)));
  Records r(names);
  std::vector<std::string> rows;
  for (int i = 0; i < 10; ++i) {
    r.list[static_cast<std::size_t>(i)]->DisplayPos = i;
    rows.push_back(names[static_cast<std::size_t>(i)]);
  }
  int counter = 0;
  // A refused merge must change nothing: ten separate rows remain and the counter stays 0.
  EXPECT_EQ(results::MergeRows(rows, r.list, counter), "At most 9 variables in one graph !");
  EXPECT_EQ(results::GraphRows(r.list).size(), 10u);
  EXPECT_EQ(counter, 0);
  // Nine names are just within the limit. They become one row, and v9, left out of the request, is
  // the second.
  rows.pop_back();
  EXPECT_EQ(results::MergeRows(rows, r.list, counter), "");
  EXPECT_EQ(results::GraphRows(r.list).size(), 2u);
}

// The limit of nine applies to merging, not to lookup: this row has 30 names in 109 characters. An
// unknown name such as zz is passed over and the names after it are still found.
TEST(Rows, ARowOfAnyLengthIsLookedUpWhole) {
  std::vector<std::string> names;
  std::string row;
  for (int i = 0; i < 30; ++i) {
    names.push_back(std::string("n").append(std::to_string(i)));
    if (i > 0) row += '&';
    row += names.back();
  }
  Records r(names);
  EXPECT_EQ(results::RowVariables(row, r.list).size(), 30u);
  EXPECT_EQ(results::RowVariables("n1&zz&n2", r.list), (std::vector<int>{1, 2}));
}

// The position in the given order becomes DisplayPos, counted from 0. pH is not in the order and
// stays hidden at -1.
TEST(Rows, DraggedOrderBecomesThePositions) {
  Records r = sdepNitrate();
  results::ApplyRowOrder({"cNH4", "Sdep", "cNO3"}, r.list);
  EXPECT_EQ(r["cNH4"].DisplayPos, 0);
  EXPECT_EQ(r["Sdep"].DisplayPos, 1);
  EXPECT_EQ(r["cNO3"].DisplayPos, 2);
  EXPECT_EQ(r["pH"].DisplayPos, -1);
}

TEST(GraphSettings, AllThreeValuesAreCheckedBeforeAnyIsTaken) {
  struct Case {
    results::GraphSettingsInput input;
    std::string message;
  };
  const Case cases[] = {
      {{"0", "2.5", "5"}, ""},
      {{"-1e3", "1e3", "1"}, ""},
      {{"abc", "2", "5"}, "'abc' is not a valid floating point value"},
      {{"0", "", "5"}, "'' is not a valid floating point value"},
      {{"0", "2", "2.5"}, "'2.5' is not a valid integer value"},
      {{"0", "2", "0"}, "Number of intervals must be at least 1 !"},
      {{"2", "2", "5"}, "Minimum must be below maximum !"},
      {{"3", "2", "5"}, "Minimum must be below maximum !"},
  };
  for (const Case& c : cases) {
    // The starting intervals, 9, occur in none of the inputs, so finding 9 afterwards shows that a
    // refused input did not write its own number.
    results::GraphAxis axis{7.f, 8.f, 9};
    EXPECT_EQ(results::ParseGraphSettings(c.input, axis), c.message) << c.input.Min;
    if (c.message.empty()) {
      EXPECT_FLOAT_EQ(axis.Min, std::stof(c.input.Min));
      EXPECT_EQ(axis.Intervals, std::stoi(c.input.Intervals));
    } else {
      EXPECT_EQ(axis.Intervals, 9);  // untouched
    }
  }
}

}  // namespace
