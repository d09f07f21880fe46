/*
 * Keeps the data that passes between the libraries' routines in public members and hands the
 * routines their addresses, so what one call writes the next one reads. The calls must come in the
 * order load, readAndPrepare, run, row: load sets the routine pointers, readAndPrepare fills the
 * site series and the yearly preparation records, run turns them into the result matrix, and row
 * looks a value up in it. load and readAndPrepare return an empty text on success, and the next
 * step may only follow then, since a failure leaves pointers unset or the remaining reading and
 * preparation undone.
 */
#pragma once
// A model run exactly as the front end's soil model object does it, on the
// libraries loaded with dlopen: libBirnel's READINP fills the dictionary and the
// site series, then the soil model library's READINPKORVELP, READINPAGRO,
// KORVELPPREP and KORVELPRUN with its own MDX, into the front end's 200-row
// result matrix of years 0..5000. Used by the example-site test and the benchmark.
#include <algorithm>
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

namespace korvelp::testing {

class FrontEndRun {
 public:
  // Both end years are held, so kHeld is 5000 - 0 + 1 = 5001. With kFirstYear at 0 a year is also
  // its own index in the series.
  static constexpr int32_t kFirstYear = 0, kLastYear = 5000, kRows = 200;
  static constexpr std::size_t kHeld = kLastYear - kFirstYear + 1;

  // READINP's outputs.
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
  // Member initialisers run in declaration order, so theta must stay the first of the series: the
  // others, here and among READINPKORVELP's outputs, are built as copies of its 5001 zeros. The
  // ion series copy weathering in the same way.
  std::vector<float> theta = std::vector<float>(kHeld), pco2fac = theta, lgKAlox = theta, precip = theta,
                     cRCOO = theta, tempC = theta, percol = theta, clfReader = theta, nfixReader = theta;
  std::vector<kvabi::IonRecord> weathering = std::vector<kvabi::IonRecord>(kHeld), uptake = weathering,
                                deposition = weathering, fertiliser = weathering;
  kvabi::SiteFileRecord balance{}, site{};
  std::vector<kvabi::ObsDefRecord> obs = std::vector<kvabi::ObsDefRecord>(kvabi::kObsDefCount);
  // READINPKORVELP's outputs.
  std::vector<float> clf = theta, nlf = theta, qilf = theta, rfMiR = theta, rfNit = theta, rfDenit = theta,
                     nfix = theta;
  float knit = 0, kdenit = 0, frNit = 0, frDenit = 0, cpar[30]{}, cn[10]{};
  // KORVELPPREP's and KORVELPRUN's.
  std::vector<kvabi::YearPrepRecord> prep = std::vector<kvabi::YearPrepRecord>(kHeld);
  float kHBC = 0, kAlBC = 0, pools[10]{}, npool = 0, cpool = 0, cnrat = 0;
  // Stored row after row with kHeld floats to a row, 200 * 5001 = 1,000,200 in all.
  std::vector<float> results = std::vector<float>(kRows * kHeld, 0.0f);

  kvabi::DynamicLibrary birnel, korvelp;
  kvabi::READINP_fn* READINP = nullptr;
  kvabi::READINPKORVELP_fn* READINPKORVELP = nullptr;
  kvabi::READINPAGRO_fn* READINPAGRO = nullptr;
  kvabi::KORVELPPREP_fn* KORVELPPREP = nullptr;
  kvabi::KORVELPRUN_fn* KORVELPRUN = nullptr;
  kvabi::GETVARINFO_fn* GETVARINFO = nullptr;
  kvabi::MDX_fn* MDX = nullptr;

  // Loads both libraries; the error text, or empty.
  std::string load(const std::string& directory) {
    if (!birnel.load("libBirnel.so", directory)) return birnel.error();
    if (!korvelp.load("libkorvelp.so", directory)) return korvelp.error();
    READINP = birnel.symbol<kvabi::READINP_fn>("READINP");
    READINPKORVELP = korvelp.symbol<kvabi::READINPKORVELP_fn>("READINPKORVELP");
    READINPAGRO = korvelp.symbol<kvabi::READINPAGRO_fn>("READINPAGRO");
    KORVELPPREP = korvelp.symbol<kvabi::KORVELPPREP_fn>("KORVELPPREP");
    KORVELPRUN = korvelp.symbol<kvabi::KORVELPRUN_fn>("KORVELPRUN");
    GETVARINFO = korvelp.symbol<kvabi::GETVARINFO_fn>("GETVARINFO");
    MDX = korvelp.symbol<kvabi::MDX_fn>("MDX");
    // A null pointer would only fail at its first call, so all seven are checked here, before
    // readAndPrepare or run can use one.
    if (!READINP || !READINPKORVELP || !READINPAGRO || !KORVELPPREP || !KORVELPRUN || !GETVARINFO || !MDX)
      return "a routine is missing";
    return {};
  }

