/*
 * Runs a yearly soil model that lives in a loaded library and computes critical load functions,
 * equivalent criteria and exceedances with it. The constructor binds the routines by name; most
 * computations then pass through stages that share the object's members: ReadModelInput fills the
 * yearly series, Prepare derives the per-year records and exchange constants, and RunPrepared or a
 * criterion routine uses both. Each stage reads what the one before it left, so the order is
 * fixed. CompExceedance reads nothing anew and measures against the load function last computed. A
 * library call reports failure through the first character of its message, which becomes a
 * ModelError.
 */
#include "femodel/korvelp_model.h"

#include <algorithm>
#include <memory>

#include "binding.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/site_value_message.h"

using femodel::BindRoutine;
using femodel::CallMessage;

namespace {

// One hectare is 10000 m2, so 0.05 eq/m2 becomes 500 eq/ha. CopyLoadFunctionGrid multiplies by the
// reciprocal to get back.
constexpr float kEqPerM2ToEqPerHa = 10000.f;

// The library readers fail on any first character but a blank or a NUL; a message
// about a value points at the user's site file, not the working copy.
void failAboutSiteValue(const CallMessage& message, const CModParamList* list) {
  if (message.first() != ' ' && message.first() != '\0')
    throw ModelError(list ? ForUsersSite(message.text(), *list) : message.text());
}

// The load-function and exceedance routines fail only on 'x' (error) and 'E' (root
// not bracketed); their warnings leave complete results.
void failOnErrorKind(const CallMessage& message) {
  // The leading letter is only the kind, so it is cut from what the user sees: "xNo root" is
  // thrown as "No root".
  if (message.first() == 'x' || message.first() == 'E') throw ModelError(message.text(true));
}

// The library takes a series as one flat run of floats, which holds only while SO4 is the first
// member of a record and the records follow each other without gaps. The series must not be empty,
// as element 0 is dereferenced.
float* floats(CMOD::IonSeries& series) { return &series[0].SO4; }

}  // namespace

CKorvelp::CKorvelp(const kvabi::DynamicLibrary& modelLib, const kvabi::DynamicLibrary& birnelLib,
                   const kvabi::DynamicLibrary& morvixLib, CModParamList* paramList, bool extendedMode)
    : CMOD(birnelLib, morvixLib, paramList), hModelLib(modelLib) {
  // Binding comes first because GetNumOutputVars already calls GETVARINFO. A missing routine
  // throws here, so no object with an unbound routine comes into being.
  BindRoutines();
  int count = 0;
  GetNumOutputVars(count, extendedMode);
  if (paramList) RegisterKorvelpParams(*paramList);
}

CKorvelp::~CKorvelp() = default;

void CKorvelp::BindRoutines() {
  BindRoutine(hModelLib, "READINPKORVELP", "readinpkorvelp", READINPKORVELP);
  BindRoutine(hModelLib, "READINPAGRO", "readinpagro", READINPAGRO);
  BindRoutine(hModelLib, "KORVELPPREP", "KORVELPPREP", KORVELPPREP);
  BindRoutine(hModelLib, "KORVELPRUN", "KORVELPrun", KORVELPRUN);
  BindRoutine(hModelLib, "KORVELPSMB", "KorvelpSMB", KORVELPSMB);
  BindRoutine(hModelLib, "KORVELPEQCRT", "KorvelpEQCRT", KORVELPEQCRT);
  BindRoutine(hModelLib, "EXCEEDKORVELP", "EXCEED", EXCEEDKORVELP);
  BindRoutine(hModelLib, "GETVARINFO", "GETVARINFO", GETVARINFO);
  BindRoutine(hModelLib, "MDX", "MDX", MDX);
  BindRoutine(hMorvixLib, "MONWRITE", "Monwrite", CMOD::MONWRITE);

  // These series are indexed by the year number itself, not by an offset from the first year, so
  // kYears must exceed the last year used. They need their full length before the library readers
  // write through their data pointers.
  for (Series* s : {&Clf, &Nlf, &QIlf, &rf_miR, &rf_nit, &rf_denit, &Nfix, &S_upt, &P_upt, &LitterMass, &NetBcInput,
                    &NetNInput, &ionBuffer_})
    s->assign(kYears, 0.f);
  FertIon.assign(kYears, kvabi::IonRecord{});
}

