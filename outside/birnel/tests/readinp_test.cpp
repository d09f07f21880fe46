// The site-input reader as the program and the calibration library call it:
// libBirnel.so loaded by file name, READINP on the bundled example site.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

// The shared folder names (header only; this library's tests do not link flib_testing).
#include "flib_testing/folder_names.h"
#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace {

// Runs READINP from the loaded library on the bundled example site and on small site files written
// to a scratch folder. ReadinpCall owns the argument areas of one call and fills the yearly series
// with a marker first, so a test can tell the years READINP wrote from those it left alone. Its
// run() puts the path into the dictionary record, makes the call and returns the message, which is
// empty on success. Tests look at that message first and then at scalars, series, dictionary lines
// and observation records.
const std::string kExamples = KV_EXAMPLES_DIR;
// No expected series value comes near it, so an entry that still equals it was not written.
constexpr float kUntouched = -12345.0f;

// The output-variable indices the example's observation lines refer to.
int32_t testIndex(const char* name, int32_t length) {
  static const std::map<std::string, int32_t> table = {
      {"bsat", 14}, {"Cpool", 21}, {"CNrat", 29}, {"pH", 35}, {"Ssoil", 57}};
  // The name arrives with its length and is not assumed to end in a null character; a negative
  // length counts as an empty name.
  const auto it = table.find(std::string(name, static_cast<std::size_t>(std::max(length, 0))));
  // -1 means that the caller has no such output variable. Valid indices count from 1.
  return it == table.end() ? -1 : it->second;
}

// Every output area of one READINP call, sized for the years first..last.
struct ReadinpCall {
  int32_t nOutVars = 51;
  int32_t firstYear, lastYear;
  std::size_t years;
  std::unique_ptr<kvabi::ParDictRecord> dict = std::make_unique<kvabi::ParDictRecord>();
  char siteInfo[128]{};
  int32_t firstSim = 0, lastSim = 0, nval = 0, seaSalt = -1, excmod = 0, rcooMod = 0, nObs = 0, nKeys = 0;
  // r49 starts at 7, seaSalt at -1, so4admax and po4half at 1, because the example site must bring
  // each of them to 0. A start at 0 would hide an output that was never set.
  int32_t r49 = 7, r50 = 7, r51 = 7;
  float thick = 0, bulkdens = 0, cec = 0, eCa = 0, eMg = 0, eK = 0, bsat0 = 0, expAl = 0, cpool0 = 0,
        cnrat0 = 0, lgKAlBC = 0, lgKHBC = 0, clay = 0, nupeff = 0, parentCa = 0, so4admax = 1, so4half = 1,
        po4admax = 1, po4half = 1;
  float lgK[kvabi::kLgKexcCount]{};
  float rcooPars[3]{};
  std::vector<float> theta, pco2fac, lgKAlox, precip, cRCOO, tempC, percol, clf, nfix;
  std::vector<kvabi::IonRecord> weathering, uptake, deposition;
  kvabi::SiteFileRecord balance{}, site{};
  // The definition for an output variable is in the slot one below its index: pH, with index 35,
  // is in obs[34].
  std::vector<kvabi::ObsDefRecord> obs = std::vector<kvabi::ObsDefRecord>(kvabi::kObsDefCount);
  char message[128]{};

