/*
 * Exercises a model's parameter list in memory: values go in as file text or as sheet text, and
 * come back as stored value, display text and flags. Each fixture test gets a fresh list filled by
 * RegisterKorvelpParams, so nothing carries over between tests, but the steps inside one test
 * build on each other. One test fills a bare list itself, for keys the registered set lacks.
 */
#include "femodel/mod_param.h"

#include <gtest/gtest.h>

#include "femodel/korvelp_params.h"

namespace {

class ParamListTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterKorvelpParams(list_); }
  // Only for registered names: Find returns null for an unknown one, and the result is
  // dereferenced here.
  const CModParam& param(const char* name) { return *list_.Find(name); }
  CModParamList list_;
};

TEST_F(ParamListTest, RegistersTheModelParametersInOrder) {
  // The last valid index is 58, so the count is 59. A different count ends the test here, before
  // the fixed indices below are used.
  ASSERT_EQ(list_.Count(), kKorvelpParamCount);
  EXPECT_EQ(list_.GetItem(0).Name, "SiteInfo");
  EXPECT_EQ(list_.GetItem(58).Name, "P_upt");
  EXPECT_EQ(param("SiteInfo").TaskMask, "1111111");
  EXPECT_TRUE(param("Precip").Optional);
  EXPECT_TRUE(param("PO4half").Extended);
  EXPECT_TRUE(param("percol").Calibratable && param("percol").TimeSeries);
  EXPECT_FALSE(param("Excmod").Editable);      // shown as a name, chosen by an option
  EXPECT_EQ(param("Excmod").DisplayText, "Gaines Thomas");
  EXPECT_EQ(param("RCOOmod").DisplayText, "Missing !");
  EXPECT_EQ(list_.Find("Thick"), nullptr);     // names compare case included

  std::string name, display, defaultText;
  bool editable = false, isDefault = false, timeSeries = false, optional = false, extended = false;
  // The flags start as false, so the four expected to be true prove that this overload writes
  // them.
  list_.GetItem(51, name, display, editable, isDefault, defaultText, timeSeries, optional, extended);
  EXPECT_EQ(name, "Precip");
  EXPECT_TRUE(editable && isDefault && timeSeries && optional && !extended);
  EXPECT_THROW(list_.GetItem(59), std::out_of_range);
}

TEST_F(ParamListTest, DisplayRulesOfOptionParameters) {
  struct Case {
    const char* name;
    const char* fileValue;
    const char* display;
    const char* value;
  } cases[] = {
      {"Excmod", "0", "Gaines Thomas", "1"},
      {"Excmod", "2", "Gapon", "2"},
      {"RCOOmod", "2", "Diprotic", "2"},
      {"RCOOmod", "-1", "None", "-1"},
      {"parentCa", "-1", "Non-Calc.", "-1"},
      {"parentCa", "0.3", "0.3", "0.3"},
      {"thick", "0.5", "0.5", "0.5"},
  };
  // File text may be normalised on the way in: Excmod "0" is stored as "1", while "2" stays "2".
  // For parentCa only -1 has a name; 0.3 is shown as the number it is.
  for (const auto& c : cases) {
    ASSERT_TRUE(list_.SetFromFile(c.name, c.fileValue, ""));
    EXPECT_EQ(param(c.name).DisplayText, c.display) << c.name << " " << c.fileValue;
    EXPECT_EQ(param(c.name).Value, c.value) << c.name << " " << c.fileValue;
  }
}

TEST_F(ParamListTest, ValuesFromDisplayTexts) {
  EXPECT_TRUE(list_.SetValue("Excmod", "Gapon"));
  EXPECT_EQ(list_.GetValue("Excmod"), "2");
  // "Missing !" is stored as a code that depends on the parameter: "0" for Excmod, "-2" for
  // RCOOmod. Here the 0 stays 0, whereas a 0 from a file becomes 1.
  EXPECT_TRUE(list_.SetValue("Excmod", "Missing !"));
  EXPECT_EQ(list_.GetValue("Excmod"), "0");
  // Option texts must match exactly, trailing blank included. A bad text for a known option
  // throws; an unknown parameter name only returns false.
  EXPECT_THROW(list_.SetValue("Excmod", "Gapon "), ModelError);
  EXPECT_EQ(list_.GetValue("Excmod"), "0");  // a refused text changes nothing

  EXPECT_TRUE(list_.SetValue("RCOOmod", "Missing !"));
  EXPECT_EQ(list_.GetValue("RCOOmod"), "-2");
  EXPECT_TRUE(list_.SetValue("RCOOmod", "Triprotic"));
  EXPECT_EQ(list_.GetValue("RCOOmod"), "3");
  list_.SetFromFile("RCOOmod", "7", "");  // no such model: the display text stays
  EXPECT_EQ(param("RCOOmod").DisplayText, "Triprotic");

  EXPECT_TRUE(list_.SetValue("parentCa", "Non-Calc."));
  EXPECT_EQ(list_.GetValue("parentCa"), "-1");
  EXPECT_FALSE(list_.SetValue("Alox_0", "INFINITE"));  // not a parameter of this model
  EXPECT_FALSE(list_.SetValue("nonsense", "1"));
}

