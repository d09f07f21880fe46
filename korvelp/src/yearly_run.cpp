#include "korvelp/yearly_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "flib/ion.h"
#include "flib/rootfind.h"

namespace korvelp {

namespace {

// The store order decides which value a row keeps when an index routine maps
// two names to one row: the later one.
enum Stored {
  kPs, kTemp, kSdep, kNOxdep, kNH3dep, kBcdep, kNadep, kCldep, kAcidep, kNupt, kBcupt, kBcwe, kCpool, kDPMOut,
  kRPMOut, kBIOOut, kHUMOut, kIOMOut, kNpool, kCNrat, kNle, kNmi, kNni, kNde, kBcpool, kBsat, kECa, kEMg, kEK,
  kEAl, kEH, kPH, kCH, kCSO4, kCNH4, kCNO3, kCBc, kCCa, kCMg, kCK, kCNa, kCCl, kCAl, kCOrg, kCHCO3, kCPO4,
  kCANC, kAlBc, kBalance, kNlf, kClf, kNin, kPdep, kPupt, kSupt, kPsoil, kSsoil, kStoredCount
};

constexpr std::array<std::string_view, kStoredCount> kStoredNames{
    "ps",     "Temp",  "Sdep", "NOxdep", "NH3dep", "Bcdep", "Nadep", "Cldep", "Acidep", "Nupt",
    "Bcupt",  "Bcwe",  "Cpool", "DPM",   "RPM",    "BIO",   "HUM",   "IOM",   "Npool",  "CNrat",
    "Nle",    "Nmi",   "Nni",  "Nde",    "Bcpool", "bsat",  "ECa",   "EMg",   "EK",     "EAl",
    "EH",     "pH",    "cH",   "cSO4",   "cNH4",   "cNO3",  "cBc",   "cCa",   "cMg",    "cK",
    "cNa",    "cCl",   "cAl",  "cOrg",   "cHCO3",  "cPO4",  "cANC",  "AlBc",  "balance", "Nlf",
    "Clf",    "Nin",   "Pdep", "Pupt",   "Supt",   "Psoil", "Ssoil"};

std::string checkYears(const YearSpan& y, const RunSeries& s, const OutputMatrix& out) {
  if (y.iy0 > y.iy1 || y.iy2 > y.iy1h)
    return "xKorvelrun: simulated years lie outside the years held by the series";
  const std::size_t n = y.heldYears();
  const std::size_t lengths[] = {s.prep.size(),    s.theta.size(),  s.nlf.size(),         s.clf.size(),
                                 s.qilf.size(),    s.rfMiR.size(),  s.rfNit.size(),       s.rfDenit.size(),
                                 s.nfix.size(),    s.tempC.size(),  s.percolation.size(), s.cRCOO.size(),
                                 s.weathering.size(), s.uptake.size(), s.deposition.size()};
  for (std::size_t len : lengths)
    if (len < n) return "xKorvelrun: a year series is shorter than the years held";
  if (out.nrow < 0 || out.columns != n || out.values.size() < static_cast<std::size_t>(out.nrow) * n)
    return "xKorvelrun: the output matrix is smaller than rows x years held";
  return {};
}

std::array<float, kStoredCount> yearValues(const LayerProperties& layer, const YearDrivers& year,
                                           const IonRecord& uptake, const SoilState& state) {
  std::array<float, kStoredCount> v{};
  const IonRecord& dep = year.depositionEqPerM2PerYr;
  const IonRecord& we = year.weatheringEqPerM3PerYr;
  const SoilSolution& sol = state.solution;
  const IonRecord& c = sol.conc;
  const ExchangeFractions& e = state.exchange;
  const OrganicMatter& om = state.organic;
  const NitrogenFluxes& n = state.nitrogen;
  v[kPs] = year.percolationMPerYr;
  v[kTemp] = year.tempC;
  v[kSdep] = dep.SO4;
  v[kNOxdep] = dep.NO3;
  v[kNH3dep] = dep.NH4;
  v[kBcdep] = dep.Ca + dep.Mg + dep.K;
  v[kNadep] = dep.Na;
  v[kCldep] = dep.Cl;
  v[kAcidep] = dep.SO4 + dep.NO3 + dep.Cl - dep.NH4 - (dep.Ca + dep.Mg + dep.K) - dep.Na;
  v[kNupt] = uptake.NO3 + uptake.NH4;
  v[kBcupt] = uptake.Ca + uptake.Mg + uptake.K;
  v[kBcwe] = we.Ca + we.Mg + we.K;
  v[kCpool] = om.cpoolGPerM2;
  v[kDPMOut] = om.carbonGPerM2[kDPM];
  v[kRPMOut] = om.carbonGPerM2[kRPM];
  v[kBIOOut] = om.carbonGPerM2[kBIO];
  v[kHUMOut] = om.carbonGPerM2[kHUM];
  v[kIOMOut] = om.carbonGPerM2[kIOM];
  v[kNpool] = om.npoolGPerM2;
  v[kCNrat] = om.cnRatioSoil;
  v[kNle] = (c.NO3 + c.NH4) * year.percolationMPerYr;
  v[kNmi] = -n.immobilisationEqPerM2PerYr;
  v[kNni] = n.nitrifiedEqPerM2PerYr;
  v[kNde] = n.denitrifiedEqPerM2PerYr;
  v[kBcpool] = (e.eCa + e.eMg + e.eK) * layer.bulkdens * layer.thickM * layer.cec;
  v[kBsat] = e.eCa + e.eMg + e.eK;
  v[kECa] = e.eCa;
  v[kEMg] = e.eMg;
  v[kEK] = e.eK;
  v[kEAl] = e.eAl;
  v[kEH] = e.eH;
  v[kPH] = 3.0f - std::log10(sol.cH);
  v[kCH] = sol.cH;
  v[kCSO4] = c.SO4;
  v[kCNH4] = c.NH4;
  v[kCNO3] = c.NO3;
  v[kCBc] = c.Ca + c.Mg + c.K;
  v[kCCa] = c.Ca;
  v[kCMg] = c.Mg;
  v[kCK] = c.K;
  v[kCNa] = c.Na;
  v[kCCl] = c.Cl;
  v[kCAl] = sol.cAl;
  v[kCOrg] = sol.cOrg;
  v[kCHCO3] = sol.cHCO3;
  v[kCPO4] = c.PO4;
  v[kCANC] = sol.cANC;
  v[kAlBc] = flib::safeDivide(sol.cAl / 3.0f, (c.Ca + c.Mg) * 0.5f + c.K, 0.001f);
  v[kBalance] = flib::chargeBalance(c) - sol.cANC;
  v[kNlf] = year.nlfGNPerM2PerYr;
  v[kClf] = year.clfGCPerM2PerYr;
  v[kNin] = dep.NO3 + dep.NH4 - n.immobilisationEqPerM2PerYr + year.nfixEqPerM2PerYr;
  v[kPdep] = dep.PO4;
  v[kPupt] = uptake.PO4;
  v[kSupt] = uptake.SO4;
  v[kPsoil] = layer.po4admax * c.PO4 / (c.PO4 + layer.po4halfEqPerM3);
  v[kSsoil] = layer.so4admax * c.SO4 / (c.SO4 + layer.so4halfEqPerM3);
  return v;
}

// The year columns of the output matrix, gathered a block of years at a time
// and written row by row when the block is full and when the writer goes: each
// row then gets a run of consecutive values, where writing a year's column
// straight into the matrix touches a cache line (and often a page) per row.
// Every year stores a value in each row that a variable goes to; the rows no
// variable goes to get zeros over all the years written, when the writer goes.
class BlockedColumnWriter {
 public:
  BlockedColumnWriter(OutputMatrix& out, std::span<const int> storedRows)
      : out_(out), rows_(static_cast<std::size_t>(out.nrow)), stored_(rows_, 0), block_(kBlockYears * rows_) {
    for (int row : storedRows)
      if (row > 0) stored_[static_cast<std::size_t>(row - 1)] = 1;
  }
  ~BlockedColumnWriter() {
    flush();
    for (std::size_t r = 0; r < rows_; ++r) {
      if (stored_[r]) continue;
      float* row = out_.values.data() + r * out_.columns + columnsFrom_;
      std::fill(row, row + columnsWritten_, 0.0f);
    }
  }
  BlockedColumnWriter(const BlockedColumnWriter&) = delete;
  BlockedColumnWriter& operator=(const BlockedColumnWriter&) = delete;

