// The caller's variables of one layer for calls of KORVELCORE in the tests, with the
// example spruce site's values (Gaines-Thomas lgKHBC 4.1 and lgKAlBC 1.2, lgKAlox 7.8
// in model units), and the state carried from one year to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kvabi/korvelcore.h"
#include "kvabi/message.h"

struct CoreCall {
  int32_t flags = -1;
  float parentCa = -1.0f;
  float thick = 0.5f, bulkdens = 1.1f, temp = 6.0f, percol = 0.55f, theta = 0.25f, thetaPrev = 0.25f;
  float so4AdMax = 2.0f, so4Half = 0.05f, po4AdMax = 0.0f, po4Half = 0.0f;
  float cec = 65.0f;
  int32_t excMod = 1;
  float kAlBc = 14084.0f, kHBc = 25.18f;
  float cRCOO = 0.08f;
  std::array<float, 3> rcooPars{4.5f, 0.0f, 0.0f};
  kvabi::YearPrepRecord prep{0, 0, 0.004f, 189.3f, 0, 3.0f};
  std::array<float, 9> net{0.08f, 0.03f, 0.005f, 0.04f, 0.015f, 0.01f, 0.02f, 0.025f, 0.001f};
  std::array<float, 9> conc{};
  float h = 0, al = 0, org = 0, hco3 = 0, anc = 0;
  kvabi::CoreWorkRecord work{};
  float eCa = -1.0f, eMg = -1.0f, eK = -1.0f, eAl = 0, eH = 0;
  char msg[kvabi::kMessageSize];

  // The outputs hold a previous year's solution, which a later year reads as its start.
  void previousYearSolution() {
    conc = {0.15f, 0.05f, 0.01f, 0.07f, 0.03f, 0.02f, 0.04f, 0.05f, 0.002f};
    h = 0.06f;
    al = 0.04f;
    org = 0.07f;
    hco3 = 0.001f;
    anc = -0.08f;
    eAl = 0.5f;
    eH = 0.3f;
  }

  // A later year: the first-year bit cleared, the exchanger's fractions given.
  void laterYear() {
    flags = 0;
    eCa = 0.3f;
    eMg = 0.1f;
    eK = 0.05f;
  }

  void run() {
    KORVELCORE(&flags, &parentCa, &thick, &bulkdens, &temp, &percol, &theta, &thetaPrev, &so4AdMax, &so4Half,
               &po4AdMax, &po4Half, &cec, &excMod, &kAlBc, &kHBc, &cRCOO, rcooPars.data(), &prep, net.data(),
               conc.data(), &h, &al, &org, &hco3, &anc, &work, &eCa, &eMg, &eK, &eAl, &eH, msg);
  }
  std::string message() const { return kvabi::message(msg); }
  double chargeBalance() const {
    return double(conc[3]) + conc[4] + conc[5] + conc[6] - conc[7] - conc[0] - conc[1] + conc[2] - conc[8];
  }
  // Everything KORVELCORE writes besides the flags and the message.
  std::array<float, 19> outputs() const {
    return {conc[0], conc[1], conc[2], conc[3], conc[4], conc[5], conc[6], conc[7], conc[8], h,
            al,      org,     hco3,    anc,     eCa,     eMg,     eK,      eAl,     eH};
  }
};