  // Both ends count, so 0 to 5000 gives 5001 entries. The last year must not lie before the first,
  // since a negative count would wrap to a huge size.
  ReadinpCall(int32_t first, int32_t last) : firstYear(first), lastYear(last), years(std::size_t(last - first + 1)) {
    for (auto* s : {&theta, &pco2fac, &lgKAlox, &precip, &cRCOO, &tempC, &percol, &clf, &nfix})
      s->assign(years, kUntouched);
    kvabi::IonRecord untouched{kUntouched, kUntouched, kUntouched, kUntouched, kUntouched,
                               kUntouched, kUntouched, kUntouched, kUntouched};
    for (auto* s : {&weathering, &uptake, &deposition}) s->assign(years, untouched);
    kvabi::toCString(dict->MODEL, sizeof dict->MODEL, "Korvel");
  }
  // There is no range check: year must lie between firstYear and lastYear, the bounds of the call,
  // which are wider than the site's own period.
  float at(const std::vector<float>& s, int year) const { return s[std::size_t(year - firstYear)]; }
  const kvabi::IonRecord& at(const std::vector<kvabi::IonRecord>& s, int year) const {
    return s[std::size_t(year - firstYear)];
  }
  std::string run(kvabi::READINP_fn* readinp, const std::string& file) {
    // Must come before the call, because READINP takes the path from this record and not from an
    // argument of its own.
    kvabi::toCString(dict->FILES, sizeof dict->FILES, file);
    // Many neighbouring arguments are float pointers, so two of them swapped would still compile;
    // keep the order of kvabi::READINP_fn. The ion series are handed over as plain float arrays,
    // which relies on IonRecord being floats in a row without padding.
    readinp(&nOutVars, nullptr, &testIndex, dict.get(), &firstYear, &lastYear, siteInfo, &firstSim, &lastSim,
            &nval, &seaSalt, &thick, &bulkdens, theta.data(), pco2fac.data(), &cec, &eCa, &eMg, &eK, &bsat0,
            &excmod, lgK, &expAl, lgKAlox.data(), precip.data(), &cpool0, &cnrat0, &lgKAlBC, &lgKHBC, &clay,
            &nupeff, &rcooMod, rcooPars, cRCOO.data(), tempC.data(), percol.data(), &nObs,
            reinterpret_cast<float*>(weathering.data()), reinterpret_cast<float*>(uptake.data()),
            reinterpret_cast<float*>(deposition.data()), &balance, obs.data(), &parentCa, &nKeys, &so4admax,
            &so4half, &po4admax, &po4half, &r49, &r50, &r51, clf.data(), nfix.data(), &site, message);
    // On success this is an empty string, although the raw buffer then begins with a blank.
    return kvabi::message(message);
  }
};

class ReadinpTest : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libBirnel.so", KV_BIN_DIR};
  // Set in SetUp once the library is known to be loaded; it points into that library, so the two
  // belong together in the fixture.
  kvabi::READINP_fn* readinp = nullptr;
  std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("birnel_readinp_test_" + std::to_string(getpid()));

  void SetUp() override {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    readinp = library.symbol<kvabi::READINP_fn>("READINP");
    ASSERT_NE(readinp, nullptr);
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }
  // Each call overwrites the same site.inp, so run READINP on one body before writing the next.
  // Binary mode keeps the line ends exactly as the test gives them.
  std::string writeSite(const std::string& body) {
    const auto path = scratch / "site.inp";
    std::ofstream(path, std::ios::binary) << body;
    return path.string();
  }
};

