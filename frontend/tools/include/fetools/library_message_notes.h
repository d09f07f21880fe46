#pragma once
// The one composer of what follows a library's message wherever the front end shows
// one: the opening of a site, F9, the charts, the calibrations, the vegetation tab and
// the data-file dialogs. A library's message (128 bytes) names what failed; the ways
// out follow it, each on a line of its own.
#include <string>

// The lines that follow `message`, each led by a line break, from the message's first
// line (the library's own): where it says a file was not found, the file of another
// letter case that exists; how the file as a whole is written (flib::textFormNotes);
// how a row or header of a data file is written (flib::numberSyntaxNotes). Empty when
// none applies.
std::string LibraryMessageNotes(const std::string& message);

// `message` with LibraryMessageNotes after it; a message that holds them already
// comes back unchanged.
std::string WithLibraryMessageNotes(const std::string& message);
