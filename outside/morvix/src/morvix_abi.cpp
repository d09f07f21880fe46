// The C edge of libMorvix.so: each routine views its pointer arguments as typed
// values, calls the C++ core and writes results and the message back.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "flib/ion.h"
#include "flib/site_value.h"
#include "flib/text_file.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/morvix.h"
#include "morvix/column_reference.h"
#include "morvix/model_index.h"
#include "morvix/nice_interval.h"
#include "morvix/observations.h"
#include "morvix/output_file.h"
#include "morvix/plot.h"
#include "morvix/series.h"

namespace {

// MONWRITE has no message argument: its failure is reported by the next MONPLOT.
std::string pendingWriteFailure;

constexpr std::size_t kReferenceLength = 256;
constexpr std::size_t kDirectoryLength = 4096;  // a folder's path, its NUL included
constexpr std::int32_t kMaxTableEntries = 200;  // rows of the front end's results and table

// The caller's count is clamped to 0 through kMonitorMaxVariables before it becomes a span length:
// a negative count gives an empty selection, and one that is too large is cut. The span points
// into the caller's array, so it must not outlive the call.
std::span<const std::int32_t> selected(const int32_t* nSelected, const int32_t* variables) {
  const std::int32_t n = std::clamp(*nSelected, 0, kvabi::kMonitorMaxVariables);
  return {variables, static_cast<std::size_t>(n)};
}

// A reference that fills its whole 256-byte field without a NUL (and not with blanks)
// was longer: read as it is, it would name another file, so it is refused.
void refuseOverlongReference(const char* reference) {
  // strnlen gives 256 only when no NUL lies in the field. A text of 255 characters plus its NUL
  // passes, and so does a full field whose last byte is a blank, since that is padding; 256 bytes
  // ending in a letter are refused.
  if (strnlen(reference, kReferenceLength) < kReferenceLength || reference[kReferenceLength - 1] == ' ') return;
  // The length is given explicitly because no NUL ends the text at this point.
  const std::string start(reference, kReferenceLength);
  const std::string path = flib::readFileReference(start).filePartAsWritten;
  kvabi::fail(path.size() > flib::kMaxPathChars
                  ? flib::overlongPathMessage(path + "\u2026")
                  : "the reference " + start + "\u2026 is longer than " + std::to_string(flib::kMaxPathChars) + " characters");
}

// The folder a caller hands over apart from a reference: a NUL-terminated text
// of any characters (blanks, TABs, ";" and quotes included), ending in "/" or
// empty. None when no NUL ends it within kDirectoryLength bytes.
std::optional<std::string> directoryText(const char* directory) {
  // A result equal to the limit means no NUL was found, so the longest folder accepted has 4095
  // characters.
  const std::size_t n = strnlen(directory, kDirectoryLength);
  if (n == kDirectoryLength) return std::nullopt;
  return std::string(directory, n);
}

// Meant to be called inside a guard, so that an overlong folder becomes the caller's message.
// GETSCAFICOLDIR has no message and uses directoryText directly.
std::string directoryOrFail(const char* directory) {
  std::optional<std::string> text = directoryText(directory);
  if (!text)
    kvabi::fail("the folder " + std::string(directory, 64) + "\u2026 is longer than " +
                std::to_string(kDirectoryLength - 1) + " characters");
  // Reached only with a value: this relies on fail not returning.
  return *std::move(text);
}

// Shared by GETVEC and GETVECDIR, which differ only in the folder: the former passes an empty one.
// It reports trouble by throwing, so it must run under guard.
void readSeriesInto(const char* reference, const std::string& directory, const int32_t* firstYear,
                    const int32_t* lastYear, const int32_t* fromYear, const int32_t* toYear, const int32_t* nval,
                    const float* missingValue, float* series) {
  // Must come before the span below is built, because the two years give its length: 1990 to 2000
  // makes 11 floats, equal years make one, and a reversed pair would give a wrong size.
  if (*lastYear < *firstYear) kvabi::fail("GETVEC: last year held is before the first");
  refuseOverlongReference(reference);
  const morvix::SeriesRequest request{*firstYear, *lastYear, *fromYear, *toYear, *nval, *missingValue};
  morvix::readSeries(kvabi::fromCString(reference, kReferenceLength), request,
                     std::span<float>(series, static_cast<std::size_t>(*lastYear - *firstYear + 1)), directory);
}

// The caller must set the count to 0 first, as it serves here both as the next index to fill and
// as the final total. The three arrays need room for kMaxObservations entries.
void readObservationsInto(const char* reference, const std::string& directory, int32_t* count, int32_t* years,
                          float* values, float* sds, char* kind, int32_t* valueItem, int32_t* sdItem) {
  refuseOverlongReference(reference);
  const auto read = morvix::readReferencedObservations(kvabi::fromCString(reference, kReferenceLength), directory,
                                                       kvabi::kMaxObservations);
  // A blank reference is no failure: kind and the two item numbers stay as the caller had them,
  // and the count stays 0.
  if (!read) return;
  *kind = read->kind;
  *valueItem = read->valueItem;
  *sdItem = read->sdItem;
  // Observations are copied even when the set carries a message, so a fault in the fifth row of
  // data can hand back four observations together with the text.
  for (const morvix::Observation& o : read->set.observations) {
    years[*count] = o.year;
    values[*count] = o.value;
    sds[*count] = o.sd;
    ++*count;
  }
  // Thrown only after the copying, since leaving earlier would lose the rows that were accepted.
  if (!read->set.message.empty()) throw kvabi::Failure(read->set.message);
}

// GETSCAFICOL has no message: a folder without an end, or a failure beyond the
// reference's text, leaves the record not found.
void splitReference(const char* reference, const std::optional<std::string>& directory,
                    kvabi::ColumnRefRecord* record) {
  // Cleared before anything else, so the early return for a folder without an end already leaves a
  // definite answer.
  record->found = 0;
  if (!directory) return;
  try {
    morvix::splitColumnReference(kvabi::fromCString(reference, kReferenceLength), *directory, *record);
  } catch (...) {
    // Cleared again because the split works directly on the caller's record and may have got part
    // of the way before it threw. Catching everything keeps exceptions from crossing the C edge,
    // as no guard surrounds this routine.
    record->found = 0;
  }
}

}  // namespace

