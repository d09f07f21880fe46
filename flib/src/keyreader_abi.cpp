// Library edge of the keyword-file companions.
#include "flib/keyreader_abi.h"

#include <string>

#include "flib/keyreader.h"
#include "text_edge.h"

namespace {

// Removes the blanks around a fixed-width name, which would otherwise become part of the file
// name.
std::string fileNameOf(const char* text, std::int32_t length) {
  return std::string(flib::trimmed(flib::edge::view(text, length)));
}

}  // namespace

extern "C" {

void PARSUSED(const char* prog, std::int32_t progLength, const std::int32_t* iunit, const char* prefix,
              std::int32_t prefixLength, const char* file, std::int32_t fileLength, char* errmsg) {
  // The arguments are converted inside the callback, so that work too runs under
  // withOptionalMessage.
  flib::edge::withOptionalMessage(errmsg, [&] {
    flib::echoParameterFile(flib::edge::view(prog, progLength), *iunit, flib::edge::view(prefix, prefixLength),
                            fileNameOf(file, fileLength));
  });
}

bool PARFOUND(const char* keyname, std::int32_t keynameLength, char* errmsg) {
  // Set beforehand, so the result is defined even if the search ends in a failure before the
  // assignment.
  bool found = false;
  flib::edge::withOptionalMessage(errmsg,
                                  [&] { found = flib::findTwoLineKey(flib::edge::view(keyname, keynameLength)); });
  return found;
}

// A key that is not found writes nothing to outunit and is not reported as a failure.
void PARCOPY(const std::int32_t* outunit, const char* keyname, std::int32_t keynameLength, char* errmsg) {
  flib::edge::withOptionalMessage(
      errmsg, [&] { flib::copyTwoLineKey(*outunit, flib::edge::view(keyname, keynameLength)); });
}

// The default text decides only when the key or its answer is absent; an answer that does not
// begin with y or Y gives false.
bool YESS(const char* keyname, std::int32_t keynameLength, const char* dflt, std::int32_t dfltLength,
          char* errmsg) {
  bool yes = false;
  flib::edge::withOptionalMessage(errmsg, [&] {
    yes = flib::readYesNo(flib::edge::view(keyname, keynameLength), flib::edge::view(dflt, dfltLength));
  });
  return yes;
}

std::int32_t MADEFILE(const char* keyname, std::int32_t keynameLength, const char* filename,
                      std::int32_t filenameLength, const std::int32_t* n, char* errmsg) {
  // Assigned only after the whole export has finished, so a failure midway leaves 0 here even if
  // some lines are already in the file.
  std::int32_t count = 0;
  flib::edge::withOptionalMessage(errmsg, [&] {
    count = flib::writeKeyValuesAsFile(flib::edge::view(keyname, keynameLength), fileNameOf(filename, filenameLength),
                                       *n);
  });
  return count;
}

}  // extern "C"
