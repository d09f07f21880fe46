// The observation lines of the site: whether each is read, judged once where the
// file is read or the binding changes, what the user is told of a line that is not,
// and the form in which each line goes into a written file.
#include <filesystem>
#include <system_error>

#include "femodel/mod_param.h"
#include "femodel/site_value_message.h"
#include "femodel/user_dialogs.h"
#include "site_file_line.h"
#include "fetools/gentools.h"
#include "fetools/library_message_notes.h"
#include "flib/colref.h"
#include "flib/site_value.h"
#include "flib/text_file.h"

namespace {

constexpr auto npos = std::string::npos;

// Why the observation reader cannot read what `reference` names, with `folder`
// completing a relative name, as the box says it; empty when it can, and for an
// inline observation or a reference too short to bind anything.
std::string whyNotRead(const std::string& reference, const std::string& folder) {
  if (reference.size() <= 1) return {};
  const flib::SiteReference read = flib::readSiteReference(reference);
  if (read.isInline) return {};
  const std::string ignored = "\nObservation file ignored !";
  if (!read.drive().empty()) return flib::driveRefusal(read.filePartAsWritten) + ignored;
  const std::string file = read.observationFileIn(folder).fileName;
  if (std::string overlong = flib::overlongPathMessage(file); !overlong.empty()) return overlong + ignored;
  std::error_code error;
  // The name's bytes as they are: a folder whose name is not UTF-8 holds its observation files too.
  if (std::filesystem::is_regular_file(file, error)) return {};
  if (const std::string irregular = flib::irregularFileMessage(file); !irregular.empty()) return irregular + ignored;
  return WithLibraryMessageNotes("Cannot find observation file: " + file + ignored);
}

// The text after a line's key, trimmed, as it stands in the line.
std::string textAfterKey(const std::string& line) {
  const std::string trimmed = TrimText(line);
  const std::size_t blank = trimmed.find_first_of(" \t");
  return blank == npos ? std::string() : TrimText(std::string_view(trimmed).substr(blank));
}

// Where the site-input reader's value ends in the text after a key: at its comment,
// trimmed; the text from there on (blanks, comment) follows the value unchanged.
std::size_t readersValueEnd(const std::string& text) {
  const std::size_t cut = flib::commentStart(text);
  const std::size_t last = text.find_last_not_of(" \t", cut == npos ? npos : (cut == 0 ? 0 : cut - 1));
  return cut == 0 || last == npos ? 0 : last + 1;
}

// The line of a "!" that this program's reading took for a comment where the
// site-input reader reads on: which reading took it, and what each reads.
std::string bangNote(const CModParamList::ObservationLine& line, const std::string& key,
                     const CModParamList& list) {
  const std::string text = textAfterKey(line.Text);
  const std::size_t bang = flib::frontEndCommentStart(text);
  if (bang == npos || bang == flib::commentStart(text)) return {};
  const std::size_t partStart = text.find_last_of("/\\", bang == 0 ? 0 : bang - 1);
  const std::size_t from = partStart == npos || partStart >= bang ? 0 : partStart + 1;
  const std::string after = from < bang ? " after \"" + text.substr(from, bang - from) + "\"" : std::string();
  const CModParamList::SourcePlace* place = list.PlaceOf(key);
  const std::string where = place ? "Line " + std::to_string(place->Line) + " of " + list.SourceFile() : key;
  return "\n" + where + " reads \"" + LineForMessage(line.Text) +
         "\": this program's own reading of the site file ends a value at any \"!\", so it took the \"!\"" + after +
         " for the start of a comment and looked for the file " +
         flib::readSiteReference(line.Reference).filePartAsWritten +
         "; the model's site-input reader takes no \"!\" inside a name for one and reads the file " +
         flib::readSiteReference(text.substr(0, readersValueEnd(text))).filePartAsWritten +
         ". Rename the file so that its name holds no \"!\".";
}

// What becomes of a line that is not read, and the two ways out.
std::string keptNote(const std::string& key, const std::string& variable, const std::string& siteFile) {
  return "\nThe line " + key + (siteFile.empty() ? "" : " stays in " + siteFile + " as it is written, but") +
         " is not read. Saved into another folder, it names the same file from there. To replace it, bind another "
         "file with the marker of " + variable + " on the tab \"Output variables\"; to drop it, choose \"Do no longer "
         "use this observations file\" there.";
}

}  // namespace

std::string CModParamList::CommentAsRead(std::string_view text) {
  const std::size_t bang = flib::frontEndCommentStart(text);
  if (bang == npos) return {};
  const std::size_t last = bang == 0 ? npos : text.find_last_not_of(" \t", bang - 1);
  return std::string(text.substr(last == npos ? 0 : last + 1));
}

void CModParamList::BindObservation(int slot, const std::string& reference, const std::string& folder) {
  ObservationLine& line = obsLines_.at(static_cast<std::size_t>(slot));
  line = {};
  line.Reference = reference;
  line.WhyNotRead = whyNotRead(reference, folder);
  line.Read = !reference.empty() && line.WhyNotRead.empty();
}

void CModParamList::judgeObservationLines(int nOutVars, const std::vector<std::string>& outputNames) {
  for (std::size_t slot = 0; slot < obsLines_.size() && slot < outputNames.size(); ++slot) {
    ObservationLine& line = obsLines_[slot];
    if (line.Text.empty()) continue;
    line.WhyNotRead = whyNotRead(line.Reference, sourceDir_);
    line.Read = line.WhyNotRead.empty();
    // Variables outside the current mode have no marker to bind or drop with: kept unread, untold.
    if (line.Read || !dialogs_ || static_cast<int>(slot) >= nOutVars) continue;
    const std::string key = outputNames[slot] + "obs";
    const std::string bang = bangNote(line, key, *this);
    dialogs_->ShowMessage(line.WhyNotRead + (bang.empty() ? ReferenceSyntaxNote(key, line.Reference, *this) : bang) +
                          keptNote(key, outputNames[slot], sourceFile_));
  }
}

CModParamList::ObservationLine CModParamList::writtenObservationLine(std::size_t slot, const std::string& key,
                                                                     const ReferenceForm& references,
                                                                     bool samePlace, SiteFileUse use) const {
  ObservationLine written = obsLines_.at(slot);
  if (written.Reference.empty()) return {};
  const auto writtenReference = [&](const std::string& reference) {
    return flib::readSiteReference(reference).isInline ? reference : references.Of(reference);
  };
  if (!written.Read) {
    // Nothing reads it: it stays in the user's file only, as read, or for another
    // folder naming the file the readers read in it.
    if (use == SiteFileUse::WorkingCopy) return {};
    if (samePlace) return written;
    const std::string text = textAfterKey(written.Text);
    const std::size_t end = readersValueEnd(text);
    written.Text = SiteFileLine(key, writtenReference(text.substr(0, end)) + text.substr(end));
    // What this program reads of the line as written.
    const std::string after = textAfterKey(written.Text);
    written.Reference = TrimText(std::string_view(after).substr(0, flib::frontEndCommentStart(after)));
    written.Comment = CommentAsRead(after);
    return written;
  }
  written.Reference = writtenReference(written.Reference);
  // Working copies carry no comment: the model never reads one.
  written.Text = SiteFileLine(key, written.Reference + (use == SiteFileUse::UserFile ? written.Comment : std::string()));
  return written;
}
