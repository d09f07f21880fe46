#pragma once
// Library edge of the keyword-file companions. Texts travel as pointer followed
// by declared length (by value). The optional trailing errmsg (128 bytes, may
// be null) receives an 'x' message when unit 1 or the output unit is not open
// or a key line has no value line, and is blanked otherwise.
#include <cstdint>

extern "C" {
void PARSUSED(const char* prog, std::int32_t progLength, const std::int32_t* iunit, const char* prefix,
              std::int32_t prefixLength, const char* file, std::int32_t fileLength, char* errmsg = nullptr);
bool PARFOUND(const char* keyname, std::int32_t keynameLength, char* errmsg = nullptr);
void PARCOPY(const std::int32_t* outunit, const char* keyname, std::int32_t keynameLength, char* errmsg = nullptr);
bool YESS(const char* keyname, std::int32_t keynameLength, const char* dflt, std::int32_t dfltLength,
          char* errmsg = nullptr);
std::int32_t MADEFILE(const char* keyname, std::int32_t keynameLength, const char* filename,
                      std::int32_t filenameLength, const std::int32_t* n, char* errmsg = nullptr);
}
