#pragma once
// One year of a simple non-calcareous upland site and the critical-load routine
// of the loaded library called for it, as the program calls it: the tests of the
// critical loads and of the equivalent criteria start from this site.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "kvabi/dynamic_library.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"

namespace korvelp::testing {

// Written into every output before a call, so a value the routine leaves alone shows.
constexpr float kUnset = -12345.0f;

// Without organic acids; a little nitrogen fixation and litterfall.
struct UplandSite {
  kvabi::YearPrepRecord prep{0, 0, 0.004f, 950.0f, 0, 3.0f};  // pCO2 (atm), Kgibb ((m3/eq)^2), expAl
  float thickM = 0.5f;
  float parentCa = -1.0f;
  int32_t exchangeModel = 1;
  float kAlBc = 88.9f;  // Gaines-Thomas units, lgKAlBC = -1
  float kHBc = 20.0f;   // lgKHBC = 4
  float tempC = 8.0f;
  float percolationMPerYr = 0.3f;
  float organicAcidConc = 0.0f;
  float rcooPars[3] = {0, 0, 0};
  kvabi::IonRecord weatheringPerM3{0, 0, 0, 0.04f, 0.02f, 0.01f, 0.01f, 0, 0};
  kvabi::IonRecord uptake{0.0f, 0, 0, 0.02f, 0.005f, 0.005f, 0, 0, 0};
  kvabi::IonRecord deposition{0.05f, 0.04f, 0.05f, 0.03f, 0.01f, 0.005f, 0.02f, 0.025f, 0};
  float kNit = 4.0f, kDenit = 3.0f, rfNit = 1.0f, rfDenit = 0.1f;
  float nFixation = 0.002f, nUptake = 0.05f, nLitterfall = 0.1f;  // Nlf: mineralisation 0.00713
};

inline kvabi::DynamicLibrary& korvelpLibrary() {
  static kvabi::DynamicLibrary lib("libkorvelp.so", KV_BIN_DIR);
  return lib;
}

// What KORVELPSMB wrote; grid node (i, j) is sulphur step i, nitrogen step j.
struct LoadResult {
  float ancLeachingCrit = kUnset, limitS = 1.0f, limitN = 1.0f;
  std::vector<float> axisA, axisB, grid;
  float clMaxS = kUnset, clMinN = kUnset, clMaxNOx = kUnset, clMaxNH3 = kUnset;
  std::string message;
  char raw[128];
  float at(int i, int j) const { return grid[static_cast<std::size_t>(i * (static_cast<int>(axisA.size())) + j)]; }
};

inline LoadResult criticalLoads(const UplandSite& s, int32_t criterion, float value, int32_t steps = 30,
                                float limitS = 1.0f, float limitN = 1.0f) {
  auto* smb = korvelpLibrary().symbol<kvabi::KorvelpSmbFunction>("KORVELPSMB");
  EXPECT_NE(smb, nullptr) << korvelpLibrary().error();
  LoadResult r;
  r.limitS = limitS;
  r.limitN = limitN;
  const std::size_t nodes = static_cast<std::size_t>(steps) + 1;
  r.axisA.assign(nodes, kUnset);
  r.axisB.assign(nodes, kUnset);
  r.grid.assign(nodes * nodes, kUnset);
  std::fill(std::begin(r.raw), std::end(r.raw), '#');
  smb(&criterion, &value, &s.prep, &s.thickM, &s.parentCa, &s.exchangeModel, &s.kAlBc, &s.kHBc, &s.tempC,
      &s.percolationMPerYr, &s.organicAcidConc, s.rcooPars, &s.weatheringPerM3, &s.uptake, &s.deposition, &s.kNit,
      &s.kDenit, &s.rfNit, &s.rfDenit, &r.ancLeachingCrit, &s.nFixation, &s.nUptake, &s.nLitterfall, &steps,
      &r.limitS, &r.limitN, r.axisA.data(), r.axisB.data(), r.grid.data(), &r.clMaxS, &r.clMinN, &r.clMaxNOx,
      &r.clMaxNH3, r.raw);
  r.message = kvabi::message(r.raw);
  return r;
}

}  // namespace korvelp::testing
