#pragma once
// CMOD: the front end's model interface. It binds the outside libraries Birnel and
// Morvix, holds every input of one model run as yearly arrays over the years
// 0..5000, reads a site's input through Birnel's site-input reader, single series
// and observations through Morvix, hands a run's results to Morvix's writers and
// finds output variables by name. The soil model object CKorvelp derives from it.
//
// Units at this boundary: deposition and uptake in eq/m2/yr, weathering in
// eq/m3/yr of soil, thickness in m, concentrations in eq/m3.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "femodel/model_error.h"
#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/ion.h"
#include "kvabi/korvelcore.h"
#include "kvabi/korvelp.h"
#include "kvabi/monitor.h"
#include "kvabi/morvix.h"
#include "kvabi/obsdef.h"
#include "kvabi/pardict.h"

class CModParamList;

// Indices into the output-variable table (and rows of the results), -1 when absent.
struct OutputIndexSet {
  int cH = -1;
  int cNO3 = -1;
  int cNH4 = -1;
  int cCa = -1;
  int ps = -1;
  int CNrat = -1;
  int NH3dep = -1;
  int NOxdep = -1;
  int Nim = -1;
};

// Targets and observations of the calibration of the initial state (calibration
// tab). The C:N ratio and the C pool are fitted together, in the C:N year; the base
// saturation is fitted either through the initial base saturation or through the
// two exchange constants, never both.
struct CalibrationTargets {
  bool cnRatioAndCpool = false;    // fit CNrat_0 and Cpool_0
  bool initialBsat = false;        // fit bsat_0
  bool exchangeConstants = false;  // fit lgKAlBC and lgKHBC (shifted together), bsat_0 -1
  int cnYear = -1;                 // year of the C:N and C pool observations
  float observedCNrat = 0.f;       // g/g
  float observedCNrat2 = 0.f;      // not used by the soil model
  float observedCpool = 0.f;       // g C/m2
  int bsatYear = -1;
  float observedBsat = 0.f;  // 0..1
  float bsatAccuracy = 0.f;  // largest accepted |simulated - observed| base saturation
};

// What a calibration of the initial state computed: the initial values (targets not
// calibrated keep the site's own) and the soil-solution concentrations of the
// observation year (the base-saturation year, else the C:N year) in a run at them.
struct CalibrationResults {
  float CNrat_0 = 0.f;
  float bsat_0 = 0.f;
  float Cpool_0 = 0.f;
  float lgKAlBC = 0.f;
  float lgKHBC = 0.f;
  int concentrationYear = -1;
  float cH = 0.f;   // eq/m3
  float cAl = 0.f;  // eq/m3
  float cBc = 0.f;  // eq/m3, Ca + Mg + K
  // Where the search of the exchange constants started when the site gave none; empty otherwise.
  std::string ExchangeStartNote;
};

class CMOD {
 public:
  static constexpr int kMaxOutputs = 200;  // rows of Results
  static constexpr int kYears = 5001;      // every series holds the years 0..5000
  static constexpr int kLoadFunctionNodes = 30;
  static constexpr const char* kWorkingDataFile = "korvelpdata.tmp";
  static constexpr const char* kBalanceScratchFile = "bal.tmp";

  using Series = std::vector<float>;                // kYears values indexed by calendar year
  using IonSeries = std::vector<kvabi::IonRecord>;  // kYears records indexed by calendar year
  // Morvix's FREADOBSDIR: the reference with the folder of its file apart.
  using FolderObservationReader = kvabi::FREADOBSDIR_fn;

  // Binds Birnel's and Morvix's routines; the first one missing throws
  // "Cannot find routine <name> in <library file>". The libraries and the list
  // are not owned and must outlive the object.
  CMOD(const kvabi::DynamicLibrary& birnelLib, const kvabi::DynamicLibrary& morvixLib, CModParamList* paramList);
  virtual ~CMOD();
  CMOD(const CMOD&) = delete;
  CMOD& operator=(const CMOD&) = delete;

