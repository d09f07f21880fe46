#include "femodel/site_value_message.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "femodel/mod_param.h"
#include "femodel/model.h"
#include "fetools/gentools.h"
#include "fetools/library_message_notes.h"
#include "flib/colref.h"
#include "flib/site_value.h"
#include "flib/text_file.h"
#include "kvabi/message.h"

namespace {

constexpr std::string_view kCannotRead = "cannot read the value of ";
constexpr std::string_view kSeriesGetter = "GETPARTS: ";

// Birnel's own place, the working copy's line; it stands last and may be cut.
constexpr std::string_view kLibraryPlace = " (line ";

// The site-input reader's refusals of the working copy as a whole; each ends in the
// copy's name, which the 128-byte message may have cut.
constexpr std::string_view kValueOf = "value of ";
constexpr std::string_view kValueTooLong = " longer than 256 characters in ";
constexpr std::string_view kTooManyParameters = "more than 256 parameters in ";
constexpr std::size_t kMaxValueLength = 256;

constexpr std::size_t npos = std::string::npos;

// The ways out that follow a library's text.
constexpr std::string_view kUnsavedSiteNote =
    "\nThe site has not been saved yet, so a file named without its folder is looked for in the folder named "
    "above: save the site into its folder first, or give the full path.";

bool isKindLetter(char c) { return c == 'x' || c == 'w' || c == 'E' || c == 'W'; }

std::string wordAt(std::string_view text, std::size_t start, std::string_view ends) {
  if (start >= text.size()) return {};
  return std::string(text.substr(start, text.find_first_of(ends, start) - start));
}

// The key a message is about, where the message names one.
std::string keyOf(std::string_view body) {
  if (body.starts_with(kCannotRead)) return wordAt(body, kCannotRead.size(), ":");
  if (body.starts_with(kSeriesGetter)) return wordAt(body, kSeriesGetter.size(), ":");
  if (body.starts_with("GETPAR")) {  // "GETPARR: Real value of knit is not readable..."
    for (std::string_view of : {" value of ", " values of "})
      if (const auto at = body.find(of); at != std::string_view::npos) return wordAt(body, at + of.size(), " :");
  }
  // A series of the site-input reader: "percol: VARIN01: ..."
  const auto colon = body.find(": ");
  const std::string key(body.substr(0, colon == std::string_view::npos ? 0 : colon));
  return key.find(' ') == std::string::npos ? key : std::string();
}

// The first quoted text of the message (the value as the library saw it) becomes
// the value as typed; a quote the 128-byte cut left open ends the message there.
std::string withTypedValue(std::string body, const std::string& typed) {
  const auto open = body.find('"');
  if (open == std::string::npos) return body;
  const auto close = body.find('"', open + 1);
  if (close == std::string::npos) return body.substr(0, open) + "\"" + typed + "\"";
  const std::string seen = body.substr(open + 1, close - open - 1);
  if (seen != typed && !seen.ends_with(typed)) return body;  // another text is quoted
  return body.replace(open + 1, close - open - 1, typed);
}

// The file a reference as typed names for the readers, completed with the site's
// folder when it is relative.
std::string referencedFile(const std::string& typed, const std::string& directory) {
  return flib::readFileReference(typed).fileIn(directory);
}

// A library's message has 127 characters and shortens a long path in its middle
// ("File  /home/…/Fichte/dep.txt  does not exist!"); the user is told the whole
// name it looked for. Only a name whose head and tail stand around the "…" is put back.
std::string withWholeFileName(std::string body, const std::string& file) {
  const std::size_t dots = body.find(kvabi::kElision);
  if (dots == std::string::npos || file.empty()) return body;
  std::size_t head = std::string::npos;
  for (std::size_t i = 0; i < dots && head == std::string::npos; ++i)
    if (dots - i <= file.size() && body.compare(i, dots - i, file, 0, dots - i) == 0) head = i;
  if (head == std::string::npos) return body;
  const std::size_t after = dots + kvabi::kElision.size();
  std::size_t tail = std::min(file.size(), body.size() - after);
  while (tail > 0 && body.compare(after, tail, file, file.size() - tail, tail) != 0) --tail;
  if (tail == 0) return body;
  return body.replace(head, after + tail - head, file);
}

// A refusal of a drive ("File  C:\x.txt  names the drive C:, ...") whole, where the
// 128-byte message cut its end.
std::string withWholeDriveRefusal(std::string body, const std::string& typed) {
  const std::string refusal = flib::driveRefusal(flib::readFileReference(typed).filePartAsWritten);
  const std::size_t at = refusal.empty() ? std::string::npos : body.find("File  ");
  if (at == std::string::npos || !refusal.starts_with(std::string_view(body).substr(at))) return body;
  return body.substr(0, at) + refusal;
}

// Where a value of the list stands: its line in the user's file when it is still
// the value read there, else the sheet's field.
std::string placeOf(const std::string& key, const CModParamList& list) {
  const CModParamList::SourcePlace* read = list.PlaceOf(key);
  if (read && read->Value == list.GetValue(key) && !list.SourceFile().empty())
    return " (line " + std::to_string(read->Line) + " of " + list.SourceFile() + ")";
  return " (typed in the field " + key + " of the parameter sheet)";
}

// "value of <key> longer than 256 characters in <working copy>" and "more than 256
// parameters in <working copy>" in the user's terms; empty for any other message.
std::string workingCopyRefusal(const std::string& body, const CModParamList& list) {
  if (body.starts_with(kTooManyParameters))
    return list.SourceFile().empty() ? "more than 256 parameters on the parameter sheet"
                                     : std::string(kTooManyParameters) + list.SourceFile();
  if (!body.starts_with(kValueOf)) return {};
  const auto end = body.find(kValueTooLong);
  if (end == std::string::npos) return {};
  const std::string key = body.substr(kValueOf.size(), end - kValueOf.size());
  std::string told = body.substr(0, end + kValueTooLong.size() - 4);  // without " in "
  // An observation reference: the list knows no line of it.
  if (!list.Find(key)) return list.SourceFile().empty() ? told : told + " in " + list.SourceFile();
  // A value that fits as typed outgrew the field when its file name was made absolute.
  if (list.GetValue(key).size() <= kMaxValueLength) told += " once the site's folder is put in front of its file name";
  return told + placeOf(key, list);
}

// A message of the site-input reader about the working copy as a whole ("no
// simulation period (key period) in <copy>") names the user's site file instead, or
// the sheet of a site never saved.
std::string withUsersFile(std::string body, const CModParamList& list) {
  const std::string_view copy = CMOD::kWorkingDataFile;
  const std::size_t name = body.rfind(copy);
  if (name == npos) return body;
  // The copy's path is absolute: it starts at the "/" after the last blank before its name.
  const std::size_t blank = body.rfind(" /", name);
  const std::size_t start = blank == npos ? (body.starts_with('/') ? 0 : npos) : blank + 1;
  if (start == npos) return body;
  const std::string users = list.SourceFile().empty() ? "the parameter sheet (not saved yet)" : list.SourceFile();
  return body.replace(start, name + copy.size() - start, users);
}

// Whether a library's message says a file does not exist ("File  <name>  does not exist!").
bool saysFileMissing(const std::string& message) {
  const std::size_t end = message.find(" does not exist");
  return end != npos && message.rfind("File ", end) != npos;
}

bool isRelativeReference(const std::string& typed) {
  return !IsNumber(typed) && flib::readFileReference(typed).isRelative();
}

// The lines that follow the retold message about the value `typed` of `key`.
std::string notesAbout(const std::string& key, const std::string& typed, const std::string& told,
                       const CModParamList& list) {
  std::string notes = LibraryMessageNotes(told) + ReferenceSyntaxNote(key, typed, list);
  if (saysFileMissing(told) && list.SourceFile().empty() && isRelativeReference(typed)) notes += kUnsavedSiteNote;
  return notes;
}

// A character of a file reference that the readers took for syntax, where the user
// meant it as part of a file's or folder's name.
struct TakenForSyntax {
  std::size_t position = npos;  // in the text examined
  std::string consequence;      // what became of the name
};

// Whether the file the readers read of `reference` (its file part, "\" read as "/",
// completed with the site's folder when relative) exists.
bool namesExistingFile(const flib::SiteReference& reference, const std::string& folder) {
  std::error_code error;
  return reference.namesFile() && std::filesystem::is_regular_file(reference.fileIn(folder), error);
}

// A "!" inside a name: the front end's reader ends a value at any "!", so the name
// ends there. Told only where the readers, reading the text with its "!", name a
// file with the "!" in its file part.
TakenForSyntax bangInName(std::string_view text, const std::string& folder) {
  const std::size_t bang = flib::frontEndCommentStart(text);
  if (bang == npos || bang == 0) return {};
  const flib::SiteReference meant = flib::readSiteReference(text);
  if (bang >= meant.filePartEnd || !namesExistingFile(meant, folder)) return {};
  return {bang, ", so the file's name ends before it"};
}

// A quotation never closed in the file part of the value: the series readers split at
// a ";" outside quotes only, so the column part (and a comment) became part of the
// file's name. The mark that opened it is the last one: each mark opens or closes.
TakenForSyntax openQuotation(std::string_view value) {
  const flib::SiteReference read = flib::readSiteReference(value);
  if (!read.namesFile() || read.filePartEnd != npos) return {};
  if (flib::referenceSeparator(read.filePartAsWritten + ";") != npos) return {};  // every quotation closed
  return {value.find_last_of("'\""), ", so the rest of the line was read as part of the file's name"};
}

// A ";" that belongs to a name: the column part holds another, or the readers, reading
// the value with its first ";" kept in the file part, name a file. They end the file's
// name at the first.
TakenForSyntax semicolonInName(std::string_view value, const std::string& folder) {
  const flib::SiteReference read = flib::readSiteReference(value);
  const std::size_t first = read.filePartEnd;
  if (first == npos) return {};
  if (flib::referenceSeparator(read.columnPart) == npos) {
    constexpr char kStandIn = '\x1f';  // no reader's syntax: the ";" goes through as a letter
    std::string kept(value);
    kept[first] = kStandIn;
    flib::SiteReference meant = flib::readFileReference(kept);
    std::replace(meant.filePart.begin(), meant.filePart.end(), kStandIn, ';');
    if (!namesExistingFile(meant, folder)) return {};
  }
  return {first, ", so the file's name ends before it"};
}

// "the \";\" after \"Klima\"": the character and the part of the name before it.
std::string characterAt(std::string_view text, std::size_t position) {
  std::string described = "the \"" + std::string(1, text[position]) + "\"";
  if (position == 0) return described;
  const std::size_t partStart = text.find_last_of("/\\", position - 1);
  const std::size_t from = partStart == npos ? 0 : partStart + 1;
  if (from < position) described += " after \"" + std::string(text.substr(from, position - from)) + "\"";
  return described;
}

}  // namespace

