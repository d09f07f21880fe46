/*
 * Loads the three libraries the program calls and looks up the routines it needs in them. Load
 * stops at the first thing missing, keeps a message about it and returns false, so after a failure
 * the routine pointers must not be used.
 */
#include "studio/library_loader.h"

namespace studio {

// The constant false lets each check in Load record its message and leave in one statement.
bool StudioLibraries::fail(const std::string& message) {
  failure_ = message;
  return false;
}

bool StudioLibraries::Load(const std::string& directory) {
  // Clears the message of an earlier attempt, so that it does not outlast a successful one.
  failure_.clear();
  // Birnel is only tested through its routine below: a Birnel that did not load
  // reports the missing GETPANES.
  hBirnelLib.load(kBirnelFile, directory);
  // All three loads are tried before anything is checked, so the order of the checks below decides
  // which failure is reported: the model first, then Morvix, then Birnel.
  hMorvixLib.load(kMorvixFile, directory);
  hModelLib.load(kModelFile, directory);

  if (!hModelLib.isLoaded()) return fail("Fatal error : Cannot find model dll");
  // A pointer looked up here is valid only while its library stays loaded.
  VER_KORVELP = hModelLib.symbol<kvabi::VER_KORVELP_fn>("VER_KORVELP");
  if (!VER_KORVELP) return fail("Cannot find routine VER_KORVELP in model dll");

  if (!hMorvixLib.isLoaded()) return fail(std::string("Fatal error : Cannot find ") + kMorvixFile);
  const std::string inMorvix = std::string(" in ") + kMorvixFile;
  GETNICEINT = hMorvixLib.symbol<kvabi::GETNICEINT_fn>("GETNICEINT");
  if (!GETNICEINT) return fail("Cannot find routine GETNICEINT" + inMorvix);
  GETSCAFICOL = hMorvixLib.symbol<kvabi::GETSCAFICOL_fn>("GETSCAFICOL");
  if (!GETSCAFICOL) return fail("Cannot find routine GETSCAFICOL" + inMorvix);
  FREADOBS = hMorvixLib.symbol<kvabi::FREADOBS_fn>("FREADOBS");
  if (!FREADOBS) return fail("Cannot find routine fReadObs" + inMorvix);
  GETSCAFICOLDIR = hMorvixLib.symbol<kvabi::GETSCAFICOLDIR_fn>("GETSCAFICOLDIR");
  if (!GETSCAFICOLDIR) return fail("Cannot find routine GETSCAFICOLDIR" + inMorvix);
  FREADOBSDIR = hMorvixLib.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  if (!FREADOBSDIR) return fail("Cannot find routine FREADOBSDIR" + inMorvix);

  GETPANES = hBirnelLib.symbol<kvabi::GETPANES_fn>("GETPANES");
  if (!GETPANES) return fail(std::string("Cannot find routine GETPANES in ") + kBirnelFile);
  return true;
}

}  // namespace studio
