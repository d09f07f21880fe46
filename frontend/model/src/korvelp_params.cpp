/*
 * Copies a constant table of parameters, row by row, into a CModParamList. Each row carries a
 * name, a default text and six flags, and RegisterKorvelpParams passes these to Add with one task
 * mask for the whole table. The list keeps the row order, and ListMissing depends on it: it picks
 * up the value of Cpool_0 on its way to CNrat_0, so Cpool_0 must stay ahead.
 */
#include "femodel/korvelp_params.h"

#include "femodel/mod_param.h"

namespace {

struct ParamRegistration {
  const char* name;
  const char* defaultText;  // numeric defaults carry a point ("0.") so that equal values count as default
  // Rows fill these flags by position, so two swapped columns still compile. While no value is
  // given, isDefault lets the default text stand in: GetValue then yields "0.92" for Nupeff but an
  // empty text for thick.
  bool editable, isDefault, timeSeries, calibratable, optional, extended;
};

// name, default, Editable, IsDefault, TimeSeries, Calibratable, Optional, Extended.
// A parameter neither default nor optional must be given in every site data file.
constexpr ParamRegistration kParams[kKorvelpParamCount] = {
    {"SiteInfo", "Korvel+", 1, 1, 0, 0, 0, 0}, {"period", "", 1, 0, 0, 0, 0, 0},
    {"thick", "", 1, 0, 0, 0, 0, 0},           {"bulkdens", "", 1, 0, 0, 0, 0, 0},
    {"Theta", "", 1, 0, 1, 0, 0, 0},           {"pCO2fac", "", 1, 0, 1, 0, 0, 0},
    {"parentCa", "-1", 1, 1, 0, 0, 0, 0},      {"Clay_ct", "", 1, 0, 0, 0, 0, 0},
    {"CEC", "", 1, 0, 0, 0, 0, 0},             {"bsat_0", "-1.", 1, 1, 0, 0, 0, 0},
    {"ECa_0", "-1.", 1, 1, 0, 0, 0, 0},        {"EMg_0", "-1.", 1, 1, 0, 0, 0, 0},
    {"EK_0", "-1.", 1, 1, 0, 0, 0, 0},         {"Excmod", "1", 0, 1, 0, 0, 0, 0},
    {"lgKAlBC", "", 1, 0, 0, 1, 0, 0},         {"lgKHBC", "", 1, 0, 0, 1, 0, 0},
    {"expAl", "3.", 1, 1, 0, 1, 0, 0},         {"lgKAlox", "", 1, 0, 0, 1, 0, 0},
    {"Cpool_0", "", 1, 0, 0, 1, 0, 0},         {"CNrat_0", "", 1, 0, 0, 1, 0, 0},
    {"RCOOmod", "-1", 0, 1, 0, 0, 0, 0},       {"cRCOO", "0.", 1, 1, 1, 0, 0, 0},
    {"RCOOpars", "0", 1, 1, 0, 0, 0, 0},       {"TempC", "8.", 1, 1, 1, 0, 0, 0},
    {"percol", "", 1, 0, 1, 1, 0, 0},          {"Ca_we", "0.", 1, 1, 1, 1, 0, 0},
    {"Mg_we", "0.", 1, 1, 1, 1, 0, 0},         {"K_we", "0.", 1, 1, 1, 1, 0, 0},
    {"Na_we", "0.", 1, 1, 1, 1, 0, 0},         {"SO2_dep", "", 1, 0, 1, 0, 0, 0},
    {"NOx_dep", "0.", 1, 1, 1, 0, 0, 0},       {"NH3_dep", "0.", 1, 1, 1, 0, 0, 0},
    {"Ca_dep", "0.", 1, 1, 1, 0, 0, 0},        {"Mg_dep", "0.", 1, 1, 1, 0, 0, 0},
    {"K_dep", "0.", 1, 1, 1, 0, 0, 0},         {"Na_dep", "0.", 1, 1, 1, 0, 0, 0},
    {"Cl_dep", "0.", 1, 1, 1, 0, 0, 0},        {"knit", "4.", 1, 1, 0, 0, 0, 0},
    {"kdenit", "4.", 1, 1, 0, 0, 0, 0},        {"Nfix", "0.", 1, 1, 1, 0, 0, 0},
    {"Nupeff", "0.92", 1, 1, 0, 1, 0, 0},      {"rf_miR", "1.0", 1, 1, 1, 0, 0, 0},
    {"rf_nit", "1.0", 1, 1, 1, 0, 0, 0},       {"rf_denit", "0.1", 1, 1, 1, 0, 0, 0},
    {"N_gupt", "0.", 1, 1, 1, 0, 0, 0},        {"Ca_upt", "0.", 1, 1, 1, 0, 0, 0},
    {"Mg_upt", "0.", 1, 1, 1, 0, 0, 0},        {"K_upt", "0.", 1, 1, 1, 0, 0, 0},
    {"Nlf", "0.", 1, 1, 1, 0, 0, 0},           {"Clf", "0.", 1, 1, 1, 0, 0, 0},
    {"QIlf", "0.25", 1, 1, 1, 0, 0, 0},        {"Precip", "", 1, 1, 1, 0, 1, 0},
    {"SO4half", "0.", 1, 1, 0, 0, 0, 1},       {"SO4admax", "0.", 1, 1, 0, 0, 0, 1},
    {"S_upt", "0.", 1, 1, 1, 0, 0, 1},         {"P_dep", "0.", 1, 1, 1, 0, 0, 1},
    {"PO4half", "0.", 1, 1, 0, 0, 0, 1},       {"PO4admax", "0.", 1, 1, 0, 0, 0, 1},
    {"P_upt", "0.", 1, 1, 1, 0, 0, 1},
};

}  // namespace

// Add does not look for duplicates: a second call on the same list would append the table again,
// and Find would go on returning the first entries.
void RegisterKorvelpParams(CModParamList& list) {
  // kKorvelpParamCount fixes the table size, so change it together with the rows: one row too many
  // does not compile, one too few leaves an entry with a null name.
  for (const ParamRegistration& p : kParams)
    list.Add(p.name, p.defaultText, p.editable, p.isDefault, p.timeSeries, p.calibratable, p.optional, p.extended,
             "1111111");
}
