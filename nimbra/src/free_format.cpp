#include "nimbra/free_format.h"

#include "flib/numtext_read.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace nimbra {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r'; }

}  // namespace

FreeFormatLine::FreeFormatLine(std::string_view line) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto skipBlanks = [&] {
    while (i < n && isBlank(line[i])) ++i;
  };
  skipBlanks();
  bool expectValue = true;  // after a comma (or at the start) a value may follow
  while (i < n) {
    const char c = line[i];
    if (c == '/') {
      slash_ = true;
      return;
    }
    if (c == ',') {
      if (expectValue) items_.push_back({std::nullopt});  // two commas: a field left unread
      expectValue = true;
      ++i;
      skipBlanks();
      continue;
    }
    std::string text;
    if (c == '\'' || c == '"') {
      const char quote = c;
      ++i;
      while (i < n) {
        if (line[i] == quote) {
          if (i + 1 < n && line[i + 1] == quote) {
            text += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += line[i++];
      }
    } else {
      while (i < n && !isBlank(line[i]) && line[i] != ',' && line[i] != '/') text += line[i++];
    }
    items_.push_back({std::move(text)});
    skipBlanks();
    expectValue = false;
    if (i < n && line[i] == ',') {
      expectValue = true;
      ++i;
      skipBlanks();
    }
  }
}

std::optional<std::string> FreeFormatLine::next(const char* kind) {
  if (pos_ < items_.size()) return items_[pos_++].text;
  if (slash_) return std::nullopt;
  throw std::runtime_error(std::string("a ") + kind + " is missing");
}

std::optional<std::string> FreeFormatLine::nextText() { return next("text"); }

namespace {

// The text without one leading '+', which from_chars does not take.
std::string_view withoutPlusSign(std::string_view t) { return (!t.empty() && t[0] == '+') ? t.substr(1) : t; }

}  // namespace

std::optional<std::int32_t> FreeFormatLine::nextInt() {
  auto t = next("whole number");
  if (!t) return std::nullopt;
  const std::string_view s = withoutPlusSign(*t);
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw std::runtime_error("\"" + *t + "\" is not a whole number");
  return v;
}

std::optional<double> FreeFormatLine::nextReal() {
  auto t = next("number");
  if (!t) return std::nullopt;
  // The one number syntax of the model's readers: no "nan", "inf" or
  // hexadecimal form, nothing beyond the range of a 4-byte real.
  const std::optional<double> v = flib::parseRealAsDouble(*t);
  if (!v) throw std::runtime_error("\"" + *t + "\" is not a number");
  return v;
}

std::string quotedIfNeeded(std::string_view text) {
  bool needsQuotes = text.empty();
  for (char c : text)
    if (isBlank(c) || c == ',' || c == '/' || c == '\'' || c == '"') needsQuotes = true;
  if (!needsQuotes) return std::string(text);
  // Apostrophes, unless the text holds one and no quotation mark.
  const bool hasApostrophe = text.find('\'') != std::string_view::npos;
  const bool hasQuote = text.find('"') != std::string_view::npos;
  const char quote = (hasApostrophe && !hasQuote) ? '"' : '\'';
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

}  // namespace nimbra
