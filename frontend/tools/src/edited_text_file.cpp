#include "fetools/edited_text_file.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

// Beyond this many cells the table of a longest common subsequence costs too much
// memory; lines are then matched in order, looking a few lines ahead.
constexpr std::size_t kMaxTableCells = 4'000'000;
constexpr std::size_t kLookAhead = 64;

void matchByTable(const std::vector<int>& a, const std::vector<int>& b, std::size_t aFrom, std::size_t aTo,
                  std::size_t bFrom, std::size_t bTo, std::vector<int>& match) {
  const std::size_t n = aTo - aFrom;
  const std::size_t m = bTo - bFrom;
  // common[i][j]: length of the longest common subsequence of a[aFrom+i..] and b[bFrom+j..]
  std::vector<std::uint16_t> common((n + 1) * (m + 1), 0);
  const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[at(i, j)] = a[aFrom + i] == b[bFrom + j]
                             ? static_cast<std::uint16_t>(common[at(i + 1, j + 1)] + 1)
                             : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (a[aFrom + i] == b[bFrom + j]) {
      match[bFrom + j] = static_cast<int>(aFrom + i);
      ++i, ++j;
    } else if (common[at(i + 1, j)] >= common[at(i, j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
}

void matchInOrder(const std::vector<int>& a, const std::vector<int>& b, std::size_t aFrom, std::size_t aTo,
                  std::size_t bFrom, std::size_t bTo, std::vector<int>& match) {
  std::size_t i = aFrom;
  for (std::size_t j = bFrom; j < bTo && i < aTo; ++j) {
    const std::size_t last = std::min(aTo, i + kLookAhead);
    for (std::size_t k = i; k < last; ++k)
      if (a[k] == b[j]) {
        match[j] = static_cast<int>(k);
        i = k + 1;
        break;
      }
  }
}

}  // namespace

std::vector<int> MatchUnchangedLines(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  // Lines as numbers: equal lines, equal numbers.
  std::unordered_map<std::string_view, int> ids;
  const auto idsOf = [&ids](const std::vector<std::string>& lines) {
    std::vector<int> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) out.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
    return out;
  };
  const std::vector<int> a = idsOf(before);
  const std::vector<int> b = idsOf(after);
  std::vector<int> match(b.size(), -1);

  // An edit seldom touches more than a few lines: the same start and end match at once.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) {
    match[head] = static_cast<int>(head);
    ++head;
  }
  std::size_t aEnd = a.size(), bEnd = b.size();
  while (aEnd > head && bEnd > head && a[aEnd - 1] == b[bEnd - 1]) {
    match[--bEnd] = static_cast<int>(--aEnd);
  }
  if ((aEnd - head + 1) * (bEnd - head + 1) <= kMaxTableCells)
    matchByTable(a, b, head, aEnd, head, bEnd, match);
  else
    matchInOrder(a, b, head, aEnd, head, bEnd, match);
  return match;
}

std::vector<std::string> LinesOfText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  return lines;
}

EditedTextFile::EditedTextFile(std::string_view bytes) : encoding_(DetectTextEncoding(bytes)) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    // A line ends in LF, CR LF, or a CR alone (as old Mac editors write).
    const std::size_t end = bytes.find_first_of("\r\n", start);
    Line line;
    if (end == std::string_view::npos) {
      line.Bytes = bytes.substr(start);
      start = bytes.size();
    } else {
      const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
      line.Bytes = bytes.substr(start, end - start);
      line.End = crlf ? "\r\n" : std::string(1, bytes[end]);
      start = end + line.End.size();
    }
    line.Shown = DecodeText(line.Bytes, encoding_);
    lines_.push_back(std::move(line));
  }
  if (!lines_.empty() && !lines_.front().End.empty()) newLineEnd_ = lines_.front().End;
}

std::vector<std::string> EditedTextFile::ShownLines() const {
  std::vector<std::string> shown;
  shown.reserve(lines_.size());
  for (const Line& line : lines_) shown.push_back(line.Shown);
  return shown;
}

std::string EditedTextFile::ShownText() const {
  std::string text;
  for (const Line& line : lines_) text += line.Shown + "\n";
  return text;
}

void EditedTextFile::TakeShownLines(const std::vector<std::string>& shown) {
  if (shown.size() != lines_.size()) return;
  for (std::size_t i = 0; i < shown.size(); ++i) lines_[i].Shown = shown[i];
}

EditedTextFile::Written EditedTextFile::Write(const std::vector<std::string>& edited) const {
  const std::vector<int> match = MatchUnchangedLines(ShownLines(), edited);
  // A file that ended without a line end still does; any other ends with one.
  const bool endsOpen = !lines_.empty() && lines_.back().End.empty();
  Written written;
  std::string previousEnd = newLineEnd_;
  std::size_t unmatchedBefore = 0;  // the first line of the file after the last line kept
  std::size_t inGap = 0;            // edited lines since that kept line
  std::size_t gapEnd = 0;           // the next line kept after them
  for (std::size_t j = 0; j < edited.size(); ++j) {
    const bool last = j + 1 == edited.size();
    std::string end = previousEnd;
    if (match[j] >= 0) {
      const Line& kept = lines_[static_cast<std::size_t>(match[j])];
      written.Bytes += kept.Bytes;
      if (!kept.End.empty()) end = kept.End;
      unmatchedBefore = static_cast<std::size_t>(match[j]) + 1;
      inGap = 0;
    } else {
      // An edited line takes the line end of the line it replaces, else that of the line before it.
      if (inGap == 0) gapEnd = replacedLinesEnd(match, j);
      const std::size_t replaced = unmatchedBefore + inGap++;
      if (replaced < gapEnd && !lines_[replaced].End.empty()) end = lines_[replaced].End;
      const EncodedText encoded = EncodeText(edited[j], encoding_);
      if (!encoded.Written()) {
        written.UnwritableLine = static_cast<int>(j + 1);
        written.Unwritable = encoded.Unwritable;
        written.Bytes.clear();
        return written;
      }
      written.Bytes += encoded.Bytes;
    }
    if (!(last && endsOpen)) written.Bytes += end;
    previousEnd = end;
  }
  return written;
}

std::size_t EditedTextFile::replacedLinesEnd(const std::vector<int>& match, std::size_t from) const {
  for (std::size_t j = from; j < match.size(); ++j)
    if (match[j] >= 0) return static_cast<std::size_t>(match[j]);
  return lines_.size();
}
