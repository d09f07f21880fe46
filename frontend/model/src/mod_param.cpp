/*
 * Keeps model parameters by name, each with its stored value, the text shown to the user, and
 * flags. ValueToDisplay turns a value into text; CheckParamValue turns text back into a value and
 * decides whether it stands for the default. SetFromFile runs both, while the other value setters
 * go straight to Assign and so run the second alone. ListMissing then uses the values and flags to
 * tell which inputs are still to be given.
 */
#include "femodel/mod_param.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "femodel/site_title.h"
#include "fetools/gentools.h"
#include "kvabi/dynamic_library.h"

// The index is the stored value plus one: "None" is -1, "Oliver" 0, "Triprotic" 3 and the empty
// text 4. Both conversions below count on this order.
const std::array<const char*, 6> CModParamList::kOrganicAcidModels = {"None",     "Oliver",    "Monoprotic",
                                                                       "Diprotic", "Triprotic", ""};
// Stored types start at 1, so type 3 is entry 2. CheckParamValue compares the whole text, number
// in brackets included.
const std::array<const char*, 8> CModParamList::kVegetationTypes = {
    "spruce (1)",           "pine (2)",    "broadleaf softwood (3)", "broadleaf hardwood (4)",
    "evergreen broadleaf (5)", "shrubs (6)", "grassland (7)",          "tundra/peat/heather (8)"};

namespace {

// Numbers in values are read as the C library reads them: leading number, 0 when none.
int readInt(const std::string& text) { return std::atoi(text.c_str()); }
float readFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

std::string printInt(int value) { return std::to_string(value); }

// Value of "Excmod" for a display text: 1 Gaines Thomas, 2 Gapon, 0 missing;
// an empty text keeps the current value.
std::string exchangeModelValue(const std::string& text, const std::string& current) {
  if (text == "Gaines Thomas") return printInt(1);
  if (text == "Gapon") return printInt(2);
  if (text.starts_with("Missing")) return printInt(0);
  if (text.empty()) return current;
  throw ModelError("Unknown exchange model!");
}

constexpr const char* kExchangeParams[] = {"CEC", "bsat_0", "ECa_0", "EMg_0", "EK_0", "lgKAlBC", "lgKHBC"};

}  // namespace

// The library may be null; the list then works without it and ModelVarIndex throws when called.
// With a library, a missing F_MDX fails here and not at first use.
CModParamList::CModParamList(const kvabi::DynamicLibrary* morvixLib, UserDialogs* dialogs) : dialogs_(dialogs) {
  if (morvixLib) {
    fMdx_ = morvixLib->symbol<FMdxRoutine>("F_MDX");
    if (!fMdx_) throw ModelError("Cannot find routine MDX in " + morvixLib->fileName());
  }
  ResetVegDefaults();
}

CModParamList::~CModParamList() = default;

void CModParamList::ResetVegDefaults() {
  VegDefaults = {{
      {"1.07", "1.01", "1.52", "1.52", "1.52", "1.52", "0.85", "0.85"},
      {"1.51", "2.13", "2.90", "2.90", "2.90", "2.90", "2.3", "1.80"},
      {"10.8", "7.4", "8.2", "8.2", "8.2", "8.2", "9.0", "9.0"},
      {"0.8", "0.6", "0.5", "0.5", "0.5", "0.5", "0.5", "0.5"},
  }};
}

// Asks the library for a variable's position, counted from 1, and returns it counted from 0: 5
// becomes 4, and a result below 1 becomes -1.
int CModParamList::ModelVarIndex(const std::string& modelName, const std::string& variableName) const {
  if (!fMdx_) throw ModelError("Cannot find routine MDX in libMorvix.so");
  char message[64];
  // After the call a blank first character means success, so the buffer must start out blank. On
  // an error that character is dropped and the text is taken from the second one on.
  std::memset(message, ' ', sizeof message);
  message[sizeof message - 1] = '\0';
  const int index = fMdx_(modelName.c_str(), variableName.c_str(), message);
  if (message[0] != ' ') {
    message[sizeof message - 1] = '\0';
    throw ModelError(message[0] == '\0' ? std::string() : std::string(message + 1));
  }
  return index < 1 ? -1 : index - 1;
}

void CModParamList::Add(const std::string& name, const std::string& defaultText, bool editable, bool isDefault,
                        bool timeSeries, bool calibratable, bool optional, bool extended,
                        const std::string& taskMask) {
  auto param = std::make_unique<CModParam>();
  param->Name = name;
  param->Default = defaultText;
  param->Editable = editable;
  param->IsDefault = isDefault;
  param->TimeSeries = timeSeries;
  param->Calibratable = calibratable;
  param->Optional = optional;
  param->Extended = extended;
  param->TaskMask = taskMask.substr(0, 7);
  ValueToDisplay(*param);
  Items.push_back(std::move(param));
}