void CKorvelp::GetNumOutputVars(int& count, bool extendedMode) {
  int32_t nMain = 0, nExtra = 0;
  GETVARINFO(&nMain, &nExtra, OutVarTable.data());
  // NTableVars counts the whole table whatever the mode, while NOutVars follows the mode: with 40
  // main and 20 extra variables the table has 60, and the count is 40 normally and 60 in extended
  // mode, as far as kMaxOutputs allows.
  NTableVars = std::clamp(nMain + nExtra, 0, kMaxOutputs);
  count = std::clamp(extendedMode ? nMain + nExtra : nMain, 0, kMaxOutputs);
  NOutVars = count;
}

void CKorvelp::ReadModelInput() {
  // The same record goes to ReadInput and then to both library readers, so ReadInput has to come
  // first.
  auto dict = std::make_unique<kvabi::ParDictRecord>();
  ReadInput("Korvel", *dict, DataDir + kWorkingDataFile, MDX, NOutVars);

  CallMessage message;
  READINPKORVELP(dict.get(), &FirstYear, &LastYear, &FirstSimYear, &LastSimYear, &NVAL, Clf.data(), Nlf.data(),
                 QIlf.data(), &knit, &kdenit, rf_miR.data(), rf_nit.data(), Cpar.data(), CN.data(), &Clay_ct,
                 rf_denit.data(), &fr_N2O_nit, &fr_N2O_denit, Nfix.data(), &Nupeff, message.data());
  failAboutSiteValue(message, ParamList);

  CallMessage agroMessage;
  READINPAGRO(dict.get(), &FirstYear, &LastYear, &FirstSimYear, &LastSimYear, &NVAL, floats(FertIon),
              agroMessage.data());
  failAboutSiteValue(agroMessage, ParamList);

  // The fertiliser is added in place, so DepositionIon must hold freshly read values here; a
  // second pass over the same values would count it twice. Everything later that uses deposition,
  // exceedance apart, therefore sees both sources together.
  for (std::size_t y = 0; y < static_cast<std::size_t>(kYears); ++y) {
    kvabi::IonRecord& dep = DepositionIon[y];
    const kvabi::IonRecord& fert = FertIon[y];
    // Fertiliser sodium never reaches the deposition; the other eight ions do.
    dep.SO4 += fert.SO4;
    dep.NO3 += fert.NO3;
    dep.NH4 += fert.NH4;
    dep.Ca += fert.Ca;
    dep.Mg += fert.Mg;
    dep.K += fert.K;
    dep.Cl += fert.Cl;
    dep.PO4 += fert.PO4;
    LitterMass[y] = 2.f * Clf[y];
    S_upt[y] = UptakeIon[y].SO4;
    P_upt[y] = UptakeIon[y].PO4;
  }
}

void CKorvelp::Prepare() {
  // The ion series are passed from the first simulated year on, whereas YearPrep is passed from
  // element 0, and RunPrepared passes the ion series from element 0 as well. KHBC and KAlBC go in
  // by address here and are used by the run and the criterion routines afterwards.
  const auto first = static_cast<std::size_t>(FirstSimYear);
  KORVELPPREP(&FirstYear, &LastYear, &FirstSimYear, &LastSimYear, pCO2fac.data(), &expAl, lgKAlox.data(), &Excmod,
              lgKexc.data(), &thick, &bsat_0, &DepositionIon[first].SO4, &WeatheringIon[first].SO4,
              &UptakeIon[first].SO4, &ECa, &EMg, &EK, &YearPrep[0].reserved0, &KHBC, &KAlBC);
}

bool CKorvelp::Run() {
  // The range 0 to -1 holds no year. It is set before the input is read, so a failure while
  // reading also leaves no period marked as computed.
  FirstRunYear = 0;
  LastRunYear = -1;  // the results are being overwritten
  ReadModelInput();
  Prepare();
  RunPrepared();
  return true;
}

