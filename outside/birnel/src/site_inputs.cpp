/*
 * Turns the text lines of a parsed site file into scalars, yearly series, ion records and
 * observation definitions, with a default for each absent optional key. SiteValues does the typed
 * lookups and readSiteInputs calls it key by key. The period comes first, because it is checked
 * against the caller's years and then bounds every series write. Ion records are put together
 * field by field through a work series, and lines ending in "obs" are handled last. Any refusal
 * throws, so series read before it may already be written while no scalars are returned.
 */
#include "birnel/site_inputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "birnel/observation_reference.h"
#include "flib/colref.h"
#include "flib/items.h"
#include "flib/numtext_read.h"
#include "flib/pardict.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace birnel {
namespace {

// Missing-value bound of the column reader, as the model's own series getters use it.
constexpr float kMissingBound = flib::kSeriesMissingBound;

// Both years belong to the period. With last before first it is empty, and the series readers then
// write nothing.
struct Period {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool empty() const { return last < first; }
};

// "45,5" or "45 5" where one number belongs; a word after the value is no number.
bool secondItemIsANumber(const flib::FreeFormatItems& items) {
  // Looks at the second item only: "45 5" is caught, while "45 cm" passes and reads as 45.
  const auto& runs = items.runs();
  return runs.size() > 1 && runs[1].item && flib::parseReal(*runs[1].item);
}

// Typed lookups on the parameter lines of a site file; the first line of a key wins.
class SiteValues {
 public:
  // Keeps a reference, so the SiteFile must outlive this object.
  explicit SiteValues(const SiteFile& file) : file_(file) {}

  // Null means that the key is absent. A key without a value gives an empty string instead, and
  // callers treat the two differently.
  const std::string* text(std::string_view key) const {
    const SiteLine* line = findLine(file_, key);
    return line ? &line->value : nullptr;
  }

  // The default stands in for an absent key only; a value that is present but unreadable throws
  // rather than falling back.
  float real(std::string_view key, float absentValue) const {
    const std::string* value = text(key);
    if (!value) return absentValue;
    const auto items = flib::freeFormatItems(*value);
    if (secondItemIsANumber(items)) severalNumbers(key, *value);
    std::optional<float> x;
    if (!items.empty() && items.front()) x = flib::parseReal(*items.front());
    if (!x) unreadable(key, *value);
    return *x;
  }

  std::int32_t integer(std::string_view key, std::int32_t absentValue) const {
    const std::string* value = text(key);
    if (!value) return absentValue;
    const auto items = flib::freeFormatItems(*value);
    if (items.empty() || !items.front()) unreadable(key, *value);
    if (secondItemIsANumber(items)) severalNumbers(key, *value);
    return wholeNumber(key, *value, *items.front());
  }

  // Up to values.size() reals; those the text does not give are 0.
  void reals(std::string_view key, std::span<float> values) const {
    std::fill(values.begin(), values.end(), 0.0f);
    const std::string* value = text(key);
    if (!value) return;
    std::size_t i = 0;
    for (const auto& item : flib::freeFormatItems(*value)) {
      // Items beyond the size of the target are ignored without being parsed.
      if (i == values.size()) break;
      // An item without text counts as 0 and keeps its place, so the items after it do not move
      // up.
      const auto x = item ? flib::parseReal(*item) : std::optional<float>(0.0f);
      if (!x) unreadable(key, *value);
      values[i++] = *x;
    }
  }

  // The one key without a default. Both years must be given; items after the second are ignored.
  Period period() const {
    const std::string* value = text("period");
    if (!value) kvabi::fail("no simulation period (key period) in " + file_.path);
    const auto items = flib::freeFormatItems(*value);
    if (items.size() < 2 || !items[0] || !items[1]) unreadable("period", *value);
    return {wholeNumber("period", *value, *items[0]), wholeNumber("period", *value, *items[1])};
  }

