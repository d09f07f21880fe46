/*
 * Drives two model libraries: it binds their routines, has READINP read a site, and hands results
 * to the output and plot routines. ReadInput sets the years, the title and the yearly series that
 * the later calls use, so it goes before them. Input series are indexed by the year itself,
 * whereas a result row starts at the first simulated year. Most library calls here report through
 * a message buffer whose blank first character means success, and a failure becomes a ModelError.
 */
#include "femodel/model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "binding.h"
#include "femodel/mod_param.h"
#include "femodel/site_value_message.h"
#include "fetools/gentools.h"
#include "fetools/library_message_notes.h"
#include "fetools/text_encoding.h"
#include "flib/decimal_comma.h"
#include "flib/site_value.h"
#include "flib/text_file.h"

using femodel::BindRoutine;
using femodel::CallMessage;

namespace {

constexpr float kNoData = -99999.0f;  // years a series read did not fill
constexpr int kObservationBuffer = 1000;
// Morvix reads a reference as at most this many characters; a longer one would be
// cut and could name another file or column, so it is refused.
constexpr std::size_t kMaxReferenceLength = 255;
// The site-input reader takes the working copy's name from the dictionary's file
// field, NUL-terminated; a longer name would be cut and name another file.
constexpr std::size_t kMaxWorkingCopyPath = sizeof(kvabi::ParDictRecord::FILES) - 1;

// A reference of 255 characters passes and one of 256 throws. The error names the file part if
// that alone is too long, otherwise the whole reference.
void checkReferenceLength(const std::string& reference) {
  if (reference.size() <= kMaxReferenceLength) return;
  const std::string longPath =
      flib::overlongPathMessage(flib::readFileReference(reference).filePartAsWritten, kMaxReferenceLength);
  throw ModelError(longPath.empty() ? "File reference too long: " + reference : longPath);
}

// What an observation reader fills; the caller's spans get at most what they hold.
struct ObservationBuffers {
  std::vector<int32_t> years = std::vector<int32_t>(kObservationBuffer, 0);
  std::vector<float> values = std::vector<float>(kObservationBuffer, 0.f);
  std::vector<float> sds = std::vector<float>(kObservationBuffer, 0.f);
  int32_t n = 0, valueItem = 0, sdItem = 0;
  char kind = ' ';
  CallMessage message;

  // Copies as many pairs as the reader found and both spans can hold, and sets count to that
  // number: 12 found, with room for 10 years and 8 values, gives 8. A negative n copies nothing.
  void copyTo(std::span<int> toYears, std::span<double> toValues, int& count) const {
    const std::size_t room = std::min(toYears.size(), toValues.size());
    const std::size_t copied = std::min<std::size_t>({static_cast<std::size_t>(std::max(n, 0)), room,
                                                      static_cast<std::size_t>(kObservationBuffer)});
    for (std::size_t i = 0; i < copied; ++i) {
      toYears[i] = years[i];
      toValues[i] = values[i];
    }
    count = static_cast<int>(copied);
  }
};

// Both bounds are inclusive. The order of fromYear and toYear is not checked here.
void checkYears(int fromYear, int toYear, int firstYear, int lastYear) {
  if (fromYear < firstYear || toYear > lastYear)
    throw ModelError("Years " + std::to_string(fromYear) + " to " + std::to_string(toYear) + " lie outside " +
                     std::to_string(firstYear) + " to " + std::to_string(lastYear));
}

}  // namespace

