#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "fake_libraries.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "temporary_folder.h"

namespace {

TEST(Binding, AMissingRoutineNamesItAndTheLibraryLoaded) {
  struct Case {
    const char* korvelp;
    const char* birnel;
    const char* morvix;
    // The routine is spelled as the lookup reports it, which can differ from the omitted name:
    // leaving out EXCEEDKORVELP must report EXCEED, and KORVELPRUN must report KORVELPrun.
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
      {"NONE", "NONE", "GETVECDIR", "Cannot find routine GETVECDIR in libMorvix.so"},
      {"NONE", "NONE", "MONWRITE", "Cannot find routine Monwrite in libMorvix.so"},
      {"NONE", "NONE", "MONPLOT", "Cannot find routine MONPLOT in libMorvix.so"},
      {"NONE", "NONE", "GETSCAFICOL", "Cannot find routine GETSCAFICOL in libMorvix.so"},
      {"NONE", "NONE", "GETSCAFICOLDIR", "Cannot find routine GETSCAFICOLDIR in libMorvix.so"},
      {"NONE", "NONE", "EFROMLOG", "Cannot find routine EFROMLOG in libMorvix.so"},
      {"NONE", "NONE", "LOGFROME", "Cannot find routine LOGFROME in libMorvix.so"},
  };
  for (const auto& c : cases) {
    FakeLibraries libs(c.korvelp, c.birnel, c.morvix);
    // An incomplete library still has to load; otherwise the constructor below would fail for
    // another reason than the missing routine.
    ASSERT_TRUE(libs.korvelp.isLoaded() && libs.birnel.isLoaded() && libs.morvix.isLoaded()) << libs.korvelp.error();
    CModParamList list;
    try {
      // The constructor itself must throw. Reaching the next line marks the row as failed, but the
      // loop goes on to the remaining rows.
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
  // The test adds no parameter itself, so this is what the constructors registered; adding or
  // dropping one there changes the number.
  EXPECT_EQ(list.Count(), 59);
  // The names list holds four entries while only the first three count in this mode. "bsat" at 2
  // is inside, whereas "cPO4" at 3 is not and gives -1.
  EXPECT_EQ(model.NOutVars, 3);
  EXPECT_EQ(model.OutVarNames(), (std::vector<std::string>{"ps", "Nim", "bsat", "cPO4"}));
  EXPECT_EQ(model.IndexOfOutput("bsat"), 2);
  EXPECT_EQ(model.IndexOfOutput("cPO4"), -1);  // outside the current mode

  // The second model gets a list of its own, so its registrations do not mix with those of the
  // first.
  CModParamList extendedList;
  CKorvelp extended(libs.korvelp, libs.birnel, libs.morvix, &extendedList, true);
  EXPECT_EQ(extended.NOutVars, 4);
  EXPECT_EQ(extended.IndexOfOutput("cPO4"), 3);
  OutputIndexSet set;
  extended.GetOutputIndexSet(set);
  EXPECT_EQ(set.ps, 0);
  EXPECT_EQ(set.Nim, 1);
  // No output is named "cH", so its index stays at -1 even in the extended mode.
  EXPECT_EQ(set.cH, -1);
}

TEST(Binding, ParameterListFindsOutputVariablesThroughMorvix) {
  FakeLibraries libs;
  CModParamList list(&libs.morvix);
  // This is Morvix's own number for the variable, not its place among the model's outputs, where
  // "bsat" is 2.
  EXPECT_EQ(list.ModelVarIndex("Korvelp", "bsat"), 13);
  EXPECT_EQ(list.ModelVarIndex("Korvelp", "none"), -1);
  // Set after the list was built, so binding has succeeded and only the next query fails. The
  // leading "x" is the message's kind letter and must be gone from the exception's text.
  FakeLibraries::set(libs.morvix, "message.F_MDX", "xno such model");
  try {
    list.ModelVarIndex("Other", "bsat");
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "no such model");
  }

  // Here the list alone needs the routine: it is bound in the list's constructor, without any
  // model.
  FakeLibraries withoutIndex("NONE", "NONE", "F_MDX");
  try {
    CModParamList unbound(&withoutIndex.morvix);
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "Cannot find routine MDX in libMorvix.so");
  }
}

// Series and observations go to Morvix's entries that take the folder apart: a
// value as written and the folder of its file, never one text with the folder
// glued on, so a site folder holding ";" is never split.
TEST(Binding, SeriesAndObservationsAreReadWithTheFolderApart) {
  FakeLibraries libs;
  for (const char* routine : {"GETVEC", "FREADOBS"})
    FakeLibraries::set(libs.morvix, std::string("message.") + routine, "");
  const TemporaryFolder scratch("femodel_folder_apart");
  // The folder's own name holds the character that separates file and column, so text joined from
  // folder and value would be split in the wrong place.
  const std::filesystem::path site = scratch / "x;y";
  std::filesystem::create_directories(site);
  CModParamList list;
  CKorvelp model(libs.korvelp, libs.birnel, libs.morvix, &list, false);
  model.DataDir = site.string() + "/";

  struct Case {
    const char* value;
    std::string folder;  // handed over apart
  } const cases[] = {
      {"dep.txt;2", model.DataDir},
      {"../dep.txt;\\1", model.DataDir},
      {"/data/dep.txt;2", ""},  // absolute: read where it points
      {"2e-3", ""},             // a number names no file
  };
  for (const Case& c : cases) {
    list.SetValue("SO2_dep", c.value);
    model.ReadSeries(2000, 2010, "SO2_dep", model.SO2Dep.data(), false);
    EXPECT_EQ(FakeLibraries::get(libs.morvix, "getvec.value"), c.value);
    EXPECT_EQ(FakeLibraries::get(libs.morvix, "getvec.folder"), c.folder) << c.value;
    // The element is picked by calendar year: 2005 lies within the 2000 to 2010 asked for, which
    // shows that the values reached the model's array.
    EXPECT_FLOAT_EQ(model.SO2Dep[2005], 7.f);
  }

  std::array<int, 5> years{};
  std::array<double, 5> values{};
  // Starts at an impossible count, so a call that leaves it untouched cannot pass for a result.
  int count = -1;
  model.ReadObservations(model.ReferenceDir(), "obs/cn.obs;#2 #3", years, values, count,
                         libs.morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR"));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(FakeLibraries::get(libs.morvix, "obs.folder"), model.DataDir);
  EXPECT_EQ(FakeLibraries::get(libs.morvix, "obs.value"), "obs/cn.obs;#2 #3");

  // The precipitation of a run is read from the working copy, beside which its file lies.
  for (const char* routine : {"READINPKORVELP", "READINPAGRO", "KORVELPRUN"})
    FakeLibraries::set(libs.korvelp, std::string("message.") + routine, "");
  FakeLibraries::set(libs.birnel, "message.READINP", "");
  FakeLibraries::set(libs.birnel, "period", "2000 2010");
  // A plain number names no file and goes with an empty folder, so the folder and value checked
  // after the run can only come from Precip.
  list.SetValue("SO2_dep", "2e-3");
  list.SetValue("Precip", "climate.txt;2");
  // Stops the test when the run fails, as the records below would then still be those of earlier
  // calls.
  ASSERT_TRUE(model.Run());
  ASSERT_TRUE(model.HasPrecip);
  EXPECT_EQ(FakeLibraries::get(libs.morvix, "getvec.folder"), model.DataDir);
  EXPECT_EQ(FakeLibraries::get(libs.morvix, "getvec.value"), "climate.txt;2");
}

}  // namespace