  // One yearly series over the period: a number, a column reference (completed
  // with the site file's directory) or, when the key is absent, absentValue.
  void series(std::string_view key, float absentValue, const YearSeries& out, Period period) const {
    if (period.empty()) return;
    // Relies on the period lying within the years held by out, which readSiteInputs has checked.
    // With firstYear 1980 and the period 1990 to 2000 the stretch starts at 10 and has 11 values.
    const std::size_t offset = static_cast<std::size_t>(period.first - out.firstYear);
    const std::span<float> stretch = out.values.subspan(offset, static_cast<std::size_t>(period.last - period.first + 1));
    const std::string* value = text(key);
    if (!value) {
      std::fill(stretch.begin(), stretch.end(), absentValue);
      return;
    }
    // An empty value is refused here, unlike an absent key, which has just been given its default.
    if (value->empty()) unreadable(key, *value);
    // The dictionary's series getter decides what is a file reference, so the
    // model's own readers complete a value exactly as this reader does: split as
    // it stands, the site's directory in front of its file part only.
    const std::string folder = flib::isColumnReference(*value) ? file_.directory : std::string();
    // Failures are caught to put the key in front. The first character of the caught text is its
    // severity letter, which would otherwise land in the middle of the new message.
    try {
      flib::readYearSeries(*value, period.first, period.last, 1, kMissingBound, stretch, folder);
    } catch (const kvabi::Failure& f) {
      const std::string message = f.what();
      kvabi::fail(std::string(key) + ": " + (message.empty() ? message : message.substr(1)));
    }
  }

  const std::string& directory() const { return file_.directory; }

