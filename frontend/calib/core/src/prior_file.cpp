#include "calib/prior_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "flib/decimal_comma.h"
#include "flib/numtext_read.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_form.h"
#include "flib/text_lines.h"

namespace calib {

namespace {

constexpr std::size_t kMaxNameLength = 31;  // the name field of the file format

void appendNumber(std::string& out, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %f", value);
  out += buffer;
}

// Items of a line split at blanks, runs of blanks counting as one.
int blankSeparatedItems(std::string_view line) {
  int items = 0;
  bool inItem = false;
  for (char c : line) {
    if (c == ' ') {
      inItem = false;
    } else if (!inItem) {
      inItem = true;
      ++items;
    }
  }
  return items;
}

bool isItemSpace(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\v' || c == '\f'; }

// Items split at blanks and TABs, as the format's conversions skip them.
std::vector<std::string_view> spaceSeparatedItems(std::string_view text) {
  std::vector<std::string_view> items;
  for (std::size_t k = 0; k < text.size();) {
    if (isItemSpace(text[k])) {
      ++k;
      continue;
    }
    const std::size_t start = k;
    while (k < text.size() && !isItemSpace(text[k])) ++k;
    items.push_back(text.substr(start, k - start));
  }
  return items;
}

// The number of an item the loader takes: the whole item ("8.1D+03" as the
// libraries read it), one trailing comma left aside.
std::optional<double> wholeNumber(std::string_view item) {
  if (item.size() > 1 && item.back() == ',') item.remove_suffix(1);
  return flib::parseRealAsDouble(item);
}

// ""<item>" on line <n> is not <what>.", built by appending (g++ 12 warns of a copy
// that may overlap where a literal is put in front of a temporary string).
std::string itemRefusal(std::string_view item, long lineNumber, std::string_view what) {
  std::string text(1, '"');
  text += item;
  text += "\" on line ";
  text += std::to_string(lineNumber);
  text += " is not ";
  text += what;
  text += '.';
  return text;
}

// The notes after a refusal, without the line break that leads the first.
std::string notesOf(const std::string& notes) { return notes.empty() ? notes : notes.substr(1); }

}  // namespace

std::string PriorFileText(const std::vector<CalPar>& priors) {
  std::string out;
  for (const CalPar& p : priors) {
    const double minimum = p.Minimum <= kNoBound ? kNoBound : p.Minimum;
    const double maximum = p.Maximum <= kNoBound ? kNoBound : p.Maximum;
    if (p.Code == kUniform) {
      out += "! Name  Distribution  Minimum   Maximum\n";
      out += p.Name + " " + std::to_string(p.Code);
    } else {
      out += "! Name  Distribution  Mean StdDev Minimum   Maximum\n";
      out += p.Name + " " + std::to_string(p.Code);
      appendNumber(out, p.Mean);
      appendNumber(out, p.StdDev);
    }
    appendNumber(out, minimum);
    appendNumber(out, maximum);
    out += "\n";
  }
  return out;
}

std::string PriorFileContents::Message() const {
  const int matched = static_cast<int>(Priors.size());
  if (matched == ParameterLines) return {};
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%d out of %d parameters from file can be calibrated for this site!", matched,
                ParameterLines);
  return buffer;
}

PriorFileContents ReadPriorFile(std::istream& in, const std::string& fileName, std::vector<std::string>& available) {
  PriorFileContents contents;
  std::vector<std::string> remaining = available;  // given back only when the file is taken
  const auto refuse = [&](std::string refusal, std::string note) {
    contents.Priors.clear();
    contents.Refusal = std::move(refusal);
    contents.RefusalNote = std::move(note);
    return contents;
  };
  flib::TextLines lines(in, fileName);
  std::string line;
  while (lines.next(line)) {
    const long lineNumber = lines.lineNumber();
    if (!line.empty() && line.front() == '!') continue;
    ++contents.ParameterLines;

    // The values before a comment are read; a line without them matches nothing.
    const std::string_view values = flib::valuesOfRow(line);
    const std::vector<std::string_view> items = spaceSeparatedItems(values);
    if (items.empty()) continue;
    // A CR inside the values would hide the next parameter line.
    if (const std::string refusal = lines.lineRefusal(values); !refusal.empty())
      return refuse(refusal + ".", notesOf(flib::textFormNotes(refusal)));
    // The name is the first item; the numbers are read from what follows it.
    const std::string name(items.front());
    if (name.size() > kMaxNameLength) continue;
    const std::string_view rest = values.substr(static_cast<std::size_t>(items.front().data() - values.data()) +
                                                name.size());
    // A spreadsheet's "8000,5" would be read as 8000 and shift the bounds along.
    if (const std::string fault = flib::inlineNumbersFault(rest); !fault.empty())
      return refuse("Line " + std::to_string(lineNumber) + ": \"" +
                        flib::quotedForMessage(flib::trimmedRight(values)) + "\": " + fault + ".",
                    std::string(flib::kNumberSyntaxNote));
    // So would an empty cell: "Cpool_0<TAB>1<TAB>8100.5<TAB>500.0<TAB><TAB>10000" has no minimum.
    if (const flib::RowFault fault = flib::emptyCellAmong(values, {4, 6})) {
      const std::string refusal = "Line " + std::to_string(lineNumber) + ": " +
                                  flib::rowFaultText(flib::trimmed(values), fault) + ".";
      return refuse(refusal, notesOf(flib::numberSyntaxNotes(refusal)));
    }
    int code = 0;
    if (items.size() < 2 || std::sscanf(std::string(items[1]).c_str(), "%d", &code) != 1) continue;
    if (!flib::parseInteger(items[1]))
      return refuse(itemRefusal(items[1], lineNumber, "a whole number"), {});
    // Code 0: minimum and maximum; other codes: mean and deviation, and the bounds
    // unless the line holds four items.
    const std::size_t taken = code == kUniform || blankSeparatedItems(values) == 4 ? 2 : 4;
    double v[4] = {kNoBound, kNoBound, kNoBound, kNoBound};
    if (code != kUniform) v[0] = v[1] = kUnsetValue;
    for (std::size_t k = 0; k < taken && k + 2 < items.size(); ++k) {
      const auto number = wholeNumber(items[k + 2]);
      if (!number)
        return refuse(itemRefusal(items[k + 2], lineNumber, "a number"), {});
      v[k] = *number;
    }
    const double minimum = code == kUniform ? v[0] : v[2], maximum = code == kUniform ? v[1] : v[3];
    const double mean = v[0], stdDev = v[1];

    const auto found = std::find(remaining.begin(), remaining.end(), name);
    if (found == remaining.end()) continue;
    remaining.erase(found);
    CalPar prior;
    prior.Name = name;
    prior.Code = code;
    prior.Minimum = minimum;
    prior.Maximum = maximum;
    if (code > 0) {
      prior.Mean = mean;
      prior.StdDev = stdDev;
    }
    contents.Priors.push_back(prior);
  }
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty())
    return refuse(refusal + ".", notesOf(flib::textFormNotes(refusal)));
  if (contents.Priors.empty())
    contents.Refusal = contents.ParameterLines == 0 ? std::string("The file holds no prior distribution.")
                                                    : contents.Message();
  else
    available = std::move(remaining);
  return contents;
}

}  // namespace calib
