// Library edge of the matrix-file readers.
#include "flib/matrixfile_abi.h"

#include <span>
#include <string>

#include "flib/matrixfile.h"
#include "text_edge.h"

namespace {

// File names come as fixed-length text, and the padding has to go before they are used to open a
// file.
std::string fileNameOf(const char* text, std::int32_t length) {
  return std::string(flib::trimmed(flib::edge::view(text, length)));
}

}  // namespace

extern "C" {

// The extents are set to 0 ahead of the guarded part, so a failed call leaves an empty grid; the
// other outputs keep what the caller had in them.
void FILECHAR(const char* fileName, std::int32_t fileNameLength, const char* format, std::int32_t formatLength,
              std::int32_t* offsetI, std::int32_t* offsetJ, std::int32_t* ni, std::int32_t* nj, double* minValue,
              double* maxValue, char* errmsg) {
  *ni = 0;
  *nj = 0;
  flib::edge::withOptionalMessage(errmsg, [&] {
    const auto c = flib::readMatrixCharacteristics(fileNameOf(fileName, fileNameLength),
                                                   std::string(flib::edge::view(format, formatLength)));
    *offsetI = c.offsetI;
    *offsetJ = c.offsetJ;
    *ni = c.ni;
    *nj = c.nj;
    *minValue = c.minValue;
    *maxValue = c.maxValue;
  });
}

void GETMAT2(const char* fileName, std::int32_t fileNameLength, const char* maskFileName,
             std::int32_t maskFileNameLength, const char* format, std::int32_t formatLength, const std::int32_t* ni,
             const std::int32_t* nj, const std::int32_t* ld, const std::int32_t* offsetI,
             const std::int32_t* offsetJ, const float* angleDeg, const float* cellSizeRatio, std::int32_t* extent1,
             std::int32_t* extent2, float* cellFactor1, float* cellFactor2, float* arr, std::int32_t* outside,
             char* errmsg) {
  *extent1 = 0;
  *extent2 = 0;
  // Only the offsets and extents are handed on; the value range from FILECHAR is not needed to
  // read the matrix.
  flib::edge::withOptionalMessage(errmsg, [&] {
    flib::MatrixCharacteristics grid;
    grid.offsetI = *offsetI;
    grid.offsetJ = *offsetJ;
    grid.ni = *ni;
    grid.nj = *nj;
    // The turn is worked out here as well as in readMatrix, because the length of the values span
    // depends on the second turned extent before the call is made.
    const bool across = flib::quarterTurns(*angleDeg) % 2 == 0;
    const std::int32_t turnedExtent2 = across ? *ni : *nj;
    const auto lead = static_cast<std::size_t>(*ld > 0 ? *ld : 0);
    const auto columns = static_cast<std::size_t>(turnedExtent2 > 0 ? turnedExtent2 : 0);
    // The lengths are computed from the arguments, not measured, so the caller must really provide
    // them. With ni 3, nj 2, ld 5 and a 90 degree turn that is 5 * 3 = 15 floats and 5 * 5 = 25
    // flags. Negative sizes become empty spans, and readMatrix then refuses the call.
    const flib::MatrixTarget target{*ld, std::span<float>(arr, lead * columns),
                                    std::span<std::int32_t>(outside, lead * lead)};
    const auto turned = flib::readMatrix(fileNameOf(fileName, fileNameLength),
                                         std::string(flib::edge::view(maskFileName, maskFileNameLength)),
                                         std::string(flib::edge::view(format, formatLength)), grid, *angleDeg,
                                         *cellSizeRatio, target);
    *extent1 = turned.extent1;
    *extent2 = turned.extent2;
    *cellFactor1 = turned.cellFactor1;
    *cellFactor2 = turned.cellFactor2;
  });
}

}  // extern "C"
