#pragma once
// The one composer of what follows a library's message wherever the front end shows
// one: the opening of a site, F9, the charts, the calibrations, the vegetation tab and
// the data-file dialogs. A library's message (128 bytes) names what failed; the ways
// out follow it, each on a line of its own.
#include <string>

// The lines that follow `message`, each led by a line break, from the message's first
// line (the library's own): where it says a file was not found, the file of another
// letter case that exists, or that the name it looked for is an inline observation
// with an item that is not a number; how the file as a whole is written
// (flib::textFormNotes); how a row or header of a data file is written
// (flib::numberSyntaxNotes); a column name that the header writes in quotes; a
// species count that differs from line 4 of `fileRead`, the file the library read
// where its message does not name it (the species file). Empty when none applies.
std::string LibraryMessageNotes(const std::string& message, const std::string& fileRead = {});

// `message` with LibraryMessageNotes after it; a message that holds them already
// comes back unchanged.
std::string WithLibraryMessageNotes(const std::string& message, const std::string& fileRead = {});