void CKorvelp::RunPrepared() {
  // Repeated from Run because the calibration calls this method directly, many times after a
  // single reading.
  FirstRunYear = 0;
  LastRunYear = -1;  // the results are being overwritten
  // The library gets CN by address, so it is reset here to give each run the same start, even when
  // several follow one reading.
  CN.fill(10.0f);

  const int32_t rows = kMaxOutputs;
  // Copies are passed so that the call cannot alter the initial values the members hold.
  float cpool0 = Cpool_0;
  float cnrat0 = CNrat_0;
  const int32_t seaSalt = SeaSaltOption;
  CallMessage message;
  KORVELPRUN(&FirstYear, &LastYear, &rows, &FirstSimYear, &LastSimYear, &YearPrep[0].reserved0, &thick, &bulkdens,
             Theta.data(), &CEC, &Excmod, &KAlBC, &KHBC, &ECa, &EMg, &EK, &parentCaRun, &knit, &kdenit, Nlf.data(),
             Clf.data(), QIlf.data(), Cpar.data(), CN.data(), Pools.data(), &cpool0, &Npool, &cnrat0, &Clay_ct,
             rf_miR.data(), rf_nit.data(), rf_denit.data(), &fr_N2O_nit, &fr_N2O_denit, Nfix.data(), &Nupeff,
             TempC.data(), percol.data(), cRCOO.data(), RCOOpars.data(), floats(WeatheringIon), floats(UptakeIon),
             floats(DepositionIon), &SO4admax, &SO4half, &PO4admax, &PO4half, &seaSalt, MDX, Results.data(),
             message.data());
  // A warning ("warning: too little N available") comes with every year computed:
  // the run is kept and the warning handed to whoever shows the run.
  RunWarning.clear();
  if (message.first() == 'w')
    RunWarning = message.text();
  else if (message.first() != ' ')
    throw ModelError(message.text());

  OutputIndexSet indices;
  GetOutputIndexSet(indices);
  for (int y = FirstSimYear; y <= LastSimYear; ++y) {
    const auto i = static_cast<std::size_t>(y);
    const kvabi::IonRecord& dep = DepositionIon[i];
    const kvabi::IonRecord& we = WeatheringIon[i];  // eq/m3/yr: times the layer thickness
    const kvabi::IonRecord& upt = UptakeIon[i];
    // Ca, Mg and K are floored at zero one by one, so a shortage of one never uses up a surplus of
    // another. With thickness 0.5, Ca of 0.02 + 0.5 * 0.08 - 0.03 gives 0.03, while Mg of 0.01 +
    // 0.5 * 0.02 - 0.03 gives -0.01 and counts as 0. Na and Cl are not floored, so the sum can be
    // negative.
    NetBcInput[i] = std::max(0.f, dep.Ca + thick * we.Ca - upt.Ca) + std::max(0.f, dep.Mg + thick * we.Mg - upt.Mg) +
                    std::max(0.f, dep.K + thick * we.K - upt.K) + dep.Na + thick * we.Na - dep.Cl;
    // Only a model whose table has the immobilisation row "Nim" gives a net N input.
    if (indices.Nim >= 0) NetNInput[i] = std::max(0.f, ResultAt(indices.Nim, y) - upt.NO3 - upt.NH4);
  }
  // The results now hold this run's period.
  FirstRunYear = FirstSimYear;
  // Reached only when nothing has thrown, so a failed run keeps the empty period set at the start.
  LastRunYear = LastSimYear;
}

