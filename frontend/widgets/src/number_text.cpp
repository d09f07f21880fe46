/*
 * Converts between edit text and numbers: blanks at either end are ignored, and a failed
 * conversion throws with the text quoted as typed.
 */
#include "widgets/number_text.h"

#include <cstdio>

namespace studio {

int TextToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ConversionError("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

double TextToDouble(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw ConversionError("'" + text.toStdString() + "' is not a valid floating point value");
  return value;
}

QString GeneralFormat(double value, int digits) {
  // With 15 digits the longest result, such as -1.23456789012345e-300, takes 22 characters.
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return QString::fromLatin1(text);
}

}  // namespace studio
