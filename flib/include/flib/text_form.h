#pragma once
// How a user's text file is written as a whole, before any line of it is read:
// its encoding and its line ends, as a reader must tell them to the user.
#include <string>

namespace flib {

// The lines that follow a reader's message about how a file as a whole is written
// (its encoding, its line ends), each led by a line break; empty for any other
// message. The front end's one composer of notes asks it.
std::string textFormNotes(const std::string& message);

}  // namespace flib
