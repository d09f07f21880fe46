#pragma once
// Library edge of the matrix-file readers. Texts travel as pointer followed by
// declared length (by value). The optional trailing errmsg (128 bytes, may be
// null) receives an 'x' message when a file cannot be read (missing, no data,
// a line longer than 4093 characters, a value that is not a number, fewer rows
// or a triplet outside the grid), and is blanked otherwise; on a failure the
// extents (FILECHAR) or the turned extents (GETMAT2) come back 0.
#include <cstdint>

extern "C" {
void FILECHAR(const char* fileName, std::int32_t fileNameLength, const char* format, std::int32_t formatLength,
              std::int32_t* offsetI, std::int32_t* offsetJ, std::int32_t* ni, std::int32_t* nj, double* minValue,
              double* maxValue, char* errmsg = nullptr);
// arr: ld x (turned extent 2) reals; outside: ld x ld 4-byte logicals (1 outside, 0 inside).
void GETMAT2(const char* fileName, std::int32_t fileNameLength, const char* maskFileName,
             std::int32_t maskFileNameLength, const char* format, std::int32_t formatLength, const std::int32_t* ni,
             const std::int32_t* nj, const std::int32_t* ld, const std::int32_t* offsetI,
             const std::int32_t* offsetJ, const float* angleDeg, const float* cellSizeRatio, std::int32_t* extent1,
             std::int32_t* extent2, float* cellFactor1, float* cellFactor2, float* arr, std::int32_t* outside,
             char* errmsg = nullptr);
}
