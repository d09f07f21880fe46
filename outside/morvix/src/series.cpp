#include "morvix/series.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "flib/colref.h"
#include "flib/items.h"
#include "flib/text.h"
#include "kvabi/message.h"

namespace morvix {
namespace {

bool isRegularFile(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

// An absolute reference whose file lies in a folder whose name holds ";", a quote
// mark or a TAB cannot be split as it stands: the folder's characters would be
// read as the reference's. When the file part split so names no file but a part
// of the text up to a ";" (or the whole text) names one, that file's folder is
// handed to the column reader as the directory and the rest read as a relative
// reference. References that name their file when split read as ever.
struct FolderAndReference {
  std::string folder;
  std::string reference;
};

std::optional<FolderAndReference> splitAfterTheFolder(std::string_view reference) {
  const std::string_view text = flib::trimmed(reference);
  if (text.empty() || text.front() != '/') return std::nullopt;
  const std::vector<std::string> parts = flib::splitAt(flib::tidy(text), ';', 2);
  if (isRegularFile(std::string(flib::trimmed(parts[0])))) return std::nullopt;
  for (std::size_t end = text.find(';');; end = text.find(';', end + 1)) {
    const std::string file(flib::trimmedRight(text.substr(0, end)));
    const std::size_t slash = file.rfind('/');
    if (isRegularFile(file) && file.find(';', slash) == std::string::npos)
      return FolderAndReference{file.substr(0, slash + 1),
                                file.substr(slash + 1) + std::string(end == std::string_view::npos ? "" : text.substr(end))};
    if (end == std::string_view::npos) return std::nullopt;
  }
}

}  // namespace

void readSeries(std::string_view reference, const SeriesRequest& r, std::span<float> series) {
  if (r.toYear < r.fromYear) return;
  if (r.valuesPerYear < 1) kvabi::fail("GETVEC: values per year must be 1 or more");
  const std::int64_t first = static_cast<std::int64_t>(r.fromYear - r.firstYear);
  const std::int64_t count = static_cast<std::int64_t>(r.toYear - r.fromYear + 1) * r.valuesPerYear;
  if (first < 0 || first + count > static_cast<std::int64_t>(series.size()))
    kvabi::fail("GETVEC: years " + std::to_string(r.fromYear) + " to " + std::to_string(r.toYear) +
                " lie outside the series held for " + std::to_string(r.firstYear) + " to " +
                std::to_string(r.lastYear));
  const std::span<float> stretch = series.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
  if (reference.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    std::fill(stretch.begin(), stretch.end(), r.missingValue);
    return;
  }
  if (const auto split = splitAfterTheFolder(reference)) {
    flib::readYearSeries(split->reference, r.fromYear, r.toYear, r.valuesPerYear, flib::kSeriesMissingBound, stretch,
                         split->folder);
    return;
  }
  flib::readYearSeries(reference, r.fromYear, r.toYear, r.valuesPerYear, flib::kSeriesMissingBound, stretch);
}

}  // namespace morvix