  // Reads and prepares the site; the first failure message, or empty.
  std::string readAndPrepare(const std::string& file) {
    // GETVARINFO is not told how much room it has, so the table must be large enough for every
    // record it writes.
    std::vector<kvabi::VarInfoRecord> table(57);
    int32_t nmain = 0, nextra = 0;
    GETVARINFO(&nmain, &nextra, table.data());
    nOutVars = nmain;
    // The blank fill covers the whole record, numbers included, so NPAR has to be set to 0 after
    // it and not before.
    std::memset(dict.get(), ' ', sizeof(kvabi::ParDictRecord));
    dict->NPAR = 0;
    kvabi::toCString(dict->MODEL, sizeof dict->MODEL, "Korvel");
    kvabi::toCString(dict->FILES, sizeof dict->FILES, file);
    char message[128];
    const int32_t first = kFirstYear, last = kLastYear;
    // Each ion series goes in as the address of its first record's first float, which lets the
    // routine see the vector of records as one run of floats.
    READINP(&nOutVars, table.data(), MDX, dict.get(), &first, &last, siteInfo, &firstSim, &lastSim, &nval,
            &seaSalt, &thick, &bulkdens, theta.data(), pco2fac.data(), &cec, &eCa, &eMg, &eK, &bsat0, &excmod, lgK,
            &expAl, lgKAlox.data(), precip.data(), &cpool0, &cnrat0, &lgKAlBC, &lgKHBC, &clay, &nupeff, &rcooMod,
            rcooPars, cRCOO.data(), tempC.data(), percol.data(), &nObs, &weathering[0].SO4, &uptake[0].SO4,
            &deposition[0].SO4, &balance, obs.data(), &parentCa, &nKeys, &so4admax, &so4half, &po4admax, &po4half,
            &r49, &r50, &r51, clfReader.data(), nfixReader.data(), &site, message);
    // A message that starts with a non-blank character means failure. The later routines work on
    // what this one read, so reading stops at the first such message.
    if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);
    // Takes the dictionary READINP has just filled, and passes clay and nupeff by address a second
    // time, so this call has to come after READINP.
    READINPKORVELP(dict.get(), &first, &last, &firstSim, &lastSim, &nval, clf.data(), nlf.data(), qilf.data(),
                   &knit, &kdenit, rfMiR.data(), rfNit.data(), cpar, cn, &clay, rfDenit.data(), &frNit, &frDenit,
                   nfix.data(), &nupeff, message);
    if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);
    READINPAGRO(dict.get(), &first, &last, &firstSim, &lastSim, &nval, &fertiliser[0].SO4, message);
    if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);
    // The model object adds the fertiliser, all but its sodium, to the deposition.
    for (std::size_t y = 0; y < kHeld; ++y) {
      kvabi::IonRecord& d = deposition[y];
      const kvabi::IonRecord& f = fertiliser[y];
      d.SO4 += f.SO4, d.NO3 += f.NO3, d.NH4 += f.NH4, d.Ca += f.Ca, d.Mg += f.Mg, d.K += f.K, d.Cl += f.Cl;
      d.PO4 += f.PO4;
    }
    // Uses the year as an index, which holds only while kFirstYear is 0; otherwise it would be
    // firstSim - kFirstYear.
    const auto s = static_cast<std::size_t>(firstSim);
    // The three ion arguments are the records of the first simulated year alone, while pco2fac,
    // lgKAlox and prep are passed from the start of the held years.
    KORVELPPREP(&first, &last, &firstSim, &lastSim, pco2fac.data(), &expAl, lgKAlox.data(), &excmod, lgK, &thick,
                &bsat0, &deposition[s].SO4, &weathering[s].SO4, &uptake[s].SO4, &eCa, &eMg, &eK, &prep[0].reserved0,
                &kHBC, &kAlBC);
    return {};
  }

  // The yearly run; its message.
  std::string run() {
    std::fill(cn, cn + 10, 10.0f);
    // KORVELPRUN gets cpool and cnrat by address, so it works on copies and the values read from
    // the site file stay in cpool0 and cnrat0.
    cpool = cpool0;
    cnrat = cnrat0;
    int32_t seaSaltOption = seaSalt, rows = kRows;
    const int32_t first = kFirstYear, last = kLastYear;
    char message[128];
    KORVELPRUN(&first, &last, &rows, &firstSim, &lastSim, &prep[0].reserved0, &thick, &bulkdens, theta.data(), &cec,
               &excmod, &kAlBC, &kHBC, &eCa, &eMg, &eK, &parentCa, &knit, &kdenit, nlf.data(), clf.data(),
               qilf.data(), cpar, cn, pools, &cpool, &npool, &cnrat, &clay, rfMiR.data(), rfNit.data(),
               rfDenit.data(), &frNit, &frDenit, nfix.data(), &nupeff, tempC.data(), percol.data(), cRCOO.data(),
               rcooPars, &weathering[0].SO4, &uptake[0].SO4, &deposition[0].SO4, &so4admax, &so4half, &po4admax,
               &po4half, &seaSaltOption, MDX, results.data(), message);
    return kvabi::message(message);
  }

  // Row of an output variable for a simulated year.
  float row(const char* name, int year) const {
    const int r = MDX(name, static_cast<int32_t>(std::strlen(name)));
    // MDX counts rows from 1, and column 0 is the first simulated year, not the first held one.
    // With firstSim 1900, row 3 in 1902 is at 2 * 5001 + 2 = 10004. The year must lie within
    // firstSim..lastSim.
    return results[static_cast<std::size_t>(r - 1) * kHeld + static_cast<std::size_t>(year - firstSim)];
  }
};

}  // namespace korvelp::testing
