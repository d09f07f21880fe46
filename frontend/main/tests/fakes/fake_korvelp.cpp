// Stand-in soil model library for the start-up tests: only the version routine.
#include <cstring>

#include "kvabi/korvelp.h"

#ifndef OMIT_VER_KORVELP
extern "C" void VER_KORVELP(char* text) {
  const char version[] = "Fake soil model 0.1";
  std::memcpy(text, version, sizeof version);
}
#endif