TEST_F(ReadinpTest, ExampleSiteFillsScalarsAndDictionary) {
  ReadinpCall c(0, 5000);
  const std::string file = kExamples + "/spruce_podzol.inp";
  ASSERT_EQ(c.run(readinp, file), "");
  EXPECT_EQ(c.message[0], ' ');

  EXPECT_STREQ(c.siteInfo, "Spruce on podzol, central European upland (example)");
  struct IntCase { const char* what; int32_t got, expected; };
  const IntCase ints[] = {{"firstSim", c.firstSim, 1880}, {"lastSim", c.lastSim, 2100}, {"nval", c.nval, 1},
                          {"AddSO4ss", c.seaSalt, 0},     {"Excmod", c.excmod, 1},      {"RCOOmod", c.rcooMod, 1},
                          {"obs in use", c.nObs, 4},      {"reserved 49", c.r49, 0}};
  for (const IntCase& k : ints) EXPECT_EQ(k.got, k.expected) << k.what;
  struct RealCase { const char* what; float got, expected; };
  // The lgK labels count from 1 and the array from 0, so "lgK[13]" is c.lgK[12].
  const RealCase reals[] = {
      {"thick", c.thick, 0.5f},        {"bulkdens", c.bulkdens, 1.1f}, {"CEC", c.cec, 65.0f},
      {"bsat_0", c.bsat0, 0.40f},      {"ECa_0", c.eCa, -1.0f},        {"EMg_0", c.eMg, -1.0f},
      {"EK_0", c.eK, -1.0f},           {"expAl", c.expAl, 3.0f},       {"Cpool_0", c.cpool0, 8100.0f},
      {"CNrat_0", c.cnrat0, 25.0f},    {"lgKAlBC", c.lgKAlBC, 0.0f},   {"lgKHBC", c.lgKHBC, 3.0f},
      {"lgK[13]", c.lgK[12], 3.0f},    {"lgK[14]", c.lgK[13], 0.0f},   {"lgK[1]", c.lgK[0], 0.0f},
      {"Clay_ct", c.clay, 8.0f},       {"Nupeff", c.nupeff, 0.92f},    {"parentCa", c.parentCa, -1.0f},
      {"RCOOpars 1", c.rcooPars[0], 4.5f}, {"RCOOpars 2", c.rcooPars[1], 0.0f},
      {"SO4admax", c.so4admax, 0.0f},  {"PO4half", c.po4half, 0.0f},
  };
  for (const RealCase& k : reals) EXPECT_FLOAT_EQ(k.got, k.expected) << k.what;

  const kvabi::ParDictRecord& d = *c.dict;
  EXPECT_EQ(d.NPAR, c.nKeys);
  EXPECT_EQ(d.NPAR, 114);  // parameter lines of the file
  // All 256 entries are checked: GOT is 1 for the 114 that came from the file and 0 beyond them,
  // and DEF stays 0 throughout.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(d.GOT[i], i < d.NPAR ? 1 : 0);
    EXPECT_EQ(d.DEF[i], 0);
  }
  EXPECT_EQ(kvabi::fromFixed(d.DIR, 256), kExamples + "/");
  EXPECT_EQ(kvabi::fromFixed(d.MODEL, 16), "Korvel");
  EXPECT_EQ(kvabi::fromFixed(d.FILES, 256), file);
  std::map<std::string, std::string> lines;
  // emplace keeps the first line if a key occurs more than once.
  for (int i = 0; i < d.NPAR; ++i) lines.emplace(kvabi::fromFixed(d.KEY[i], 16), kvabi::fromFixed(d.LINE[i], 256));
  EXPECT_EQ(lines["TempC"], "climate.txt;Tanom+6.5");  // comment stripped
  EXPECT_EQ(lines["period"], "1880 2100");
  EXPECT_EQ(lines["fr_N2O_denit"], "0.");
  EXPECT_EQ(lines["Cpar_30"], "0.");
  EXPECT_EQ(lines["CNratobs"], "obs/cn.obs;#2 #3");
  EXPECT_EQ(c.site.used, 1);
  // The name in the site record is compared as a null-terminated string, unlike the dictionary's
  // fields, which go through fromFixed.
  EXPECT_EQ(std::string(c.site.fileName), file);
  EXPECT_EQ(c.balance.used, 0);
}