 private:
  // Names the value, the key and where it stands (the file last: a long path may be cut).
  [[noreturn]] void unreadable(std::string_view key, const std::string& value, std::string_view why = {}) const {
    // Finds the same line as text() does, the first with this key, so the number reported is that
    // of the line whose value was read.
    const SiteLine* line = findLine(file_, key);
    kvabi::fail("cannot read the value of " + std::string(key) + ": \"" + value + "\"" + std::string(why) + " (line " +
                std::to_string(line ? line->lineNumber : 0) + " of " + file_.path + ")");
  }
  // A one-value key given "45,5" would read 45 without a word.
  [[noreturn]] void severalNumbers(std::string_view key, const std::string& value) const {
    unreadable(key, value, " is more than one number, a comma separates values");
  }
  // Also accepts a real without a fraction: "12.0" gives 12 and "12.5" is refused. The comparison
  // with floor turns away NaN, and the bound of 2.0e9 lies below the largest int32, so the cast
  // stays in range.
  std::int32_t wholeNumber(std::string_view key, const std::string& value, const std::string& item) const {
    if (const auto i = flib::parseInteger(item)) return *i;
    const auto x = flib::parseReal(item);
    if (!x || std::floor(*x) != *x || std::fabs(*x) > 2.0e9f) unreadable(key, value);
    return static_cast<std::int32_t>(*x);
  }
  const SiteFile& file_;
};

using IonField = float kvabi::IonRecord::*;

// The pointer to member lets one loop fill any component of the records.
struct IonKey {
  const char* key;
  IonField field;
  float absentValue;
};

// Ion series: every component of the simulated years is set, from its key or 0.
void readIonSeries(const SiteValues& values, std::initializer_list<IonKey> keys, const IonSeries& out,
                   Period period) {
  if (period.empty()) return;
  // Components that have no key in the list stay as this reset leaves them; years outside the
  // period are not touched.
  for (std::int32_t y = period.first; y <= period.last; ++y) out.at(y) = kvabi::IonRecord{};
  // Starts at out.firstYear so that both series are indexed by the same year. For firstYear 1980
  // and the period 1990 to 2000 it has 21 elements, of which the first 10 go unused.
  std::vector<float> work(static_cast<std::size_t>(period.last - out.firstYear + 1));
  const YearSeries workSeries{work, out.firstYear};
  for (const IonKey& k : keys) {
    // The work series is shared by all keys; an absent key fills the whole period with its
    // default, so values of the key before it do not carry over.
    values.series(k.key, k.absentValue, workSeries, period);
    for (std::int32_t y = period.first; y <= period.last; ++y) out.at(y).*k.field = workSeries.at(y);
  }
}

bool endsWithObs(std::string_view key) {
  // A bare "obs" names no variable. The ending matches in either case, so "NO3OBS" stands for NO3.
  if (key.size() <= 3) return false;
  const std::string_view tail = key.substr(key.size() - 3);
  return std::tolower(static_cast<unsigned char>(tail[0])) == 'o' &&
         std::tolower(static_cast<unsigned char>(tail[1])) == 'b' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 's';
}

// 1-based index of an output variable, through the caller's index routine or its table.
std::int32_t outputIndex(const ReadRequest& request, const std::string& name) {
  // When the caller gives an index routine, the table is not consulted.
  if (request.indexRoutine) return request.indexRoutine(name.data(), static_cast<std::int32_t>(name.size()));
  for (std::size_t i = 0; i < request.varTable.size(); ++i)
    if (kvabi::fromFixed(request.varTable[i].name, sizeof request.varTable[i].name) == name)
      return static_cast<std::int32_t>(i + 1);
  // Falls below the lowest valid index, so the caller of this function skips the line.
  return -1;
}

std::int32_t readObservationDefinitions(const SiteFile& file, const ReadRequest& request,
                                        std::span<kvabi::ObsDefRecord> obsDefs) {
  // Clears every record, so definitions from an earlier call do not survive and the test for a
  // repeated variable starts fresh.
  for (kvabi::ObsDefRecord& record : obsDefs) record.inUse = 0;
  // Without records the limit is 0 and every observation line is skipped.
  const std::int32_t limit = std::min<std::int32_t>(request.nOutVars, static_cast<std::int32_t>(obsDefs.size()));
  std::int32_t count = 0;
  for (const SiteLine& line : file.lines) {
    // A blank reference does not claim its variable: a later line with the same key can still
    // define it.
    if (!endsWithObs(line.key) || isBlankReference(line.value)) continue;
    const std::string variable = line.key.substr(0, line.key.size() - 3);
    const std::int32_t k = outputIndex(request, variable);
    if (k < 1 || k > limit) continue;  // not an output variable of this caller
    kvabi::ObsDefRecord& record = obsDefs[static_cast<std::size_t>(k - 1)];
    if (record.inUse) continue;  // the first line of a variable wins
    try {
      fillObsDefRecord(parseObservationReference(line.value, file.directory), line.value, variable, record);
    } catch (const kvabi::Failure& f) {
      kvabi::fail(line.key + ": " + std::string(f.what()).substr(1));
    }
    // Counts the records filled, which need not be the first ones, since each stands at the index
    // of its variable.
    ++count;
  }
  return count;
}

}  // namespace