void CKorvelp::CompLoadFunction(int /*flag*/, int criterion, float& criticalValue, float /*furtherValue*/) {
  ReadModelInput();
  Prepare();

  // The library writes into temporaries: a failed computation leaves the last good
  // function whole, so no exceedance is ever measured against a half-written grid.
  const auto L = static_cast<std::size_t>(LastSimYear);
  // The last simulated year alone supplies the yearly inputs of the load function. LastSimYear
  // comes from the input, hence the reading before it.
  const float nUptake = UptakeIon[L].NO3 + UptakeIon[L].NH4;
  const int32_t steps = kLoadFunctionNodes;
  float limitS = LimitS, limitN = LimitN, ancLeCrit = ANCleCrit;
  float clMaxS = 0.f, clMinN = 0.f, clMaxNOx = 0.f, clMaxNH3 = 0.f;
  std::array<float, kAxisNodes> axis1{}, axis2{};
  std::array<float, kAxisNodes * kAxisNodes> values{};
  CallMessage message;
  KORVELPSMB(&criterion, &criticalValue, &YearPrep[L], &thick, &parentCaRun, &Excmod, &KAlBC, &KHBC, &TempC[L],
             &percol[L], &cRCOO[L], RCOOpars.data(), &WeatheringIon[L], &UptakeIon[L], &DepositionIon[L], &knit,
             &kdenit, &rf_nit[L], &rf_denit[L], &ancLeCrit, &Nfix[L], &nUptake, &Nlf[L], &steps, &limitS, &limitN,
             axis1.data(), axis2.data(), values.data(), &clMaxS, &clMinN, &clMaxNOx, &clMaxNH3, message.data());
  failOnErrorKind(message);

  LoadFnCriterion = criterion;
  LimitS = limitS;
  LimitN = limitN;
  ANCleCrit = ancLeCrit;
  CLmaxS = clMaxS;
  CLminN = clMinN;
  CLmaxNOx = clMaxNOx;
  CLmaxNH3 = clMaxNH3;
  LoadFnAxis1 = axis1;
  LoadFnAxis2 = axis2;
  LoadFnValues = values;
  NLoadFnNodes = kLoadFunctionNodes;
  LoadFnMax = 0.f;
  for (std::size_t i = 1; i < static_cast<std::size_t>(kGridSize); ++i) {
    // Row 0 and column 0 of the grid carry the axes, which shifts the values by one; corner [0][0]
    // is not set. The grid is in eq/ha, while LoadFnAxis1, LoadFnAxis2 and LoadFnValues stay in
    // eq/m2 for CompExceedance.
    LoadFnGrid[i][0] = kEqPerM2ToEqPerHa * LoadFnAxis1[i - 1];
    LoadFnGrid[0][i] = kEqPerM2ToEqPerHa * LoadFnAxis2[i - 1];
  }
  std::size_t next = 0;
  for (std::size_t j = 1; j < static_cast<std::size_t>(kGridSize); ++j) {
    for (std::size_t i = 1; i < static_cast<std::size_t>(kGridSize); ++i) {
      // The flat array runs fastest along the first axis. If kGridSize were 4, element 4 would
      // land in LoadFnGrid[2][2].
      const float value = LoadFnValues[next++];
      LoadFnGrid[i][j] = kEqPerM2ToEqPerHa * value;
      // The maximum is kept in eq/m2, unlike the grid, and never falls below 0.
      LoadFnMax = std::max(LoadFnMax, value);
    }
  }
  // Selecting slice 0 brings the curve members in line with the new grid. It also replaces the
  // CLmaxS stored above with the one read from the curve.
  CopyLoadFunctionGrid(0);
}