// Gives each yearly series its full length of kYears zeros at once, because their data pointers go
// straight to library routines that write into them. Results holds kYears floats for each of
// kMaxOutputs rows. A routine pointer must be bound here before a method calls through it.
CMOD::CMOD(const kvabi::DynamicLibrary& birnelLib, const kvabi::DynamicLibrary& morvixLib, CModParamList* paramList)
    : hBirnelLib(birnelLib),
      hMorvixLib(morvixLib),
      ParamList(paramList),
      WeatheringIon(kYears),
      UptakeIon(kYears),
      DepositionIon(kYears),
      YearPrep(kYears),
      Results(static_cast<std::size_t>(kMaxOutputs) * kYears) {
  for (Series* s : {&Theta, &pCO2fac, &TempC, &percol, &cRCOO, &Ca_we, &Mg_we, &K_we, &Na_we, &Ca_upt, &Mg_upt,
                    &K_upt, &N_gupt, &Ca_dep, &Mg_dep, &K_dep, &Na_dep, &Cl_dep, &P_dep, &SO2Dep, &NOxDep, &NH3Dep,
                    &NDep, &Precip, &lgKAlox, &InpSeries25, &InpSeries52, &InpSeries53})
    s->assign(kYears, 0.f);

  BindRoutine(birnelLib, "READINP", "READINP", READINP);
  BindRoutine(birnelLib, "SHFTPOLY", "shftpoly", SHFTPOLY);
  BindRoutine(birnelLib, "SEASALTS", "SeaSalts", SEASALTS);
  BindRoutine(birnelLib, "VAL_CRIT", "Val_crit", VAL_CRIT);
  BindRoutine(morvixLib, "GETVEC", "GETVEC", GETVEC);
  BindRoutine(morvixLib, "GETVECDIR", "GETVECDIR", GETVECDIR);
  BindRoutine(morvixLib, "MONWRITE", "Monwrite", MONWRITE);
  BindRoutine(morvixLib, "MONPLOT", "MONPLOT", MONPLOT);
  BindRoutine(morvixLib, "GETSCAFICOL", "GETSCAFICOL", GETSCAFICOL);
  BindRoutine(morvixLib, "GETSCAFICOLDIR", "GETSCAFICOLDIR", GETSCAFICOLDIR);
  BindRoutine(morvixLib, "EFROMLOG", "EFROMLOG", EFROMLOG);
  BindRoutine(morvixLib, "LOGFROME", "LOGFROME", LOGFROME);
}

CMOD::~CMOD() = default;

void CMOD::FailUnlessBlank(const char* message) {
  if (message[0] == ' ') return;
  throw ModelError(WithLibraryMessageNotes(kvabi::message(message)));
}

// Relative references are resolved beside the user's site file when its folder is known, otherwise
// in DataDir.
std::string CMOD::ReferenceDir() const {
  if (ParamList && !ParamList->SourceDir().empty()) return ParamList->SourceDir();
  return DataDir;
}

// Takes the larger of the two counts, so names in the table beyond the NOutVars in use are
// included. The clamp keeps the loop inside OutVarTable.
std::vector<std::string> CMOD::OutVarNames() const {
  std::vector<std::string> names;
  const int n = std::clamp(std::max(NTableVars, NOutVars), 0, kMaxOutputs);
  for (int i = 0; i < n; ++i) names.push_back(kvabi::fromFixed(OutVarTable[static_cast<std::size_t>(i)].name, 8));
  return names;
}