// Names must match exactly, and the first match wins. Entries are held by unique_ptr, so a
// returned pointer stays good while later Add calls grow the list.
CModParam* CModParamList::Find(std::string_view name) {
  for (auto& item : Items)
    if (item->Name == name) return item.get();
  return nullptr;
}

const CModParam* CModParamList::Find(std::string_view name) const {
  return const_cast<CModParamList*>(this)->Find(name);
}

void CModParamList::GetItem(int index, std::string& name, std::string& displayText, bool& editable, bool& isDefault,
                            std::string& defaultText, bool& timeSeries, bool& optional, bool& extended) const {
  const CModParam& p = GetItem(index);
  name = p.Name;
  displayText = p.DisplayText;
  editable = p.Editable;
  isDefault = p.IsDefault;
  defaultText = p.Default;
  timeSeries = p.TimeSeries;
  optional = p.Optional;
  extended = p.Extended;
}

// Falls back to the default only while IsDefault is set, so a parameter marked as required gives
// an empty text until it has a value. CopyValue, in contrast, does not look at the default.
std::string CModParamList::GetValue(std::string_view name) const {
  const CModParam* p = Find(name);
  if (!p) return {};
  if (!p->Value.empty()) return p->Value;
  return p->IsDefault ? p->Default : std::string();
}

std::string CModParamList::SiteTitle() const { return SiteTitleOf(GetValue("SiteInfo")); }

const std::string* CModParamList::LastWrittenValue(std::string_view name) const {
  const auto written = lastWritten_.Values.find(name);
  return written == lastWritten_.Values.end() ? nullptr : &written->second;
}

bool CModParamList::CopyValue(std::string_view name, std::string& buffer) const {
  buffer.clear();
  const CModParam* p = Find(name);
  if (!p) return false;
  buffer = p->Value;
  return !buffer.empty();
}

bool CModParamList::IsCalibrated(std::string_view name) const {
  const CModParam* p = Find(name);
  return p && p->Calibrated;
}

// CheckParamValue comes first because it can throw on an unknown exchange model; the flags are
// then left as they were.
bool CModParamList::Assign(std::string_view name, const std::string& displayText, bool setEditable, bool editable,
                           bool markCalibrated) {
  CModParam* p = Find(name);
  if (!p) return false;
  CheckParamValue(*p, displayText);
  if (setEditable) p->Editable = editable;
  if (markCalibrated) p->Calibrated = true;
  return true;
}

bool CModParamList::SetValue(std::string_view name, const std::string& displayText) {
  return Assign(name, displayText, false, false, false);
}

bool CModParamList::SetValueEditable(std::string_view name, const std::string& displayText, bool editable) {
  return Assign(name, displayText, true, editable, false);
}

bool CModParamList::SetCalibratedValue(std::string_view name, const std::string& displayText) {
  return Assign(name, displayText, false, false, true);
}

// Sends the file's value through its display text and back, so that different spellings end in one
// stored form. A parentCa of "-5" is shown as "Non-Calc.", comes back as "-1" and, being equal to
// the default, counts as default.
bool CModParamList::SetFromFile(std::string_view name, const std::string& fileValue, const std::string& comment) {
  CModParam* p = Find(name);
  if (!p) return false;
  p->Value = fileValue;
  p->Comment = comment;
  ValueToDisplay(*p);
  return Assign(name, p->DisplayText, false, false, false);
}

// With IsDefault cleared, GetValue no longer offers the default and ListMissing can report the
// parameter while it is empty. Editable must be set too, since an empty locked parameter is passed
// over there. The next value assigned works out IsDefault afresh.
bool CModParamList::MarkRequired(std::string_view name) {
  CModParam* p = Find(name);
  if (!p) return false;
  p->IsDefault = false;
  p->Editable = true;
  return true;
}

bool CModParamList::Disable(std::string_view name) {
  CModParam* p = Find(name);
  if (p) p->Editable = false;
  return p != nullptr;
}

bool CModParamList::Enable(std::string_view name) {
  CModParam* p = Find(name);
  if (p) p->Editable = true;
  return p != nullptr;
}

bool CModParamList::SetExtended(std::string_view name) {
  CModParam* p = Find(name);
  if (p) p->Extended = true;
  return p != nullptr;
}

// Locking the exchange parameters also keeps empty ones off the list of missing inputs, because
// ListMissing counts an empty value only when it can be edited. The values themselves are kept for
// a later unlock.
bool CModParamList::SetCalcareous(bool calcareous) {
  bool result = false;
  for (const char* name : kExchangeParams) result = calcareous ? Disable(name) : Enable(name);
  return result;
}

