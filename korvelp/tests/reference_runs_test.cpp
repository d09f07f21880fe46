// Every output row of three runs against the rows recorded before the model's
// arithmetic was reworked for speed: the example site 1880-2100 as the front
// end runs it, a Gapon site, and a calcareous site with pH-dependent organic
// acids (both with initial exchangeable fractions given and a deposition that
// rises and falls). Rounding-level changes of the organic pools move N leaching
// by up to 7e-4 of its range, so a row may differ by 1e-3 of its largest
// absolute value over the run; the charge balance by 1e-6 eq/m3.
//
// KV_WRITE_REFERENCE=1 rewrites data/reference_runs.txt from the current code
// instead of comparing; KV_REFERENCE_REPORT=1 prints the largest difference of
// every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "front_end_run.h"
#include "korvelp/preparation.h"
#include "korvelp/var_table.h"
#include "korvelp/yearly_run.h"
#include "site_fixture.h"

namespace {

using namespace korvelp;
using korvelp::testing::FrontEndRun;
using korvelp::testing::SiteFixture;


// Rows 1..57 of a run, each a value per simulated year.
using Rows = std::vector<std::vector<float>>;

constexpr float kRelativeToRange = 1e-3f;
constexpr float kBalanceEqPerM3 = 1e-6f;

const std::string kReferenceFile = std::string(KV_TEST_DATA_DIR) + "/reference_runs.txt";

// Deposition that rises to twice its base by the middle of the run and falls
// back to half of it, so the exchanger and the nitrogen balance move.
void rampDeposition(SiteFixture& site) {
  const std::size_t n = site.deposition.size();
  for (std::size_t k = 0; k < n; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(n - 1);
    const float factor = t < 0.5f ? 1.0f + 2.0f * t : 2.0f - 3.0f * (t - 0.5f);
    IonRecord& d = site.deposition[k];
    d.SO4 *= factor, d.NO3 *= factor, d.NH4 *= factor;
  }
}

SiteFixture gaponSite() {
  SiteFixture site;
  site.layer.excmod = 2;
  PreparationInputs pin;
  pin.excmod = 2;
  pin.lgKHBC = 3.1f;
  pin.lgKAlBC = 1.4f;
  ExchangeSetup ex;
  prepareExchange(pin, ex);
  site.layer.kHBC = ex.kHBC;
  site.layer.kAlBC = ex.kAlBC;
  site.layer.so4admax = 2.0f;
  site.layer.so4halfEqPerM3 = 0.4f;
  site.start.eCa = 0.12f, site.start.eMg = 0.05f, site.start.eK = 0.03f;
  rampDeposition(site);
  return site;
}

SiteFixture calcareousSite() {
  SiteFixture site;
  site.layer.parentCa = 0.4f;
  site.layer.rcooPars = {4.4f, 0.013f, 0.002f};
  site.layer.po4admax = 1.0f;
  site.layer.po4halfEqPerM3 = 0.2f;
  for (float& c : site.cRCOO) c = 0.12f;
  for (IonRecord& d : site.deposition) d.PO4 = 0.001f;
  site.start.eCa = 0.7f, site.start.eMg = 0.15f, site.start.eK = 0.05f;
  rampDeposition(site);
  return site;
}

std::string runSite(SiteFixture& site, Rows& rows) {
  const std::size_t columns = site.years.heldYears();
  std::vector<float> matrix(static_cast<std::size_t>(kVariableCount) * columns, 0.0f);
  RunSettings settings;
  settings.rowOf = [](std::string_view name) { return variableIndex(name); };
  OutputMatrix out{matrix, kVariableCount, columns};
  RunState state = site.start;
  const std::string message = runYears(site.years, site.layer, site.npar, site.series(), state, settings, out);
  const std::size_t simulated = static_cast<std::size_t>(site.years.iy2 - site.years.iy1) + 1;
  const std::size_t first = site.years.at(site.years.iy1);
  rows.assign(kVariableCount, {});
  for (std::size_t r = 0; r < rows.size(); ++r)
    rows[r].assign(matrix.begin() + static_cast<std::ptrdiff_t>(r * columns + first),
                   matrix.begin() + static_cast<std::ptrdiff_t>(r * columns + first + simulated));
  return message;
}

std::string runExample(Rows& rows) {
  FrontEndRun m;
  if (std::string e = m.load(KV_BIN_DIR); !e.empty()) return e;
  if (std::string e = m.readAndPrepare(std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp"); !e.empty()) return e;
  if (std::string e = m.run(); !e.empty()) return e;
  const std::size_t years = static_cast<std::size_t>(m.lastSim - m.firstSim) + 1;
  rows.assign(kVariableCount, {});
  for (std::size_t r = 0; r < rows.size(); ++r)
    rows[r].assign(m.results.begin() + static_cast<std::ptrdiff_t>(r * FrontEndRun::kHeld),
                   m.results.begin() + static_cast<std::ptrdiff_t>(r * FrontEndRun::kHeld + years));
  return {};
}

// The file: per site a line "site <name> <years>", then one line per row:
// the row's name and its values, each printed so that it reads back exactly.
void write(std::ostream& os, const std::string& site, const Rows& rows) {
  os << "site " << site << ' ' << rows.front().size() << '\n';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    os << varTable()[r].name;
    char text[32];
    for (float v : rows[r]) {
      std::snprintf(text, sizeof text, " %.9g", static_cast<double>(v));
      os << text;
    }
    os << '\n';
  }
}

std::map<std::string, Rows> readReference() {
  std::map<std::string, Rows> sites;
  std::ifstream in(kReferenceFile);
  std::string word, site;
  std::size_t years = 0;
  while (in >> word >> site >> years) {
    Rows& rows = sites[site];
    for (int r = 0; r < kVariableCount; ++r) {
      std::string name;
      in >> name;
      std::vector<float> values(years);
      for (float& v : values) in >> v;
      rows.push_back(std::move(values));
    }
  }
  return sites;
}

struct NamedRun {
  const char* name;
  std::string (*run)(Rows&);
};

const NamedRun kRuns[] = {
    {"example", runExample},
    {"gapon", [](Rows& rows) {
       SiteFixture site = gaponSite();
       return runSite(site, rows);
     }},
    {"calcareous", [](Rows& rows) {
       SiteFixture site = calcareousSite();
       return runSite(site, rows);
     }},
};

bool wanted(const char* variable) {
  const char* v = std::getenv(variable);
  return v != nullptr && *v != '\0' && *v != '0';
}

TEST(ReferenceRuns, EveryRowAgreesWithTheRecordedRuns) {
  if (wanted("KV_WRITE_REFERENCE")) {
    std::ofstream out(kReferenceFile);
    for (const NamedRun& run : kRuns) {
      Rows rows;
      // The Gapon site runs short of nitrogen in some years: its warning is part of the record.
      const std::string message = run.run(rows);
      ASSERT_TRUE(message.empty() || message == kTooLittleNitrogen) << run.name << ": " << message;
      write(out, run.name, rows);
    }
    GTEST_SKIP() << "wrote " << kReferenceFile;
  }
  const std::map<std::string, Rows> reference = readReference();
  ASSERT_EQ(reference.size(), std::size(kRuns)) << kReferenceFile;
  const bool report = wanted("KV_REFERENCE_REPORT");
  for (const NamedRun& run : kRuns) {
    SCOPED_TRACE(run.name);
    Rows rows;
    const std::string message = run.run(rows);
    ASSERT_TRUE(message.empty() || message == kTooLittleNitrogen) << message;
    const Rows& expected = reference.at(run.name);
    ASSERT_EQ(rows.front().size(), expected.front().size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string_view name = varTable()[r].name;
      float range = 0, largest = 0;
      for (float v : expected[r]) range = std::max(range, std::fabs(v));
      for (std::size_t k = 0; k < rows[r].size(); ++k)
        largest = std::max(largest, std::fabs(rows[r][k] - expected[r][k]));
      const float allowed = name == "balance" ? kBalanceEqPerM3 : kRelativeToRange * range;
      EXPECT_LE(largest, allowed) << name << " (largest absolute value " << range << ")";
      if (report)
        std::printf("%-10s %-8.*s largest difference %-12.4g relative to the row's range %.3g\n", run.name,
                    static_cast<int>(name.size()), name.data(), static_cast<double>(largest),
                    range > 0 ? static_cast<double>(largest / range) : 0.0);
    }
  }
}

}  // namespace
