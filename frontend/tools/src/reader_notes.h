#pragma once
// Notes about what a reader's message leaves unsaid, found in the file it read or in
// the name it looked for. Each is a line led by a line break, or empty.
#include <string>
#include <string_view>

namespace reader_notes {

// "Column with name  Tanom  not found in  <file>" where the file's header writes the
// name in quotes ("Tanom" or 'Tanom'): the header reader keeps quote marks in its names.
std::string quotedColumnName(std::string_view message);

// "Wrong number of species given" of the species file `speciesFile`: the number its
// line 4 announces, the lines after line 5 that the reader counted, and the empty or
// comment lines at the end that it counted with them.
std::string speciesCount(std::string_view message, const std::string& speciesFile);

// A file not found whose name, the part after the last "/", is an inline observation
// with an item that is not a number ("1995   8'150.0  600."): the reader took the line
// for a file's name.
std::string inlineObservationTakenForFile(const std::string& missingFile);

}  // namespace reader_notes
