#include "morvix/observations.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "flib/numtext_read.h"

namespace morvix {
namespace {

bool isBlankLine(const std::string& line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\0') return false;
  return true;
}

std::string tidied(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& c : line)
    if (c == '\t' || c == '\0') c = ' ';
  return line;
}

}  // namespace

ObservationSet readObservations(const birnel::ObservationReference& ref, std::size_t capacity) {
  ObservationSet set;
  if (ref.isInline) {
    if (capacity > 0 && ref.inlineValue > kMissingObservation)
      set.observations.push_back({static_cast<std::int32_t>(std::lround(ref.inlineYear)),
                                  ref.inlineValue * ref.scale, ref.inlineSd * ref.scale});
    return set;
  }
  std::error_code ec;
  std::ifstream in(ref.fileName, std::ios::binary);
  if (!in || std::filesystem::is_directory(ref.fileName, ec)) {
    set.message = "xFile  " + ref.fileName + "  does not exist!";
    return set;
  }
  const std::int32_t needed = std::max(ref.valueItem, ref.sdItem);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    ++lineNumber;
    if (!raw.empty() && raw.front() == '!') continue;
    const std::string line = tidied(raw);
    if (isBlankLine(line)) continue;
    const auto items = flib::freeFormatItems(line);
    const auto number = [&](std::int32_t item) -> std::optional<float> {
      if (item < 1 || item > static_cast<std::int32_t>(items.size()) || !items[static_cast<std::size_t>(item - 1)])
        return std::nullopt;
      return flib::parseReal(*items[static_cast<std::size_t>(item - 1)]);
    };
    if (static_cast<std::int32_t>(items.size()) < needed) {
      set.message = "xFile  " + ref.fileName + ": Not enough columns on line " + std::to_string(lineNumber);
      return set;
    }
    const auto year = number(1);
    const auto value = number(ref.valueItem);
    const auto sd = ref.sdItem >= 2 ? number(ref.sdItem) : std::optional<float>(0.0f);
    if (!year || !value || !sd) {
      set.message = "xFile  " + ref.fileName + ": cannot read line " + std::to_string(lineNumber);
      return set;
    }
    if (*value <= kMissingObservation) continue;
    if (set.observations.size() == capacity) {
      set.message = "xFile  " + ref.fileName + ": more than " + std::to_string(capacity) + " observations";
      return set;
    }
    set.observations.push_back(
        {static_cast<std::int32_t>(std::lround(*year)), *value * ref.scale, *sd * ref.scale});
  }
  return set;
}

}  // namespace morvix
