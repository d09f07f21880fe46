// A run from a point of the critical load chart: the site's period and deposition
// inputs swapped for the constant deposition file and put back exactly; the twelve
// graphs of the run.
#include <gtest/gtest.h>

#include <memory>

#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "results/point_run.h"

using namespace results;

// Only the leading number counts and blanks before it are skipped. A text that does not start with
// a number, or an empty one, gives 0 instead of an error.
TEST(PointRun, FirstYearOfPeriod) {
  EXPECT_EQ(FirstYearOfPeriod("1880 2100"), 1880);
  EXPECT_EQ(FirstYearOfPeriod(" 1900"), 1900);
  EXPECT_EQ(FirstYearOfPeriod("Missing !"), 0);
  EXPECT_EQ(FirstYearOfPeriod(""), 0);
}

class SiteInputsSwap : public ::testing::Test {
 protected:
  // The parameters must be registered before values are set. NH3_dep keeps its default on purpose,
  // so the test covers the way back for a default value as well as for values that were set.
  void SetUp() override {
    RegisterKorvelpParams(list_);
    list_.SetValue("period", "1880 2100");
    list_.SetValue("SO2_dep", "/site/dep.dat;\\2");
    list_.SetValue("NOx_dep", "0.05");
    // NH3_dep left at its default.
  }
  // Copies the items, so a later change to the list does not reach the snapshot. Find is
  // dereferenced unchecked, which requires every name in kNames to be registered.
  std::vector<CModParam> snapshot() const {
    std::vector<CModParam> items;
    for (const char* name : SiteLoadInputs::kNames) items.push_back(*list_.Find(name));
    return items;
  }
  // Compares the flags and texts along with the value. A way back that restored only the value
  // could leave a default marked as set, and a comparison of values alone would not notice.
  static bool same(const CModParam& a, const CModParam& b) {
    return a.Name == b.Name && a.Value == b.Value && a.DisplayText == b.DisplayText && a.IsDefault == b.IsDefault &&
           a.Editable == b.Editable && a.Comment == b.Comment;
  }
  CModParamList list_;
};

TEST_F(SiteInputsSwap, RunValuesReferToTheFileUpTo4999AndTheSiteComesBackExactly) {
  const std::vector<CModParam> before = snapshot();
  // Has to be built before the next line overwrites the inputs, since it keeps the site's own
  // values for PutBack.
  const SiteLoadInputs kept(list_);
  // The start year is kept and the end becomes 4999. The three deposition inputs share one file
  // and differ only in the number after the backslash: 1 for SO2, 2 for NOx, 3 for NH3.
  SiteLoadInputs::SetPointRunInputs(list_, 1880, "/data/TLFasDep.out");
  EXPECT_EQ(list_.GetValue("period"), "1880 4999");
  EXPECT_EQ(list_.GetValue("SO2_dep"), "/data/TLFasDep.out;\\1");
  EXPECT_EQ(list_.GetValue("NOx_dep"), "/data/TLFasDep.out;\\2");
  EXPECT_EQ(list_.GetValue("NH3_dep"), "/data/TLFasDep.out;\\3");
  kept.PutBack(list_);
  const std::vector<CModParam> after = snapshot();
  for (std::size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(before[k].Name);
    EXPECT_TRUE(same(before[k], after[k]));
  }
}

class PointRunRecords : public ::testing::Test {
 protected:
  // A table of the twelve names, shuffled among other variables.
  void SetUp() override {
    const char* names[] = {"cCa", "pH", "Sdep", "NOxdep", "cANC", "NH3dep", "Nmi", "cBc", "xx",
                           "AlBc", "cAl", "cNO3", "cNH4", "bsat"};
    for (const char* name : names) {
      auto record = std::make_unique<COutParam>();
      record->Name = name;
      record->Description = std::string("about ") + name;
      record->Ymin = 1.f;
      record->Ymax = 9.f;
      record->NIntervals = 4;
      current_.push_back(std::move(record));
      previous_.push_back(std::make_unique<COutParam>());
    }
  }
  // Hands out borrowed pointers; the fixture's vectors keep ownership and must outlive them.
  std::vector<COutParam*> pointers(std::vector<std::unique_ptr<COutParam>>& records) {
    std::vector<COutParam*> p;
    for (auto& r : records) p.push_back(r.get());
    return p;
  }
  std::vector<std::unique_ptr<COutParam>> current_, previous_;
};

TEST_F(PointRunRecords, TwelveGraphsInTheirOrderWithTheTablesAxes) {
  // An empty return means that all names were found. Names and axes are read from the first list
  // and written to the record at the same index in the second.
  ASSERT_EQ(SetPointRunRecords(pointers(current_), pointers(previous_)), "");
  for (std::size_t i = 0; i < current_.size(); ++i) {
    const COutParam& shown = *previous_[i];
    const std::string name = current_[i]->Name;
    SCOPED_TRACE(name);
    const auto at = std::find(kPointRunVariables.begin(), kPointRunVariables.end(), name);
    if (at == kPointRunVariables.end()) {
      EXPECT_EQ(shown.DisplayPos, -1);
      continue;
    }
    // The position comes from the place in kPointRunVariables, not from the place in the table,
    // which is why the shuffled names do not matter.
    EXPECT_EQ(shown.DisplayPos, at - kPointRunVariables.begin());
    EXPECT_EQ(shown.Name, name);
    EXPECT_EQ(shown.Description, "about " + name);
    EXPECT_EQ(shown.Ymin, 1.f);
    EXPECT_EQ(shown.Ymax, 9.f);
    EXPECT_EQ(shown.NIntervals, 4);
  }
}

TEST_F(PointRunRecords, ANameTheTableLacksIsNamedAndNothingIsSet) {
  current_[9]->Name = "AlBc2";  // "AlBc" gone
  EXPECT_EQ(SetPointRunRecords(pointers(current_), pointers(previous_)), "AlBc");
  // All names have to be looked up before the first record is written. Setting them one by one
  // would leave the graphs ahead of "AlBc" with a position when the call gives up.
  for (const auto& shown : previous_) EXPECT_EQ(shown->DisplayPos, -1);
}
