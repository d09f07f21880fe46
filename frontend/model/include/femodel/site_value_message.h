#pragma once
// A library's message about one site value, told in the user's terms. The model
// reads a working copy with absolute file names; its messages quote that copy's
// text and line. The user needs the value as typed and where it stands: the line
// of their own site file, or, for a value typed on the sheet, the sheet's field.
#include <string>

class CModParamList;

// The message with the value as typed and its place; any other message unchanged.
std::string ForUsersSite(const std::string& libraryMessage, const CModParamList& list);
