/*
 * Runs the soil model for a calibration chain: setup reads and checks the site, prepares yearly
 * inputs and saves the initial state; each run then overwrites the calibrated inputs, restores
 * that state and steps through the simulated years. The steps share one SiteInputs, whose series
 * are indexed by calendar year from 0. applyParameters must come before runYears, because some
 * parameters change the saved state that runYears restores. A refused site throws, whereas a
 * failing model year is written into the output matrix as the failed-run marker.
 */
#include "korvelpquirra/bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "flib/ion.h"
#include "flib/pardict.h"
#include "flib/rootfind.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"

namespace quirra {

namespace {

constexpr int kYears = kMaxYear + 1;  // series hold the years 0..2500
using kvabi::IonRecord;

// Positions in kCalibratableNames. SiteInputs::calibrated is filled by position in that list and
// read by these values, so both orders must change together.
enum Calibratable {
  kRho, kTheta, kPCO2fac, kExpAl, kLgKAlox, kCEC, kLgKAlBC, kLgKHBC, kCNrat0,
  kCaWe, kMgWe, kKWe, kNaWe, kPs, kCpool0, kKnit, kKdenit, kNupeff, kPercol
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && kvabi::isBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && kvabi::isBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// A failure of the site check: its text stands as it is, without a kind letter.
[[noreturn]] void refuse(const std::string& text) { throw kvabi::Failure(text); }

}  // namespace

int findCalibrated(std::span<const CalParameter> parameters, std::string_view name) {
  const std::string_view wanted = trimmed(name);
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (trimmed(parameters[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

// The first test that fails gives the text. Missing keys come before bad values, so a file without
// percol is not reported as having zero runoff. CNrat_0 is required when the carbon pool is above
// 0, RCOOpars when the organic-acid option is 0 or more.
std::string siteCheckMessage(kvabi::ParDictRecord& dict, const SiteCheckFacts& facts) {
  flib::ParDict d(dict);
  // Found in the file, not added from a reader's default.
  auto found = [&d](std::string_view key) { return d.got(key) && !d.defaulted(key); };
  static constexpr std::pair<std::string_view, std::string_view> kRequired[] = {
      {"period", "No simulation period"}, {"thick", "No thick"},     {"bulkdens", "No bulkdens"},
      {"Theta", "No Theta"},              {"pCO2fac", "No pCO2fac"}, {"CEC", "No CEC"},
      {"lgKHBC", "No lgKHBC"},            {"lgKAlBC", "No lgKAlBC"}, {"lgKAlox", "No lgKAlox"}};
  for (const auto& [key, text] : kRequired)
    if (!found(key)) return std::string(text);
  if (facts.cpool0 > 0.0f && !found("CNrat_0")) return "No CNrat_0";
  if (facts.rcooMod >= 0 && !found("RCOOpars")) return "No RCOOPars ";
  if (!found("percol")) return "No percol ";
  if (!facts.runoff) return "Zero or negative runoff!";
  // The given base saturation and the sum of the three fractions are tested separately: 0.5 + 0.3
  // + 0.3 = 1.1 is refused even when bsat0 is 0.
  if (facts.bsat0 > 1.0f || facts.eCa0 + facts.eMg0 + facts.eK0 > 1.0f) return "Initial base saturation > 1!";
  if (facts.rfMiRYear >= 0) {
    char range[160];
    std::snprintf(range, sizeof range, "rf_miR %g in year %d lies outside 0 to %g: the carbon pools would not stay finite",
                  static_cast<double>(facts.rfMiR), facts.rfMiRYear, static_cast<double>(kLargestRfMiR));
    return range;
  }
  return {};
}

// The site input set, dimensioned for the years 0..2500, and the state a run starts from.
struct SoilModelBridge::SiteInputs {
  kvabi::ParDictRecord dict;
  std::array<kvabi::VarInfoRecord, kvabi::kOutputVariables> varTable{};
  char siteInfo[128]{};
  int32_t firstSim = 0, lastSim = -1, nval = 0, seaSaltOption = 0, excmod = 0, rcooMod = 0, nObsDefs = 0,
          nKeys = 0, reserved49 = 0, reserved50 = 0, reserved51 = 0;
  float thick = 0, bulkdens = 0, cec = 0, eCa0 = 0, eMg0 = 0, eK0 = 0, bsat0 = 0, expAl = 0, cpool0 = 0,
        cnrat0 = 0, readerLgKAlBC = 0, readerLgKHBC = 0, readerClay = 0, readerNupeff = 0, parentCa = 0,
        so4admax = 0, so4half = 0, po4admax = 0, po4half = 0;
  float lgK[kvabi::kLgKexcCount]{};
  float rcooPars[3]{};
  // theta must stay declared first: members are initialised in declaration order, and the other
  // series copy it to get their 2501 zeros.
  std::vector<float> theta = std::vector<float>(kYears), pco2fac = theta, lgKAlox = theta, precip = theta,
                     cRCOO = theta, tempC = theta, percol = theta, clfReader = theta, nfix = theta;
  std::vector<IonRecord> weathering = std::vector<IonRecord>(kYears), uptake = weathering, deposition = weathering;
  kvabi::SiteFileRecord balanceFile{}, siteFile{};
  // The soil model's own readers.
  std::vector<float> clf = theta, nlf = theta, qilf = theta, rfMiR = theta, rfNit = theta, rfDenit = theta;
  float knit = 0, kdenit = 0, frN2ONit = 0, frN2ODenit = 0, clayCt = 0, nupeff = 0;
  float cpar[30]{}, cn[10]{};
  // The preparation.
  std::vector<kvabi::YearPrepRecord> prep = std::vector<kvabi::YearPrepRecord>(kYears);
  float kHBC = 0, kAlBC = 0;

  // Saved initial state (as the preparation left it).
  float savedECa = 0, savedEMg = 0, savedEK = 0, savedCNrat = 0, savedCpool = 0;
  float savedCN[10]{};
  // The model gets the working uptake by address and may rewrite it; without this copy a later run
  // would start from the changed figures.
  std::vector<IonRecord> savedUptake = uptake;
  std::array<int, kCalibratableNames.size()> calibrated{};  // parameter index, -1: not calibrated
  std::array<int, kBridgeOutputNames.size()> rows{};        // output row, 0: none
  std::vector<float> nDemand = theta;

  // State of a run.
  int32_t flag = -1;
  float pools[10]{}, cpool = 0, npool = 0, cnrat = 0, nImmob = 0, nNitrified = 0, nDenitrified = 0,
        nDeficit = 0, cH = 0, cAl = 0, cOrg = 0, cHCO3 = 0, cANC = 0, eCa = 0, eMg = 0, eK = 0, eAl = 0, eH = 0;
  IonRecord conc{};

  void checkInput(const std::string& fileName, std::span<kvabi::ObsDefRecord> obsDefs);
  void prepare();
};

// Uses two readers in turn, the second working on the dictionary and period set by the first, then
// checks and prepares. A failure at any stage throws and leaves this object partly filled.
void SoilModelBridge::SiteInputs::checkInput(const std::string& fileNameIn, std::span<kvabi::ObsDefRecord> obsDefs) {
  // A NUL ends the name; a TAB inside it belongs to a folder's name.
  const std::string fileName = fileNameIn.substr(0, fileNameIn.find('\0'));
  if (trimmed(fileName).empty()) refuse("No such input file");

  // The blank fill also runs over the integer members, which is why NPAR, GOT and DEF are zeroed
  // afterwards.
  std::memset(&dict, ' ', sizeof dict);
  dict.NPAR = 0;
  std::fill(std::begin(dict.GOT), std::end(dict.GOT), 0);
  std::fill(std::begin(dict.DEF), std::end(dict.DEF), 0);
  kvabi::toFixed(dict.MODEL, sizeof dict.MODEL, "Korvel");
  kvabi::toFixed(dict.FILES, sizeof dict.FILES, trimmed(fileName));
  int32_t nmain = 0, nextra = 0;
  GETVARINFO(&nmain, &nextra, varTable.data());

  const int32_t firstYear = 0, lastYear = kMaxYear;
  char message[kvabi::kMessageSize];
  kvabi::clearMessage(message);
  // Passing the years 0 to 2500 makes element y of a series the year y. Arrays of ion records go
  // over as the address of their first float, so the layout of IonRecord is part of this call. A
  // message that starts with a blank means success.
  READINP(&nmain, varTable.data(), MDX, &dict, &firstYear, &lastYear, siteInfo, &firstSim, &lastSim, &nval,
          &seaSaltOption, &thick, &bulkdens, theta.data(), pco2fac.data(), &cec, &eCa0, &eMg0, &eK0, &bsat0, &excmod,
          lgK, &expAl, lgKAlox.data(), precip.data(), &cpool0, &cnrat0, &readerLgKAlBC, &readerLgKHBC, &readerClay,
          &readerNupeff, &rcooMod, rcooPars, cRCOO.data(), tempC.data(), percol.data(), &nObsDefs,
          &weathering[0].SO4, &uptake[0].SO4, &deposition[0].SO4, &balanceFile, obsDefs.data(), &parentCa, &nKeys,
          &so4admax, &so4half, &po4admax, &po4half, &reserved49, &reserved50, &reserved51, clfReader.data(),
          nfix.data(), &siteFile, message);
  if (!kvabi::isBlankChar(message[0])) refuse(kvabi::message(message));
  // An empty period passes here but is refused by the site check, as no year can then have a
  // percolation above 0.
  if (firstSim <= lastSim && (firstSim < 0 || lastSim > kMaxYear))
    kvabi::fail("the simulation period " + std::to_string(firstSim) + "-" + std::to_string(lastSim) +
                " lies outside the years 0-" + std::to_string(kMaxYear));

  kvabi::clearMessage(message);
  READINPKORVELP(&dict, &firstYear, &lastYear, &firstSim, &lastSim, &nval, clf.data(), nlf.data(), qilf.data(),
                 &knit, &kdenit, rfMiR.data(), rfNit.data(), cpar, cn, &clayCt, rfDenit.data(), &frN2ONit,
                 &frN2ODenit, nfix.data(), &nupeff, message);
  if (!kvabi::isBlankChar(message[0])) refuse(kvabi::message(message));

  SiteCheckFacts facts{cpool0, rcooMod, false, bsat0, eCa0, eMg0, eK0};
  for (int32_t y = std::max(firstSim, 0); y <= std::min(lastSim, kMaxYear); ++y)
    if (percol[static_cast<std::size_t>(y)] > 0.0f) facts.runoff = true;
  for (int32_t y = std::max(firstSim, 0); y <= std::min(lastSim, kMaxYear) && facts.rfMiRYear < 0; ++y) {
    const float rf = rfMiR[static_cast<std::size_t>(y)];
    // The negated range test also catches NaN, which would slip through a test for below 0 or
    // above the limit.
    if (!(rf >= 0.0f && rf <= kLargestRfMiR)) {
      facts.rfMiRYear = y;
      facts.rfMiR = rf;
    }
  }
  if (const std::string m = siteCheckMessage(dict, facts); !m.empty()) refuse(m);
  prepare();
}

void SoilModelBridge::SiteInputs::prepare() {
  const int32_t firstYear = 0, lastYear = kMaxYear;
  if (firstSim > lastSim) return;  // nothing to prepare for an empty period
  const auto s = static_cast<std::size_t>(firstSim);
  // pco2fac, lgKAlox and prep are passed from year 0, but deposition, weathering and uptake from
  // the first simulated year: element 1900 for a period starting in 1900. Mixing up the two
  // starting points would shift the years.
  KORVELPPREP(&firstYear, &lastYear, &firstSim, &lastSim, pco2fac.data(), &expAl, lgKAlox.data(), &excmod, lgK,
              &thick, &bsat0, &deposition[s].SO4, &weathering[s].SO4, &uptake[s].SO4, &eCa0, &eMg0, &eK0,
              &prep[0].reserved0, &kHBC, &kAlBC);
}

SoilModelBridge::SoilModelBridge() = default;
SoilModelBridge::~SoilModelBridge() = default;

YearRange SoilModelBridge::years() const {
  return site_ ? YearRange{site_->firstSim, site_->lastSim} : YearRange{};
}

void SoilModelBridge::setUp(const std::string& siteFile, std::span<const CalParameter> parameters,
                            std::span<kvabi::ObsDefRecord> obsDefs) {
  // Cleared first and set last, so a throw in between makes the next run set up again instead of
  // using half-read inputs.
  ready_ = false;
  for (kvabi::ObsDefRecord& d : obsDefs) d.inUse = 0;
  if (!site_) site_ = std::make_unique<SiteInputs>();
  SiteInputs& s = *site_;
  s.checkInput(siteFile, obsDefs);

  s.savedECa = s.eCa0;
  s.savedEMg = s.eMg0;
  s.savedEK = s.eK0;
  s.savedCNrat = s.cnrat0;
  s.savedCpool = s.cpool0;
  std::copy(std::begin(s.cn), std::end(s.cn), std::begin(s.savedCN));
  s.savedUptake = s.uptake;

  // Added once per setup and not per run: nothing restores the deposition between runs, so a
  // repeated correction would pile up. NaN needs its own test because it compares false with 0.
  if (s.seaSaltOption > 0) {
    for (int32_t y = s.firstSim; y <= s.lastSim; ++y) {
      IonRecord& dep = s.deposition[static_cast<std::size_t>(y)];
      float correction = 0.0f;
      SEASALTS(&s.seaSaltOption, &dep, &correction);
      if (correction < 0.0f || std::isnan(correction)) throw kvabi::Failure("xrunKorvel: Sdep from sea salts < 0!");
      dep.SO4 += correction;
    }
  }

  // A name the bridge cannot set would be sampled without any effect on the model, so it is
  // refused.
  for (const CalParameter& p : parameters)
    if (std::find(kCalibratableNames.begin(), kCalibratableNames.end(), trimmed(p.name)) == kCalibratableNames.end())
      kvabi::fail("the model run cannot set the calibrated parameter " + std::string(trimmed(p.name)));
  for (std::size_t i = 0; i < kCalibratableNames.size(); ++i)
    s.calibrated[i] = findCalibrated(parameters, kCalibratableNames[i]);
  // A row outside 1 to 80 becomes 0, which the writing loops skip. MDX gets the length along with
  // the pointer, as a string_view promises no closing NUL.
  for (std::size_t i = 0; i < kBridgeOutputNames.size(); ++i) {
    const int row = MDX(kBridgeOutputNames[i].data(), static_cast<int32_t>(kBridgeOutputNames[i].size()));
    s.rows[i] = (row >= 1 && row <= kOutputRows) ? row : 0;
  }
  ready_ = true;
}

bool SoilModelBridge::writesRow(int row) const {
  // Row 0 must be turned away here: rows holds 0 for a variable without a row, so the search would
  // find a match.
  if (!site_ || row < 1) return false;
  return std::find(site_->rows.begin(), site_->rows.end(), row) != site_->rows.end();
}

// Parameters are found by the positions bound in setUp, so later runs must pass the list in the
// same order. Inputs that are not calibrated keep their values. CNrat_0 and Cpool_0 go into the
// saved state, since runYears copies that over the working values.
void SoilModelBridge::applyParameters(std::span<const CalParameter> parameters) {
  SiteInputs& s = *site_;
  auto value = [&](Calibratable c, float& v) {
    const int i = s.calibrated[c];
    if (i < 0 || static_cast<std::size_t>(i) >= parameters.size()) return false;
    v = parameters[static_cast<std::size_t>(i)].current;
    return true;
  };
  float v = 0.0f;
  if (value(kRho, v)) s.bulkdens = v;
  if (value(kTheta, v)) std::fill(s.theta.begin(), s.theta.end(), v);
  // A factor of 10 gives 4e-4 x 10 = 0.004 for every year.
  if (value(kPCO2fac, v))
    for (auto& p : s.prep) p.pCO2 = 4e-4f * v;
  if (value(kExpAl, v))
    for (auto& p : s.prep) p.expAl = v;
  // Reads the exponent from prep, so it must follow the expAl step, which may just have replaced
  // it. With v = 8 and e = 3 the constant is 3 x 10^(8 + 3 - 9) = 300.
  if (value(kLgKAlox, v)) {
    const float e = s.prep[static_cast<std::size_t>(std::max(s.firstSim, 0))].expAl;
    const float k = 3.0f * std::pow(10.0f, v + 3.0f - 3.0f * e);
    for (auto& p : s.prep) p.kGibb = k;
  }
  if (value(kCEC, v)) s.cec = v;
  if (value(kLgKAlBC, v)) s.kAlBC = flib::exchangeConstant(s.excmod, v, 3, 2, 3);
  if (value(kLgKHBC, v)) s.kHBC = flib::exchangeConstant(s.excmod, v, 1, 2, 3);
  if (value(kCNrat0, v)) s.savedCNrat = v;
  if (value(kCaWe, v))
    for (auto& w : s.weathering) w.Ca = v;
  if (value(kMgWe, v))
    for (auto& w : s.weathering) w.Mg = v;
  if (value(kKWe, v))
    for (auto& w : s.weathering) w.K = v;
  if (value(kNaWe, v))
    for (auto& w : s.weathering) w.Na = v;
  // If both names are calibrated, ps wins: the second lookup is skipped once the first succeeds.
  if (value(kPs, v) || value(kPercol, v)) std::fill(s.percol.begin(), s.percol.end(), v);
  if (value(kCpool0, v)) s.savedCpool = v;
  if (value(kKnit, v)) s.knit = v;
  if (value(kKdenit, v)) s.kdenit = v;
  if (value(kNupeff, v)) s.nupeff = v;
}

bool SoilModelBridge::run(const ModelRunRequest& request, YearRange& years, const OutputMatrix& out,
                          std::span<kvabi::ObsDefRecord> obsDefs) {
  if (request.firstRun || !ready_) setUp(request.siteFile, request.parameters, obsDefs);
  years = this->years();
  applyParameters(request.parameters);
  runYears(out);
  // True even when a model year failed: the caller learns of that from the marker in the matrix.
  return true;
}

void SoilModelBridge::runYears(const OutputMatrix& out) {
  SiteInputs& s = *site_;
  // Every run starts from the same initial state.
  s.eCa = s.savedECa;
  s.eMg = s.savedEMg;
  s.eK = s.savedEK;
  s.cnrat = s.savedCNrat;
  s.cpool = s.savedCpool;
  std::copy(std::begin(s.savedCN), std::end(s.savedCN), std::begin(s.cn));
  std::fill(std::begin(s.pools), std::end(s.pools), 0.0f);
  s.npool = s.nImmob = s.nNitrified = s.nDenitrified = s.nDeficit = 0.0f;
  s.cH = s.cAl = s.cOrg = s.cHCO3 = s.cANC = s.eAl = s.eH = 0.0f;
  s.conc = IonRecord{};
  s.flag = -1;
  s.uptake = s.savedUptake;
  // The demand is taken from the restored uptake before the year loop, while the figures are still
  // those read from the site file.
  for (std::size_t y = 0; y < s.uptake.size(); ++y) s.nDemand[y] = s.uptake[y].NO3 + s.uptake[y].NH4;
  if (s.firstSim > s.lastSim) return;

  char message[kvabi::kMessageSize];
  for (int32_t y = s.firstSim; y <= s.lastSim; ++y) {
    const auto i = static_cast<std::size_t>(y);
    // The first simulated year has no predecessor and gets its own theta twice: with 1900 as the
    // first year, iPrev is 1900 for both 1900 and 1901, then 1901 for 1902.
    const auto iPrev = static_cast<std::size_t>(std::max(y - 1, s.firstSim));
    message[0] = '\0';
    KORVELP(&s.flag, &s.prep[i].reserved0, &s.thick, &s.bulkdens, &s.theta[i], &s.theta[iPrev], &s.cec, &s.so4admax,
            &s.so4half, &s.po4admax, &s.po4half, &s.parentCa, &s.excmod, &s.kAlBC, &s.kHBC, &s.knit, &s.kdenit,
            &s.tempC[i], &s.percol[i], &s.cRCOO[i], s.rcooPars, &s.weathering[i].SO4, &s.uptake[i].SO4,
            &s.deposition[i].SO4, &s.rfMiR[i], &s.rfNit[i], &s.rfDenit[i], &s.clf[i], &s.nlf[i], &s.qilf[i], s.cpar,
            s.cn, s.pools, &s.cpool, &s.npool, &s.cnrat, &s.clayCt, &s.nfix[i], &s.nDemand[i], &s.nupeff,
            &s.frN2ONit, &s.frN2ODenit, &s.nImmob, &s.nNitrified, &s.nDenitrified, &s.nDeficit, &s.cH, &s.conc.SO4,
            &s.cAl, &s.cOrg, &s.cHCO3, &s.cANC, &s.eCa, &s.eMg, &s.eK, &s.eAl, &s.eH, message);
    // A nitrogen deficit fails the run in the last year alone; in earlier years the run goes on. A
    // failure in 1902 of a run from 1900 to 1950 marks 1902 to 1950 and keeps 1900 and 1901.
    const bool failed = !kvabi::isBlankChar(message[0]) || (y == s.lastSim && s.nDeficit < 0.0f);
    if (failed) {
      // This year and every later one: no observation may meet an earlier run's outputs.
      for (int32_t z = y; z <= s.lastSim; ++z)
        for (int row : s.rows)
          if (row > 0) out.at(row, z) = kFailedRunMarker;
      return;
    }
    const IonRecord& dep = s.deposition[i];
    const IonRecord& we = s.weathering[i];
    const IonRecord& upt = s.uptake[i];
    const IonRecord& c = s.conc;
    const float bcdep = dep.Ca + dep.Mg + dep.K;
    const float bsat = s.eCa + s.eMg + s.eK;
    // The order must match kBridgeOutputNames, because values[k] goes to rows[k]; a forgotten
    // entry would shift the later ones and leave 0 at the end without a compile error. For pH, a
    // cH of 0.1 gives 3 + 1 = 4. AlBc divides charges by valence first: cAl 0.3, Ca + Mg 0.16 and
    // K 0.02 give 0.1 / 0.1 = 1.
    const float values[kBridgeOutputNames.size()] = {
        s.percol[i],
        dep.SO4,
        dep.NO3,
        bcdep,
        dep.Na,
        dep.Cl,
        dep.SO4 + dep.NO3 + dep.Cl - dep.Na - bcdep,
        upt.NO3 + upt.NH4,
        upt.Ca + upt.Mg + upt.K,
        we.Ca + we.Mg + we.K,
        s.cnrat,
        -s.nImmob,
        s.nDenitrified,
        s.bulkdens * s.thick * s.cec * bsat,
        bsat,
        s.pools[0],
        s.pools[1],
        s.pools[2],
        s.pools[3],
        s.pools[4],
        (c.NO3 + c.NH4) * s.percol[i],
        s.eAl,
        s.eH,
        3.0f - std::log10(s.cH),
        s.cH,
        c.SO4,
        c.NO3,
        c.Ca + c.Mg + c.K,
        c.Na,
        c.Cl,
        s.cAl,
        s.cOrg,
        s.cHCO3,
        s.cANC,
        flib::safeDivide(s.cAl / 3.0f, (c.Ca + c.Mg) / 2.0f + c.K, 0.001f),
        s.cpool,
        s.npool,
        s.nNitrified,
        s.tempC[i],
        dep.NH4,
        s.eCa,
        s.eMg,
        s.eK,
        s.clf[i],
        s.nlf[i],
        c.NH4,
        c.Ca,
        c.Mg,
        c.K,
        flib::chargeBalance(c) - s.cANC,
        dep.NO3 + dep.NH4 - s.nImmob + s.nfix[i]};
    for (std::size_t k = 0; k < kBridgeOutputNames.size(); ++k)
      if (s.rows[k] > 0) out.at(s.rows[k], y) = values[k];
  }
}

}  // namespace quirra