// Only these routines are visible; the version script lists the same names.
#pragma GCC visibility push(default)
extern "C" {

void GETVEC(const char* reference, const int32_t* firstYear, const int32_t* lastYear, const int32_t* fromYear,
            const int32_t* toYear, const int32_t* nval, const float* missingValue, float* series, char* errmsg) {
  // The message is cleared before the work starts, so after a successful call it holds nothing
  // from an earlier one.
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, [&] {
    readSeriesInto(reference, "", firstYear, lastYear, fromYear, toYear, nval, missingValue, series);
  });
}

void GETVECDIR(const char* directory, const char* reference, const int32_t* firstYear, const int32_t* lastYear,
               const int32_t* fromYear, const int32_t* toYear, const int32_t* nval, const float* missingValue,
               float* series, char* errmsg) {
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, [&] {
    // The folder is converted inside the lambda, not before it, so that its failure is caught by
    // guard as well.
    readSeriesInto(reference, directoryOrFail(directory), firstYear, lastYear, fromYear, toYear, nval, missingValue,
                   series);
  });
}

void FREADOBS(const char* reference, int32_t* count, int32_t* years, float* values, float* sds, char* kind,
              int32_t* valueItem, int32_t* sdItem, char* errmsg) {
  kvabi::clearMessage(errmsg);
  *count = 0;
  // The count is zeroed ahead of this call because readObservationsInto adds to it, and because a
  // refusal before the first observation must still leave 0.
  kvabi::guard(errmsg,
               [&] { readObservationsInto(reference, "", count, years, values, sds, kind, valueItem, sdItem); });
}

void FREADOBSDIR(const char* directory, const char* reference, int32_t* count, int32_t* years, float* values,
                 float* sds, char* kind, int32_t* valueItem, int32_t* sdItem, char* errmsg) {
  kvabi::clearMessage(errmsg);
  *count = 0;
  kvabi::guard(errmsg, [&] {
    readObservationsInto(reference, directoryOrFail(directory), count, years, values, sds, kind, valueItem, sdItem);
  });
}

