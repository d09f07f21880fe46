// Matrix files (FILECHAR, GETMAT2) in the layout the first byte picks ('t'
// triplets, 'f' fixed-width rows, anything else free-format rows);
// a grid that the characteristics describe is read into arrays of its size.
#include <cmath>
#include <cstdint>
#include <vector>

#include "../fuzz_input.h"
#include "flib/matrixfile.h"
#include "kvabi/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string format = data[0] == 't' ? "i-j-val" : data[0] == 'f' ? "(4f8.2)" : "*";
  const std::string file = kvfuzz::writeInput("matrix.txt", kvfuzz::asText(data + 1, size - 1));
  try {
    const flib::MatrixCharacteristics c = flib::readMatrixCharacteristics(file, format);
    if (c.ni > 0 && c.nj > 0 && (!std::isfinite(c.minValue) || !std::isfinite(c.maxValue)))
      kvfuzz::finding("a smallest or largest value not finite");
    const std::int64_t ld = std::max(c.ni, c.nj);
    if (c.ni <= 0 || c.nj <= 0 || ld * ld > 1 << 20) return 0;
    std::vector<float> values(static_cast<std::size_t>(ld * ld));
    std::vector<std::int32_t> outside(static_cast<std::size_t>(ld * ld));
    flib::readMatrix(file, "", format, c, 90.0f, 2.0f, {static_cast<std::int32_t>(ld), values, outside});
    for (float v : values)
      if (!std::isfinite(v)) kvfuzz::finding("a cell not finite");
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