// Writes the parameters to a working copy at path, lets READINP read that copy into the members,
// then checks the years and spreads the ion records into separate series. The path checks come
// first, so that nothing is written when the path cannot be used.
void CMOD::ReadInput(const std::string& modelTag, kvabi::ParDictRecord& dict, const std::string& path,
                     kvabi::IndexRoutine* indexRoutine, int nOutVars) {
  if (!ParamList) throw ModelError("No parameter list");
  // Without a folder the copy would land in whatever folder the program was started in.
  if (DataDir.empty()) throw ModelError("No folder can be had for the working data file " + path);
  if (path.size() > kMaxWorkingCopyPath)
    throw ModelError("Path of the working data file too long (at most " + std::to_string(kMaxWorkingCopyPath) +
                     " characters): " + path);
  // Cleared first and filled only after the copy is written, so a failed write leaves no file name
  // in the dictionary.
  std::memset(dict.FILES, 0, sizeof dict.FILES);
  ParamList->WriteDataFile(path, DataDir, OutVarNames(), kBalanceScratchFile, SeaSaltOption, false,
                           SiteFileUse::WorkingCopy);

  kvabi::toCString(dict.MODEL, sizeof dict.MODEL, modelTag);
  kvabi::toCString(dict.FILES, sizeof dict.FILES, path);
  // Entries that READINP does not fill are then 0 and not left from an earlier site.
  RCOOpars.fill(0.f);

  int32_t outVarCount = nOutVars;
  kvabi::SiteFileRecord balanceFile{};
  kvabi::SiteFileRecord siteFile{};
  CallMessage message;
  // Arguments go by address and by position, so their order must match the routine's own. The ion
  // records are passed through the SO4 field of the first year; the loop below takes the other
  // ions from the same arrays.
  READINP(&outVarCount, OutVarTable.data(), indexRoutine, &dict, &FirstYear, &LastYear, SiteInfo.data(),
          &FirstSimYear, &LastSimYear, &NVAL, &Inp11, &thick, &bulkdens, Theta.data(), pCO2fac.data(), &CEC, &ECa,
          &EMg, &EK, &bsat_0, &Excmod, lgKexc.data(), &expAl, lgKAlox.data(), InpSeries25.data(), &Cpool_0,
          &CNrat_0, &Inp28, &Inp29, &Inp30, &Inp31, &RCOOmod, RCOOpars.data(), cRCOO.data(), TempC.data(),
          percol.data(), &Inp37, &WeatheringIon[0].SO4, &UptakeIon[0].SO4, &DepositionIon[0].SO4, &balanceFile,
          ObsDefs.data(), &parentCa, &Inp44, &SO4admax, &SO4half, &PO4admax, &PO4half, &Inp49, &Inp50, &Inp51,
          InpSeries52.data(), InpSeries53.data(), &siteFile, message.data());
  if (message.data()[0] != ' ') throw ModelError(ForUsersSite(kvabi::message(message.data()), *ParamList));
  // Guarantees a terminator even if the routine filled the buffer to its end.
  SiteInfo.back() = '\0';
  SiteTitle = ParamList->SiteTitle();
  if (const CModParam* info = ParamList->Find("SiteInfo"); SiteTitle.empty() && info) SiteTitle = info->Default;
  // Every yearly loop after this indexes the series by simulated year.
  if (FirstSimYear > LastSimYear)
    throw ModelError("Simulation period " + std::to_string(FirstSimYear) + " " + std::to_string(LastSimYear) +
                     ": the first year is after the last year");
  if (FirstSimYear < FirstYear || LastSimYear > LastYear)
    throw ModelError("Simulation period " + std::to_string(FirstSimYear) + " " + std::to_string(LastSimYear) +
                     " must lie within " + std::to_string(FirstYear) + " to " + std::to_string(LastYear));

  // Runs over the whole arrays, not just the simulated years, so the series match the records at
  // each index. Nitrogen is summed from two ions: NO3 of 0.5 and NH4 of 0.25 give an NDep of 0.75.
  for (std::size_t y = 0; y < static_cast<std::size_t>(kYears); ++y) {
    const kvabi::IonRecord& dep = DepositionIon[y];
    Ca_dep[y] = dep.Ca;
    Mg_dep[y] = dep.Mg;
    K_dep[y] = dep.K;
    Na_dep[y] = dep.Na;
    Cl_dep[y] = dep.Cl;
    P_dep[y] = dep.PO4;
    SO2Dep[y] = dep.SO4;
    NOxDep[y] = dep.NO3;
    NH3Dep[y] = dep.NH4;
    NDep[y] = dep.NO3 + dep.NH4;
    const kvabi::IonRecord& we = WeatheringIon[y];
    Ca_we[y] = we.Ca;
    Mg_we[y] = we.Mg;
    K_we[y] = we.K;
    Na_we[y] = we.Na;
    const kvabi::IonRecord& upt = UptakeIon[y];
    Ca_upt[y] = upt.Ca;
    Mg_upt[y] = upt.Mg;
    K_upt[y] = upt.K;
    N_gupt[y] = upt.NO3 + upt.NH4;
  }
  parentCaRun = parentCa;

  // Cleared first, so a site without Precip does not keep the flag of an earlier one. It is set
  // only after the series has been read, since a failed read throws.
  HasPrecip = false;
  std::string precipValue;
  if (FindKeywordValue(path, "Precip", precipValue) && !precipValue.empty()) {
    // The value is read from the working copy: a relative file in it lies beside that copy.
    readSeriesIn(DirectoryOfPath(path), FirstSimYear, LastSimYear, precipValue, Precip.data());
    HasPrecip = true;
  }
}

