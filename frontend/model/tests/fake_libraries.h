/*
 * Loads three libraries chosen independently, so that a test can leave a routine out of one while
 * the others stay complete, and exchanges settings and records with them as text under a key.
 */
#pragma once
// The stand-in libraries of the tests: each kind from its "<kind>_<omitted routine>"
// directory ("NONE": complete), controlled through their FAKE_SET / FAKE_GET.
#include <string>

#include "kvabi/dynamic_library.h"

struct FakeLibraries {
  explicit FakeLibraries(const std::string& omitKorvelp = "NONE", const std::string& omitBirnel = "NONE",
                         const std::string& omitMorvix = "NONE")
      : korvelp("libkorvelp.so", dir("korvelp", omitKorvelp)),
        birnel("libBirnel.so", dir("birnel", omitBirnel)),
        morvix("libMorvix.so", dir("morvix", omitMorvix)) {}

  static std::string dir(const std::string& kind, const std::string& omit) {
    // Kind "korvelp" with "MDX" omitted gives a path ending in "/korvelp_MDX".
    return std::string(KV_FEMODEL_FAKES_DIR) + "/" + kind + "_" + omit;
  }
  static void set(const kvabi::DynamicLibrary& lib, const std::string& key, const std::string& value) {
    lib.symbol<void(const char*, const char*)>("FAKE_SET")(key.c_str(), value.c_str());
  }
  static std::string get(const kvabi::DynamicLibrary& lib, const std::string& key) {
    // The returned characters are copied into a string, so the pointer must not be null.
    return lib.symbol<const char*(const char*)>("FAKE_GET")(key.c_str());
  }

  kvabi::DynamicLibrary korvelp;
  kvabi::DynamicLibrary birnel;
  kvabi::DynamicLibrary morvix;
};
