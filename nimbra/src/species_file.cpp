/*
 * Reads and writes the text file of species coefficients. Its first five lines are a header, of
 * which the third holds the limits and the fourth the number of species and the scaling; each
 * further line is one species. Reading checks the form of a line before taking its values,
 * compares the announced number with the lines present, and keeps only species with a usable
 * constant. Writing produces the same layout and refuses a species line too long for the reader,
 * so a change of format has to be made on both sides.
 */
#include "nimbra/species_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "flib/decimal_comma.h"
#include "flib/file_save.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "nimbra/free_format.h"

namespace nimbra {

namespace {

constexpr std::size_t kReadWidth = 512;     // a line is read from its first 512 characters
constexpr std::size_t kSpeciesLineWidth = 1024;
constexpr const char* kHeaderLine =
    "!SpecNr,vegtype,veggrp,Species,Npresent,MeanDev,Con,LinpH,LinCN,LinNdep,"
    "eLinP,eLinT,QadpH,QadCN,QadNdep,QadP,QadT";

// Every line of the file; its encoding and its line ends are judged once all are read.
std::vector<std::string> readLines(const std::string& path) {
  if (const std::string refusal = flib::irregularFileMessage(path); !refusal.empty())
    kvabi::fail("INITNIMBRA: " + refusal);
  // Binary mode passes the line ends on as they are in the file, so that TextLines can judge them.
  std::ifstream in(path, std::ios::binary);
  if (!in) kvabi::fail("INITNIMBRA: cannot open species file " + path);
  flib::TextLines source(in, path);
  std::vector<std::string> lines;
  for (std::string line; source.next(line);) lines.push_back(line);
  // A failed read also ends the loop above, so it is told apart from the normal end before the
  // contents are judged.
  if (in.bad()) kvabi::fail("INITNIMBRA: cannot read species file " + path);
  if (const std::string refusal = source.fileRefusal(); !refusal.empty()) kvabi::fail("INITNIMBRA: " + refusal);
  return lines;
}

std::string_view readPart(const std::string& line) {
  return std::string_view(line).substr(0, std::min(line.size(), kReadWidth));
}

// An item without a value counts as 0 here, whereas the read functions below leave the field as it
// was.
float realOrZero(FreeFormatLine& values) { return static_cast<float>(values.nextReal().value_or(0.0)); }

void readDouble(FreeFormatLine& values, double& field) {
  if (auto v = values.nextReal()) field = *v;
}

void readText(FreeFormatLine& values, char* field, std::size_t size) {
  if (auto v = values.nextText()) kvabi::toFixed(field, size, *v);
}

void readInt(FreeFormatLine& values, std::int32_t& field) {
  if (auto v = values.nextInt()) field = *v;
}

// Fields without a value keep their start: 0 for the numbers, and for Con the value that makes
// readSpeciesFile skip the species.
kvabi::SpeciesRecord parseSpecies(std::string_view line) {
  kvabi::SpeciesRecord s{};
  kvabi::toFixed(s.vegtype, sizeof s.vegtype, "");
  kvabi::toFixed(s.Species, sizeof s.Species, "");
  s.Con = -9999.0;  // stays when the line leaves the constant unread: the species is skipped
  FreeFormatLine values(line);
  readInt(values, s.SpecNr);
  readText(values, s.vegtype, sizeof s.vegtype);
  readInt(values, s.veggrp);
  readText(values, s.Species, sizeof s.Species);
  readInt(values, s.Npresent);
  // The order of this list is the order of the columns, so it must agree with kHeaderLine and with
  // the list in speciesLine.
  for (double* field : {&s.MeanDev, &s.Con, &s.LinpH, &s.LinCN, &s.LinNdep, &s.eLinP, &s.eLinT, &s.QadpH, &s.QadCN,
                        &s.QadNdep, &s.QadP, &s.QadT})
    readDouble(values, *field);
  return s;
}

std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string intField(std::int32_t value, std::size_t width) { return rightAligned(std::to_string(value), width); }

template <class Real>
std::string realFieldOf(Real value, int width, int decimals) {
  // Room for the longest case: a double can have 309 digits before the point, besides a sign, the
  // point and the decimals.
  char buffer[400];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, r.ptr);
  // Reading back in the type of the value matters: the text 0.1000000 equals 0.1f as a float but
  // not as a double.
  Real back{};
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
  // NaN never equals itself, so it needs its own test to count as read back.
  const bool exact = parsed.ec == std::errc() && (back == value || (std::isnan(back) && std::isnan(value)));
  // Rounding to the given decimals may not lose information: with 4 decimals 0.5 stays 0.5000, but
  // 0.12345 would change and is written as 0.12345. Such a text can be wider than width, which
  // pads but never cuts.
  if (!exact) {
    r = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest text that reads back
    text.assign(buffer, r.ptr);
  }
  return rightAligned(std::move(text), static_cast<std::size_t>(width));
}

std::string trimmedField(const char* field, std::size_t size) {
  std::string text = kvabi::fromFixed(field, size);
  const auto first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string realField(double value, int width, int decimals) { return realFieldOf(value, width, decimals); }
std::string realFieldSingle(float value, int width, int decimals) { return realFieldOf(value, width, decimals); }

// Returns the limits, the scaling, the usable species in file order and the groups they belong to.
// Any refusal stops the reading, so no partly filled result is returned.
SpeciesFile readSpeciesFile(const std::string& path) {
  const std::vector<std::string> lines = readLines(path);
  if (lines.size() < 5) kvabi::fail("INITNIMBRA: fewer than five header lines in " + path);  // the path last: it may be cut
  SpeciesFile file;
  auto where = [&](std::size_t lineNumber, const std::exception& e) {
    return "INITNIMBRA: line " + std::to_string(lineNumber) + ": " + e.what() + " in " + path;
  };
  // The values of a line read (before its "/"): a CR inside them would hide what
  // follows, decimal commas or ";" would read them apart, and an empty cell of a
  // line of a fixed number of fields would shift the rest.
  const auto valuesOf = [&](std::size_t k) { return flib::valuesOfSpeciesLine(readPart(lines[k])); };
  // k counts from 0 and the messages from 1, hence k + 1.
  const auto refuseInnerMarks = [&](std::size_t k) {
    if (const std::string refusal = flib::lineFormRefusal(valuesOf(k), static_cast<long>(k + 1), path);
        !refusal.empty())
      kvabi::fail("INITNIMBRA: " + refusal);
  };
  const auto refuseValues = [&](std::size_t k, std::initializer_list<std::size_t> fixedCounts) {
    refuseInnerMarks(k);
    const std::string_view values = valuesOf(k);
    flib::RowFault fault = flib::judgeRow(values);
    // Species lines pass no counts and so skip the test for empty cells, since their trailing
    // fields may be left out.
    if (!fault && fixedCounts.size() > 0) fault = flib::emptyCellAmong(values, fixedCounts);
    if (fault)
      kvabi::fail("INITNIMBRA: line " + std::to_string(k + 1) + ": " +
                  flib::rowFaultText(flib::trimmed(flib::tidy(values)), fault) + " in " + path);
  };
  std::int32_t announced = 0;
  refuseValues(2, {10});  // ten limits
  refuseValues(3, {11});  // the number of species and ten scaling values
  // Errors raised while taking values do not know their line, so they are caught and reported
  // again with its number.
  try {
    FreeFormatLine limitValues(readPart(lines[2]));
    for (auto& r : file.limits.range) {
      r.lower = realOrZero(limitValues);
      r.upper = realOrZero(limitValues);
    }
  } catch (const std::runtime_error& e) {
    kvabi::fail(where(3, e));
  }
  try {
    FreeFormatLine scalingValues(readPart(lines[3]));
    // A missing number counts as 0, which the comparison with the lines present then accepts only
    // for a file without species lines.
    announced = scalingValues.nextInt().value_or(0);
    for (float& m : file.scaling.mean) m = realOrZero(scalingValues);
    // A missing deviation becomes 0 and is refused by the check that follows, while a missing mean
    // stays 0.
    for (float& s : file.scaling.stdDev) s = realOrZero(scalingValues);
    // Each variable is divided by its standard deviation.
    for (std::size_t k = 0; k < std::size(file.scaling.stdDev); ++k)
      if (!(file.scaling.stdDev[k] > 0.0f))
        throw std::runtime_error("standard deviation " + std::to_string(k + 1) + " must be above 0");
  } catch (const std::runtime_error& e) {
    kvabi::fail(where(4, e));
  }
  // Two species lines joined by a CR would count as one.
  for (std::size_t k = 5; k < lines.size(); ++k) refuseInnerMarks(k);
  // Lines that are skipped later count too: 8 lines in the file must announce 3 species. The cast
  // makes the difference signed, as announced may be negative.
  if (static_cast<std::int64_t>(lines.size()) - 5 != announced)
    throw kvabi::Failure(kWrongCountMessage);

  std::size_t skipped = 0;
  for (std::size_t k = 5; k < lines.size(); ++k) {
    kvabi::SpeciesRecord s;
    refuseValues(k, {});
    try {
      s = parseSpecies(readPart(lines[k]));
    } catch (const std::runtime_error& e) {
      kvabi::fail(where(k + 1, e));
    }
    // This comes before the checks on space and group, so a skipped species takes no place and its
    // group number is not judged.
    if (s.Con < kSkippedConstant) {
      ++skipped;
      continue;
    }
    if (file.species.size() >= static_cast<std::size_t>(kvabi::kNimbraMaxSpecies))
      kvabi::fail("INITNIMBRA: more than " + std::to_string(kvabi::kNimbraMaxSpecies) + " species in " + path);
    // The number is used as an index into groupNames just below.
    if (s.veggrp < 1 || s.veggrp > kvabi::kNimbraGroupSlots)
      kvabi::fail("INITNIMBRA: group number " + std::to_string(s.veggrp) + " outside 1 to " +
                  std::to_string(kvabi::kNimbraGroupSlots) + " on line " + std::to_string(k + 1) + " of " + path);
    // Groups are listed in order of first appearance, and the first species of a group supplies
    // its name: group numbers 4, 2, 4 give the list 4, 2.
    if (std::find(file.groups.begin(), file.groups.end(), s.veggrp) == file.groups.end()) {
      file.groups.push_back(s.veggrp);
      file.groupNames[static_cast<std::size_t>(s.veggrp - 1)].assign(s.vegtype, kvabi::kNimbraGroupNameSize - 1);
    }
    file.species.push_back(s);
  }
  // A file of which nothing can be used would leave the vegetation model with an empty list.
  if (file.species.empty()) {
    // The two messages separate a file that announces no species from one whose species were all
    // skipped.
    if (announced == 0) kvabi::fail("INITNIMBRA: no species read: line 4 announces none in " + path);
    kvabi::fail("INITNIMBRA: no species read: all " + std::to_string(skipped) +
                " species lines leave Con unread or below -9990 in " + path);
  }
  return file;
}

// Makes one line in the column order of parseSpecies. The width of 0 means no padding, and
// realField adds decimals beyond 4 where a coefficient needs them.
std::string speciesLine(const kvabi::SpeciesRecord& s) {
  std::string line = std::to_string(s.SpecNr);
  auto add = [&line](const std::string& item) {
    line += ',';
    line += item;
  };
  add(quotedIfNeeded(trimmedField(s.vegtype, sizeof s.vegtype)));
  add(std::to_string(s.veggrp));
  add(quotedIfNeeded(trimmedField(s.Species, sizeof s.Species)));
  add(std::to_string(s.Npresent));
  for (double v : {s.MeanDev, s.Con, s.LinpH, s.LinCN, s.LinNdep, s.eLinP, s.eLinT, s.QadpH, s.QadCN, s.QadNdep,
                   s.QadP, s.QadT})
    add(realField(v, 0, 4));
  return line;
}

// Writes the selected species below a new header. The entries of selection run parallel to
// species, so there must be at least as many of them.
void writeSpeciesFile(const std::string& path, const std::string& text, const kvabi::ScalingRecord& scaling,
                      const kvabi::LimitsRecord& limits, std::span<const kvabi::SpeciesRecord> species,
                      std::span<const std::int32_t> selection) {
  // Only the lowest bit decides: 1, 3 and -1 select a species, 0 and 2 do not.
  auto selected = [&](std::size_t k) { return (selection[k] & 1) != 0; };
  std::int32_t count = 0;
  // This number goes on the fourth line and must equal the species lines written, or
  // readSpeciesFile refuses the file.
  for (std::size_t k = 0; k < species.size(); ++k) count += selected(k) ? 1 : 0;

  // Every line is made first: one that the reader could not read back whole stops the writing.
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < species.size(); ++k) {
    if (!selected(k)) continue;
    std::string line = speciesLine(species[k]);
    // Tested before the padding, which brings each line to 1024 characters; the reader looks at
    // the first 512, so the values have to end there. The test also keeps the subtraction below
    // from going under 0.
    if (line.size() > kReadWidth)
      kvabi::fail("WRITENIMBRAFILE: the line of species " + std::to_string(species[k].SpecNr) + " is longer than " +
                  std::to_string(kReadWidth) + " characters");
    line.append(kSpeciesLineWidth - line.size(), ' ');
    lines.push_back(std::move(line));
  }

  std::ostringstream out;
  std::string withoutTrailingBlanks = text;
  while (!withoutTrailingBlanks.empty() && withoutTrailingBlanks.back() == ' ') withoutTrailingBlanks.pop_back();
  // These two lines must stay two, because the reader finds the limits and the scaling by line
  // number.
  out << "! Extracted using " << withoutTrailingBlanks << '\n' << "!\n";
  // Lower and upper alternate per variable, as the reader takes them.
  for (const auto& r : limits.range) out << realFieldSingle(r.lower, 12, 7) << ',' << realFieldSingle(r.upper, 12, 7) << ',';
  out << '\n' << intField(count, 4);
  for (float m : scaling.mean) out << ',' << realFieldSingle(m, 12, 9);
  for (float s : scaling.stdDev) out << ',' << realFieldSingle(s, 12, 9);
  out << '\n' << kHeaderLine << '\n';
  for (const auto& line : lines) out << line << '\n';
  // The file is touched only now, with the whole text ready, so a species line refused above
  // leaves an existing file as it was.
  const flib::SaveResult saved = flib::saveFile(path, out.str());
  if (saved.stage == flib::SaveResult::Stage::NotCreated)
    kvabi::fail("WRITENIMBRAFILE: cannot create " + saved.describe(path));
  if (!saved.saved()) kvabi::fail("WRITENIMBRAFILE: cannot write " + saved.describe(path));
}

}  // namespace nimbra