TEST(ParamListOtherSets, InfiniteAndVegetationTypes) {
  CModParamList list;
  list.Add("Alox_0", "", true, false, false, false, false, false, "1111111");
  list.Add("veg_type", "", true, false, false, false, false, false, "1111111");
  // The display text is coarser than the value: 2e9 shows as INFINITE, but setting INFINITE stores
  // 1000000000, not 2e9.
  list.SetFromFile("Alox_0", "2e9", "");
  EXPECT_EQ(list.Find("Alox_0")->DisplayText, "INFINITE");
  list.SetValue("Alox_0", "INFINITE");
  EXPECT_EQ(list.GetValue("Alox_0"), "1000000000");
  list.SetFromFile("veg_type", "7", "");
  EXPECT_EQ(list.Find("veg_type")->DisplayText, "grassland (7)");
  EXPECT_EQ(list.GetValue("veg_type"), "7");
  list.SetFromFile("veg_type", "0", "");
  EXPECT_EQ(list.Find("veg_type")->DisplayText, "Missing !");
}

TEST_F(ParamListTest, DefaultDetection) {
  struct Case {
    const char* name;
    const char* text;
    bool isDefault;
  } cases[] = {
      {"knit", "4", true},          // 4 against "4." is the default
      {"knit", "4.0000", true},
      {"knit", "4.5", false},
      {"Excmod", "Gaines Thomas", false},  // "1" against the one-character default "1"
      {"RCOOpars", "0", false},
      {"SiteInfo", "Korvel+", true},
      {"SiteInfo", "Spruce", false},
      {"Nupeff", "9.2e-1", true},
  };
  // Numbers compare by value, not spelling, so 4 and 4.0000 both match "4.". The flag is worked
  // out again on every SetValue: knit goes from true to false at 4.5.
  for (const auto& c : cases) {
    list_.SetValue(c.name, c.text);
    EXPECT_EQ(param(c.name).IsDefault, c.isDefault) << c.name << " " << c.text;
  }
}

TEST_F(ParamListTest, GetValueCopyValueAndFlags) {
  EXPECT_EQ(list_.GetValue("TempC"), "8.");  // empty value marked default gives the default
  // The old content shows that a refused copy still clears the buffer.
  std::string buffer = "old";
  EXPECT_FALSE(list_.CopyValue("TempC", buffer));
  EXPECT_EQ(buffer, "");
  EXPECT_EQ(list_.GetValue("thick"), "");
  EXPECT_EQ(list_.GetValue("unknown"), "");

  EXPECT_FALSE(list_.IsCalibrated("CNrat_0"));
  EXPECT_TRUE(list_.SetCalibratedValue("CNrat_0", "25"));
  EXPECT_TRUE(list_.IsCalibrated("CNrat_0"));
  EXPECT_TRUE(list_.CopyValue("CNrat_0", buffer));
  EXPECT_EQ(buffer, "25");

  EXPECT_TRUE(list_.SetValueEditable("thick", "0.5", false));
  EXPECT_FALSE(param("thick").Editable);

  EXPECT_TRUE(list_.SetCalcareous(true));
  for (const char* name : {"CEC", "bsat_0", "ECa_0", "EMg_0", "EK_0", "lgKAlBC", "lgKHBC"})
    EXPECT_FALSE(param(name).Editable) << name;
  // Unlocking shows that the flags really change; the first loop alone would also pass if these
  // seven had never been editable.
  list_.SetCalcareous(false);
  for (const char* name : {"CEC", "bsat_0", "ECa_0", "EMg_0", "EK_0", "lgKAlBC", "lgKHBC"})
    EXPECT_TRUE(param(name).Editable) << name;
}

TEST_F(ParamListTest, ListsMissingMandatoryParameters) {
  std::vector<std::string> names;
  std::string joined;
  EXPECT_EQ(list_.ListMissing(0, names, joined), 13);  // all but CNrat_0 while Cpool_0 is empty
  EXPECT_EQ(joined, "period,thick,bulkdens,Theta,pCO2fac,Clay_ct,CEC,lgKAlBC,lgKHBC,lgKAlox,Cpool_0,percol,SO2_dep");

  for (const char* name : {"period", "thick", "bulkdens", "Theta", "pCO2fac", "Clay_ct", "CEC", "lgKAlBC",
                           "lgKHBC", "lgKAlox", "percol", "SO2_dep"})
    list_.SetValue(name, "1");
  // A zero counts as a value, so Cpool_0 is no longer missing, and it also frees CNrat_0 from
  // being required. With 5000 the ratio is needed again.
  list_.SetValue("Cpool_0", "0");
  EXPECT_EQ(list_.ListMissing(0, names, joined), 0);
  list_.SetValue("Cpool_0", "5000");
  EXPECT_EQ(list_.ListMissing(0, names, joined), 1);
  EXPECT_EQ(joined, "CNrat_0");

  // An optional parameter without value: skipped for any task, reported for a task.
  list_.SetValue("CNrat_0", "25");
  list_.MarkRequired("Precip");
  EXPECT_EQ(list_.ListMissing(0, names, joined), 0);
  EXPECT_EQ(list_.ListMissing(3, names, joined), 1);
  EXPECT_EQ(joined, "Precip");
  EXPECT_EQ(list_.ListMissing(8, names, joined), 0);  // no task 8 in any mask

  // The text "Missing !" counts as no value. The single name found afterwards also shows that each
  // call replaces the vector instead of appending to it.
  list_.SetValue("thick", "Missing !");
  EXPECT_EQ(list_.ListMissing(0, names, joined), 1);
  EXPECT_EQ(names, std::vector<std::string>{"thick"});
}

}  // namespace