TEST_F(ReadinpTest, ExampleSiteSeriesCoverThePeriodOnly) {
  ReadinpCall c(0, 5000);
  ASSERT_EQ(c.run(readinp, kExamples + "/spruce_podzol.inp"), "");
  struct SeriesCase { const char* what; const std::vector<float>& s; int year; float expected; };
  // TempC is given as "climate.txt;Tanom+6.5", so 6.5 is added to the column's value. In 1985,
  // halfway between rows with -0.07 and 0.0, that makes 6.5 - 0.035 = 6.465. The last two cases
  // lie one year outside 1880 to 2100 and must still hold the marker.
  const SeriesCase cases[] = {
      {"Theta", c.theta, 1880, 0.25f},         {"Theta", c.theta, 2100, 0.25f},
      {"pCO2fac", c.pco2fac, 1950, 10.0f},     {"lgKAlox", c.lgKAlox, 2000, 7.8f},
      {"cRCOO", c.cRCOO, 1900, 0.08f},         {"TempC term", c.tempC, 1880, 6.5f - 0.6f},
      {"TempC interpolated", c.tempC, 1985, 6.5f + (-0.07f + 0.0f) / 2},
      {"TempC end", c.tempC, 2100, 6.5f + 2.8f},
      {"percol first column", c.percol, 1880, 0.55f}, {"percol", c.percol, 2100, 0.46f},
      {"Precip m/yr", c.precip, 1990, 1.1f},   {"Clf", c.clf, 2000, 250.0f},
      {"Nfix", c.nfix, 2000, 0.0f},
      {"before the period", c.theta, 1879, kUntouched}, {"after the period", c.tempC, 2101, kUntouched},
  };
  for (const SeriesCase& k : cases) EXPECT_NEAR(c.at(k.s, k.year), k.expected, 1e-5f) << k.what << " " << k.year;

  using R = kvabi::IonRecord;
  // The member pointer picks the ion to compare, so one table can serve all fields of the three
  // ion series.
  struct IonCase { const char* what; const std::vector<R>& s; int year; float R::*field; float expected; };
  // SO4 in 1982 lies two fifths of the way from 0.38 in 1980 to 0.36 five years later: 0.38 - 0.02
  // * 2 / 5 = 0.372. Ca takes the factor 0.6 on 0.075, which is 0.045. Nitrogen uptake is expected
  // in NO3 alone, with NH4 at 0.
  const IonCase ions[] = {
      {"SO4 by name", c.deposition, 1980, &R::SO4, 0.38f},
      {"SO4 between rows", c.deposition, 1982, &R::SO4, 0.38f + (0.36f - 0.38f) * 2 / 5},
      {"NO3 by \\2", c.deposition, 2100, &R::NO3, 0.04f},
      {"NH4 by #4", c.deposition, 1880, &R::NH4, 0.03f},
      {"Ca by factor", c.deposition, 1980, &R::Ca, 0.6f * 0.075f},
      {"K by factor", c.deposition, 1980, &R::K, 0.15f * 0.075f},
      {"Na", c.deposition, 1950, &R::Na, 0.025f},
      {"Cl", c.deposition, 1950, &R::Cl, 1.165f * 0.025f},
      {"PO4 default", c.deposition, 1950, &R::PO4, 0.0f},
      {"weathering Ca", c.weathering, 1900, &R::Ca, 0.06f},
      {"weathering Na", c.weathering, 1900, &R::Na, 0.02f},
      {"weathering SO4", c.weathering, 1900, &R::SO4, 0.0f},
      {"uptake N", c.uptake, 2050, &R::NO3, 0.44f},
      {"uptake NH4", c.uptake, 2050, &R::NH4, 0.0f},
      {"uptake Mg", c.uptake, 2050, &R::Mg, 0.005f},
      {"outside the period", c.deposition, 2101, &R::SO4, kUntouched},
  };
  for (const IonCase& k : ions) EXPECT_NEAR(c.at(k.s, k.year).*k.field, k.expected, 1e-6f) << k.what;
}

TEST_F(ReadinpTest, ExampleSiteObservationDefinitions) {
  ReadinpCall c(0, 2500);  // the calibration's bounds
  ASSERT_EQ(c.run(readinp, kExamples + "/spruce_podzol.inp"), "");
  struct ObsCase { int index; std::string file; char kind; int valueItem, sdItem; };
  const ObsCase cases[] = {{14, kExamples + "/obs/bsat.obs", 'o', 2, 3},
                           {35, kExamples + "/obs/ph.obs", 'x', 2, 3},
                           {29, kExamples + "/obs/cn.obs", 'o', 2, 3}};
  for (const ObsCase& k : cases) {
    const kvabi::ObsDefRecord& r = c.obs[std::size_t(k.index - 1)];
    EXPECT_EQ(r.inUse, 1) << k.index;
    EXPECT_EQ(kvabi::fromFixed(r.fileName, 256), k.file);
    EXPECT_EQ(r.kind, k.kind);
    EXPECT_EQ(r.valueItem, k.valueItem);
    EXPECT_EQ(r.sdItem, k.sdItem);
    EXPECT_FLOAT_EQ(r.scale, 1.0f);
  }
  // Slot 20 is Cpool, index 21 in testIndex. Its line in the site file holds the numbers
  // themselves, so the marker replaces a file name and the inline fields are filled.
  const kvabi::ObsDefRecord& cpool = c.obs[20];
  EXPECT_EQ(cpool.inUse, 1);
  EXPECT_EQ(std::string(cpool.fileName, 8), "1obsonly");
  EXPECT_FLOAT_EQ(cpool.inlineYear, 1995.0f);
  EXPECT_FLOAT_EQ(cpool.inlineValue, 8150.0f);
  EXPECT_FLOAT_EQ(cpool.inlineSd, 600.0f);
  int inUse = 0;
  // Adds up to the number of used slots because inUse is 0 or 1: the three file references above
  // and Cpool make 4.
  for (const auto& r : c.obs) inUse += r.inUse;
  EXPECT_EQ(inUse, 4);
}

