// The C edge of libBirnel.so: each routine views its pointer arguments as typed
// values, calls the C++ core and writes results and the message back.
#include <span>
#include <string>

#include "birnel/panes.h"
#include "birnel/sea_salt.h"
#include "birnel/site_file.h"
#include "birnel/site_inputs.h"
#include "kvabi/birnel.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "outside/carbonate.h"

namespace {

// A null record is skipped, so the caller may leave the argument out. The used flag mirrors the
// name: 0 for an empty one, 1 otherwise.
void writeSiteFileRecord(kvabi::SiteFileRecord* record, const std::string& fileName) {
  if (!record) return;
  record->used = fileName.empty() ? 0 : 1;
  kvabi::toCString(record->fileName, sizeof record->fileName, fileName);
}

// The leading "x" marks the message as an error, as in the messages of kvabi::Failure. A null
// errmsg is accepted and nothing is reported.
void notAvailable(char* errmsg, const char* routine) {
  if (errmsg) kvabi::setMessage(errmsg, std::string("x") + routine + " is not available in libBirnel.so");
}

}  // namespace

// Only these routines are visible; the version script lists the same names.
#pragma GCC visibility push(default)
extern "C" {

// The scalar results are copied out after the whole file has been read, so a failure on the way
// leaves them as the caller had them. The dictionary and part of the series may have changed by
// then, because those are written in place.
void READINP(const int32_t* nOutVars, const kvabi::VarInfoRecord* varTable, kvabi::IndexRoutine* indexRoutine,
             kvabi::ParDictRecord* dict, const int32_t* firstYear, const int32_t* lastYear, char* siteInfo,
             int32_t* firstSimYear, int32_t* lastSimYear, int32_t* nval, int32_t* seaSaltOption, float* thickM,
             float* bulkdens, float* theta, float* pco2fac, float* cec, float* eCa, float* eMg, float* eK,
             float* bsat0, int32_t* excmod, float* lgKexc, float* expAl, float* lgKAlox, float* precip,
             float* cpool0, float* cnrat0, float* lgKAlBC, float* lgKHBC, float* clayCt, float* nupeff,
             int32_t* rcooMod, float* rcooPars, float* cRCOO, float* tempC, float* percol, int32_t* nObsDefs,
             float* weathering, float* uptake, float* deposition, kvabi::SiteFileRecord* balanceFile,
             kvabi::ObsDefRecord* obsDefs, float* parentCa, int32_t* nKeys, float* so4admax, float* so4half,
             float* po4admax, float* po4half, int32_t* reserved49, int32_t* reserved50, int32_t* reserved51,
             float* clf, float* nfix, kvabi::SiteFileRecord* siteFile, char* errmsg) {
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, [&] {
    // This must precede the subtraction below: with 1990 and 1988 the count would be -1, which as
    // a size_t is a huge span. For 1980 and 1990 it is 11.
    if (*lastYear < *firstYear) kvabi::fail("READINP: last year held is before the first");
    const std::size_t years = static_cast<std::size_t>(*lastYear - *firstYear + 1);
    // The spans look straight into the caller's arrays, so each array must hold one float for
    // every year from firstYear to lastYear.
    const auto series = [&](float* p) { return birnel::YearSeries{std::span<float>(p, years), *firstYear}; };
    // The ion arrays arrive as plain floats and are viewed as consecutive IonRecords, one per
    // year, so their layout must match that record.
    const auto ions = [&](float* p) {
      return birnel::IonSeries{std::span<kvabi::IonRecord>(reinterpret_cast<kvabi::IonRecord*>(p), years),
                               *firstYear};
    };
    // The order here is the member order of SiteSeries. Nine members share one type, so two
    // swapped entries would compile and silently exchange their series.
    const birnel::SiteSeries out{series(theta),       series(pco2fac),   series(lgKAlox), series(precip),
                                 series(cRCOO),       series(tempC),     series(percol),  series(clf),
                                 series(nfix),        ions(weathering),  ions(uptake),    ions(deposition)};
    // A null varTable gives an empty table whatever nOutVars says; variable names can then be
    // resolved by the index routine alone.
    const birnel::ReadRequest request{
        *firstYear, *lastYear, *nOutVars,
        std::span<const kvabi::VarInfoRecord>(varTable, varTable ? static_cast<std::size_t>(*nOutVars) : 0u),
        indexRoutine};

    const std::string fileName = kvabi::fromFixed(dict->FILES, sizeof dict->FILES);
    const birnel::SiteFile file = birnel::readSiteFile(fileName);
    // Done before the values are interpreted, so the dictionary holds all lines of the file even
    // when one of them is refused afterwards.
    birnel::storeInDictionary(file, *dict);
    const birnel::SiteScalars s = birnel::readSiteInputs(
        file, request, out,
        std::span<kvabi::ObsDefRecord>(obsDefs, obsDefs ? static_cast<std::size_t>(kvabi::kObsDefCount) : 0u));

    kvabi::toCString(siteInfo, kvabi::kMessageSize, s.siteInfo);
    *firstSimYear = s.firstSimYear;
    *lastSimYear = s.lastSimYear;
    *nval = 1;
    *seaSaltOption = s.seaSaltOption;
    *thickM = s.thickM;
    *bulkdens = s.bulkdens;
    *cec = s.cec;
    *eCa = s.eCa;
    *eMg = s.eMg;
    *eK = s.eK;
    *bsat0 = s.bsat0;
    *excmod = s.excmod;
    // No length is passed in: the caller's array must have room for all kLgKexcCount elements.
    std::copy(s.lgKexc.begin(), s.lgKexc.end(), lgKexc);
    *expAl = s.expAl;
    *cpool0 = s.cpool0;
    *cnrat0 = s.cnrat0;
    *lgKAlBC = s.lgKAlBC;
    *lgKHBC = s.lgKHBC;
    *clayCt = s.clayCt;
    *nupeff = s.nupeff;
    *rcooMod = s.rcooMod;
    std::copy(s.rcooPars.begin(), s.rcooPars.end(), rcooPars);
    *nObsDefs = s.nObsDefs;
    writeSiteFileRecord(balanceFile, s.balanceFile);
    *parentCa = s.parentCa;
    *nKeys = dict->NPAR;
    *so4admax = s.so4admax;
    *so4half = s.so4half;
    *po4admax = s.po4admax;
    *po4half = s.po4half;
    *reserved49 = 0;
    *reserved50 = 0;
    *reserved51 = 0;
    writeSiteFileRecord(siteFile, file.path);
  });
}

