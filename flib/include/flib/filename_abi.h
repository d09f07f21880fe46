#pragma once
// Library edge of the file-name routines. Texts travel as pointer followed by
// declared length (by value); results are written blank-padded into `result`.
#include <cstdint>

extern "C" {
// result: directoryLength + 1 characters.
void EXTDIR(char* result, const char* directory, std::int32_t directoryLength);
// result: nameLength + extensionLength characters.
void DEFEXT(char* result, const char* name, std::int32_t nameLength, const char* extension,
            std::int32_t extensionLength);
// result: nameLength characters (the new name is cut to the name's length).
void CHGEXT(char* result, const char* name, std::int32_t nameLength, const char* extension,
            std::int32_t extensionLength);
}
