// The example site run 1880-2100 exactly as the front end runs it: libBirnel's
// READINP fills the dictionary and the site series, then the soil model
// library's READINPKORVELP, READINPAGRO, KORVELPPREP and KORVELPRUN with its
// own MDX, into the front end's 200-row result matrix of years 0..5000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelcore.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"

namespace {

constexpr int32_t kFirstYear = 0, kLastYear = 5000, kRows = 200;
constexpr std::size_t kHeld = kLastYear - kFirstYear + 1;

// The model object's inputs after reading and preparing a site.
struct ModelRun {
  // READINP
  int32_t nOutVars = 51;
  std::unique_ptr<kvabi::ParDictRecord> dict = std::make_unique<kvabi::ParDictRecord>();
  char siteInfo[128]{};
  int32_t firstSim = 0, lastSim = 0, nval = 0, seaSalt = 0, excmod = 0, rcooMod = 0, nObs = 0, nKeys = 0;
  int32_t r49 = 0, r50 = 0, r51 = 0;
  float thick = 0, bulkdens = 0, cec = 0, eCa = 0, eMg = 0, eK = 0, bsat0 = 0, expAl = 0, cpool0 = 0, cnrat0 = 0,
        lgKAlBC = 0, lgKHBC = 0, clay = 0, nupeff = 0, parentCa = 0, so4admax = 0, so4half = 0, po4admax = 0,
        po4half = 0;
  float lgK[kvabi::kLgKexcCount]{};
  float rcooPars[3]{};
  std::vector<float> theta = std::vector<float>(kHeld), pco2fac = theta, lgKAlox = theta, precip = theta,
                     cRCOO = theta, tempC = theta, percol = theta, clfReader = theta, nfixReader = theta;
  std::vector<kvabi::IonRecord> weathering = std::vector<kvabi::IonRecord>(kHeld), uptake = weathering,
                                deposition = weathering, fertiliser = weathering;
  kvabi::SiteFileRecord balance{}, site{};
  std::vector<kvabi::ObsDefRecord> obs = std::vector<kvabi::ObsDefRecord>(kvabi::kObsDefCount);
  // READINPKORVELP
  std::vector<float> clf = theta, nlf = theta, qilf = theta, rfMiR = theta, rfNit = theta, rfDenit = theta,
                     nfix = theta;
  float knit = 0, kdenit = 0, frNit = 0, frDenit = 0, cpar[30]{}, cn[10]{};
  // KORVELPPREP, KORVELPRUN
  std::vector<kvabi::YearPrepRecord> prep = std::vector<kvabi::YearPrepRecord>(kHeld);
  float kHBC = 0, kAlBC = 0, pools[10]{}, npool = 0;
  std::vector<float> results = std::vector<float>(kRows * kHeld, 0.0f);
  kvabi::MDX_fn* mdx = nullptr;