// With nameIsValue the text itself is the number or file reference; otherwise it is looked up as a
// parameter, defaults included. Failures throw, so the return value is always 0.
int CMOD::ReadSeries(int fromYear, int toYear, const std::string& name, float* series, bool nameIsValue) {
  const std::string text = nameIsValue ? name : (ParamList ? ParamList->GetValue(name) : std::string());
  readSeriesIn(ReferenceDir(), fromYear, toYear, text, series);
  return 0;
}

void CMOD::readSeriesIn(const std::string& folder, int fromYear, int toYear, const std::string& text,
                        float* series) {
  // No text means nothing to read: the series keeps what it held, and no error is raised.
  if (text.empty()) return;
  // Only a file named relative to the folder gets it; numbers and absolute names are read as they stand.
  const std::string directory = !IsNumber(text) && text.front() != '/' ? folder : std::string();
  checkYears(fromYear, toYear, FirstYear, LastYear);
  checkReferenceLength(text);

  const int32_t one = 1;
  const float noData = kNoData;
  CallMessage message;
  // The folder goes in as a separate argument and is empty for numbers and absolute names. The
  // series pointer is the start of the array, not the place of fromYear.
  GETVECDIR(directory.c_str(), text.c_str(), &FirstYear, &LastYear, &fromYear, &toYear, &one, &noData, series,
            message.data());
  FailUnlessBlank(message.data());
}

// Replaces the deposition read by ReadInput for the simulated years. NDep is a sum of two of these
// series, so it must be worked out again after both are read, or it would keep the old total.
void CMOD::ReadDepositionSeries() {
  ReadSeries(FirstSimYear, LastSimYear, "SO2_dep", SO2Dep.data(), false);
  ReadSeries(FirstSimYear, LastSimYear, "NOx_dep", NOxDep.data(), false);
  ReadSeries(FirstSimYear, LastSimYear, "NH3_dep", NH3Dep.data(), false);
  for (int y = FirstSimYear; y <= LastSimYear; ++y)
    NDep[static_cast<std::size_t>(y)] = NOxDep[static_cast<std::size_t>(y)] + NH3Dep[static_cast<std::size_t>(y)];
}

// The reader fills local buffers, and the caller's spans and count are touched only after its
// message proves blank. Its sds, kind and item numbers are not passed on.
void CMOD::ReadObservations(const std::string& folder, const std::string& reference, std::span<int> years,
                            std::span<double> values, int& count, FolderObservationReader* reader) {
  if (!reader) throw ModelError("No observation reader");
  checkReferenceLength(reference);
  ObservationBuffers read;
  reader(folder.c_str(), reference.c_str(), &read.n, read.years.data(), read.values.data(), read.sds.data(),
         &read.kind, &read.valueItem, &read.sdItem, read.message.data());
  FailUnlessBlank(read.message.data());  // before anything is copied
  read.copyTo(years, values, count);
}