  // The model's operations (slot order of the model interface).
  virtual void BindRoutines() = 0;
  virtual void CompLoadFunction(int flag, int criterion, float& criticalValue, float furtherValue) = 0;
  virtual void Calibrate(const CalibrationTargets& targets) = 0;
  virtual void CompEquivalentCriteria(int criterion, float criticalValue, int year,
                                      std::array<float, 8>& equivalents) = 0;
  virtual bool Run() = 0;
  virtual void CompExceedance(float unused, int year) = 0;

  // Writes the working data file at `path` from the parameter list and has Birnel's
  // site-input reader fill the dictionary and the members below from it.
  void ReadInput(const std::string& modelTag, kvabi::ParDictRecord& dict, const std::string& path,
                 kvabi::IndexRoutine* indexRoutine, int nOutVars);
  // One series over fromYear..toYear through GETVECDIR: `name` is the text itself when
  // nameIsValue is set, else the parameter list's value of that parameter. A text
  // that is not a number and does not start with "/" names its file relative to the
  // site's folder (ReferenceDir), handed over apart so that the folder's own
  // characters are never read as the reference's. An empty text leaves the series
  // as it was. Returns 0.
  int ReadSeries(int fromYear, int toYear, const std::string& name, float* series, bool nameIsValue);
  // SO2_dep, NOx_dep and NH3_dep over the simulated period; NDep = NOx + NH3.
  void ReadDepositionSeries();
  // The observations of `reference` as it is written, its file relative to `folder`
  // (ending in "/"), through `reader` (Morvix's FREADOBSDIR): at most
  // years.size() / values.size() of them are copied; `count` is the number copied.
  void ReadObservations(const std::string& folder, const std::string& reference, std::span<int> years,
                        std::span<double> values, int& count, FolderObservationReader* reader);
  // The model output file and the plot of the last run through Morvix, both titled
  // with SiteTitle.
  void WriteMonitor(kvabi::MonitorSettings settings);

  int IndexOfOutput(std::string_view name) const;
  void GetOutputIndexSet(OutputIndexSet& set) const;
  // Names of the whole output-variable table (also the entries outside the current mode).
  std::vector<std::string> OutVarNames() const;
  // Result of output row `row` in calendar year `year` of the last run (the first
  // simulated year is element 0 of a row); NaN outside the simulated period.
  float ResultAt(int row, int year) const;
  float* ResultRow(int row) { return Results.data() + static_cast<std::size_t>(row) * kYears; }
  const float* ResultRow(int row) const { return Results.data() + static_cast<std::size_t>(row) * kYears; }
  // Directory that relative file references of the site resolve against: the site's
  // folder (the parameter list's SourceDir), else, for a new site started with no
  // site before it, the model's own folder until it is saved.
  std::string ReferenceDir() const;

  // Bound outside routines.
  kvabi::READINP_fn* READINP = nullptr;
  kvabi::SHFTPOLY_fn* SHFTPOLY = nullptr;
  kvabi::SEASALTS_fn* SEASALTS = nullptr;
  kvabi::VAL_CRIT_fn* VAL_CRIT = nullptr;
  kvabi::GETVEC_fn* GETVEC = nullptr;
  kvabi::GETVECDIR_fn* GETVECDIR = nullptr;  // GETVEC with the folder apart
  kvabi::MONWRITE_fn* MONWRITE = nullptr;
  kvabi::MONPLOT_fn* MONPLOT = nullptr;
  kvabi::GETSCAFICOL_fn* GETSCAFICOL = nullptr;
  kvabi::GETSCAFICOLDIR_fn* GETSCAFICOLDIR = nullptr;  // GETSCAFICOL with the folder apart
  kvabi::EFROMLOG_fn* EFROMLOG = nullptr;
  kvabi::LOGFROME_fn* LOGFROME = nullptr;
  const kvabi::DynamicLibrary& hBirnelLib;
  const kvabi::DynamicLibrary& hMorvixLib;
  CModParamList* ParamList;

