#pragma once
// The three libraries the main window loads at start (Birnel, Morvix and the soil
// model library) and the routines it binds itself. Loading stops at the first
// library or routine missing; Failure() then holds the message the program shows
// before it ends with exit code 1.
#include <string>

#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/korvelp.h"
#include "kvabi/morvix.h"

namespace studio {

class StudioLibraries {
 public:
  static constexpr const char* kBirnelFile = "libBirnel.so";
  static constexpr const char* kMorvixFile = "libMorvix.so";
  static constexpr const char* kModelFile = "libkorvelp.so";

  // Loads from `directory` (the program's own directory in the program). True when
  // every library and routine was found.
  bool Load(const std::string& directory);
  const std::string& Failure() const { return failure_; }

  kvabi::DynamicLibrary hBirnelLib;
  kvabi::DynamicLibrary hMorvixLib;
  kvabi::DynamicLibrary hModelLib;

  kvabi::VER_KORVELP_fn* VER_KORVELP = nullptr;
  kvabi::GETNICEINT_fn* GETNICEINT = nullptr;
  kvabi::GETSCAFICOL_fn* GETSCAFICOL = nullptr;
  kvabi::FREADOBS_fn* FREADOBS = nullptr;
  // The two above with the folder of a reference's file handed over apart: the
  // program reads every site reference through these.
  kvabi::GETSCAFICOLDIR_fn* GETSCAFICOLDIR = nullptr;
  kvabi::FREADOBSDIR_fn* FREADOBSDIR = nullptr;
  kvabi::GETPANES_fn* GETPANES = nullptr;

 private:
  bool fail(const std::string& message);
  std::string failure_;
};

}  // namespace studio