std::string ReferenceSyntaxNote(const std::string& key, const std::string& reference, const CModParamList& list) {
  if (reference.empty() || IsNumber(reference)) return {};
  const CModParamList::SourcePlace* read = list.PlaceOf(key);
  const bool asRead = read && read->Value == reference && !list.SourceFile().empty();
  // The text after the key as the readers meet it: the line as read (a comment
  // included), else the value as typed.
  std::string text = reference;
  if (asRead) {
    const std::string line = TrimText(read->Text);
    const std::size_t blank = line.find_first_of(" \t");
    text = blank == npos ? std::string() : TrimText(std::string_view(line).substr(blank));
  }
  TakenForSyntax taken = bangInName(text, list.SourceDir());
  // A quote mark in the comment is no trouble: the site-input reader's comment ends the value first.
  if (taken.position == npos) taken = openQuotation(std::string_view(text).substr(0, flib::commentStart(text)));
  if (taken.position == npos) {
    taken = semicolonInName(reference, list.SourceDir());
    if (taken.position != npos) text = reference;
  }
  if (taken.position == npos) return {};

  const char c = text[taken.position];
  const std::string where =
      asRead ? "Line " + std::to_string(read->Line) + " of " + list.SourceFile() + " reads \"" +
                   LineForMessage(read->Text) + "\""
             : (list.Find(key) ? "The field " + key + " of the parameter sheet holds \""
                               : "The observation reference " + key + " is \"") +
                   LineForMessage(reference) + "\"";
  return "\n" + where + ": the readers took " + characterAt(text, taken.position) + " for " +
         std::string(flib::syntaxMeaning(c)) + taken.consequence + ". Rename the file or the folder so that its name " +
         "holds no \"" + std::string(1, c) + "\".";
}