void GETSCAFICOL(const char* reference, kvabi::ColumnRefRecord* record) {
  // An empty string, not an empty optional: the latter would make splitReference give up without
  // looking at the reference.
  splitReference(reference, std::string(), record);
}

void GETSCAFICOLDIR(const char* directory, const char* reference, kvabi::ColumnRefRecord* record) {
  splitReference(reference, directoryText(directory), record);
}

void GETNICEINT(const float* lower, const float* upper, float* niceLower, float* niceUpper) {
  // Both inputs are read and the result is complete before either output is written, so a caller
  // may pass the same variables for input and output.
  const morvix::Interval interval = morvix::niceInterval(*lower, *upper);
  *niceLower = interval.lower;
  *niceUpper = interval.upper;
}

float EFROMLOG(const int32_t* option, const float* lgK, const int32_t* z1, const int32_t* z2, const int32_t* n) {
  return flib::exchangeConstant(*option, *lgK, *z1, *z2, *n);
}

float LOGFROME(const int32_t* option, const float* k, const int32_t* z1, const int32_t* z2, const int32_t* n) {
  return flib::exchangeConstantLog(*option, *k, *z1, *z2, *n);
}

void MONWRITE(const kvabi::MonitorFileRecord* outputFile, const char* siteInfo, const kvabi::VarInfoRecord* varTable,
              const int32_t* nSelected, const int32_t* variables, const int32_t* firstYear, const int32_t* lastYear,
              const int32_t* /*firstSimYear*/, const int32_t* /*lastSimYearPlus1*/, const int32_t* nYears,
              const float* times, const float* results) {
  // Cleared on each call, also when no file is wanted, so that a failure left over from an earlier
  // run is not reported for this one.
  pendingWriteFailure.clear();
  if (outputFile->used != 1) return;
  char message[kvabi::kMessageSize];
  // The local buffer must start out cleared, since the test after the guard takes a first byte
  // that is neither blank nor NUL as the sign of a failure.
  kvabi::clearMessage(message);
  kvabi::guard(message, [&] {
    morvix::OutputFileOptions options;
    options.fileName = kvabi::fromCString(outputFile->fileName, sizeof outputFile->fileName);
    options.title = kvabi::fromCString(siteInfo, kvabi::kMessageSize);
    // Only the code 'p' leaves out the title and column names; any other value writes them.
    options.header = outputFile->headerCode != 'p';
    options.numberFormat = kvabi::fromCString(outputFile->numberFormat, sizeof outputFile->numberFormat);
    // The results hold rows of this length, one float for each year from firstYear to lastYear.
    const std::int32_t rowLength = *lastYear - *firstYear + 1;
    // The year count may not exceed a row: with years 1990 to 2000 a count of 15 is cut to 11. A
    // reversed pair of years gives 0, so no year is read.
    const std::int32_t n = std::clamp(*nYears, 0, std::max(rowLength, 0));
    // This routine receives no count for the table, so the span takes the full kMaxTableEntries
    // and writeModelOutput checks variable numbers against that.
    morvix::writeModelOutput(options, std::span<const kvabi::VarInfoRecord>(varTable, kMaxTableEntries),
                             selected(nSelected, variables), std::span<const float>(times, static_cast<std::size_t>(n)),
                             morvix::ResultsView{results, rowLength});
  });
  if (message[0] != ' ' && message[0] != '\0') pendingWriteFailure = kvabi::message(message);
}

