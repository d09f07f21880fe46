#pragma once
// A library's message about one site value, told in the user's terms. The model
// reads a working copy with absolute file names; its messages quote that copy's
// text and line. The user needs the value as typed and where it stands: the line
// of their own site file, or, for a value typed on the sheet, the sheet's field.
#include <string>
#include <string_view>

class CModParamList;

// The message with the value as typed and its place; a message of the site-input
// reader about the working copy as a whole names the user's site file; any other
// message unchanged. The notes of LibraryMessageNotes follow it, then the reference's
// syntax (ReferenceSyntaxNote) and, for a site never saved, where it looks for files.
std::string ForUsersSite(const std::string& libraryMessage, const CModParamList& list);

// The line that follows a message about a file reference that did not read, led by
// a line break: the reference as it stands in the user's site file with its line
// (or the sheet's field), which of its characters the readers took for syntax, and
// the way out. Empty when the reference holds no such character. `key` is a
// parameter's name or an observation line's key ("pHobs").
std::string ReferenceSyntaxNote(const std::string& key, const std::string& reference, const CModParamList& list);

// A line of a file as a message quotes it: control characters as "\xNN" (a line of
// binary bytes cannot garble the message box), at most about 200 characters and
// "..." when it is longer; a letter of several bytes is never split.
std::string LineForMessage(std::string_view line);