  // The column of the k-th simulated year (0-based; the years come in order),
  // to be given a value in every stored row.
  std::span<float> startColumn(std::size_t k) {
    if (gathered_ == kBlockYears) flush();
    if (gathered_ == 0) firstColumn_ = k;
    if (columnsWritten_++ == 0) columnsFrom_ = k;
    const std::span<float> column(block_.data() + gathered_ * rows_, rows_);
    ++gathered_;
    return column;
  }

 private:
  static constexpr std::size_t kBlockYears = 16;  // a run of 64 bytes per row

  void flush() {
    for (std::size_t r = 0; r < rows_; ++r) {
      if (!stored_[r]) continue;
      float* row = out_.values.data() + r * out_.columns + firstColumn_;
      for (std::size_t j = 0; j < gathered_; ++j) row[j] = block_[j * rows_ + r];
    }
    gathered_ = 0;
  }

  OutputMatrix& out_;
  std::size_t rows_;
  std::vector<char> stored_;  // per row: some variable goes there
  std::vector<float> block_;  // column after column
  std::size_t firstColumn_ = 0;
  std::size_t gathered_ = 0;
  std::size_t columnsFrom_ = 0;     // the first column written
  std::size_t columnsWritten_ = 0;  // columns from it on
};

}  // namespace

std::span<const std::string_view> storedVariableNames() { return kStoredNames; }

std::string runYears(const YearSpan& years, const LayerProperties& layer, const NitrogenParameters& npar,
                     const RunSeries& series, RunState& runState, const RunSettings& settings, OutputMatrix& out) {
  if (years.iy2 < years.iy1) return {};
  if (std::string m = checkYears(years, series, out); !m.empty()) return m;

  // Working copies of the simulated years only (index y - iy1): the held years
  // around them are never read.
  const std::size_t first = years.at(years.iy1);
  const std::size_t simulated = static_cast<std::size_t>(years.iy2 - years.iy1) + 1;
  std::vector<IonRecord> deposition(series.deposition.begin() + first,
                                    series.deposition.begin() + first + simulated);
  std::vector<float> nDemand(simulated);
  for (std::size_t k = 0; k < simulated; ++k)
    nDemand[k] = series.uptake[first + k].NO3 + series.uptake[first + k].NH4;

  if (settings.seaSaltOption > 0) {
    if (!settings.seaSalt) return "xKorvelrun: no sea-salt correction available";
    for (std::size_t k = 0; k < simulated; ++k) {
      IonRecord& d = deposition[k];
      const float s = settings.seaSalt(settings.seaSaltOption, d);
      if (s < 0 || std::isnan(s)) return kSeaSaltNegative;
      d.SO4 += s;
    }
  }

  // Rows by name, asked once per run: the index routine is a pure lookup.
  std::array<int, kStoredCount> rows{};
  for (int i = 0; i < kStoredCount; ++i) {
    const int row = settings.rowOf ? settings.rowOf(kStoredNames[i]) : -1;
    rows[i] = (row >= 1 && row <= out.nrow) ? row : 0;
  }
  if (layer.po4admax <= 0) rows[kPsoil] = 0;
  if (layer.so4admax <= 0) rows[kSsoil] = 0;
  BlockedColumnWriter columns(out, rows);

  SoilState state;
  state.flags = -1;
  state.organic = runState.organic;
  state.exchange.eCa = runState.eCa;
  state.exchange.eMg = runState.eMg;
  state.exchange.eK = runState.eK;
  bool nitrogenShort = false;
  std::string message;

  for (int32_t y = years.iy1; y <= years.iy2; ++y) {
    const std::size_t i = years.at(y);
    YearDrivers year;
    year.prep = series.prep[i];
    year.theta = series.theta[i];
    year.thetaPrev = y == years.iy1 ? series.theta[i] : series.theta[i - 1];
    year.tempC = series.tempC[i];
    year.percolationMPerYr = series.percolation[i];
    year.cRCOO = series.cRCOO[i];
    year.weatheringEqPerM3PerYr = series.weathering[i];
    const std::size_t k = static_cast<std::size_t>(y - years.iy1);
    year.depositionEqPerM2PerYr = deposition[k];
    year.rfMiR = series.rfMiR[i];
    year.rfNit = series.rfNit[i];
    year.rfDenit = series.rfDenit[i];
    year.clfGCPerM2PerYr = series.clf[i];
    year.nlfGNPerM2PerYr = series.nlf[i];
    year.qilf = series.qilf[i];
    year.nfixEqPerM2PerYr = series.nfix[i];

    message = computeModelYear(layer, npar, year, series.uptake[i], nDemand[k], state);
    // Whatever the year did to the state is the caller's state now.
    runState.organic = state.organic;
    runState.eCa = state.exchange.eCa;
    runState.eMg = state.exchange.eMg;
    runState.eK = state.exchange.eK;
    if (!message.empty()) {
      if (message.size() > 1 && message.size() <= 100 && message[0] == 'x') {
        char withYear[24];
        std::snprintf(withYear, sizeof withYear, " (year %d)", static_cast<int>(y));
        message += withYear;
      }
      return message;
    }
    nitrogenShort = state.organic.nDeficitEqPerM2PerYr < 0;  // the last year's shortfall is the run's

    const std::array<float, kStoredCount> values = yearValues(layer, year, series.uptake[i], state);
    const std::span<float> column = columns.startColumn(k);
    for (int v = 0; v < kStoredCount; ++v)
      if (rows[v] > 0) column[static_cast<std::size_t>(rows[v] - 1)] = values[v];
  }
  return nitrogenShort ? kTooLittleNitrogen : std::string();
}

}  // namespace korvelp