TEST_F(ReadinpTest, FailuresGiveAnXMessageNamingWhatFailed) {
  const std::string base = "period 1880 2100\nthick 0.5\n";
  // lastYear is the caller's upper bound, and named is a piece of text that the message must
  // contain.
  struct FailCase { const char* what; std::string body; int32_t lastYear; const char* named; };
  // The period to 2600 fails only because the caller's years end at 2500. climate.txt is given by
  // its path in the examples, so the file is found and just the column is missing. The long
  // observation name has 244 characters and passes the 256 of the record once the scratch folder
  // is in front.
  const FailCase cases[] = {
      {"unreadable value", base + "bulkdens abc\n", 5000, "bulkdens"},
      {"missing column file", base + "SO2_dep nodep.txt;\\1\n", 5000, "nodep.txt"},
      {"missing column", base + "TempC " + kExamples + "/climate.txt;Tmean\n", 5000, "Tmean"},
      {"period beyond the caller's years", "period 1880 2600\n", 2500, "2600"},
      {"period before year 0", "period -5 100\n", 5000, "-5"},
      {"no period", "thick 0.5\n", 5000, "period"},
      {"unreadable period", "period 1880\n", 5000, "period"},
      {"bad observation column", base + "pHobs ph.obs;\\a\n", 5000, "pHobs"},
      {"inline observation with decimal commas", base + "CNratobs 1987 24,8 1,5\n", 5000,
       "CNratobs: observation reference 1987 24,8 1,5: \"24,8\" is a number with a decimal comma"},
      {"observation file name beyond its record", base + "pHobs " + std::string(240, 'o') + ".obs;\\1\n", 5000,
       "pHobs"},
  };
  for (const FailCase& k : cases) {
    ReadinpCall c(0, k.lastYear);
    const std::string message = c.run(readinp, writeSite(k.body));
    ASSERT_FALSE(message.empty()) << k.what;
    EXPECT_EQ(message[0], 'x') << k.what;
    EXPECT_NE(message.find(k.named), std::string::npos) << k.what << ": " << message;
  }
  ReadinpCall missing(0, 5000);
  const std::string message = missing.run(readinp, (scratch / "nosuch.inp").string());
  // rfind from position 0 looks at the start only, so 0 means that the message begins with 'x'.
  EXPECT_EQ(message.rfind("x", 0), 0u);
  EXPECT_NE(message.find("nosuch.inp"), std::string::npos);
}