std::string LineForMessage(std::string_view line) {
  std::string out;
  std::vector<std::size_t> sizeBefore;  // out's size before each byte of the line
  for (const char c : line) {
    sizeBefore.push_back(out.size());
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  if (out.size() <= flib::kMaxQuotedChars) return out;
  sizeBefore.push_back(out.size());
  std::size_t at = 0;  // the bytes shown whole: an escape is never cut
  while (at < line.size() && sizeBefore[at + 1] <= flib::kMaxQuotedChars) ++at;
  while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) --at;  // not inside a letter
  return out.substr(0, sizeBefore[at]) + "...";
}

std::string ForUsersSite(const std::string& libraryMessage, const CModParamList& list) {
  const bool kind = !libraryMessage.empty() && isKindLetter(libraryMessage[0]);
  const std::string prefix = kind ? libraryMessage.substr(0, 1) : std::string();
  std::string body = kind ? libraryMessage.substr(1) : libraryMessage;

  if (const std::string told = workingCopyRefusal(body, list); !told.empty()) return prefix + told;
  const std::string key = keyOf(body);
  const CModParam* param = key.empty() ? nullptr : list.Find(key);
  if (!param) {
    // An observation line's key, or no key: the reader's words, about the user's file.
    const CModParamList::SourcePlace* observation = key.empty() ? nullptr : list.PlaceOf(key);
    // An observation line the reader quotes as it was read: its line in the user's file.
    const bool quotesLine = observation && !observation->Value.empty() && !list.SourceFile().empty() &&
                            body.find(observation->Value) != npos;
    const std::string told = prefix + withUsersFile(body, list) +
                             (quotesLine ? " (line " + std::to_string(observation->Line) + " of " + list.SourceFile() + ")"
                                         : std::string());
    return told + notesAbout(key, observation ? observation->Value : std::string(), told, list);
  }

  if (body.starts_with(kCannotRead)) {
    if (const auto place = body.find(kLibraryPlace); place != std::string::npos) body.erase(place);
  }
  const std::string typed = list.GetValue(key);
  body = withTypedValue(body, typed);
  body = withWholeFileName(body, referencedFile(typed, list.SourceDir()));
  body = withWholeDriveRefusal(body, typed);

  const std::string told = prefix + body + placeOf(key, list);
  return told + notesAbout(key, typed, told, list);
}