  float row(const char* name, int year) const {
    const int r = mdx(name, static_cast<int32_t>(std::strlen(name)));
    return results[static_cast<std::size_t>(r - 1) * kHeld + static_cast<std::size_t>(year - firstSim)];
  }
};

class ExampleSite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(birnel.load("libBirnel.so", KV_BIN_DIR)) << birnel.error();
    ASSERT_TRUE(korvelp.load("libkorvelp.so", KV_BIN_DIR)) << korvelp.error();
    readinp = birnel.symbol<kvabi::READINP_fn>("READINP");
    readinpKorvelp = korvelp.symbol<kvabi::READINPKORVELP_fn>("READINPKORVELP");
    readinpAgro = korvelp.symbol<kvabi::READINPAGRO_fn>("READINPAGRO");
    prep = korvelp.symbol<kvabi::KORVELPPREP_fn>("KORVELPPREP");
    run = korvelp.symbol<kvabi::KORVELPRUN_fn>("KORVELPRUN");
    getVarInfo = korvelp.symbol<kvabi::GETVARINFO_fn>("GETVARINFO");
    ASSERT_TRUE(readinp && readinpKorvelp && readinpAgro && prep && run && getVarInfo);
  }

  // Returns the first failure message on the way, or the run's message.
  std::string runSite(ModelRun& m, const std::string& file) {
    m.mdx = korvelp.symbol<kvabi::MDX_fn>("MDX");
    std::vector<kvabi::VarInfoRecord> table(57);
    int32_t nmain = 0, nextra = 0;
    getVarInfo(&nmain, &nextra, table.data());
    m.nOutVars = nmain;
    std::memset(m.dict.get(), ' ', sizeof(kvabi::ParDictRecord));
    m.dict->NPAR = 0;
    kvabi::toCString(m.dict->MODEL, sizeof m.dict->MODEL, "Korvel");
    kvabi::toCString(m.dict->FILES, sizeof m.dict->FILES, file);
    char message[128];
    const int32_t first = kFirstYear, last = kLastYear;
    readinp(&m.nOutVars, table.data(), m.mdx, m.dict.get(), &first, &last, m.siteInfo, &m.firstSim, &m.lastSim,
            &m.nval, &m.seaSalt, &m.thick, &m.bulkdens, m.theta.data(), m.pco2fac.data(), &m.cec, &m.eCa, &m.eMg,
            &m.eK, &m.bsat0, &m.excmod, m.lgK, &m.expAl, m.lgKAlox.data(), m.precip.data(), &m.cpool0, &m.cnrat0,
            &m.lgKAlBC, &m.lgKHBC, &m.clay, &m.nupeff, &m.rcooMod, m.rcooPars, m.cRCOO.data(), m.tempC.data(),
            m.percol.data(), &m.nObs, &m.weathering[0].SO4, &m.uptake[0].SO4, &m.deposition[0].SO4, &m.balance,
            m.obs.data(), &m.parentCa, &m.nKeys, &m.so4admax, &m.so4half, &m.po4admax, &m.po4half, &m.r49, &m.r50,
            &m.r51, m.clfReader.data(), m.nfixReader.data(), &m.site, message);
    if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);

    readinpKorvelp(m.dict.get(), &first, &last, &m.firstSim, &m.lastSim, &m.nval, m.clf.data(), m.nlf.data(),
                   m.qilf.data(), &m.knit, &m.kdenit, m.rfMiR.data(), m.rfNit.data(), m.cpar, m.cn, &m.clay,
                   m.rfDenit.data(), &m.frNit, &m.frDenit, m.nfix.data(), &m.nupeff, message);
    if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);
    readinpAgro(m.dict.get(), &first, &last, &m.firstSim, &m.lastSim, &m.nval, &m.fertiliser[0].SO4, message);
    if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);
    // The model object adds the fertiliser, all but its sodium, to the deposition.
    for (std::size_t y = 0; y < kHeld; ++y) {
      kvabi::IonRecord& d = m.deposition[y];
      const kvabi::IonRecord& f = m.fertiliser[y];
      d.SO4 += f.SO4, d.NO3 += f.NO3, d.NH4 += f.NH4, d.Ca += f.Ca, d.Mg += f.Mg, d.K += f.K, d.Cl += f.Cl;
      d.PO4 += f.PO4;
    }
    const auto s = static_cast<std::size_t>(m.firstSim);
    prep(&first, &last, &m.firstSim, &m.lastSim, m.pco2fac.data(), &m.expAl, m.lgKAlox.data(), &m.excmod, m.lgK,
         &m.thick, &m.bsat0, &m.deposition[s].SO4, &m.weathering[s].SO4, &m.uptake[s].SO4, &m.eCa, &m.eMg, &m.eK,
         &m.prep[0].reserved0, &m.kHBC, &m.kAlBC);
    std::fill(m.cn, m.cn + 10, 10.0f);
    float cpool = m.cpool0, cnrat = m.cnrat0;
    int32_t seaSalt = m.seaSalt, rows = kRows;
    run(&first, &last, &rows, &m.firstSim, &m.lastSim, &m.prep[0].reserved0, &m.thick, &m.bulkdens, m.theta.data(),
        &m.cec, &m.excmod, &m.kAlBC, &m.kHBC, &m.eCa, &m.eMg, &m.eK, &m.parentCa, &m.knit, &m.kdenit, m.nlf.data(),
        m.clf.data(), m.qilf.data(), m.cpar, m.cn, m.pools, &cpool, &m.npool, &cnrat, &m.clay, m.rfMiR.data(),
        m.rfNit.data(), m.rfDenit.data(), &m.frNit, &m.frDenit, m.nfix.data(), &m.nupeff, m.tempC.data(),
        m.percol.data(), m.cRCOO.data(), m.rcooPars, &m.weathering[0].SO4, &m.uptake[0].SO4, &m.deposition[0].SO4,
        &m.so4admax, &m.so4half, &m.po4admax, &m.po4half, &seaSalt, m.mdx, m.results.data(), message);
    return kvabi::message(message);
  }

  kvabi::DynamicLibrary birnel, korvelp;
  kvabi::READINP_fn* readinp = nullptr;
  kvabi::READINPKORVELP_fn* readinpKorvelp = nullptr;
  kvabi::READINPAGRO_fn* readinpAgro = nullptr;
  kvabi::KORVELPPREP_fn* prep = nullptr;
  kvabi::KORVELPRUN_fn* run = nullptr;
  kvabi::GETVARINFO_fn* getVarInfo = nullptr;
};