  int MaxOutputs = kMaxOutputs;
  int NOutVars = 0;    // output variables of the current mode
  int NTableVars = 0;  // entries of the whole output-variable table
  std::array<kvabi::VarInfoRecord, kMaxOutputs> OutVarTable{};
  int FirstYear = 0;
  int LastYear = kYears - 1;
  int FirstSimYear = 0;  // both ends simulated; valid after ReadInput
  int LastSimYear = 0;
  int SeaSaltOption = 0;  // 0 none, 1 chloride tracer, 2 sodium tracer
  CalibrationResults Calibration;  // written only by a successful Calibrate

  IonSeries WeatheringIon;  // eq/m3/yr
  IonSeries UptakeIon;      // eq/m2/yr
  IonSeries DepositionIon;  // eq/m2/yr (fertiliser added by the soil model object)
  std::vector<kvabi::YearPrepRecord> YearPrep;
  std::vector<float> Results;  // kMaxOutputs rows of kYears values

  std::string DataDir;  // directory of the opened site data file, ending in "/"
  std::array<char, 128> SiteInfo{};  // the site information as the site-input reader reads it
  // The site's title as the window shows it (the list's SiteTitle, read by ReadInput;
  // the SiteInfo parameter's default where the value gives none), in the site file's
  // bytes: the output file, the plot and the vegetation charts print it. The site-input
  // reader's SiteInfo is not used for it, as that reader takes an apostrophe for a
  // quotation that would carry the comment after it into the title.
  std::string SiteTitle;
  std::array<kvabi::ObsDefRecord, kvabi::kObsDefCount> ObsDefs{};
  bool HasPrecip = false;

  Series Theta, pCO2fac, TempC, percol, cRCOO;
  Series Ca_we, Mg_we, K_we, Na_we;
  Series Ca_upt, Mg_upt, K_upt, N_gupt;
  Series Ca_dep, Mg_dep, K_dep, Na_dep, Cl_dep, P_dep;
  Series SO2Dep, NOxDep, NH3Dep, NDep;
  Series Precip;
  Series lgKAlox;

  float thick = 0.f;  // m
  float bulkdens = 0.f;
  float CEC = 0.f;
  float ECa = 0.f, EMg = 0.f, EK = 0.f;
  float bsat_0 = -1.f;
  int Excmod = 1;
  std::array<float, kvabi::kLgKexcCount> lgKexc{};
  float expAl = 0.f;
  float Cpool_0 = 0.f, CNrat_0 = 0.f;
  int RCOOmod = -1;
  std::array<float, 3> RCOOpars{};
  float parentCa = -1.f, parentCaRun = -1.f;
  float SO4admax = 0.f, SO4half = 0.f, PO4admax = 0.f, PO4half = 0.f;
  float KHBC = 0.f, KAlBC = 0.f;
  float ANCleCrit = 0.f, CLmaxS = 0.f, CLminN = 0.f, LoadFnValue3 = 0.f;
  int NLoadFnNodes = 0;
  float ExS = 0.f;
  int NVAL = 1;
  // Further values the site-input reader returns; nothing in the front end reads them.
  int32_t Inp11 = 0;  // sea-salt option of the file
  float Inp28 = 0.f, Inp29 = 0.f, Inp30 = 0.f, Inp31 = 0.f;
  int32_t Inp37 = 0, Inp44 = 0, Inp49 = 0, Inp50 = 0, Inp51 = 0;
  Series InpSeries25, InpSeries52, InpSeries53;

 protected:
  // Throws ModelError with the whole message when its first character is not a blank.
  static void FailUnlessBlank(const char* message);

 private:
  // One series of `text` as written; a relative file name in it is completed with `folder`.
  void readSeriesIn(const std::string& folder, int fromYear, int toYear, const std::string& text, float* series);
};