// Display text from the file value. Option parameters show names and are not edited as text.
void CModParamList::ValueToDisplay(CModParam& p) const {
  p.Editable = false;
  if (p.Name == "RCOOmod") {
    if (p.Value.empty()) {
      p.DisplayText = "Missing !";
    } else {
      const int model = readInt(p.Value);
      if (model >= -1 && model <= 4) p.DisplayText = kOrganicAcidModels[static_cast<std::size_t>(model + 1)];
    }
  } else if (p.Name == "Alox_0") {
    p.DisplayText = readFloat(p.Value) >= 1e9f ? std::string("INFINITE") : p.Value;
  } else if (p.Name == "parentCa") {
    // A site that leaves the line out (it is at its default, -1) shows what one stating -1 shows.
    const std::string& value = p.Value.empty() ? p.Default : p.Value;
    p.DisplayText = readFloat(value) < 0.f ? std::string("Non-Calc.") : p.Value;
  } else if (p.Name == "Excmod") {
    // An empty value reads as 0 and is shown like 1; once that text goes back through
    // CheckParamValue, it is stored as 1.
    const int model = readInt(p.Value);
    if (model == 0 || model == 1)
      p.DisplayText = "Gaines Thomas";
    else if (model == 2)
      p.DisplayText = "Gapon";
    else
      throw ModelError("Unknown exchange model!");
  } else if (p.Name == "veg_type") {
    const int type = readInt(p.Value);
    if (type < 1)
      p.DisplayText = "Missing !";
    else if (type <= 8)
      p.DisplayText = kVegetationTypes[static_cast<std::size_t>(type - 1)];
  } else {
    p.DisplayText = p.Value;
    p.Editable = true;
  }
}

// Value from a display text, then whether the value stands for the default.
void CModParamList::CheckParamValue(CModParam& p, const std::string& text) const {
  if (p.Name == "RCOOmod") {
    if (text.starts_with("Missing")) {
      p.Value = "-2";
    } else {
      // A text that matches no entry leaves value and display text unchanged. "Diprotic" is entry
      // 3 and is stored as 2.
      for (std::size_t i = 0; i < kOrganicAcidModels.size(); ++i) {
        if (text == kOrganicAcidModels[i]) {
          p.Value = printInt(static_cast<int>(i) - 1);
          p.DisplayText = text;
          break;
        }
      }
    }
  } else if (p.Name == "Alox_0") {
    p.DisplayText = text;
    // This number reads back as 1e9, the limit from which ValueToDisplay shows INFINITE.
    p.Value = text == "INFINITE" ? std::string("1000000000") : text;
  } else if (p.Name == "parentCa") {
    p.DisplayText = text;
    p.Value = text == "Non-Calc." ? std::string("-1") : text;
  } else if (p.Name == "Excmod") {
    p.Value = exchangeModelValue(text, p.Value);  // throws before anything changes
    p.DisplayText = text;
  } else if (p.Name == "veg_type") {
    for (std::size_t i = 0; i < kVegetationTypes.size(); ++i) {
      if (text == kVegetationTypes[i]) {
        p.Value = printInt(static_cast<int>(i) + 1);
        p.DisplayText = text;
        break;
      }
    }
  } else {
    p.Value = text;
    p.DisplayText = text;
  }

  // A default of fewer than two characters ("1", "0", empty) never makes a numeric
  // value the default, so such values are always written.
  // "4,5" is no number equal to a default of 4: it is written, and the model refuses it.
  if (IsNumber(p.Value) && p.Value.find(',') == std::string::npos) {
    const float value = readFloat(p.Value);
    const float defaultValue = readFloat(p.Default);
    // Compared as numbers, so "8" equals a default of "8.". The bound is narrower than the spacing
    // of floats near 1, so there it asks for the same float.
    p.IsDefault = p.Default.size() >= 2 && std::fabs(value - defaultValue) < 1e-8f;
  } else {
    p.IsDefault = p.Value == p.Default;
  }
}

// Collects names in list order and returns their count. A task from 1 up examines the parameters
// with a 1 in that mask column, optional ones included; zero or less ignores the mask and spares
// optional ones whose value is empty.
int CModParamList::ListMissing(int task, std::vector<std::string>& names, std::string& joined) const {
  names.clear();
  float cpool0 = 0.f;
  for (const auto& item : Items) {
    const CModParam& p = *item;
    bool missing = false;
    if (p.Name == "CNrat_0") {
      // CNrat_0 is needed only with a positive Cpool_0, whatever the task. cpool0 stays 0 until
      // the loop has passed Cpool_0, hence the order of the list.
      missing = p.Value.empty() && cpool0 > 0.f;
    } else {
      if (p.Name == "Cpool_0") cpool0 = readFloat(p.Value);
      const bool unset = p.Value.empty() && !p.IsDefault && p.Editable;
      if (task > 0) {
        const std::size_t column = static_cast<std::size_t>(task - 1);
        const bool examined = column < p.TaskMask.size() && p.TaskMask[column] == '1';
        missing = examined && (unset || p.Value.starts_with("Missing"));
      } else {
        missing = (unset && !p.Optional) || p.Value.starts_with("Missing");
      }
    }
    if (missing) names.push_back(p.Name);
  }
  joined.clear();
  for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? "," : "") + names[i];
  return static_cast<int>(names.size());
}