TEST_F(ExampleSite, Runs1880To2100WithRealisticResponses) {
  ModelRun m;
  const std::string message = runSite(m, std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp");
  ASSERT_EQ(message, "");
  ASSERT_EQ(m.firstSim, 1880);
  ASSERT_EQ(m.lastSim, 2100);
  const std::size_t years = 2100 - 1880 + 1;
  for (int r = 1; r <= kRows; ++r) {
    for (std::size_t k = 0; k < years; ++k) {
      const float v = m.results[static_cast<std::size_t>(r - 1) * kHeld + k];
      ASSERT_TRUE(std::isfinite(v)) << "row " << r << " year " << 1880 + k;
      if (r > 57) {
        ASSERT_EQ(v, 0.0f) << "row " << r;
      }
    }
    // Nothing is written beyond the simulated years.
    ASSERT_EQ(m.results[static_cast<std::size_t>(r - 1) * kHeld + years], 0.0f) << "row " << r;
  }

  struct Extreme {
    int year = 0;
    float value = 0;
  };
  const auto extreme = [&](const char* name, bool highest) {
    Extreme e{1880, m.row(name, 1880)};
    for (int y = 1881; y <= 2100; ++y) {
      const float v = m.row(name, y);
      if (highest ? v > e.value : v < e.value) e = {y, v};
    }
    return e;
  };
  for (int y = 1880; y <= 2100; ++y) ASSERT_NEAR(m.row("balance", y), 0.0f, 1e-5f) << y;

  // Deposition peaks around 1980: the soil acidifies towards it and recovers after.
  const Extreme sdep = extreme("Sdep", true);
  EXPECT_GE(sdep.year, 1970);
  EXPECT_LE(sdep.year, 1990);
  const Extreme pH = extreme("pH", false);
  EXPECT_GE(pH.year, 1975);
  EXPECT_LE(pH.year, 2000);
  EXPECT_GT(m.row("pH", 1880) - pH.value, 0.3f);
  EXPECT_GT(m.row("pH", 2100) - pH.value, 0.2f);
  const Extreme bsat = extreme("bsat", false);
  EXPECT_GE(bsat.year, 1980);
  EXPECT_LE(bsat.year, 2020);  // the exchanger lags behind the solution
  EXPECT_GT(m.row("bsat", 1880) - bsat.value, 0.1f);
  EXPECT_GT(m.row("bsat", 2100), bsat.value);
  const Extreme alBc = extreme("AlBc", true);
  EXPECT_GE(alBc.year, 1975);
  EXPECT_LE(alBc.year, 2000);
  EXPECT_GT(alBc.value, 5.0f * m.row("AlBc", 1880));
  EXPECT_LT(m.row("AlBc", 2100), 0.5f * alBc.value);

  // The carbon pool stays near its equilibrium; the N pool follows its own balance.
  for (int y = 1880; y <= 2100; ++y) {
    EXPECT_NEAR(m.row("Cpool", y), m.cpool0, 0.03f * m.cpool0) << y;
    EXPECT_GT(m.row("CNrat", y), 15.0f);
    EXPECT_LT(m.row("CNrat", y), 35.0f);
  }
  for (int y = 1881; y <= 2100; ++y) {
    const float change = m.row("Npool", y) - m.row("Npool", y - 1);
    // Fixation minus mineralisation (eq) plus the litter's nitrogen (g).
    const float expected =
        14.0f * (m.nfix[static_cast<std::size_t>(y)] - m.row("Nmi", y)) + m.row("Nlf", y);
    ASSERT_NEAR(change, expected, 1e-4f * m.row("Npool", y)) << y;
  }
}

}  // namespace
