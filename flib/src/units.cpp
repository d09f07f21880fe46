/*
 * Keeps a table of open files by unit number and reads, writes and moves by records through it.
 * openUnit() either loads a whole file into memory or opens an output stream; later calls look the
 * entry up and move its index or append to its stream. UnitFile holds a free unit for the length
 * of a scope, and the line-copying and line-picking helpers are built on it. Errors go to
 * kvabi::fail(), and the code after such a call relies on it not returning.
 */
#include "flib/units.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "kvabi/message.h"

namespace flib {

namespace {

// One open file. Files opened for reading are held as their records, so moving
// back by a record is an index step; files opened for writing append records.
struct OpenFile {
  std::string fileName;
  bool writing = false;
  std::vector<std::string> records;
  // Index of the record that is read next, from 0 up to records.size(), which means the end.
  std::size_t next = 0;
  // Opened only for writing; it closes when the entry leaves the table.
  std::ofstream out;
};

// The unit table of this copy of the library (one call at a time per process).
std::map<std::int32_t, OpenFile>& unitTable() {
  static std::map<std::int32_t, OpenFile> table;
  return table;
}

// The reference stays valid while other units are opened or closed, but not once its own unit is
// closed.
OpenFile& openFileOf(std::int32_t unit) {
  auto it = unitTable().find(unit);
  if (it == unitTable().end()) kvabi::fail("Unit " + std::to_string(unit) + " is not open");
  return it->second;
}

// Records longer than a line may be are cut: the library's routines read records
// into texts of a few hundred characters at most. The file is read whole here, so
// how it is written as a whole (its encoding, lines ending in CR alone) is judged
// here; a lone CR or 0x1A stays in its record for the reader that reads it to judge
// (lineFormRefusal), since a comment line may hold either harmlessly.
std::vector<std::string> readAllRecords(const std::string& fileName) {
  // Binary mode lets CR and 0x1A through unchanged, for TextLines to judge.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) kvabi::fail("Cannot open file " + fileName);
  TextLines lines(in, fileName);
  std::vector<std::string> records;
  for (std::string record; lines.next(record);) records.push_back(record);
  // This must follow the loop: CR line ends are judged from the final counts. A wide file has
  // given no records and is refused here as well.
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) kvabi::fail(refusal);
  return records;
}

// Resolves links and relative parts so that two spellings of one file compare equal, even if the
// file does not exist. On an error the name is tidied as text only.
std::filesystem::path comparablePath(const std::string& fileName) {
  std::error_code ec;
  auto path = std::filesystem::weakly_canonical(std::filesystem::path(fileName), ec);
  return ec ? std::filesystem::path(fileName).lexically_normal() : path;
}

}  // namespace

// Returns -1 when the pool is used up. The number is not reserved: until openUnit() enters it in
// the table, a second call returns the same one.
std::int32_t freeUnit() {
  for (std::int32_t u = kFirstPoolUnit; u <= kLastPoolUnit; ++u) {
    if (!isUnitOpen(u)) return u;
  }
  return -1;
}

void openUnit(std::int32_t unit, const std::string& fileName, FileStatus status) {
  // This also catches the -1 that freeUnit() returns.
  if (unit <= 0) kvabi::fail("No free unit to open file " + fileName);
  // The unit's former file is closed before the new one is checked, so a failure below leaves the
  // unit closed.
  if (isUnitOpen(unit)) closeUnit(unit);
  if (const std::string refusal = irregularFileMessage(fileName); !refusal.empty()) kvabi::fail(refusal);
  OpenFile file;
  file.fileName = fileName;
  switch (status) {
    case FileStatus::Old:
      if (!fileExists(fileName)) kvabi::fail("File " + fileName + " does not exist");
      file.records = readAllRecords(fileName);
      break;
    case FileStatus::Unknown:
      if (!fileExists(fileName)) {
        // Append mode creates the file but would not empty one that has appeared since the check.
        std::ofstream create(fileName, std::ios::binary | std::ios::app);
        if (!create) kvabi::fail("Cannot create file " + fileName);
      }
      file.records = readAllRecords(fileName);
      break;
    case FileStatus::Replace:
      file.writing = true;
      file.out.open(fileName, std::ios::binary | std::ios::trunc);
      if (!file.out) kvabi::fail("Cannot create file " + fileName);
      break;
  }
  // The entry is made last, so a failed open leaves nothing in the table.
  unitTable()[unit] = std::move(file);
}

void closeUnit(std::int32_t unit, bool deleteFile) {
  auto it = unitTable().find(unit);
  if (it == unitTable().end()) return;
  // The name is copied because erasing destroys the entry. The stream has to be closed before the
  // removal, as some platforms refuse to remove an open file.
  const std::string fileName = it->second.fileName;
  unitTable().erase(it);  // closes an output stream
  if (deleteFile) {
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
  }
}

bool isUnitOpen(std::int32_t unit) { return unitTable().count(unit) != 0; }

// Returns 0 when no unit has the file open; openUnit() accepts no unit below 1, so 0 cannot be a
// real one.
std::int32_t unitOfFile(const std::string& fileName) {
  const auto wanted = comparablePath(fileName);
  for (const auto& [unit, file] : unitTable()) {
    if (comparablePath(file.fileName) == wanted) return unit;
  }
  return 0;
}

// Directories and devices give false, and so does an error while asking.
bool fileExists(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(fileName, ec);
}

// Moves the index alone: the file is not read again, so changes made to it since opening stay
// unseen.
void rewindUnit(std::int32_t unit) { openFileOf(unit).next = 0; }

