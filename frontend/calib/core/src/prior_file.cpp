#include "calib/prior_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "flib/decimal_comma.h"
#include "flib/text_file.h"

namespace calib {

namespace {

constexpr std::size_t kMaxNameLength = 31;  // the name field of the file format

void appendNumber(std::string& out, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %f", value);
  out += buffer;
}

// Items of a line split at blanks, runs of blanks counting as one.
int blankSeparatedItems(const std::string& line) {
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

// The first of the `count` values read after the code that is not a finite number,
// as the line writes it; empty when all are finite.
std::string nonFiniteValue(const std::string& rest, const double* values, int count) {
  std::istringstream items(rest);
  std::string code;
  items >> code;
  for (int k = 0; k < count; ++k) {
    std::string item;
    items >> item;
    if (!std::isfinite(values[k])) return item.empty() ? std::to_string(values[k]) : item;
  }
  return {};
}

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

PriorFileContents ReadPriorFile(std::istream& in, std::vector<std::string>& available) {
  PriorFileContents contents;
  std::vector<std::string> remaining = available;  // given back only when the file is taken
  std::string line;
  int lineNumber = 0;
  while (flib::readTextLine(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.front() == '!') continue;
    ++contents.ParameterLines;

    // The name is the first item; the numbers are read from what follows it.
    std::istringstream items(line);
    std::string name;
    if (!(items >> name) || name.size() > kMaxNameLength) continue;
    std::string rest;
    std::getline(items, rest);
    // A spreadsheet's "8000,5" would be read as 8000 and shift the bounds along.
    if (const std::string fault = flib::inlineNumbersFault(rest); !fault.empty()) {
      contents.Priors.clear();
      contents.Refusal =
          "Line " + std::to_string(lineNumber) + ": \"" + flib::quotedForMessage(line) + "\": " + fault + ".";
      contents.RefusalNote = std::string(flib::kNumberSyntaxNote);
      return contents;
    }
    int code = 0;
    double v[4] = {kNoBound, kNoBound, kNoBound, kNoBound};
    if (std::sscanf(rest.c_str(), "%d", &code) != 1) continue;
    double minimum = kNoBound, maximum = kNoBound, mean = kUnsetValue, stdDev = kUnsetValue;
    int valuesRead = 2;
    if (code == kUniform) {
      std::sscanf(rest.c_str(), "%*d %lf %lf", &v[0], &v[1]);
      minimum = v[0];
      maximum = v[1];
    } else if (blankSeparatedItems(line) == 4) {
      v[0] = mean;
      v[1] = stdDev;
      std::sscanf(rest.c_str(), "%*d %lf %lf", &v[0], &v[1]);
      mean = v[0];
      stdDev = v[1];
    } else {
      v[0] = mean;
      v[1] = stdDev;
      std::sscanf(rest.c_str(), "%*d %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
      mean = v[0];
      stdDev = v[1];
      minimum = v[2];
      maximum = v[3];
      valuesRead = 4;
    }
    if (const std::string bad = nonFiniteValue(rest, v, valuesRead); !bad.empty()) {
      contents.Priors.clear();
      contents.Refusal = "\"" + bad + "\" on line " + std::to_string(lineNumber) + " is not a number.";
      return contents;
    }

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
  if (contents.Priors.empty())
    contents.Refusal = contents.ParameterLines == 0 ? std::string("The file holds no prior distribution.")
                                                    : contents.Message();
  else
    available = std::move(remaining);
  return contents;
}

}  // namespace calib
