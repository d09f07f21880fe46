// The criteria of the critical load function: numbers by item text, line titles,
// the change text of the sheet, and the mandatory parameters a criterion needs.
#include <gtest/gtest.h>

#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "results/critical_load_criteria.h"
#include "results/equivalent_criteria.h"

using namespace results;

// In the first nine rows the text decides wherever number and position part: item 5 is criterion 8
// and item 7 is criterion 10. In the last row pH stands at index 6 and gets 7, its index plus one,
// because that text has no fixed number.
TEST(CriticalLoadCriteria, NumberFollowsTheItemTextNotItsPosition) {
  struct Case {
    int index;
    const char* text;
    int number;
  } cases[] = {{0, "molar [Al]/[Bc]", 1}, {1, "[Al] (eq/m3)", 2}, {2, "base saturation (-)", 3},
               {3, "pH", 4},              {4, "[ANC] (eq/m3)", 5}, {5, "molar [Al]/[Ca]", 8},
               {6, "molar [Bc]/[H]", 6},  {7, "[N] (eq/m3)", 10},  {8, "N available (eq/m2/yr)", 11},
               // moved items keep their number; other texts take their position
               {0, "molar [Bc]/[H]", 6},  {2, "N available (eq/m2/yr)", 11}, {6, "pH", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CriterionNumberOf(c.index, c.text), c.number);
  }
  EXPECT_FALSE(IsNitrogenCriterion(8));
  EXPECT_TRUE(IsNitrogenCriterion(10));
  EXPECT_TRUE(IsNitrogenCriterion(11));
}

TEST(CriticalLoadCriteria, LineTitleNamesCriterionValueSeaSaltAndChanges) {
  struct Case {
    int criterion;
    float value;
    int seaSalt;
    const char* changes;
    const char* title;
  } cases[] = {{1, 1.f, 0, "", "Al/Bc=1,No seasalt corr."},
               {1, 0.5f, 1, ",thick=0.6", "Al/Bc=0.5,Cl correction,thick=0.6"},
               {10, 0.2f, 2, "", "Nconc=0.2,Na correction"},
               {8, 123456.f, 0, "", "Al/Ca=1.2346e+05,No seasalt corr."},
               {6, 3.f, 0, ",Calibrated ,CEC=70", "Bc/H=3,No seasalt corr.,Calibrated ,CEC=70"}};
  for (const Case& c : cases) EXPECT_EQ(LineTitle(c.criterion, c.value, c.seaSalt, c.changes), c.title);
}

// CEC is left out because it is not modified, and lgKAlBC because it is calibrated. With the flag
// set, the word Calibrated is added, but lgKAlBC is still not listed by name. A file name such as
// percol.txt is listed like a number.
TEST(CriticalLoadCriteria, ChangeTextListsModifiedUncalibratedParameters) {
  const std::vector<SheetEntry> entries = {{"thick", "0.6", true, false},
                                           {"CEC", "65.", false, false},
                                           {"lgKAlBC", "0.5", true, true},
                                           {"percol", "percol.txt", true, false}};
  EXPECT_EQ(ChangeText(entries, false), ",thick=0.6,percol=percol.txt");
  EXPECT_EQ(ChangeText(entries, true), ",Calibrated ,thick=0.6,percol=percol.txt");
  EXPECT_EQ(ChangeText({}, false), "");
}

// SetUp runs before each test, so both start from a complete list whatever the other removed.
// Taking values away is left to the tests themselves.
class MissingParameters : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvelpParams(list_);
    // Every mandatory value given, then "thick" taken away.
    for (const char* name : {"period", "thick", "bulkdens", "Theta", "pCO2fac", "Clay_ct", "CEC", "lgKAlBC", "lgKHBC",
                             "lgKAlox", "Cpool_0", "CNrat_0", "percol", "SO2_dep"})
      list_.SetValue(name, "1");
    list_.SetValue("period", "1880 2100");
  }
  CModParamList list_;
};

TEST_F(MissingParameters, EveryCriterionChecksItsMandatoryParameters) {
  for (int criterion : {1, 2, 3, 4, 5, 6, 8, 10, 11}) EXPECT_TRUE(MissingForCriterion(list_, criterion).empty());
  // An empty value and the word Missing both count as not given, so the two names are expected
  // together.
  list_.SetValue("thick", "");
  list_.SetValue("CEC", "Missing");
  // Criteria 8, 10 and 11 have no task column of their own; they check every task.
  for (int criterion : {1, 2, 3, 4, 5, 6, 8, 10, 11}) {
    SCOPED_TRACE(criterion);
    EXPECT_EQ(JoinNames(MissingForCriterion(list_, criterion)), "thick,CEC");
  }
}

TEST_F(MissingParameters, EquivalentCriteriaOfItemsWithMissingParametersAreMarked) {
  std::vector<std::string> items;
  for (const CriterionItem& item : kCriterionItems) items.push_back(item.Text);
  EquivalentValues values = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f};
  // With a complete list the call must return no text and leave the eight values as they were.
  EXPECT_EQ(MarkMissingCriteria(list_, items, values), "");
  EXPECT_EQ(values, (EquivalentValues{1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f}));

  list_.SetValue("bulkdens", "");
  std::string expected;
  // The first seven items carry criteria 1 to 6 and 8, which have a place among the eight values.
  // The nitrogen criteria 10 and 11 have none and add no line, though they need bulkdens too.
  for (int item = 0; item < 7; ++item)
    expected += std::string("CL criterion: ") + items[static_cast<std::size_t>(item)] + ", missing: bulkdens\r\n";
  EXPECT_EQ(MarkMissingCriteria(list_, items, values), expected);
  // Criterion 7 has no item; every shown criterion is -999.
  EXPECT_EQ(values, (EquivalentValues{-999.f, -999.f, -999.f, -999.f, -999.f, -999.f, 7.f, -999.f}));
}