void backspaceUnit(std::int32_t unit) {
  OpenFile& file = openFileOf(unit);
  if (file.next > 0) --file.next;
}

std::optional<std::string> readRecord(std::int32_t unit) {
  OpenFile& file = openFileOf(unit);
  if (file.writing) kvabi::fail("Cannot read from file " + file.fileName + ": opened for writing");
  // The index stays at the end, so further calls return nothing again, and one backspace reaches
  // the last record.
  if (file.next >= file.records.size()) return std::nullopt;
  return file.records[file.next++];
}

void writeRecord(std::int32_t unit, std::string_view record) {
  OpenFile& file = openFileOf(unit);
  if (!file.writing) kvabi::fail("Cannot write to file " + file.fileName + ": opened for reading");
  file.out.write(record.data(), static_cast<std::streamsize>(record.size()));
  // The stream is binary, so records end in a plain LF on every platform.
  file.out.put('\n');
  if (!file.out) kvabi::fail("Cannot write to file " + file.fileName);
}

UnitFile::UnitFile(const std::string& fileName, FileStatus status) : unit_(freeUnit()) {
  openUnit(unit_, fileName, status);
}

UnitFile::~UnitFile() { closeUnit(unit_); }

// Returns the number of comment records skipped and leaves the unit at the first other record, or
// returns -1 if the file ends first. An empty record is treated as starting with a blank.
std::int32_t skipComments(std::int32_t unit, char commentChar) {
  std::int32_t skipped = 0;
  while (true) {
    const std::optional<std::string> record = readRecord(unit);
    if (!record) return -1;
    const char first = record->empty() ? ' ' : (*record)[0];
    if (first != commentChar) {
      backspaceUnit(unit);
      return skipped;
    }
    ++skipped;
  }
}

}  // namespace flib

namespace flib {

// Reaching the end of the file is no error here, and an `n` of 0 or less does nothing.
void skipRecords(std::int32_t unit, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (!readRecord(unit)) return;
  }
}

void backRecords(std::int32_t unit, std::int32_t n) {
  // With three records read and an `n` of 5, min() gives 3 and the index ends at 0 rather than
  // wrapping below it.
  OpenFile& file = openFileOf(unit);
  // Nothing lies before the first record: a huge count ends there at once.
  file.next -= std::min(static_cast<std::size_t>(std::max(n, 0)), file.next);
}

bool isNonEmptyFile(const std::string& fileName) {
  if (trimmed(fileName).empty() || !fileExists(std::string(trimmedRight(fileName)))) return false;
  UnitFile file(std::string(trimmedRight(fileName)), FileStatus::Old);
  // One record is enough, even an empty one: a file with a single LF counts as non-empty, one with
  // just a UTF-8 mark or 0x1A marks does not.
  return file.read().has_value();
}

void deleteFile(const std::string& fileName) {
  const std::string name(trimmedRight(tidy(fileName)));
  if (trimmed(name).empty()) return;
  // A file that is open here is deleted through its unit, so that no table entry outlives it.
  const std::int32_t unit = unitOfFile(name);
  if (unit != 0) {
    closeUnit(unit, true);
    return;
  }
  std::error_code ec;
  std::filesystem::remove(name, ec);
}

std::string tmpDirectory() {
  std::string source;
  if (fileExists("tmp.dat")) {
    source = "tmp.dat";
  } else if (fileExists("/tmp.dat")) {
    source = "/tmp.dat";
  } else {
    return {};
  }
  UnitFile file(source, FileStatus::Old);
  const std::optional<std::string> line = file.read();
  if (!line) kvabi::fail("File " + source + " is empty");
  std::string dir(trimmedRight(*line));
  // "/scratch" becomes "/scratch/". An empty name is left alone, since a slash would turn it into
  // the root directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::optional<std::string> nthNonCommentLine(std::int32_t n, const std::string& fileName, char commentChar) {
  UnitFile file(fileName, FileStatus::Old);
  std::int32_t count = 0;
  while (const std::optional<std::string> line = file.read()) {
    if (!line->empty() && (*line)[0] == commentChar) continue;
    // Empty lines count too, and an `n` below 1 acts like 1.
    if (++count >= n) return line;
  }
  return std::nullopt;
}

void copyWithoutCommentLines(const std::string& fileIn, const std::string& fileOut, char commentChar) {
  UnitFile in(fileIn, FileStatus::Old);
  // The input is wholly in memory before this truncates the output, so the order matters when both
  // names mean the same file.
  UnitFile out(fileOut, FileStatus::Replace);
  while (const std::optional<std::string> line = in.read()) {
    const std::string_view record = std::string_view(*line).substr(0, 512);
    if (!record.empty() && record[0] == commentChar) continue;
    out.write(withoutTrailingBlanks(record));
  }
}

std::int32_t copyCuttingComments(const std::string& fileIn, const std::string& fileOut, char commentChar) {
  UnitFile in(fileIn, FileStatus::Old);
  UnitFile out(fileOut, FileStatus::Replace);
  std::int32_t written = 0;
  while (const std::optional<std::string> line = in.read()) {
    const std::string_view record = std::string_view(*line).substr(0, 1024);
    const std::size_t k = record.find(commentChar);
    if (k == 0) continue;
    // With '!' as the comment character, "A = 1 ! x" is written as "A = 1 ", keeping the blank
    // before the cut. A record that starts with the character is neither written nor counted.
    out.write(k == std::string_view::npos ? withoutTrailingBlanks(record) : record.substr(0, k));
    ++written;
  }
  return written;
}

}  // namespace flib
