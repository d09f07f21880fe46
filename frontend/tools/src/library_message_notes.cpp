#include "fetools/library_message_notes.h"

#include <algorithm>
#include <string_view>

#include "fetools/file_name_case.h"
#include "fetools/gentools.h"
#include "flib/decimal_comma.h"
#include "flib/text_form.h"
#include "reader_notes.h"

namespace {

constexpr std::size_t npos = std::string::npos;

// How the readers say that a file they looked for is not there: the name follows
// `lead` and ends before `end` (at the message's end where `end` is empty).
struct NotFoundWording {
  std::string_view lead, end;
};
constexpr NotFoundWording kNotFound[] = {
    {"File ", " does not exist"},                 // series, keyword and observation readers
    {"File ", " not found"},                      // the calibration's observation reader
    {"Cannot find the observation file:", ""},    // the Bayesian chain
    {"cannot open species file ", ""},            // the species reader
    {"Cannot open file ", ""},                    // the data-file dialogs
    {"Cannot find observation file: ", ""},       // the opening of a site
};

// The file a message says was not found; empty when it says no such thing.
std::string missingFileIn(std::string_view message) {
  for (const NotFoundWording& wording : kNotFound) {
    std::size_t start = npos, end = npos;
    if (wording.end.empty()) {
      const std::size_t lead = message.find(wording.lead);
      if (lead != npos) start = lead + wording.lead.size(), end = message.size();
    } else if (const std::size_t at = message.find(wording.end); at != npos) {
      const std::size_t lead = message.rfind(wording.lead, at);
      if (lead != npos) start = lead + wording.lead.size(), end = at;
    }
    if (start == npos) continue;
    std::string file = TrimText(message.substr(start, end - start));
    std::replace(file.begin(), file.end(), '\\', '/');  // a folder separator to the readers
    if (!file.empty()) return file;
  }
  return {};
}

}  // namespace

std::string LibraryMessageNotes(const std::string& message, const std::string& fileRead) {
  const std::string libraryLine = message.substr(0, message.find('\n'));
  std::string notes;
  if (const std::string missing = missingFileIn(libraryLine); !missing.empty())
    notes += CaseMismatchNote(missing) + reader_notes::inlineObservationTakenForFile(missing);
  notes += flib::textFormNotes(libraryLine);
  notes += flib::numberSyntaxNotes(libraryLine);
  notes += reader_notes::quotedColumnName(libraryLine);
  notes += reader_notes::speciesCount(libraryLine, fileRead);
  return notes;
}

std::string WithLibraryMessageNotes(const std::string& message, const std::string& fileRead) {
  const std::string notes = LibraryMessageNotes(message, fileRead);
  if (notes.empty() || message.find(notes) != npos) return message;
  return message + notes;
}
