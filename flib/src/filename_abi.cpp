// Library edge of the file-name routines.
#include "flib/filename_abi.h"

#include "flib/filename.h"
#include "text_edge.h"

extern "C" {

void EXTDIR(char* result, const char* directory, std::int32_t directoryLength) {
  const auto length = directoryLength > 0 ? directoryLength : 0;
  // A length of zero or less counts as an empty directory. The extra place in the width is for the
  // separator that may be appended.
  flib::edge::writeField(result, length + 1, flib::withDirectorySeparator(flib::edge::view(directory, length)));
}

void DEFEXT(char* result, const char* name, std::int32_t nameLength, const char* extension,
            std::int32_t extensionLength) {
  const auto n = nameLength > 0 ? nameLength : 0;
  const auto m = extensionLength > 0 ? extensionLength : 0;
  // The sum n + m covers the longest outcome, the whole name followed by the whole extension.
  flib::edge::writeField(result, n + m,
                         flib::withDefaultExtension(flib::edge::view(name, n), flib::edge::view(extension, m)));
}

void CHGEXT(char* result, const char* name, std::int32_t nameLength, const char* extension,
            std::int32_t extensionLength) {
  // The width is the name's own length, with nothing added for the extension: "a.c" with ".txt"
  // makes five characters for a field of three.
  flib::edge::writeField(result, nameLength,
                         flib::withExtension(flib::edge::view(name, nameLength),
                                             flib::edge::view(extension, extensionLength)));
}

}  // extern "C"
