/*
 * Builds the reference strings that bind an output variable to its observations: a file name with
 * a column pattern after ";", or a year and value written inline. CollectObservationEntries sends
 * the bound references through a length check and then the caller's reader, and gathers failures
 * as messages instead of throwing them. The last part words the question asked before stored
 * observations are replaced. ReplacesObservations decides there whether anything is lost, and the
 * wording helpers test File first, then UnreadLine, then Kept, so their sentences agree about what
 * the variable holds now.
 */
#include "calib/observation_reference.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "fetools/gentools.h"
#include "flib/site_value.h"

namespace calib {

namespace {

// The whole trimmed text must be used up, so "1987.5" fails at the point. Empty text is refused
// beforehand because strtol would stop at its terminator at once and the final test would pass.
bool readsAsWholeNumber(const std::string& text) {
  const std::string trimmed = TrimText(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would refuse a good year.
  errno = 0;
  std::strtol(trimmed.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool readsAsNumber(const std::string& text) {
  const std::string trimmed = TrimText(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // isfinite turns down "nan" and "inf", and also "1e999", for which strtod returns infinity.
  return *end == '\0' && std::isfinite(value);
}

// The pattern must hold exactly two %s conversions, first for the string and then for the C text.
std::string format(const char* pattern, const std::string& first, const char* second) {
  char line[kMaxObservationReference + 64];
  std::snprintf(line, sizeof line, pattern, first.c_str(), second);
  return line;
}

}  // namespace

const char* MarkerText(ObsMarker marker) {
  switch (marker) {
    case ObsMarker::Made:
      return "\u00d7";
    case ObsMarker::Existing:
      return "x";
    case ObsMarker::None:
      break;
  }
  // Reached for None and for a value outside the enumeration.
  return "-";
}

// "ph.obs" becomes "ph.obs;\1 \2" with a standard deviation and "ph.obs;\1" without; the doubled
// backslashes are C++ escapes for single ones.
std::string NewFileReference(const std::string& fileName, bool withStdDev) {
  return fileName + (withStdDev ? ";\\1 \\2" : ";\\1");
}

// Differs from NewFileReference by the "/x" between file name and ";": "ph.obs" becomes
// "ph.obs/x;\1".
std::string ExistingFileReference(const std::string& fileName, bool withStdDev) {
  return fileName + (withStdDev ? "/x;\\1 \\2" : "/x;\\1");
}

// Gives nothing when the year is no whole number or the value is not finite. The value is rounded
// to three decimals and padded to eight places, so 1987 and 0.14 give "1987    0.140".
std::optional<std::string> InlineValueReference(const std::string& yearText, double value) {
  if (!readsAsWholeNumber(yearText) || !std::isfinite(value)) return std::nullopt;
  char line[64];
  std::snprintf(line, sizeof line, "%4s %8.3lf", TrimText(yearText).c_str(), value);
  return std::string(line);
}

// Keeps the digits as typed, unlike InlineValueReference: "0.14" is padded to eight places but not
// rewritten as 0.140.
std::optional<std::string> InlineTextReference(const std::string& yearText, const std::string& valueText) {
  if (!readsAsWholeNumber(yearText) || !readsAsNumber(valueText)) return std::nullopt;
  return format("%4s %8s", TrimText(yearText), TrimText(valueText).c_str());
}

// Shortens a name inside the site's folder: with siteDir "/w/site/", "/w/site/obs/ph.obs" becomes
// "obs/ph.obs". Other names come back unchanged.
std::string ReferencedFileName(const std::string& fileName, const std::string& siteDir) {
  // Without the closing "/", a folder "/w/si" would also match "/w/site/a.obs". The size test
  // keeps the remainder from being empty, which front() below relies on.
  if (siteDir.empty() || siteDir.back() != '/' || fileName.size() <= siteDir.size() || !fileName.starts_with(siteDir))
    return fileName;
  const std::string relative = fileName.substr(siteDir.size());
  return relative.front() == ' ' ? "./" + relative : relative;  // the readers drop a leading blank
}

// As the observation reader tells one: numbers only, and no ";".
bool IsInlineObservation(const std::string& reference) { return flib::readSiteReference(reference).isInline; }

// Returns a message for a reference that is too long and nothing for one that fits. A relative
// reference is measured after MakeAbsolutePath has worked on a copy, so one that is short as
// written can still be refused. Exactly kMaxObservationReference characters pass.
std::optional<std::string> ReferenceTooLong(const std::string& reference, const std::string& siteDir) {
  std::string absolute = reference;
  if (flib::readSiteReference(reference).isRelative()) MakeAbsolutePath(absolute, siteDir);
  if (absolute.size() <= kMaxObservationReference) return std::nullopt;
  return "Observation reference longer than " + std::to_string(kMaxObservationReference) +
         " characters: " + absolute;
}

// Only the first observation of each reference is used. The three base cations together take
// precedence over bsat, and an entry whose reference fails stays unset while the others are still
// tried.
ObservationEntries CollectObservationEntries(const CalibrationObservationRefs& refs, const std::string& siteDir,
                                             const ObservationReader& read) {
  ObservationEntries entries;
  // A reference of one character, such as a single blank, counts as unbound.
  auto bound = [](const std::string& reference) { return reference.size() > 1; };
  // The first observation of a reference; a failure gives its message and nothing.
  auto first = [&](const std::string& reference) -> std::optional<Observation> {
    // Refusals and empty results are thrown inside the try so that they end up in messages by the
    // same path as the reader's own errors.
    try {
      if (auto refusal = ReferenceTooLong(reference, siteDir)) throw std::runtime_error(*refusal);
      const std::vector<Observation> observations = read(reference);
      if (observations.empty()) throw std::runtime_error("No observations in " + reference);
      return observations.front();
    } catch (const std::exception& error) {
      entries.messages.push_back(error.what());
      return std::nullopt;
    }
  };

  if (bound(refs.CNrat)) entries.cnRatio = first(refs.CNrat);
  if (bound(refs.Cpool))
    if (auto cpool = first(refs.Cpool)) entries.cpool = cpool->value;

  // Each bool adds 0 or 1, giving the number of cations bound, from 0 to 3.
  const int baseCations = bound(refs.ECa) + bound(refs.EMg) + bound(refs.EK);
  if (baseCations == 3) {
    // All three are read before any is tested, so each unreadable one leaves its message, in the
    // order K, Mg, Ca.
    const auto k = first(refs.EK), mg = first(refs.EMg), ca = first(refs.ECa);
    if (k && mg && ca) {
      // The year is taken from Ca alone; 0.02, 0.05 and 0.13 would be entered as 0.20.
      entries.baseSaturation = Observation{ca->year, k->value + mg->value + ca->value};
      entries.ebcOnly = true;
    }
    // Returns even when one of the three could not be read, so bsat does not stand in for a failed
    // sum.
    return entries;
  }
  // A partial set is refused, but the bsat observation can still fill the entry.
  if (baseCations > 0) entries.messages.push_back(kAllBaseCationsNeeded);
  if (bound(refs.bsat)) {
    if (auto bsat = first(refs.bsat)) {
      entries.baseSaturation = bsat;
      entries.ebcOnly = false;
    }
  }
  return entries;
}

// to_chars gives the shortest digits that lead back to the same float. A float 0.14 widened to
// double would otherwise show digits such as 0.14000000059604645. It writes no terminator, hence
// the string built from the two pointers.
std::string ObservationText(double value) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  return std::string(text, result.ptr);
}

namespace {

// "1987     0.14" as one reads it: "1987 0.14".
std::string spokenObservation(const std::string& reference) {
  std::string spoken;
  for (const std::string& item : SplitString(reference, " \t")) spoken += (spoken.empty() ? "" : " ") + item;
  return spoken;
}

std::string heldObservations(const std::optional<int>& count) {
  if (!count) return "its observations cannot be read";
  return std::to_string(*count) + (*count == 1 ? " observation" : " observations");
}

}  // namespace

namespace {

std::vector<std::string> itemsOf(const std::string& reference) { return SplitString(reference, " \t"); }

// The same year, value and standard deviation (or none), however the numbers are written.
bool sameObservation(const std::string& a, const std::string& b) {
  // "1987 0.140" equals "1987 0.14", but "1987 0.14 0.02" does not, since the number of items
  // differs.
  const std::vector<std::string> x = itemsOf(a), y = itemsOf(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::strtod(x[i].c_str(), nullptr) != std::strtod(y[i].c_str(), nullptr)) return false;
  return true;
}

bool hasStandardDeviation(const std::string& reference) { return itemsOf(reference).size() > 2; }

// What the variable is bound to now, for the question's first lines; empty when nothing is lost.
std::string boundNow(const StoredObservation& o) {
  if (!o.File.empty()) return "The " + o.Variable + " is bound to " + o.File + " (" + heldObservations(o.Count) + ").";
  if (!o.UnreadLine.empty())
    return "The site file's line \"" + o.UnreadLine + "\" for the " + o.Variable + " is kept but not read.";
  // File and UnreadLine are empty from here on, so this comes down to whether Kept differs from
  // Replacement.
  if (!ReplacesObservations(o)) return {};
  std::string told = "The " + o.Variable + " is bound to the single observation " + spokenObservation(o.Kept);
  if (hasStandardDeviation(o.Kept)) told += " (standard deviation " + itemsOf(o.Kept)[2] + ")";
  return told + ".";
}

// What the stored observation takes the place of: "its file", "its line", "1987 24.8"; empty for nothing.
std::string replaced(const StoredObservation& o) {
  if (!o.File.empty()) return "its file";
  if (!o.UnreadLine.empty()) return "its line";
  return ReplacesObservations(o) ? spokenObservation(o.Kept) : std::string();
}

// What "No" keeps of the variable.
std::string keptByNo(const StoredObservation& o) {
  if (!o.File.empty()) return " stays bound to its file";
  if (!o.UnreadLine.empty()) return " keeps its line";
  if (o.Kept.empty()) return " stays without an observation";
  return " keeps its observation \"" + spokenObservation(o.Kept) + "\"";
}

}  // namespace

bool ReplacesObservations(const StoredObservation& stored) {
  // A file or an unread line counts as a loss whatever the replacement is. A kept observation
  // counts only if its numbers differ, so storing the same one again loses nothing.
  return !stored.File.empty() || !stored.UnreadLine.empty() ||
         (!stored.Kept.empty() && !sameObservation(stored.Kept, stored.Replacement));
}

// Begins with one line for each variable that loses something. One variable then gets a question
// of its own; several share one question and one answer, so "No" refuses them together.
std::string ReplaceObservationsQuestion(const std::vector<StoredObservation>& stored) {
  std::string question;
  for (const StoredObservation& o : stored)
    if (const std::string told = boundNow(o); !told.empty()) question += told + "\n";
  if (stored.size() == 1) {
    const StoredObservation& o = stored.front();
    // The warning concerns a kept inline observation only; for a file or an unread line, boundNow
    // has already told what goes.
    const bool losesDeviation = o.File.empty() && o.UnreadLine.empty() && hasStandardDeviation(o.Kept) &&
                                !hasStandardDeviation(o.Replacement);
    // Cuts the line break after the boundNow sentence so the question runs on in the same line. If
    // nothing was told, size() - 1 wraps to npos and substr returns an empty string.
    return question.substr(0, question.size() - 1) + " Replace it by the single observation " +
           spokenObservation(o.Replacement) + (losesDeviation ? ", without a standard deviation" : "") +
           "? \"No\"" + (o.File.empty() ? keptByNo(o) : " keeps it bound to its file") + ".";
  }
  // Joins a list in prose: three entries read " a, b and c", two read " a and b".
  const auto joint = [&](std::size_t i) { return i == 0 ? " " : i + 1 == stored.size() ? " and " : ", "; };
  question += "Store the single observations";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::string place = replaced(stored[i]);
    question += joint(i) + spokenObservation(stored[i].Replacement) + " (" + stored[i].Variable +
                (place.empty() ? ")" : ", in place of " + place + ")");
  }
  question += "?\n\"No\" stores none of them:";
  // joint returns a char pointer, so "the " has to be a std::string for the + to compile.
  for (std::size_t i = 0; i < stored.size(); ++i)
    question += joint(i) + std::string("the ") + stored[i].Variable + keptByNo(stored[i]);
  return question + ".";
}

}  // namespace calib
