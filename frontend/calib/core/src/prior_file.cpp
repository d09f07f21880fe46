#include "calib/prior_file.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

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
  std::string line;
  while (flib::readTextLine(in, line)) {
    if (!line.empty() && line.front() == '!') continue;
    ++contents.ParameterLines;

    // The name is the first item; the numbers are read from what follows it.
    std::istringstream items(line);
    std::string name;
    if (!(items >> name) || name.size() > kMaxNameLength) continue;
    std::string rest;
    std::getline(items, rest);
    int code = 0;
    double v[4] = {kNoBound, kNoBound, kNoBound, kNoBound};
    if (std::sscanf(rest.c_str(), "%d", &code) != 1) continue;
    double minimum = kNoBound, maximum = kNoBound, mean = kUnsetValue, stdDev = kUnsetValue;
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
    }

    const auto found = std::find(available.begin(), available.end(), name);
    if (found == available.end()) continue;
    available.erase(found);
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
  return contents;
}

}  // namespace calib