void MONPLOT(const kvabi::MonitorSettings* settings, const char* siteInfo, const int32_t* nOutVars,
             const int32_t* nSelected, const int32_t* variables, const int32_t* /*one6*/, const int32_t* /*one7*/,
             const int32_t* integrate, const int32_t* displayPos, const kvabi::VarInfoRecord* varTable,
             const char* /*block2*/, const float* /*constant125*/, const char* title, const int32_t* /*constant0*/,
             const float* lineThickness, const int32_t* rgb, const int32_t* /*resultRows*/,
             const int32_t* integrationYears, const int32_t* /*statistic*/, const float* markerYear,
             const int32_t* /*zero21*/, const int32_t* firstYear, const int32_t* lastYear,
             const int32_t* firstSimYear, const int32_t* yearsSkipped, const int32_t* /*one26*/,
             const int32_t* nYears, const float* times, const float* results,
             const kvabi::MonitorFileRecord* comparisonFiles, const kvabi::ObsDefRecord* obsDefs, char* errmsg) {
  kvabi::clearMessage(errmsg);
  // Taken and emptied before the plot is tried, so the failure is reported once, whatever becomes
  // of the plot.
  const std::string writeFailure = std::exchange(pendingWriteFailure, std::string());
  kvabi::guard(errmsg, [&] {
    const std::string psFile = kvabi::fromCString(settings->psFileName, sizeof settings->psFileName);
    // No plot file means no plot; the lambda ends here, but a pending write failure is still
    // passed on below.
    if (psFile.empty()) return;
    morvix::PlotRequest r;
    r.fileName = psFile;
    // The title argument is read with the length of the settings' own title field, so it must be
    // at least that long or end in a NUL.
    const std::string plotTitle = kvabi::fromCString(title, sizeof settings->plotTitle);
    r.title = plotTitle.empty() ? kvabi::fromCString(siteInfo, kvabi::kMessageSize) : plotTitle;
    const std::span<const std::int32_t> vars = selected(nSelected, variables);
    // displayPos and integrate are indexed by the place in the selection, not by the variable's
    // number.
    for (std::size_t i = 0; i < vars.size(); ++i) r.lines.push_back({vars[i], displayPos[i], integrate[i] == 1});
    r.varTable = std::span<const kvabi::VarInfoRecord>(varTable, static_cast<std::size_t>(
                                                                     std::clamp(*nOutVars, 0, kMaxTableEntries)));
    const std::int32_t rowLength = *lastYear - *firstYear + 1;
    const std::int32_t n = std::clamp(*nYears, 0, std::max(rowLength, 0));
    r.firstSimYear = *firstSimYear;
    r.times = std::span<const float>(times, static_cast<std::size_t>(n));
    r.results = morvix::ResultsView{results, rowLength};
    r.begin = settings->plotBegin;
    r.end = settings->plotEnd;
    // Written as a negation so that a NaN bound also falls back to the simulated years: a first
    // year of 1990 with 11 years gives 1990 to 2000, and 2001 after the addition below.
    if (!(r.end > r.begin)) {
      r.begin = static_cast<float>(*firstSimYear);
      r.end = static_cast<float>(*firstSimYear + n - 1);
    }
    r.end += 1.0f;  // the last year is drawn at its middle
    r.yearsSkipped = *yearsSkipped;
    r.integrationYears = *integrationYears;
    r.markerYear = *markerYear;
    // The thicknesses and colours are copied into the request, whereas times, results and the
    // table are only viewed and must stay valid until the plot is written.
    std::copy(lineThickness, lineThickness + kvabi::kMonitorLines, r.lineThickness);
    std::copy(rgb, rgb + 3 * kvabi::kMonitorLines, r.rgb);
    for (int i = 0; i < kvabi::kMonitorFiles - 1; ++i)
      if (comparisonFiles[i].used == 1)
        r.comparisonFiles.push_back(
            kvabi::fromCString(comparisonFiles[i].fileName, sizeof comparisonFiles[i].fileName));
    // A null pointer leaves the span empty, and then no observations are drawn.
    if (obsDefs) r.obsDefs = std::span<const kvabi::ObsDefRecord>(obsDefs, kvabi::kObsDefCount);
    morvix::writePostScriptPlot(r);
  });
  // Set after the guard, so an earlier write failure is stored last, over whatever the plot
  // reported.
  if (!writeFailure.empty()) kvabi::setMessage(errmsg, writeFailure);
}

int32_t F_MDX(const char* model, const char* name, char* errmsg64) {
  // This message field has a size of its own, which must be given both here and to guard; the size
  // used by the other routines does not apply.
  kvabi::clearMessage(errmsg64, kvabi::kFmdxMessageSize);
  // Stays 0 when the lookup throws, so the caller gets a defined index along with the message.
  std::int32_t index = 0;
  kvabi::guard(
      errmsg64,
      [&] {
        index = morvix::modelVariableIndex(kvabi::fromCString(model, kReferenceLength),
                                           kvabi::fromCString(name, kReferenceLength));
      },
      kvabi::kFmdxMessageSize);
  return index;
}

}  // extern "C"
#pragma GCC visibility pop