TEST_F(ReadinpTest, RepeatsAndNumbersTheModelCannotHoldAreRefusedQuickly) {
  const std::string base = "period 1880 2100\nthick 0.5\n";
  // The loop stops at 18 lines of 29 characters, 522 in all. Written out they would be 72 billion
  // values, so a reader that expanded the repeat counts would run out of time or memory.
  std::string repeats;  // a small series file of huge repeat counts
  while (repeats.size() < 500) repeats += "2000000000*1900 2000000000*7\n";
  // Written beside site.inp, so that the site can name it without a folder.
  std::ofstream(scratch / "rep.txt", std::ios::binary) << "!Year Value\n" << repeats;
  struct Case {
    const char* what;
    std::string body;
    std::string message;  // "@" stands for the site file; empty: read
  };
  const Case cases[] = {
      {"hex", base + "CEC 0x41\n", "xcannot read the value of CEC: \"0x41\" (line 3 of @)"},
      {"nan", base + "CEC nan\n", "xcannot read the value of CEC: \"nan\" (line 3 of @)"},
      {"inf", "thick inf\nperiod 1880 2100\n", "xcannot read the value of thick: \"inf\" (line 1 of @)"},
      {"beyond a real", base + "bulkdens 1e39\n", "xcannot read the value of bulkdens: \"1e39\" (line 3 of @)"},
      {"period repeat", "period 2000000000*1880\n", ""},  // 1880 to 1880
      {"repeats in a value", base + "CEC 2000000000*65\n", ""},
      {"repeats in a series file", base + "TempC rep.txt;\\1\n", ""},
  };
  for (const Case& k : cases) {
    ReadinpCall c(0, 5000);
    const std::string site = writeSite(k.body);
    const std::string message = c.run(readinp, site);
    std::string expected = k.message;
    // The path is known only once the site is written, so it is put into the expected text here.
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, site);
    // The message buffer holds 128 characters, one of them for the end mark. A long scratch path
    // can exceed that, so the expected text is cut to 127 in the same way before comparing.
    EXPECT_EQ(message, kvabi::fitMessage(expected, 127)) << k.what;
  }
}

TEST_F(ReadinpTest, ADecimalCommaIsRefusedNotReadAsItsFirstNumber) {
  const std::string base = "period 1880 2100\nthick 0.5\n";
  struct Case {
    std::string body;
    std::string message;  // "@" stands for the site file
  };
  // Two routes refuse the comma. Single values such as CEC and Excmod are reported with their line
  // in the site file, while the yearly series percol and Precip are reported by key and VARIN01,
  // without a line. A blank between two numbers is refused for CEC just like the comma.
  const Case cases[] = {
      {base + "CEC 45,5\n",
       "xcannot read the value of CEC: \"45,5\" is more than one number, a comma separates values (line 3 of @)"},
      {base + "CEC 45 5\n",
       "xcannot read the value of CEC: \"45 5\" is more than one number, a comma separates values (line 3 of @)"},
      {base + "Excmod 1,0\n",
       "xcannot read the value of Excmod: \"1,0\" is more than one number, a comma separates values (line 3 of "
       "@)"},
      {base + "percol 0,30\n", "xpercol: VARIN01: \"0,30\" is not a number: a comma separates values"},
      {base + "Precip 0,85\n", "xPrecip: VARIN01: \"0,85\" is not a number: a comma separates values"},
  };
  for (const Case& k : cases) {
    ReadinpCall c(0, 5000);
    const std::string site = writeSite(k.body);
    std::string expected = k.message;
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, site);
    EXPECT_EQ(c.run(readinp, site), kvabi::fitMessage(expected, 127)) << k.body;
  }
  // Parameters of several values keep their rules.
  ReadinpCall c(0, 5000);
  // Here each comma parts two values that belong there, 1880 and 2100, then 4.5 and 0.1, so
  // nothing is refused.
  EXPECT_EQ(c.run(readinp, writeSite("period 1880,2100\nthick 0.5\nRCOOmod 1\nRCOOpars 4.5,0.1\n")), "");
}

