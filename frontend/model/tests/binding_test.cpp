#include <gtest/gtest.h>

#include "fake_libraries.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"

namespace {

TEST(Binding, AMissingRoutineNamesItAndTheLibraryLoaded) {
  struct Case {
    const char* korvelp;
    const char* birnel;
    const char* morvix;
    const char* message;
  } cases[] = {
      {"READINPKORVELP", "NONE", "NONE", "Cannot find routine readinpkorvelp in libkorvelp.so"},
      {"READINPAGRO", "NONE", "NONE", "Cannot find routine readinpagro in libkorvelp.so"},
      {"KORVELPPREP", "NONE", "NONE", "Cannot find routine KORVELPPREP in libkorvelp.so"},
      {"KORVELPRUN", "NONE", "NONE", "Cannot find routine KORVELPrun in libkorvelp.so"},
      {"KORVELPSMB", "NONE", "NONE", "Cannot find routine KorvelpSMB in libkorvelp.so"},
      {"KORVELPEQCRT", "NONE", "NONE", "Cannot find routine KorvelpEQCRT in libkorvelp.so"},
      {"EXCEEDKORVELP", "NONE", "NONE", "Cannot find routine EXCEED in libkorvelp.so"},
      {"GETVARINFO", "NONE", "NONE", "Cannot find routine GETVARINFO in libkorvelp.so"},
      {"MDX", "NONE", "NONE", "Cannot find routine MDX in libkorvelp.so"},
      {"NONE", "READINP", "NONE", "Cannot find routine READINP in libBirnel.so"},
      {"NONE", "SHFTPOLY", "NONE", "Cannot find routine shftpoly in libBirnel.so"},
      {"NONE", "SEASALTS", "NONE", "Cannot find routine SeaSalts in libBirnel.so"},
      {"NONE", "VAL_CRIT", "NONE", "Cannot find routine Val_crit in libBirnel.so"},
      {"NONE", "NONE", "GETVEC", "Cannot find routine GETVEC in libMorvix.so"},
      {"NONE", "NONE", "MONWRITE", "Cannot find routine Monwrite in libMorvix.so"},
      {"NONE", "NONE", "MONPLOT", "Cannot find routine MONPLOT in libMorvix.so"},
      {"NONE", "NONE", "GETSCAFICOL", "Cannot find routine GETSCAFICOL in libMorvix.so"},
      {"NONE", "NONE", "EFROMLOG", "Cannot find routine EFROMLOG in libMorvix.so"},
      {"NONE", "NONE", "LOGFROME", "Cannot find routine LOGFROME in libMorvix.so"},
  };
  for (const auto& c : cases) {
    FakeLibraries libs(c.korvelp, c.birnel, c.morvix);
    ASSERT_TRUE(libs.korvelp.isLoaded() && libs.birnel.isLoaded() && libs.morvix.isLoaded()) << libs.korvelp.error();
    CModParamList list;
    try {
      CKorvelp model(libs.korvelp, libs.birnel, libs.morvix, &list, false);
      ADD_FAILURE() << "bound without " << c.korvelp << c.birnel << c.morvix;
    } catch (const ModelError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Binding, CompleteLibrariesRegisterParametersAndCountOutputs) {
  FakeLibraries libs;
  CModParamList list;
  CKorvelp model(libs.korvelp, libs.birnel, libs.morvix, &list, false);
  EXPECT_EQ(list.Count(), 59);
  EXPECT_EQ(model.NOutVars, 3);
  EXPECT_EQ(model.OutVarNames(), (std::vector<std::string>{"ps", "Nim", "bsat", "cPO4"}));
  EXPECT_EQ(model.IndexOfOutput("bsat"), 2);
  EXPECT_EQ(model.IndexOfOutput("cPO4"), -1);  // outside the current mode

  CModParamList extendedList;
  CKorvelp extended(libs.korvelp, libs.birnel, libs.morvix, &extendedList, true);
  EXPECT_EQ(extended.NOutVars, 4);
  EXPECT_EQ(extended.IndexOfOutput("cPO4"), 3);
  OutputIndexSet set;
  extended.GetOutputIndexSet(set);
  EXPECT_EQ(set.ps, 0);
  EXPECT_EQ(set.Nim, 1);
  EXPECT_EQ(set.cH, -1);
}

TEST(Binding, ParameterListFindsOutputVariablesThroughMorvix) {
  FakeLibraries libs;
  CModParamList list(&libs.morvix);
  EXPECT_EQ(list.ModelVarIndex("Korvelp", "bsat"), 13);
  EXPECT_EQ(list.ModelVarIndex("Korvelp", "none"), -1);
  FakeLibraries::set(libs.morvix, "message.F_MDX", "xno such model");
  try {
    list.ModelVarIndex("Other", "bsat");
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "no such model");
  }

  FakeLibraries withoutIndex("NONE", "NONE", "F_MDX");
  try {
    CModParamList unbound(&withoutIndex.morvix);
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "Cannot find routine MDX in libMorvix.so");
  }
}

}  // namespace
