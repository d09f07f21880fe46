/*
 * Holds the fixed list of model variables with their descriptions and plot axes, and serves it in
 * three ways. C++ callers get the table itself, varInfoRecords copies it into fixed-width
 * character records, and variableIndex turns a name into a 1-based position. All three share the
 * table's order, so a record at offset i belongs to index i + 1.
 */
#include "korvelp/var_table.h"

#include <cstring>
#include <string>

#include "flib/text.h"

namespace korvelp {

namespace {

// Position is identity here: inserting or moving an entry renumbers the variables after it for
// everyone who keeps an index. The last two numbers of an entry fit together, e.g. Acidep runs
// from -0.1 to 0.7 in 8 intervals, so steps of 0.1.
constexpr std::array<VarInfo, kVariableCount> kTable{{
    {"ps", "Precipitation surplus (m/yr)", 0.f, 1.f, 5},
    {"Temp", "Temperature (oC)", -5.f, 20.f, 5},
    {"Sdep", "S deposition (eq/m2/yr)", 0.f, 0.5f, 5},
    {"NOxdep", "NOx deposition (eq/m2/yr)", 0.f, 0.5f, 5},
    {"NH3dep", "NH3 deposition (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Bcdep", "Ca+Mg+K dep. (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Nadep", "Na deposition (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Cldep", "Cl deposition (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Acidep", "net acidity dep. (eq/m2/yr)", -0.1f, 0.7f, 8},
    {"Bcupt", "net Ca+Mg+K uptake (eq/m2/yr)", 0.f, 0.05f, 5},
    {"Bcwe", "Ca+Mg+K weathering (eq/m3/yr)", 0.f, 0.1f, 5},
    {"Bcpool", "rho*z*CEC*EBc (eq/m2)", 0.f, 50.f, 5},
    {"AlBc", "Al/(Ca+Mg+K) ratio (mol/eq)", 0.f, 5.f, 5},
    {"bsat", "EBc", 0.f, 1.f, 5},
    {"ECa", "ECa", 0.f, 1.f, 5},
    {"EMg", "EMg", 0.f, 1.f, 5},
    {"EK", "EK", 0.f, 1.f, 5},
    {"EAl", "EAl", 0.f, 1.f, 5},
    {"EH", "EH", 0.f, 1.f, 5},
    {"Clf", "C litterfall (g C/m2/yr)", 0.f, 1000.f, 5},
    {"Cpool", "Total C pool (g C/m2)", 0.f, 20000.f, 5},
    {"DPM", "Decomposable litter (g/m2)", 0.f, 1000.f, 5},
    {"RPM", "Recalcitrant litter (g/m2)", 0.f, 10000.f, 5},
    {"BIO", "Microbial biomass (g/m2)", 0.f, 1000.f, 5},
    {"HUM", "Humified matter (g/m2)", 0.f, 20000.f, 5},
    {"IOM", "Inert organic matter (g/m2)", 0.f, 10000.f, 5},
    {"Npool", "Total N pool (g/m2)", 0.f, 2000.f, 5},
    {"Nlf", "N litterfall (g N/m2/yr) ", 0.f, 60.f, 6},
    {"CNrat", "Average soil C:N (g/g)", 0.f, 50.f, 5},
    {"Nupt", "N storage+litterfall (eq/m2/yr)", 0.f, 0.1f, 5},
    {"Nle", "N leaching (eq/m2/yr)", 0.f, 10.f, 5},
    {"Nmi", "N mineralised (eq/m2/yr)", -0.5f, 0.5f, 5},
    {"Nni", "N nitrified (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Nde", "N denitrified (eq/m2/yr)", 0.f, 0.5f, 5},
    {"pH", "pH", 3.f, 8.f, 5},
    {"cH", "[H+] (eq/m3)", 0.f, 1.2f, 6},
    {"cSO4", "[SO4--] (eq/m3)", 0.f, 0.5f, 5},
    {"cNO3", "[NO3-] (eq/m3)", 0.f, 1.f, 5},
    {"cNH4", "[NH4+] (eq/m3)", 0.f, 0.2f, 1},
    {"cBc", "[Ca+Mg+K] (eq/m3)", 0.f, 4.f, 5},
    {"cCa", "[Ca] (eq/m3)", 0.f, 4.f, 5},
    {"cMg", "[Mg] (eq/m3)", 0.f, 4.f, 5},
    {"cK", "[K] (eq/m3)", 0.f, 4.f, 5},
    {"cNa", "[Na] (eq/m3)", 0.f, 0.5f, 5},
    {"cCl", "[Cl] (eq/m3)", 0.f, 0.5f, 5},
    {"cAl", "[Al3+] (eq/m3)", 0.f, 1.f, 5},
    {"cOrg", "[Org-] (eq/m3)", 0.f, 0.5f, 5},
    {"cHCO3", "[HCO3-] (eq/m3)", 0.f, 0.5f, 5},
    {"cANC", "[ANC] (eq/m3)", -1.2f, 1.2f, 6},
    {"balance", "Charge balance", -0.01f, 0.01f, 2},
    {"Nin", "N input (Ndep+Nmi;eq/m2/yr)", 0.f, 0.5f, 5},
    {"cPO4", "[PO4--] (eq/m3)", 0.f, 0.5f, 5},
    {"Pdep", "P deposition (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Pupt", "net P uptake (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Supt", "net S uptake (eq/m2/yr)", 0.f, 0.5f, 5},
    {"Psoil", "P sorbed (eq/kg)", 0.f, 0.5f, 5},
    {"Ssoil", "S sorbed (eq/kg)", 0.f, 0.5f, 5},
}};

// A fixed field: the text, a NUL when it is shorter than the field, blanks after.
template <std::size_t N>
void fillField(char (&field)[N], std::string_view text) {
  // Blanks go in first so that the bytes behind the NUL are defined: "ps" becomes p, s, NUL, then
  // blanks.
  std::memset(field, ' ', N);
  const std::size_t n = std::min(N, text.size());
  std::memcpy(field, text.data(), n);
  // Text that fills the field or is cut to it gets no NUL, so readers must stop at the field
  // length.
  if (n < N) field[n] = '\0';
}

// NUL and TAB count as blanks; trailing blanks do not count.
std::string tidyName(std::string_view text) {
  // Blanking comes before trimming; a name padded with a NUL and blanks, as fillField writes it,
  // would otherwise keep the NUL and match nothing.
  const std::string blanked = flib::tidy(text);
  return std::string(flib::trimmedRight(blanked));
}

}  // namespace

const std::array<VarInfo, kVariableCount>& varTable() { return kTable; }

std::array<kvabi::VarInfoRecord, kVariableCount> varInfoRecords() {
  std::array<kvabi::VarInfoRecord, kVariableCount> records{};
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    fillField(records[i].name, kTable[i].name);
    fillField(records[i].description, kTable[i].description);
    records[i].axisMin = kTable[i].axisMin;
    records[i].axisMax = kTable[i].axisMax;
    records[i].intervals = kTable[i].intervals;
  }
  return records;
}

// Compares the tidied name exactly with each entry in turn: "ps" gives 1, "Sdep" gives 3, and an
// unknown or blank name gives -1.
int variableIndex(std::string_view name) {
  const std::string wanted = tidyName(name);
  if (wanted.empty()) return -1;
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i].name == wanted) return static_cast<int>(i) + 1;
  return -1;
}

int variableIndex(const char* name, int length) {
  // The length is tested before the cast, since a negative one would become a huge std::size_t.
  // The name needs no terminating NUL.
  if (name == nullptr || length < 1) return -1;
  return variableIndex(std::string_view(name, static_cast<std::size_t>(length)));
}

}  // namespace korvelp
