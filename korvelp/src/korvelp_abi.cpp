// The extern "C" edge of libkorvelp.so for the dynamic model: each routine
// copies its pointer arguments into typed values, calls the C++ core and writes
// results and the message back. No computation lives here.
#include <algorithm>
#include <cstring>

#include "korvelp/var_table.h"
#include "korvelp/version.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

KV_EXPORT void GETVARINFO(int32_t* nmain, int32_t* nextra, kvabi::VarInfoRecord* table) {
  if (nmain) *nmain = korvelp::kMainVariables;
  if (nextra) *nextra = korvelp::kExtraVariables;
  if (table) {
    const auto records = korvelp::varInfoRecords();
    std::memcpy(table, records.data(), sizeof(kvabi::VarInfoRecord) * records.size());
  }
}

KV_EXPORT int32_t MDX(const char* name, int32_t length) { return korvelp::variableIndex(name, length); }

KV_EXPORT void VER_KORVELP(char* text) {
  if (!text) return;
  // 127 characters blank-padded, then the NUL: the caller trims the blanks.
  kvabi::toFixed(text, kvabi::kMessageSize - 1, korvelp::kVersionText);
  text[kvabi::kMessageSize - 1] = '\0';
}
