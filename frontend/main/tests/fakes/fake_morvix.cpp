// Stand-in Morvix for the start-up tests: the routines the main window binds.
#include "kvabi/morvix.h"

#ifndef OMIT_GETNICEINT
// Limits pass through unrounded, so 0.3 and 9.7 come back as they are. Each OMIT_ macro drops one
// routine's symbol from the build.
extern "C" void GETNICEINT(const float* lower, const float* upper, float* niceLower, float* niceUpper) {
  *niceLower = *lower;
  *niceUpper = *upper;
}
#endif
#ifndef OMIT_GETSCAFICOL
extern "C" void GETSCAFICOL(const char*, kvabi::ColumnRefRecord*) {}
#endif
#ifndef OMIT_FREADOBS
// The file is never opened: the count is zero and the arrays keep what the caller had in them.
extern "C" void FREADOBS(const char*, int32_t* count, int32_t*, float*, float*, char*, int32_t*, int32_t*,
                         char* errmsg) {
  *count = 0;
  errmsg[0] = ' ';
}
#endif
#ifndef OMIT_GETSCAFICOLDIR
extern "C" void GETSCAFICOLDIR(const char*, const char*, kvabi::ColumnRefRecord*) {}
#endif
#ifndef OMIT_FREADOBSDIR
extern "C" void FREADOBSDIR(const char*, const char*, int32_t* count, int32_t*, float*, float*, char*, int32_t*,
                            int32_t*, char* errmsg) {
  *count = 0;
  errmsg[0] = ' ';
}
#endif
#ifndef OMIT_F_MDX
// Returns 1 whatever the two strings hold, writing only the message's first character.
extern "C" int32_t F_MDX(const char*, const char*, char* message) {
  message[0] = ' ';
  return 1;
}
#endif