// Cuts one curve out of the grid, converted back to eq/m2; a slice number out of range leaves the
// present curve as it is.
void CKorvelp::CopyLoadFunctionGrid(int k) {
  if (k < 0 || k >= kLoadFunctionNodes) return;
  const auto c = static_cast<std::size_t>(k + 1);
  const auto& G = LoadFnGrid;
  constexpr float toEqPerM2 = 0.0001f;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kLoadFunctionNodes); ++i) {
    // Below 10 the slice fixes a node of the first axis and X is the sum of both axes: 200 on the
    // first and 300 on the second, in eq/ha, give C = 0.02 and X = 0.05. From 10 on the slice
    // fixes a node of the second axis and X is the first axis alone.
    if (LoadFnCriterion < 10) {
      CurveY[i] = G[c][i + 1] * toEqPerM2;
      CurveX[i] = (G[0][i + 1] + G[c][0]) * toEqPerM2;
      CurveC[i] = G[c][0] * toEqPerM2;
    } else {
      CurveY[i] = G[i + 1][c] * toEqPerM2;
      CurveX[i] = G[i + 1][0] * toEqPerM2;
      CurveC[i] = G[0][c] * toEqPerM2;
    }
  }
  // Both values belong to the chosen slice, so CLmaxS changes with each slice copied.
  if (LoadFnCriterion < 10) {
    CLmaxS = CurveY[0];
    LoadFnValue3 = CurveX[kLoadFunctionNodes - 1];
  } else {
    CLmaxS = CurveC[0];
    LoadFnValue3 = CurveX[0];
  }
}

void CKorvelp::CheckSimulatedYear(int year) const {
  // Both ends count as simulated. Callers check before they turn the year into an array index,
  // since a negative year would become a huge unsigned one.
  if (year < FirstSimYear || year > LastSimYear)
    throw ModelError("Year " + std::to_string(year) + " lies outside the simulated period " +
                     std::to_string(FirstSimYear) + "-" + std::to_string(LastSimYear));
}

void CKorvelp::CompEquivalentCriteria(int criterion, float criticalValue, int year,
                                      std::array<float, 8>& equivalents) {
  ReadModelInput();
  Prepare();
  // The check has to follow the reading, which sets the period it compares with.
  CheckSimulatedYear(year);
  const auto y = static_cast<std::size_t>(year);
  CallMessage message;
  KORVELPEQCRT(&criterion, &criticalValue, &YearPrep[y], &thick, &Excmod, &KAlBC, &KHBC, &TempC[y], &percol[y],
               &cRCOO[y], RCOOpars.data(), &WeatheringIon[y], &UptakeIon[y], &DepositionIon[y], equivalents.data(),
               message.data());
  // Stricter than the load function: any first character but a blank is a failure here, warnings
  // included.
  if (message.first() != ' ') throw ModelError(message.text(true));
}

void CKorvelp::CompExceedance(float /*unused*/, int year) {
  // Against the empty grid of a new object the library would report an exceedance
  // of a function that was never computed.
  if (NLoadFnNodes == 0) throw ModelError("No critical load function computed yet");
  // Period and depositions are those of the last reading, as this method does not read the site
  // again.
  CheckSimulatedYear(year);
  const auto y = static_cast<std::size_t>(year);
  const int32_t steps = kLoadFunctionNodes;
  CallMessage message;
  EXCEEDKORVELP(&LoadFnCriterion, &SO2Dep[y], &NH3Dep[y], &NOxDep[y], &steps, LoadFnAxis1.data(), LoadFnAxis2.data(),
                LoadFnValues.data(), &ExS, &ExNH3, &ExNOx, message.data());
  failOnErrorKind(message);
}

// Gathers one ion of the fertiliser records into a buffer shared by all calls, so a caller must
// use or copy the series before asking for the next ion. Names are matched exactly, including
// case.
float* CKorvelp::GetIonSeries(std::string_view ionName) {
  static constexpr std::pair<const char*, float kvabi::IonRecord::*> kIons[] = {
      {"SO4", &kvabi::IonRecord::SO4}, {"NO3", &kvabi::IonRecord::NO3}, {"NH4", &kvabi::IonRecord::NH4},
      {"Ca", &kvabi::IonRecord::Ca},   {"Mg", &kvabi::IonRecord::Mg},   {"K", &kvabi::IonRecord::K},
      {"Na", &kvabi::IonRecord::Na},   {"Cl", &kvabi::IonRecord::Cl},   {"PO4", &kvabi::IonRecord::PO4}};
  for (const auto& [name, member] : kIons) {
    if (ionName != name) continue;
    for (std::size_t y = 0; y < static_cast<std::size_t>(kYears); ++y) ionBuffer_[y] = FertIon[y].*member;
  }
  return ionBuffer_.data();
}
