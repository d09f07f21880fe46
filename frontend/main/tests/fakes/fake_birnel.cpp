// Stand-in Birnel for the start-up tests: the pane layout only.
#include "kvabi/birnel.h"

#ifndef OMIT_GETPANES
extern "C" void GETPANES(const int32_t*, const int32_t*, const float*, const float*, const float*, const float*,
                         const float*, const float*, const float*, const float*, const float*, int32_t*, int32_t*,
                         float*, float*, float*, float*) {}
#endif