TEST_F(ReadinpTest, AbsentKeysTakeTheRegisteredDefaultsAndAreNotAdded) {
  ReadinpCall c(0, 5000);
  ASSERT_EQ(c.run(readinp, writeSite("period 2000 2002\nSO2_dep 0.1\nAddSO4ss  2\nbalfile bal.tmp\n"
                                     "Sobs 1 2\nnoVARobs x.obs\n")),
            "");
  // The site has no description line, so this text is the default.
  EXPECT_STREQ(c.siteInfo, "Korvel+");
  EXPECT_EQ(c.excmod, 1);
  EXPECT_EQ(c.rcooMod, -1);
  EXPECT_EQ(c.seaSalt, 2);
  EXPECT_FLOAT_EQ(c.expAl, 3.0f);
  EXPECT_FLOAT_EQ(c.parentCa, -1.0f);
  EXPECT_FLOAT_EQ(c.bsat0, -1.0f);
  EXPECT_FLOAT_EQ(c.nupeff, 0.92f);
  EXPECT_FLOAT_EQ(c.at(c.tempC, 2001), 8.0f);
  // The key SO2_dep fills the SO4 field of the deposition, and a constant holds for each year up
  // to the last.
  EXPECT_FLOAT_EQ(c.at(c.deposition, 2002).SO4, 0.1f);
  EXPECT_FLOAT_EQ(c.at(c.deposition, 2002).NO3, 0.0f);
  // One entry for each of the six lines written, including the two observation lines whose
  // variables are unknown.
  EXPECT_EQ(c.dict->NPAR, 6);  // no entries added for defaults
  EXPECT_EQ(c.balance.used, 1);
  // A relative file name is completed with the folder of the site file.
  EXPECT_EQ(std::string(c.balance.fileName), (scratch / "bal.tmp").string());
  EXPECT_EQ(c.nObs, 0);  // "S" and "noVAR" are no output variables of the caller
}

TEST_F(ReadinpTest, ReversedPeriodInsideTheBoundsReadsNoSeries) {
  ReadinpCall c(0, 2500);
  // Both years lie within 0 to 2500, so a start after the end is no failure, and the two years
  // come back as written.
  ASSERT_EQ(c.run(readinp, writeSite("period 2000 1990\nTheta 0.3\n")), "");
  EXPECT_EQ(c.firstSim, 2000);
  EXPECT_EQ(c.lastSim, 1990);
  // 1995 lies between the two years, yet Theta keeps its marker there.
  EXPECT_FLOAT_EQ(c.at(c.theta, 1995), kUntouched);
}

}  // namespace

namespace {

// The example site copied into a folder of each of the shared names: the folder is
// put in front of a reference only after the value is cut and split, so every
// folder reads what the bundled example reads, whatever its name holds.
TEST_F(ReadinpTest, FoldersWhoseNamesHoldSyntaxReadWhatAPlainFolderReads) {
  // The reference result: each copied site below must give the same series and observation
  // definitions.
  ReadinpCall plain(0, 5000);
  ASSERT_EQ(plain.run(readinp, kExamples + "/spruce_podzol.inp"), "");
  for (const flib_testing::FolderName& name : flib_testing::SiteFolderNames()) {
    const std::string& folder = name.name;
    const std::filesystem::path dir = scratch / folder;
    std::filesystem::copy(kExamples, dir, std::filesystem::copy_options::recursive);
    ReadinpCall c(0, 5000);
    ASSERT_EQ(c.run(readinp, (dir / "spruce_podzol.inp").string()), "") << folder;
    // Whole vectors are compared exactly, so the marker in the years outside the period has to
    // match as well.
    EXPECT_EQ(c.tempC, plain.tempC) << folder;
    EXPECT_EQ(c.precip, plain.precip) << folder;
    EXPECT_EQ(c.percol, plain.percol) << folder;
    // The year serves directly as index because this call starts at year 0.
    for (std::size_t y = 1880; y <= 2100; ++y) {
      EXPECT_EQ(c.deposition[y].SO4, plain.deposition[y].SO4) << folder << " " << y;
      EXPECT_EQ(c.deposition[y].Cl, plain.deposition[y].Cl) << folder << " " << y;
    }
    for (std::size_t k = 0; k < c.obs.size(); ++k) {
      EXPECT_EQ(c.obs[k].inUse, plain.obs[k].inUse) << folder << " " << k;
      // Slots not in use are skipped, and so are inline observations, whose name field holds a
      // marker instead of a path beginning with "/".
      if (!c.obs[k].inUse || plain.obs[k].fileName[0] != '/') continue;
      // kExamples has no closing "/", so what substr leaves still begins with one, as in
      // "/obs/cn.obs", and can be put straight behind dir.
      EXPECT_EQ(kvabi::fromFixed(c.obs[k].fileName, 256),
                dir.string() + kvabi::fromFixed(plain.obs[k].fileName, 256).substr(kExamples.size()))
          << folder;
    }
  }
}

}  // namespace
