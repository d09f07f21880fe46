#pragma once
// The library's record-oriented files: a unit number names an open file and a
// record is one line (read through TextLines: CR LF ends a line as LF does, so files
// written on other systems read the same; a file saved in UTF-16 or UTF-32 or with
// lines ending in CR alone is refused when it is opened; a lone CR or 0x1A inside a
// line stays in its record, for the reader that reads it to judge with
// lineFormRefusal, see text_lines.h). GETUNIT hands out the lowest unit from 101 to 999
// that is not open; unit 1 is the two-line keyword file; other small numbers
// are free for fixed use.
//
// Failures (a missing file opened as old, a unit not open, writing to a unit
// opened for reading) throw kvabi::Failure with an 'x' message naming the file
// or unit; nothing ends the process.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flib {

enum class FileStatus {
  Old,      // must exist; opened for reading
  Replace,  // created or emptied; opened for writing
  Unknown,  // created when missing; opened for reading
};

constexpr std::int32_t kFirstPoolUnit = 101;
constexpr std::int32_t kLastPoolUnit = 999;

std::int32_t freeUnit();  // -1 when all pool units are open
void openUnit(std::int32_t unit, const std::string& fileName, FileStatus status);
void closeUnit(std::int32_t unit, bool deleteFile = false);
bool isUnitOpen(std::int32_t unit);
// Unit on which the file is open, 0 when it is not.
std::int32_t unitOfFile(const std::string& fileName);
bool fileExists(const std::string& fileName);
void rewindUnit(std::int32_t unit);
void backspaceUnit(std::int32_t unit);
// Next record, or nothing at end of file.
std::optional<std::string> readRecord(std::int32_t unit);
void writeRecord(std::int32_t unit, std::string_view record);

// Opens a file on the lowest free unit and closes it when it goes out of scope.
class UnitFile {
 public:
  UnitFile(const std::string& fileName, FileStatus status);
  ~UnitFile();
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;
  std::int32_t unit() const { return unit_; }
  std::optional<std::string> read() { return readRecord(unit_); }
  void write(std::string_view record) { writeRecord(unit_, record); }

 private:
  std::int32_t unit_;
};

// Comment lines at the current position: their number, -1 at end of file.
// A line whose first character differs from commentChar is left unread.
std::int32_t skipComments(std::int32_t unit, char commentChar);
// Reads and drops n records (fewer at end of file); n <= 0 does nothing.
void skipRecords(std::int32_t unit, std::int32_t n);
// Moves back n records; n <= 0 does nothing.
void backRecords(std::int32_t unit, std::int32_t n);

// True when the file exists and holds at least one record.
bool isNonEmptyFile(const std::string& fileName);
// Closes the file if it is open on a unit and deletes it; a missing file is no failure.
void deleteFile(const std::string& fileName);
// Directory named on the first line of "tmp.dat" in the current directory, else
// of "/tmp.dat", ending in "/"; empty when neither exists.
std::string tmpDirectory();
// The n-th record (n <= 1: the first) whose first character is not commentChar;
// nothing when the file has fewer.
std::optional<std::string> nthNonCommentLine(std::int32_t n, const std::string& fileName, char commentChar);
// Copies a file without its comment lines (trailing blanks of the others removed).
void copyWithoutCommentLines(const std::string& fileIn, const std::string& fileOut, char commentChar);
// Copies a file with every line cut before its first commentChar (lines starting
// with it left out); returns the number of lines written.
std::int32_t copyCuttingComments(const std::string& fileIn, const std::string& fileOut, char commentChar);

}  // namespace flib

extern "C" {
// Texts travel as pointer followed by declared length (by value). The routines
// with an optional errmsg (128 bytes, may be null) write an 'x' message there
// instead of ending the process when a file cannot be read; else they blank it.
std::int32_t GETUNIT();
bool NONEMPFI(const char* name, std::int32_t nameLength);
void DELFILE(const char* name, std::int32_t nameLength);
// Directory named on the first line of "tmp.dat" (current directory, then
// "/tmp.dat"), with a "/" appended; blank when neither file exists.
void GETXTMP(char* tmpdir, std::int32_t tmpdirLength, char* errmsg = nullptr);
std::int32_t SKIPCOM(const std::int32_t* unit, const char* com, std::int32_t comLength);
void SKIPLINE(const std::int32_t* unit, const std::int32_t* n);
void BACKLINE(const std::int32_t* unit, const std::int32_t* n);
// LINE: the n-th line not starting with the comment character; blank when the
// file has fewer such lines.
void GET1LINE(const std::int32_t* n, const char* filename, std::int32_t filenameLength, const char* com,
              std::int32_t comLength, char* line, std::int32_t lineLength, char* errmsg = nullptr);
void REMCOM(const char* filein, std::int32_t fileinLength, const char* fileout, std::int32_t fileoutLength,
            const char* com, std::int32_t comLength, char* errmsg = nullptr);
std::int32_t REMCOM2(const char* filein, std::int32_t fileinLength, const char* fileout,
                     std::int32_t fileoutLength, const char* com, std::int32_t comLength, char* errmsg = nullptr);
}
