#pragma once
// What the vegetation benches share: a soil-model run on the example site and the
// vegetation object on the bundled species file, every species selected.
#include <algorithm>

#include "example_site_model.h"
#include "veg/cveg.h"

struct ExampleVegetationRun : ExampleSiteModel {
  explicit ExampleVegetationRun(const std::string& tag) : ExampleSiteModel(tag) {
    model->Run();
    vegetation = std::make_unique<veg::CVEG>("NIMBRA", model->LastRunYear - model->FirstRunYear + 1, KV_BIN_DIR);
    vegetation->InitSpecies(model->FirstRunYear, model->LastRunYear,
                            (dir / "NIMBRA5d_20-5-2016_2s.csv.csv").string());
    std::fill(vegetation->Selected.begin(), vegetation->Selected.end(), 1);
  }
  std::unique_ptr<veg::CVEG> vegetation;
};
