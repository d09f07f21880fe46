#pragma once
// Numbers typed into edits: read strictly, written in the general format.
#include <QString>
#include <stdexcept>

namespace studio {

// A text that is not a number where a number is needed; its message is what the user sees.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int TextToInt(const QString& text);        // throws ConversionError
double TextToDouble(const QString& text);  // throws ConversionError; "." is the decimal separator
// A real in the general format with `digits` significant digits ("0", "3000", "2.5").
QString GeneralFormat(double value, int digits = 15);

}  // namespace studio
