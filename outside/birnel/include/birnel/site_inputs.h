#pragma once
// The site inputs of one model computation, read from a site data file: the
// simulation period, the soil and chemistry parameters, the yearly series of
// the site (Theta, pCO2fac, TempC, percol, cRCOO, lgKAlox, ...) and the ion
// series of weathering (eq/m3/yr), net uptake and deposition (eq/m2/yr), and
// the observation definitions. A key absent from the file takes the default
// the model registers for it; a value at its default is never written to a site
// file, so the reader supplies the same default.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "birnel/site_file.h"
#include "kvabi/birnel.h"
#include "kvabi/ion.h"
#include "kvabi/korvelp.h"
#include "kvabi/obsdef.h"

namespace birnel {

// A caller's year series: one value per calendar year from firstYear on.
struct YearSeries {
  std::span<float> values;
  std::int32_t firstYear = 0;
  float& at(std::int32_t year) const { return values[static_cast<std::size_t>(year - firstYear)]; }
};

struct IonSeries {
  std::span<kvabi::IonRecord> records;
  std::int32_t firstYear = 0;
  kvabi::IonRecord& at(std::int32_t year) const { return records[static_cast<std::size_t>(year - firstYear)]; }
};

// The caller's series, all held for the years firstYear..lastYear.
struct SiteSeries {
  YearSeries theta, pco2fac, lgKAlox, precip, cRCOO, tempC, percol, clf, nfix;
  IonSeries weathering, uptake, deposition;
};

struct SiteScalars {
  std::string siteInfo;
  std::int32_t firstSimYear = 0;
  std::int32_t lastSimYear = 0;
  std::int32_t seaSaltOption = 0;
  float thickM = 0, bulkdens = 0, cec = 0;
  float eCa = -1, eMg = -1, eK = -1, bsat0 = -1;
  std::int32_t excmod = 1;
  std::array<float, kvabi::kLgKexcCount> lgKexc{};
  float expAl = 3;
  float cpool0 = 0, cnrat0 = 0, lgKAlBC = 0, lgKHBC = 0, clayCt = 0, nupeff = 0.92f;
  std::int32_t rcooMod = -1;
  std::array<float, 3> rcooPars{};
  float parentCa = -1;
  float so4admax = 0, so4half = 0, po4admax = 0, po4half = 0;
  std::string balanceFile;  // absolute, empty when the file names none
  std::int32_t nObsDefs = 0;
};

// Who asks: the caller's year bounds, its output variables (for observation
// lines "<name>obs") and its index routine.
struct ReadRequest {
  std::int32_t firstYear = 0;
  std::int32_t lastYear = 0;
  std::int32_t nOutVars = 0;
  std::span<const kvabi::VarInfoRecord> varTable;
  kvabi::IndexRoutine* indexRoutine = nullptr;
};

// Reads the site inputs of a parsed site file. Series are written for the
// simulated years only; observation definitions into obsDefs (record k-1 for
// output variable k; every record's use flag is cleared first). Throws
// kvabi::Failure with an 'x' message naming the key, value or file that failed.
SiteScalars readSiteInputs(const SiteFile& file, const ReadRequest& request, const SiteSeries& series,
                           std::span<kvabi::ObsDefRecord> obsDefs);

}  // namespace birnel
