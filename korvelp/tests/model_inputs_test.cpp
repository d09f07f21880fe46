// The soil model's inputs from the parameter dictionary, read through the
// loaded library: every value must reach its own argument position.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dictionary_fixture.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/ion.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"

namespace {

using korvelp::testing::Dictionary;

// The single values of a read, compared and printed as one.
struct Scalars {
  // Order matters: scalars() and the expected values in the tests fill this struct by position, so
  // moving a member here without changing them compares the wrong pairs.
  float knit, kdenit, frNit, frDenit, nupeff, clay;
  bool operator==(const Scalars&) const = default;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Scalars. Without it a failed comparison prints raw bytes.
void PrintTo(const Scalars& v, std::ostream* os) {
  *os << "knit " << v.knit << ", kdenit " << v.kdenit << ", frNit " << v.frNit << ", frDenit " << v.frDenit
      << ", nupeff " << v.nupeff << ", clay " << v.clay;
}

// One year of the series that are read as plain values (litterfall apart).
struct YearValues {
  float nfix, rfMiR, rfNit, rfDenit, qilf;
  bool operator==(const YearValues&) const = default;
};
void PrintTo(const YearValues& v, std::ostream* os) {
  *os << "nfix " << v.nfix << ", rfMiR " << v.rfMiR << ", rfNit " << v.rfNit << ", rfDenit " << v.rfDenit
      << ", qilf " << v.qilf;
}

struct Outputs {
  // The arrays cover 1980 to 2010 but only 1990 to 2000 is simulated, which leaves ten years on
  // either side where a stray write shows up.
  static constexpr int kIy0 = 1980, kIy1 = 1990, kIy2 = 2000, kLast = 2010;
  // Both end years count: 2010 - 1980 + 1 = 31 elements.
  static constexpr std::size_t kHeld = kLast - kIy0 + 1;
  // clf must be declared first, because members are initialised in order of declaration and the
  // other series copy it. The -5 marks an element the read has not written; no expected result
  // uses that value.
  std::vector<float> clf = std::vector<float>(kHeld, -5), nlf = clf, qilf = clf, rfMiR = clf, rfNit = clf,
                     rfDenit = clf, nfix = clf;
  float knit = -5, kdenit = -5, clay = -5, frNit = -5, frDenit = -5, nupeff = -5;
  // These arrays have no initialiser, so their contents mean nothing until read() has made its
  // call.
  float cpar[30], cn[10];
  char message[128];
  // Turns a calendar year into an index, 1995 into 15. A year before 1980 would wrap round to a
  // huge unsigned index.
  std::size_t at(int year) const { return static_cast<std::size_t>(year - kIy0); }
  Scalars scalars() const { return {knit, kdenit, frNit, frDenit, nupeff, clay}; }
  YearValues year(int y) const { return {nfix[at(y)], rfMiR[at(y)], rfNit[at(y)], rfDenit[at(y)], qilf[at(y)]}; }
};

class ModelInputs : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test calls through a null
  // pointer.
  void SetUp() override {
    ASSERT_TRUE(lib.load("libkorvelp.so", KV_BIN_DIR)) << lib.error();
    readKorvelp = lib.symbol<kvabi::READINPKORVELP_fn>("READINPKORVELP");
    readAgro = lib.symbol<kvabi::READINPAGRO_fn>("READINPAGRO");
    ASSERT_NE(readKorvelp, nullptr);
    ASSERT_NE(readAgro, nullptr);
  }
  // The results go in as bare float pointers, so the compiler cannot notice two of them swapped.
  // Their order here has to follow the library's parameter list exactly.
  Outputs read(Dictionary& dict) {
    Outputs o;
    // Local variables because the call takes the addresses of its integer arguments too.
    int32_t iy0 = Outputs::kIy0, last = Outputs::kLast, iy1 = Outputs::kIy1, iy2 = Outputs::kIy2, nval = 1;
    readKorvelp(dict.get(), &iy0, &last, &iy1, &iy2, &nval, o.clf.data(), o.nlf.data(), o.qilf.data(), &o.knit,
                &o.kdenit, o.rfMiR.data(), o.rfNit.data(), o.cpar, o.cn, &o.clay, o.rfDenit.data(), &o.frNit,
                &o.frDenit, o.nfix.data(), &o.nupeff, o.message);
    return o;
  }
  // The two pointers below lead into this library and can be called only while it stays loaded.
  kvabi::DynamicLibrary lib;
  kvabi::READINPKORVELP_fn* readKorvelp = nullptr;
  kvabi::READINPAGRO_fn* readAgro = nullptr;
};

TEST_F(ModelInputs, EmptyDictionaryGivesEveryDefaultAndAddsItsKeys) {
  Dictionary dict;
  const Outputs o = read(dict);
  EXPECT_EQ(kvabi::fromCString(o.message, 128), "");
  EXPECT_EQ(o.message[127], '\0');
  for (float v : o.cpar) EXPECT_EQ(v, 0.0f);
  for (float v : o.cn) EXPECT_EQ(v, 10.0f);
  EXPECT_EQ(o.scalars(), (Scalars{4.0f, 4.0f, 0.0f, 0.0f, 0.92f, 0.0f}));
  for (int y = Outputs::kIy1; y <= Outputs::kIy2; ++y) {
    EXPECT_EQ(o.year(y), (YearValues{0.0f, 1.0f, 1.0f, 0.1f, 0.25f})) << y;
    EXPECT_EQ(o.clf[o.at(y)], 0.0f) << y;
    EXPECT_EQ(o.nlf[o.at(y)], 0.0f) << y;
  }
  // Years outside the simulated period are not written.
  EXPECT_EQ(o.qilf[o.at(1989)], -5.0f);
  EXPECT_EQ(o.qilf[o.at(2001)], -5.0f);
  // 30 Cpar, 10 CN and 13 further keys make 53. The assertion is fatal because the lines below
  // index up to 52.
  ASSERT_EQ(dict.count(), 53);
  // The places checked pin the order in which keys are added: Cpar at 0 to 29, CN at 30 to 39,
  // then the rest.
  EXPECT_EQ(dict.key(0), "Cpar_1");
  EXPECT_EQ(dict.key(29), "Cpar_30");
  EXPECT_EQ(dict.key(39), "CN_10");
  EXPECT_EQ(dict.key(44), "Nfix");
  EXPECT_EQ(dict.key(48), "Nupeff");
  EXPECT_EQ(dict.key(52), "Clay_ct");
  for (int i = 0; i < 53; ++i) EXPECT_EQ(dict.defaulted(i), 1) << dict.key(i);
}

// Each key gets a value of its own, so two arguments exchanged on the way through the library give
// a mismatch.
TEST_F(ModelInputs, EveryKeyReachesItsOwnArgument) {
  Dictionary dict;
  for (int n = 1; n <= 30; ++n) dict.add("Cpar_" + std::to_string(n), std::to_string(100 + n));
  for (int n = 1; n <= 10; ++n) dict.add("CN_" + std::to_string(n), std::to_string(200 + n));
  dict.add("knit", "3.1").add("kdenit", "3.2").add("fr_N2O_nit", "0.03").add("fr_N2O_denit", "0.04");
  dict.add("Nfix", "0.005").add("rf_miR", "0.6").add("rf_nit", "0.7").add("rf_denit", "0.08");
  // In the dictionary the second entry reads \2, a column by number, where Clf is a column by
  // name. P_frt in the fertiliser test gets the same 150 for 1995 through \1.
  dict.add("Nupeff", "0.9").add("Clf", "litter.txt;Clf").add("Nlf", "litter.txt;\\2").add("QIlf", "0.3");
  dict.add("Clay_ct", "12");
  const Outputs o = read(dict);
  EXPECT_EQ(kvabi::fromCString(o.message, 128), "");
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(o.cpar[n - 1], 100.0f + n);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(o.cn[n - 1], 200.0f + n);
  EXPECT_EQ(o.scalars(), (Scalars{3.1f, 3.2f, 0.03f, 0.04f, 0.9f, 12.0f}));
  EXPECT_EQ(o.year(1995), (YearValues{0.005f, 0.6f, 0.7f, 0.08f, 0.3f}));
  EXPECT_FLOAT_EQ(o.clf[o.at(1995)], 150.0f);  // straight line between 1990 and 2000
  EXPECT_FLOAT_EQ(o.nlf[o.at(1995)], 3.0f);
  EXPECT_EQ(dict.count(), 53);  // nothing added
}

// Cpar_01 must not pass for Cpar_1: it stays unread at place 0, while Cpar_1 is added behind it
// with its default.
TEST_F(ModelInputs, KeysAreLookedUpLiterally) {
  Dictionary dict;
  dict.add("Cpar_01", "7");
  const Outputs o = read(dict);
  EXPECT_EQ(o.cpar[0], 0.0f);
  EXPECT_EQ(dict.key(0), "Cpar_01");
  EXPECT_EQ(dict.got(0), 0);
  EXPECT_EQ(dict.key(1), "Cpar_1");
}

TEST_F(ModelInputs, FirstFailureIsReturnedAndEveryKeyStillRead) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    // Only this beginning is compared, so the rest of a message may vary.
    std::string messageStart;
  } cases[] = {
      {"missing column file", {{"Clf", "nofile.txt;\\1"}}, "x"},
      {"two failing series: the first", {{"Nfix", "nofile1.txt;\\1"}, {"Clf", "litter.txt;NoSuchColumn"}}, "x"},
      {"unreadable value", {{"knit", "fast"}}, "xGETPARR: Real value of"},
  };
  for (const auto& c : cases) {
    Dictionary dict;
    for (const auto& [k, v] : c.entries) dict.add(k, v);
    dict.add("QIlf", "0.4");
    const Outputs o = read(dict);
    const std::string message = kvabi::fromCString(o.message, 128);
    EXPECT_EQ(message.substr(0, c.messageStart.size()), c.messageStart) << c.what << ": " << message;
    // A series that was skipped after the failure would still hold -5 here.
    EXPECT_EQ(o.qilf[o.at(1995)], 0.4f) << c.what;
    // Picks out the case with two failures: the message must name the file of Nfix, not the column
    // missing for Clf.
    if (c.entries.size() == 2) {
      EXPECT_NE(message.find("nofile1"), std::string::npos) << message;
    }
  }
  // A later successful read starts with a blank message again.
  Dictionary clean;
  EXPECT_EQ(kvabi::fromCString(read(clean).message, 128), "");
}

