// Library edge of the file and unit utilities.
#include "flib/units.h"

#include "flib/text.h"
#include "text_edge.h"

namespace {
using flib::edge::view;
// Names come with an explicit length and may be padded with blanks, which must not become part of
// the file name.
std::string fileNameOf(const char* text, std::int32_t length) { return std::string(flib::trimmed(view(text, length))); }
// Without a text the comment character is a blank, so records that start with a blank are then
// taken for comments.
char firstCharOf(const char* text, std::int32_t length) { return length > 0 && text ? text[0] : ' '; }
}  // namespace

extern "C" {

// Gives -1 when no unit is free, and reserves nothing until a file is opened on the number.
std::int32_t GETUNIT() { return flib::freeUnit(); }

bool NONEMPFI(const char* name, std::int32_t nameLength) {
  // Stays false unless the test runs to its end.
  bool result = false;
  flib::edge::withOptionalMessage(nullptr, [&] { result = flib::isNonEmptyFile(fileNameOf(name, nameLength)); });
  return result;
}

void DELFILE(const char* name, std::int32_t nameLength) {
  flib::edge::withOptionalMessage(nullptr, [&] { flib::deleteFile(fileNameOf(name, nameLength)); });
}

void GETXTMP(char* tmpdir, std::int32_t tmpdirLength, char* errmsg) {
  // The field is cleared first, so no old content can pass for a directory if the lookup fails.
  flib::edge::writeField(tmpdir, tmpdirLength, "");
  flib::edge::withOptionalMessage(errmsg, [&] { flib::edge::writeField(tmpdir, tmpdirLength, flib::tmpDirectory()); });
}

std::int32_t SKIPCOM(const std::int32_t* unit, const char* com, std::int32_t comLength) {
  // The same value means that the file ended before a record that is no comment.
  std::int32_t result = -1;
  flib::edge::withOptionalMessage(nullptr, [&] { result = flib::skipComments(*unit, firstCharOf(com, comLength)); });
  return result;
}

// Moving past the last record stops there without an error.
void SKIPLINE(const std::int32_t* unit, const std::int32_t* n) {
  flib::edge::withOptionalMessage(nullptr, [&] { flib::skipRecords(*unit, *n); });
}

// Moving back stops at the first record in the same way.
void BACKLINE(const std::int32_t* unit, const std::int32_t* n) {
  flib::edge::withOptionalMessage(nullptr, [&] { flib::backRecords(*unit, *n); });
}

void GET1LINE(const std::int32_t* n, const char* filename, std::int32_t filenameLength, const char* com,
              std::int32_t comLength, char* line, std::int32_t lineLength, char* errmsg) {
  // The line is written after the search has finished, so a failure in opening the file comes
  // before LINE is touched.
  flib::edge::withOptionalMessage(errmsg, [&] {
    // A file with fewer lines leaves LINE blank.
    const auto found = flib::nthNonCommentLine(*n, fileNameOf(filename, filenameLength), firstCharOf(com, comLength));
    flib::edge::writeField(line, lineLength, found ? *found : std::string());
  });
}

// Drops whole comment lines; a comment character further along a line stays, unlike in REMCOM2.
// Only the first character of `com` counts.
void REMCOM(const char* filein, std::int32_t fileinLength, const char* fileout, std::int32_t fileoutLength,
            const char* com, std::int32_t comLength, char* errmsg) {
  flib::edge::withOptionalMessage(errmsg, [&] {
    flib::copyWithoutCommentLines(fileNameOf(filein, fileinLength), fileNameOf(fileout, fileoutLength),
                                  firstCharOf(com, comLength));
  });
}

std::int32_t REMCOM2(const char* filein, std::int32_t fileinLength, const char* fileout, std::int32_t fileoutLength,
                     const char* com, std::int32_t comLength, char* errmsg) {
  // Set only when the copy has finished, so a copy that fails midway reports 0 even if some lines
  // were already written.
  std::int32_t written = 0;
  flib::edge::withOptionalMessage(errmsg, [&] {
    written = flib::copyCuttingComments(fileNameOf(filein, fileinLength), fileNameOf(fileout, fileoutLength),
                                        firstCharOf(com, comLength));
  });
  return written;
}

}  // extern "C"
