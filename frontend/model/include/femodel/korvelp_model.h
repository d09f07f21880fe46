#pragma once
// CKorvelp: the soil model object. It binds libkorvelp.so by name, registers the
// model's 59 input parameters in the parameter list and runs the model, its
// critical load function, equivalent criteria and exceedance. Every operation but
// the exceedance rereads the site's current inputs first (working data file,
// site-input reader, the library's own readers, preparation).
#include <array>

#include "femodel/model.h"
#include "kvabi/korvelp_loads.h"

class CKorvelp : public CMOD {
 public:
  static constexpr int kAxisNodes = kLoadFunctionNodes + 1;  // 31 values per axis
  static constexpr int kGridSize = kAxisNodes + 1;           // 32: row 0 and column 0 hold the axes

  // Binds the soil model library (and through CMOD Birnel and Morvix), reads its
  // output-variable table (51 variables, 57 in extended mode) and registers the
  // model's parameters in `paramList`. A missing routine throws its message.
  CKorvelp(const kvabi::DynamicLibrary& modelLib, const kvabi::DynamicLibrary& birnelLib,
           const kvabi::DynamicLibrary& morvixLib, CModParamList* paramList, bool extendedMode);
  ~CKorvelp() override;

  void BindRoutines() override;
  // Critical (or target) load function of a criterion for the last simulated year,
  // as a 32 x 32 grid in eq/ha/yr; `flag` and `furtherValue` are not used.
  void CompLoadFunction(int flag, int criterion, float& criticalValue, float furtherValue) override;
  // Fits the initial state to single observations by bracketed root searches on
  // the model's own run: Cpool_0 (0.1 to 10 times the observed C pool) and CNrat_0
  // (5 to 100) alternately until both observations are met within a relative 1e-4,
  // then bsat_0 (0 to 1) or a common shift of lgKAlBC and lgKHBC (-10 to +10, with
  // bsat_0 -1) until the base saturation is met within the accuracy. Fills
  // Calibration; the parameter list is not changed. A target it cannot reach, a
  // failed run or a needed value that is missing throws a message naming it, and
  // Calibration keeps what it held.
  void Calibrate(const CalibrationTargets& targets) override;
  // Values of the other criteria equivalent to one criterion in a simulated year.
  void CompEquivalentCriteria(int criterion, float criticalValue, int year,
                              std::array<float, 8>& equivalents) override;
  bool Run() override;
  // Exceedance of the last load function by the deposition of a simulated year;
  // refused before any load function was computed.
  void CompExceedance(float unused, int year) override;

  void GetNumOutputVars(int& count, bool extendedMode);
  void ReadModelInput();
  void Prepare();
  // One curve k (0..29) of the last load function into CurveX/Y/C (eq/m2/yr).
  void CopyLoadFunctionGrid(int k);
  // Fertiliser component "SO4", "NO3", "NH4", "Ca", "Mg", "K", "Na", "Cl" or "PO4" for
  // every year, in one buffer shared by all calls; another name leaves it as it was.
  float* GetIonSeries(std::string_view ionName);

  const kvabi::DynamicLibrary& hModelLib;

  kvabi::READINPKORVELP_fn* READINPKORVELP = nullptr;
  kvabi::READINPAGRO_fn* READINPAGRO = nullptr;
  kvabi::KORVELPPREP_fn* KORVELPPREP = nullptr;
  kvabi::KORVELPRUN_fn* KORVELPRUN = nullptr;
  kvabi::KorvelpSmbFunction* KORVELPSMB = nullptr;
  kvabi::KorvelpEqcrtFunction* KORVELPEQCRT = nullptr;
  kvabi::ExceedKorvelpFunction* EXCEEDKORVELP = nullptr;
  kvabi::GETVARINFO_fn* GETVARINFO = nullptr;
  kvabi::MDX_fn* MDX = nullptr;

  Series Clf, Nlf, QIlf, rf_miR, rf_nit, rf_denit, Nfix, S_upt, P_upt;
  Series LitterMass;  // twice the carbon litterfall
  std::array<float, 30> Cpar{};
  std::array<float, 10> CN{};
  float knit = 0.f, kdenit = 0.f, fr_N2O_nit = 0.f, fr_N2O_denit = 0.f, Clay_ct = 0.f, Nupeff = 0.f;
  std::array<float, 10> Pools{};
  float Npool = 0.f;
  IonSeries FertIon;
  Series NetBcInput;  // eq/m2/yr
  Series NetNInput;   // eq/m2/yr
  // The warning of the last run, empty when there was none; the run's results
  // are complete either way.
  std::string RunWarning;
  // The simulated period of the last successful Run: the rows of Results belong to
  // these years even after ReadModelInput has read another period (empty while
  // LastRunYear < FirstRunYear).
  int FirstRunYear = 0;
  int LastRunYear = -1;
  bool HasRunResults() const { return LastRunYear >= FirstRunYear; }

  int LoadFnCriterion = 0;
  std::array<float, kAxisNodes> LoadFnAxis1{};  // axis A of the library (eq/m2/yr)
  std::array<float, kAxisNodes> LoadFnAxis2{};  // axis B
  std::array<float, kAxisNodes * kAxisNodes> LoadFnValues{};  // axis A index fastest
  std::array<std::array<float, kGridSize>, kGridSize> LoadFnGrid{};  // [row][column], eq/ha/yr
  float LoadFnMax = 0.f;  // eq/m2/yr
  float LimitS = 0.f, LimitN = 0.f;
  float CLmaxNOx = 0.f, CLmaxNH3 = 0.f;
  float ExNH3 = 0.f, ExNOx = 0.f;
  std::array<float, kLoadFunctionNodes> CurveY{}, CurveX{}, CurveC{};

 private:
  struct InitialState;
  class TrialRunner;
  void CheckSimulatedYear(int year) const;
  // KORVELPRUN on the prepared inputs, then the derived series.
  void RunPrepared();
  Series ionBuffer_;
};
