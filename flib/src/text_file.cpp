#include "flib/text_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace flib {

namespace {

// Keeps a character while the line has room; a line end ends the line.
class BoundedLine {
 public:
  explicit BoundedLine(std::string& line) : line_(line) { line_.clear(); }
  void add(char c) {
    if (line_.size() < kMaxLineBytes) {
      line_.push_back(c);
    } else if (c == '\r' && !returnAfterFull_ && !cut_) {
      returnAfterFull_ = true;  // the line end may follow: the line is not longer yet
    } else {
      cut_ = true;
    }
  }
  bool finish(bool any, bool* cut) {
    if (!line_.empty() && line_.back() == '\r' && !cut_ && !returnAfterFull_) line_.pop_back();
    if (cut) *cut = cut_;
    return any;
  }

 private:
  std::string& line_;
  bool returnAfterFull_ = false;
  bool cut_ = false;
};

// The UTF-8 byte-order mark that spreadsheets and editors write before a file's text.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// At the start of a file, steps over a byte-order mark: it is no part of the first
// line (a header would misname its first column, a site file its first key). Only
// a line that begins with its first byte asks where the file stands.
void skipByteOrderMark(std::FILE* file) {
  const int first = std::fgetc(file);
  if (first == EOF) return;
  if (first != kByteOrderMark[0] || std::ftell(file) != 1) {
    std::ungetc(first, file);
    return;
  }
  if (std::fgetc(file) == kByteOrderMark[1] && std::fgetc(file) == kByteOrderMark[2]) return;
  std::fseek(file, 0, SEEK_SET);  // another text that begins with the same byte
}

void skipByteOrderMark(std::istream& in, std::streambuf& buffer) {
  if (buffer.sgetc() != kByteOrderMark[0] || buffer.pubseekoff(0, std::ios::cur, std::ios::in) != 0) return;
  char head[sizeof kByteOrderMark] = {};
  const std::streamsize got = buffer.sgetn(head, sizeof head);
  if (got == sizeof head && std::equal(head, head + sizeof head, kByteOrderMark,
                                       [](char c, unsigned char b) { return static_cast<unsigned char>(c) == b; }))
    return;
  if (buffer.pubseekpos(0, std::ios::in) != 0) in.setstate(std::ios::badbit);
}

// True when no byte follows: a DOS end-of-file mark just read is the file's end.
bool endsHere(std::FILE* file) {
  const int next = std::fgetc(file);
  if (next == EOF) return true;
  std::ungetc(next, file);
  return false;
}

}  // namespace

bool readTextLine(std::FILE* file, std::string& line, bool* cut) {
  BoundedLine bounded(line);
  skipByteOrderMark(file);
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == kDosEndOfFile && endsHere(file)) break;
    any = true;
    if (c == '\n') break;
    bounded.add(static_cast<char>(c));
  }
  return bounded.finish(any, cut);
}

bool readTextLine(std::istream& in, std::string& line, bool* cut) {
  BoundedLine bounded(line);
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  if (!buffer || !in.good()) {
    in.setstate(std::ios::failbit);
    return bounded.finish(false, cut);
  }
  skipByteOrderMark(in, *buffer);
  for (;;) {
    int c = buffer->sbumpc();
    // A DOS end-of-file mark that is the file's last byte ends the file.
    if (c == kDosEndOfFile && buffer->sgetc() == std::char_traits<char>::eof()) c = std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      break;
    }
    any = true;
    if (c == '\n') break;
    bounded.add(static_cast<char>(c));
  }
  return bounded.finish(any, cut);
}

std::string irregularFileKind(const std::string& fileName) {
  struct stat info {};
  if (fileName.empty()) return {};
  if (::stat(fileName.c_str(), &info) != 0) return errno == ELOOP ? kLinkLoop : std::string();
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return "a directory";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return "not a regular file";
}

std::string irregularFileMessage(const std::string& fileName) {
  const std::string kind = irregularFileKind(fileName);
  if (kind.empty()) return {};
  const bool saysItAll = kind.starts_with("not ") || kind == kLinkLoop;
  return "File " + fileName + " is " + kind + (saysItAll ? "" : ", not a regular file");
}

std::string overlongPathMessage(std::string_view path, std::size_t limit) {
  if (path.size() <= limit) return {};
  return "the path of " + std::string(path) + " is longer than " + std::to_string(limit) + " characters";
}

std::string quotedForMessage(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  std::size_t end = most;
  // Do not split a UTF-8 sequence: step back over its continuation bytes.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

}  // namespace flib
