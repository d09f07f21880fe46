#pragma once
// What front-end tests and benches share: the example site copied into a temporary
// directory, with the model object and its parameter list on the built libraries
// (a library that cannot be loaded throws with its error).
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "flib_testing/scratch_base.h"

struct ExampleSiteModel {
  explicit ExampleSiteModel(const std::string& tag)
      : ExampleSiteModel(flib_testing::scratchBase() / (tag + "_" + std::to_string(::getpid())), {}) {}
  // The copy in `directory` (whose parent exists); `adjust` may change it before it is read.
  ExampleSiteModel(std::filesystem::path directory, const std::function<void(const std::filesystem::path&)>& adjust)
      : dir(std::move(directory)) {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_EXAMPLES_DIR, dir, std::filesystem::copy_options::recursive);
    if (adjust) adjust(dir);
    for (auto* lib : {&korvelp, &birnel, &morvix})
      if (!lib->isLoaded()) throw std::runtime_error(lib->error());
    list = std::make_unique<CModParamList>(&morvix);
    model = std::make_unique<CKorvelp>(korvelp, birnel, morvix, list.get(), false);
    model->DataDir = dir.string() + "/";
    std::string balanceFile, title;
    list->ReadDataFile(siteFile(), model->NOutVars, model->OutVarNames(), balanceFile, title);
  }
  ~ExampleSiteModel() { std::filesystem::remove_all(dir); }
  ExampleSiteModel(const ExampleSiteModel&) = delete;
  ExampleSiteModel& operator=(const ExampleSiteModel&) = delete;

  std::string siteFile() const { return (dir / "spruce_podzol.inp").string(); }

  kvabi::DynamicLibrary korvelp{"libkorvelp.so", KV_BIN_DIR};
  kvabi::DynamicLibrary birnel{"libBirnel.so", KV_BIN_DIR};
  kvabi::DynamicLibrary morvix{"libMorvix.so", KV_BIN_DIR};
  std::filesystem::path dir;
  std::unique_ptr<CModParamList> list;
  std::unique_ptr<CKorvelp> model;
};