// Handles one record, thus one year, per call; an option other than 1 or 2 writes 0.
void SEASALTS(const int32_t* option, const kvabi::IonRecord* deposition, float* seaSaltSO4) {
  *seaSaltSO4 = birnel::seaSaltSulphate(*option, *deposition);
}

float FKHCO3(const float* tempC) { return outside::carbonate::bicarbonateConstant(*tempC); }

float FKCACO3(const float* tempC) { return outside::carbonate::calciteConstant(*tempC); }

// The unnamed arguments are ignored but keep their places, since the caller passes everything by
// position.
void GETPANES(const int32_t* /*one*/, const int32_t* nPanes, const float* width, const float* height,
              const float* /*zero5*/, const float* /*zero6*/, const float* margin, const float* /*zero8*/,
              const float* aspect, const float* /*zero10*/, const float* /*zero11*/, int32_t* nColumns,
              int32_t* nRows, float* leftEdge, float* lowerEdge, float* paneWidth, float* paneHeight) {
  const birnel::PaneLayout layout = birnel::layoutPanes(*nPanes, *width, *height, *margin, *aspect);
  *nColumns = layout.columns;
  *nRows = layout.rows;
  // Both edge arrays are copied at full length, so the caller needs room for 16 values each even
  // for fewer panes; the surplus entries are 0.
  std::copy(layout.left.begin(), layout.left.end(), leftEdge);
  std::copy(layout.lower.begin(), layout.lower.end(), lowerEdge);
  *paneWidth = layout.paneWidth;
  *paneHeight = layout.paneHeight;
}

void FIL2LIST(kvabi::ParDictRecord* dict) {
  // No message argument: a file that cannot be read leaves an empty
  // dictionary, which the caller finds out through its key tests.
  try {
    const birnel::SiteFile file = birnel::readSiteFile(kvabi::fromFixed(dict->FILES, sizeof dict->FILES));
    birnel::storeInDictionary(file, *dict);
  } catch (...) {
    // Only the count is reset. The reading and the size checks throw before the store clears
    // anything, so older entries may still stand in KEY and LINE, and NPAR decides what counts.
    dict->NPAR = 0;
  }
}

void SHFTPOLY(char* errmsg) { notAvailable(errmsg, "SHFTPOLY"); }

void VAL_CRIT(char* errmsg) { notAvailable(errmsg, "VAL_CRIT"); }

}  // extern "C"
#pragma GCC visibility pop
