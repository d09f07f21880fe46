/*
 * Splits a reference with one of two parsers, chosen by its form, and stores the result in the
 * caller's record. Both paths return the file name completed with the directory, and it is written
 * last, over whatever a parser left in that field. When a parser throws Failure, the name is still
 * recovered from the text.
 */
#include "morvix/column_reference.h"

#include <string>

#include "birnel/observation_reference.h"
#include "flib/colref.h"
#include "flib/text.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace morvix {
namespace {

void writeFileName(kvabi::ColumnRefRecord& record, const std::string& fileName) {
  constexpr std::size_t room = sizeof record.fileName - 1;  // the last byte holds a NUL
  kvabi::toFixed(record.fileName, sizeof record.fileName, fileName.size() <= room ? fileName : std::string());
  record.fileName[room] = '\0';
}

// The file name of a "[factor*]file#col [col2][/kind]" reference, with the record's other fields.
std::string splitHashForm(const std::string& text, std::string_view directory, kvabi::ColumnRefRecord& record) {
  flib::splitColumnReference(text, record);
  return flib::withDirectory(directory, kvabi::fromFixed(record.fileName, sizeof record.fileName));
}

std::string splitObservationForm(const std::string& text, std::string_view directory,
                                 kvabi::ColumnRefRecord& record) {
  // The whole reference is parsed before the record is touched, so a failure here leaves kind,
  // columns and factor as they were.
  const birnel::ObservationReference ref = birnel::parseObservationReference(text, std::string(directory));
  record.kind = ref.kind;
  record.column = ref.valueItem;
  record.column2 = ref.sdItem;
  record.factor = ref.scale;
  return ref.fileName;
}

}  // namespace

void splitColumnReference(std::string_view reference, std::string_view directory, kvabi::ColumnRefRecord& record) {
  const std::string text(reference);
  if (birnel::isBlankReference(text)) {
    record.found = 0;
    return;
  }
  record.found = 1;
  // Without a file part end this is npos, and the fallback below then takes the whole text as the
  // name.
  const std::size_t filePartEnd = birnel::filePartEnd(text);
  std::string fileName;
  try {
    // A '#' alone doesn't decide: "file/x;#2 #3" has one too, but belongs to the observation
    // forms.
    fileName = filePartEnd == std::string::npos && text.find('#') != std::string::npos
                   ? splitHashForm(text, directory, record)
                   : splitObservationForm(text, directory, record);
  } catch (const kvabi::Failure&) {
    // A reference whose columns cannot be understood still names its file.
    fileName = flib::withDirectory(directory, flib::trimmed(std::string_view(text).substr(0, filePartEnd)));
  }
  writeFileName(record, fileName);
}

}  // namespace morvix