TEST_F(ModelInputs, FertiliserFillsItsComponentsForTheSimulatedYearsOnly) {
  Dictionary dict;
  dict.add("SO2_frt", "0.1").add("NOx_frt", "0.2").add("NH3_frt", "0.3").add("Ca_frt", "0.4").add("Mg_frt", "0.5");
  dict.add("K_frt", "0.6").add("Na_frt", "0.7").add("Cl_frt", "0.8").add("P_frt", "litter.txt;\\1");
  // With iy0 = 0 the index is the year itself, hence 5001 records for years 0 to 5000. The 9 in
  // every component marks what was not written.
  std::vector<kvabi::IonRecord> fert(5001, kvabi::IonRecord{9, 9, 9, 9, 9, 9, 9, 9, 9});
  int32_t iy0 = 0, last = 5000, iy1 = 1990, iy2 = 2000, nval = 1;
  char message[128];
  // The library gets the address of the first float and fills the records as one run of floats, so
  // the test depends on the member order of IonRecord.
  readAgro(dict.get(), &iy0, &last, &iy1, &iy2, &nval, &fert[0].SO4, message);
  EXPECT_EQ(kvabi::fromCString(message, 128), "");
  const kvabi::IonRecord& y = fert[1995];
  EXPECT_EQ(y.SO4, 0.1f);
  EXPECT_EQ(y.NO3, 0.2f);
  EXPECT_EQ(y.NH4, 0.3f);
  EXPECT_EQ(y.Ca, 0.4f);
  EXPECT_EQ(y.Mg, 0.5f);
  EXPECT_EQ(y.K, 0.6f);
  EXPECT_EQ(y.Na, 0.7f);
  EXPECT_EQ(y.Cl, 0.8f);
  EXPECT_FLOAT_EQ(y.PO4, 150.0f);
  EXPECT_EQ(fert[1989].SO4, 9.0f);
  EXPECT_EQ(fert[2001].PO4, 9.0f);
  // Catches values stored from the start of the array instead of from the record of 1990.
  EXPECT_EQ(fert[0].Na, 9.0f);

  Dictionary empty;
  // The array still holds the first read's values, so the 0 expected for Cl must really be written
  // over 0.8.
  readAgro(empty.get(), &iy0, &last, &iy1, &iy2, &nval, &fert[0].SO4, message);
  EXPECT_EQ(fert[1995].Cl, 0.0f);  // absent key: 0 in every simulated year
  EXPECT_EQ(fert[1989].Cl, 9.0f);
  EXPECT_EQ(empty.count(), 9);
}

}  // namespace