SiteScalars readSiteInputs(const SiteFile& file, const ReadRequest& request, const SiteSeries& series,
                           std::span<kvabi::ObsDefRecord> obsDefs) {
  const SiteValues v(file);
  SiteScalars s;

  const Period period = v.period();
  // The series readers compute their offsets from these years without a check of their own, so
  // this must come before them. A period that ends before it begins can pass.
  if (period.first < request.firstYear || period.last > request.lastYear)
    kvabi::fail("simulation period " + std::to_string(period.first) + " " + std::to_string(period.last) +
                " lies outside the years " + std::to_string(request.firstYear) + " to " +
                std::to_string(request.lastYear));
  s.firstSimYear = period.first;
  s.lastSimYear = period.last;

  const std::string* title = v.text("SiteInfo");
  // An empty title is replaced just like an absent one.
  s.siteInfo = title && !title->empty() ? *title : "Korvel+";
  s.seaSaltOption = v.integer("AddSO4ss", 0);

  s.thickM = v.real("thick", 0.0f);
  s.bulkdens = v.real("bulkdens", 0.0f);
  s.cec = v.real("CEC", 0.0f);
  s.parentCa = v.real("parentCa", -1.0f);
  s.clayCt = v.real("Clay_ct", 0.0f);
  // With -1 as the default, a stated 0 stays distinct from an absent key.
  s.bsat0 = v.real("bsat_0", -1.0f);
  s.eCa = v.real("ECa_0", -1.0f);
  s.eMg = v.real("EMg_0", -1.0f);
  s.eK = v.real("EK_0", -1.0f);
  s.excmod = v.integer("Excmod", 1);
  s.lgKAlBC = v.real("lgKAlBC", 0.0f);
  s.lgKHBC = v.real("lgKHBC", 0.0f);
  // The element constants count from 1. Just these two elements are filled; the rest of lgKexc
  // stays 0.
  s.lgKexc[kvabi::kLgKHBCElement - 1] = s.lgKHBC;
  s.lgKexc[kvabi::kLgKAlBCElement - 1] = s.lgKAlBC;
  s.expAl = v.real("expAl", 3.0f);
  s.cpool0 = v.real("Cpool_0", 0.0f);
  s.cnrat0 = v.real("CNrat_0", 0.0f);
  s.rcooMod = v.integer("RCOOmod", -1);
  v.reals("RCOOpars", s.rcooPars);
  s.nupeff = v.real("Nupeff", 0.92f);
  s.so4admax = v.real("SO4admax", 0.0f);
  s.so4half = v.real("SO4half", 0.0f);
  s.po4admax = v.real("PO4admax", 0.0f);
  s.po4half = v.real("PO4half", 0.0f);
  if (const std::string* bal = v.text("balfile"); bal && !bal->empty())
    s.balanceFile = flib::withDirectory(file.directory, *bal);

  v.series("Theta", 0.0f, series.theta, period);
  v.series("pCO2fac", 0.0f, series.pco2fac, period);
  v.series("lgKAlox", 0.0f, series.lgKAlox, period);
  v.series("cRCOO", 0.0f, series.cRCOO, period);
  // The only yearly series here whose default is not 0.
  v.series("TempC", 8.0f, series.tempC, period);
  v.series("percol", 0.0f, series.percol, period);
  v.series("Precip", 0.0f, series.precip, period);
  v.series("Clf", 0.0f, series.clf, period);
  v.series("Nfix", 0.0f, series.nfix, period);

  using R = kvabi::IonRecord;
  readIonSeries(v, {{"Ca_we", &R::Ca, 0.0f}, {"Mg_we", &R::Mg, 0.0f}, {"K_we", &R::K, 0.0f}, {"Na_we", &R::Na, 0.0f}},
                series.weathering, period);
  readIonSeries(v,
                {{"N_gupt", &R::NO3, 0.0f},
                 {"Ca_upt", &R::Ca, 0.0f},
                 {"Mg_upt", &R::Mg, 0.0f},
                 {"K_upt", &R::K, 0.0f},
                 {"S_upt", &R::SO4, 0.0f},
                 {"P_upt", &R::PO4, 0.0f}},
                series.uptake, period);
  // The keys name the deposited gases, the fields the ions: SO2_dep goes to SO4, NOx_dep to NO3
  // and NH3_dep to NH4. Na and Cl are the components seaSaltSulphate works from.
  readIonSeries(v,
                {{"SO2_dep", &R::SO4, 0.0f},
                 {"NOx_dep", &R::NO3, 0.0f},
                 {"NH3_dep", &R::NH4, 0.0f},
                 {"Ca_dep", &R::Ca, 0.0f},
                 {"Mg_dep", &R::Mg, 0.0f},
                 {"K_dep", &R::K, 0.0f},
                 {"Na_dep", &R::Na, 0.0f},
                 {"Cl_dep", &R::Cl, 0.0f},
                 {"P_dep", &R::PO4, 0.0f}},
                series.deposition, period);

  s.nObsDefs = readObservationDefinitions(file, request, obsDefs);
  return s;
}

}  // namespace birnel
