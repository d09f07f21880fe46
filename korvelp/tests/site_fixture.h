/*
 * Builds a complete, valid set of inputs for a model run, which a test then alters. Construction
 * fills everything through resize(), and setYears() runs it again for another span, so the years
 * have to be set before any other change. Once the inputs are as wanted, series() hands the yearly
 * vectors over together, while layer, npar, start and years are passed to the run separately.
 */
#pragma once
// A small made-up forest site with constant yearly inputs, as typed run inputs:
// the tests of the model year and the yearly run start from it and change
// what their case is about.
#include <vector>

#include "korvelp/preparation.h"
#include "korvelp/yearly_run.h"

namespace korvelp::testing {

struct SiteFixture {
  YearSpan years{1900, 1950, 1900, 1950};
  LayerProperties layer;
  NitrogenParameters npar;
  std::vector<kvabi::YearPrepRecord> prep;
  std::vector<float> theta, nlf, clf, qilf, rfMiR, rfNit, rfDenit, nfix, tempC, percolation, cRCOO;
  std::vector<IonRecord> weathering, uptake, deposition;
  RunState start;

  SiteFixture() { resize(); }

  void setYears(int32_t iy0, int32_t iy1h, int32_t iy1, int32_t iy2) {
    years = {iy0, iy1h, iy1, iy2};
    resize();
  }

  // Gives every yearly vector one entry per held year and puts the defaults back, overwriting
  // earlier edits to the series and to start. Layer and nitrogen fields not named here keep what
  // they had.
  void resize() {
    const std::size_t n = years.heldYears();
    layer.thickM = 0.5f;
    layer.bulkdens = 1.2f;
    layer.cec = 60.0f;
    layer.parentCa = -1.0f;
    layer.excmod = 1;
    PreparationInputs pin;
    pin.lgKHBC = 4.0f;
    pin.lgKAlBC = 1.0f;
    ExchangeSetup ex;
    // Turns the logarithmic constants into the units the layer needs. These depend on the exchange
    // model, so a test that changes layer.excmod has to run this conversion again and copy both
    // constants.
    prepareExchange(pin, ex);
    layer.kHBC = ex.kHBC;
    layer.kAlBC = ex.kAlBC;
    layer.rcooPars = {4.5f, 0.0f, 0.0f};
    npar.clayPct = 8.0f;
    kvabi::YearPrepRecord p{};
    p.pCO2 = 0.004f;
    p.expAl = 3.0f;
    // The factor 100 * 0.63 = 63 stands for 10^1.8, about 63.1, so the constant is 189.
    p.kGibb = 3.0f * 100.0f * 0.63f;  // lgKAlox 7.8
    prep.assign(n, p);
    theta.assign(n, 0.25f);
    nlf.assign(n, 5.0f);
    clf.assign(n, 250.0f);
    qilf.assign(n, 0.25f);
    rfMiR.assign(n, 0.5f);
    rfNit.assign(n, 1.0f);
    rfDenit.assign(n, 0.1f);
    nfix.assign(n, 0.0f);
    tempC.assign(n, 7.0f);
    percolation.assign(n, 0.35f);
    cRCOO.assign(n, 0.08f);
    weathering.assign(n, IonRecord{0, 0, 0, 0.04f, 0.02f, 0.02f, 0.02f, 0, 0});
    uptake.assign(n, IonRecord{0, 0.03f, 0.02f, 0.02f, 0.005f, 0.01f, 0, 0, 0});
    deposition.assign(n, IonRecord{0.06f, 0.05f, 0.06f, 0.03f, 0.012f, 0.008f, 0.03f, 0.035f, 0});
    start = RunState{};
    start.organic.cpoolGPerM2 = 8300.0f;
    start.organic.cnRatioSoil = 25.0f;
    start.organic.cnRatio.fill(10.0f);
  }

  // Picks up the vectors as they are now, so call it after the last change to the site.
  RunSeries series() {
    RunSeries s;
    s.prep = prep;
    s.theta = theta;
    s.nlf = nlf;
    s.clf = clf;
    s.qilf = qilf;
    s.rfMiR = rfMiR;
    s.rfNit = rfNit;
    s.rfDenit = rfDenit;
    s.nfix = nfix;
    s.tempC = tempC;
    s.percolation = percolation;
    s.cRCOO = cRCOO;
    s.weathering = weathering;
    s.uptake = uptake;
    s.deposition = deposition;
    return s;
  }
};

}  // namespace korvelp::testing
