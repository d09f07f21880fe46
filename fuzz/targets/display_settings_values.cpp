// The display settings the program reads back: the texts and axis records of
// "Display", then the selected-variables text applied to the display records and
// the options text split into the output-settings edits. Names and descriptions
// fit their fields; the graphs in use are numbered 0, 1, 2, ... without gaps.
#include <cstdint>
#include <set>

#include "../settings_store.h"
#include "femodel/out_param.h"
#include "results/display_settings_loader.h"
#include "widgets/settings.h"

namespace {

constexpr int kRecords = 12;

std::vector<std::string> keys() {
  std::vector<std::string> k = {"Display/OutFile",    "Display/CompFile",  "Display/PSFile", "Display/SelectedVars",
                                "Display/DataHeader", "Display/DataFormat", "Display/XOptions"};
  for (int i = 1; i <= 3; ++i)
    for (const char* field : {"Name", "Descript", "Ymin", "Ymax", "inty"})
      k.push_back("Display/Pars/Y" + std::to_string(i) + "/" + field);
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::string> kKeys = keys();
  const bool gapon = (data[0] & 1) != 0;
  kvfuzz::fillSettings(kvfuzz::asText(data + 1, size - 1), kKeys);

  std::vector<COutParam> storage(kRecords);
  results::DisplayRecords records;
  for (COutParam& record : storage) records.push_back(&record);
  storage[3].Description = "[Ca]";
  studio::DisplaySettings settings;
  studio::ReadDisplaySettings(kvfuzz::kSettingsVersion, records, kRecords, settings);
  for (const COutParam& record : storage)
    if (record.Name.size() > 7 || record.Description.size() > 63) kvfuzz::finding("a name beyond its field");

  int merged = 0;
  results::ApplySelectedVars(settings.SelectedVars, records, merged, gapon);
  std::set<int> positions;
  for (const COutParam& record : storage)
    if (record.DisplayPos >= 0) positions.insert(record.DisplayPos);
  if (!positions.empty() && (*positions.begin() != 0 || *positions.rbegin() != static_cast<int>(positions.size()) - 1))
    kvfuzz::finding("graph numbers with a gap");
  (void)results::SplitOptionsText(settings.XOptions);
  return 0;
}
