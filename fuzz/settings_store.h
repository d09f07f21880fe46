#pragma once
// The program's settings store for the settings targets: a file of its own in the
// scratch directory, filled with one value per line of the input for a list of
// keys below the version key (a key whose line is missing stays absent).
#include <QSettings>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"

namespace kvfuzz {

inline constexpr const char* kSettingsVersion = "5.6.3";

inline void fillSettings(std::string_view text, const std::vector<std::string>& keys) {
  static const bool placed = [] {
    const QString dir = QString::fromStdString(scratchDir().string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    return true;
  }();
  (void)placed;
  QSettings store("Ombrafen", "KorvelpStudio");
  store.clear();
  std::size_t start = 0;
  for (const std::string& key : keys) {
    if (start > text.size()) break;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view value = text.substr(start, end - start);
    store.setValue(QString::fromStdString(std::string(kSettingsVersion) + "/" + key),
                   QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    start = end + 1;
  }
}

}  // namespace kvfuzz
