#include "femodel/site_value_message.h"

#include <algorithm>
#include <string_view>

#include "femodel/mod_param.h"
#include "fetools/gentools.h"
#include "kvabi/message.h"

namespace {

constexpr std::string_view kCannotRead = "cannot read the value of ";
constexpr std::string_view kSeriesGetter = "GETPARTS: ";

// Birnel's own place, the working copy's line; it stands last and may be cut.
constexpr std::string_view kLibraryPlace = " (line ";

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

// The file a reference as typed names: the part before ";", completed with the
// site's folder when it is relative ("\\" separates folders like "/").
std::string referencedFile(const std::string& typed, const std::string& directory) {
  std::string file = TrimText(CutAtSemicolon(typed));
  std::replace(file.begin(), file.end(), '\\', '/');
  if (!file.empty() && file.front() != '/') file.insert(0, directory);
  return file;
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

}  // namespace

std::string ForUsersSite(const std::string& libraryMessage, const CModParamList& list) {
  const bool kind = !libraryMessage.empty() && isKindLetter(libraryMessage[0]);
  const std::string prefix = kind ? libraryMessage.substr(0, 1) : std::string();
  std::string body = kind ? libraryMessage.substr(1) : libraryMessage;

  const std::string key = keyOf(body);
  const CModParam* param = key.empty() ? nullptr : list.Find(key);
  if (!param) return libraryMessage;

  if (body.starts_with(kCannotRead)) {
    if (const auto place = body.find(kLibraryPlace); place != std::string::npos) body.erase(place);
  }
  const std::string typed = list.GetValue(key);
  body = withTypedValue(body, typed);
  body = withWholeFileName(body, referencedFile(typed, list.SourceDir()));

  const CModParamList::SourcePlace* read = list.PlaceOf(key);
  if (read && read->Value == typed && !list.SourceFile().empty())
    body += " (line " + std::to_string(read->Line) + " of " + list.SourceFile() + ")";
  else
    body += " (typed in the field " + key + " of the parameter sheet)";
  return prefix + body;
}