// Writes the model output first and then the plot, both from Results. The settings are taken by
// value, so the clamped count, plot range and converted title below do not reach the caller.
void CMOD::WriteMonitor(kvabi::MonitorSettings settings) {
  if (LastSimYear < FirstSimYear) throw ModelError("No simulated years to write");
  const int32_t nYears = LastSimYear - FirstSimYear + 1;
  const int32_t lastSimYearPlus1 = LastSimYear + 1;
  std::vector<float> times(static_cast<std::size_t>(nYears));
  // Each value is placed at mid-year: a simulation from 1990 to 1992 has three years, at 1990.5,
  // 1991.5 and 1992.5.
  for (int32_t k = 0; k < nYears; ++k) times[static_cast<std::size_t>(k)] = static_cast<float>(FirstSimYear + k) + 0.5f;
  settings.nSelected = std::clamp(settings.nSelected, 0, kvabi::kMonitorMaxVariables);

  std::array<char, std::tuple_size_v<decltype(SiteInfo)>> title{};
  kvabi::toCString(title.data(), title.size(), SiteTitle);
  MONWRITE(&settings.files[0], title.data(), OutVarTable.data(), &settings.nSelected, settings.variables,
           &FirstYear, &LastYear, &FirstSimYear, &lastSimYearPlus1, &nYears, times.data(), Results.data());

  // An empty or reversed plot range, or one with a NaN in it, is replaced by the simulated period.
  if (!(settings.plotEnd > settings.plotBegin)) {
    settings.plotBegin = static_cast<float>(FirstSimYear);
    settings.plotEnd = static_cast<float>(LastSimYear);
  }
  // The plot's fonts print Windows-1252: its texts go there from the site's encoding.
  // The model output file above keeps the site's bytes.
  const TextEncoding encoding = ParamList ? ParamList->Encoding() : TextEncoding::Utf8;
  // Stops at the first NUL, or at size if there is none, so a field filled to its end is not read
  // beyond it.
  const auto forPlot = [encoding](const char* text, std::size_t size) {
    const std::string_view bytes(text, static_cast<std::size_t>(std::find(text, text + size, '\0') - text));
    return Windows1252ForPrint(DecodeText(bytes, encoding));
  };
  std::array<char, std::tuple_size_v<decltype(SiteInfo)>> plotTitle{};
  kvabi::toCString(plotTitle.data(), plotTitle.size(), forPlot(SiteTitle.data(), SiteTitle.size()));
  // Source and target are the same buffer; this works because the converted text is complete
  // before toCString starts to write.
  kvabi::toCString(settings.plotTitle, sizeof settings.plotTitle,
                   forPlot(settings.plotTitle, sizeof settings.plotTitle));
  const int32_t one = 1, zero = 0;
  const int32_t nOutVars = NOutVars;
  CallMessage message;
  MONPLOT(&settings, plotTitle.data(), &nOutVars, &settings.nSelected, settings.variables, &one, &one,
          settings.integrate, settings.displayPos, OutVarTable.data(), reinterpret_cast<const char*>(&settings.reserved0),
          &settings.plotConstant125, settings.plotTitle, &settings.plotConstant0, settings.lineThickness, settings.rgb,
          &settings.resultRows, &settings.integrationYears, &settings.statistic, &settings.markerYear, &zero,
          &FirstYear, &LastYear, &FirstSimYear, &settings.yearsSkipped, &one, &nYears, times.data(), Results.data(),
          &settings.files[1], ObsDefs.data(), message.data());
  FailUnlessBlank(message.data());
}

// Searches only the NOutVars outputs in use, unlike OutVarNames, and returns -1 for a name that is
// not among them. The result is also the row number for ResultAt.
int CMOD::IndexOfOutput(std::string_view name) const {
  const int n = std::clamp(NOutVars, 0, kMaxOutputs);
  for (int i = 0; i < n; ++i)
    if (kvabi::fromFixed(OutVarTable[static_cast<std::size_t>(i)].name, 8) == name) return i;
  return -1;
}

// An output that the current table lacks gets -1, which ResultAt answers with NaN, so a caller can
// pass the index on unchecked.
void CMOD::GetOutputIndexSet(OutputIndexSet& set) const {
  set.cH = IndexOfOutput("cH");
  set.cNO3 = IndexOfOutput("cNO3");
  set.cNH4 = IndexOfOutput("cNH4");
  set.cCa = IndexOfOutput("cCa");
  set.ps = IndexOfOutput("ps");
  set.CNrat = IndexOfOutput("CNrat");
  set.NH3dep = IndexOfOutput("NH3dep");
  set.NOxdep = IndexOfOutput("NOxdep");
  set.Nim = IndexOfOutput("Nim");
}

// NaN stands for a row or year out of range. The column is counted from the first simulated year:
// with a start in 1990, the year 1992 is column 2.
float CMOD::ResultAt(int row, int year) const {
  if (row < 0 || row >= kMaxOutputs || year < FirstSimYear || year > LastSimYear)
    return std::numeric_limits<float>::quiet_NaN();
  return ResultRow(row)[year - FirstSimYear];
}
