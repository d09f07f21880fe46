/*
 * Linear search by exact name: null slots are skipped, first duplicate wins.
 */
#include "femodel/out_param.h"

int IndexOfOutParam(std::string_view name, const COutParam* const* records, int count) {
  for (int i = 0; i < count; ++i)
    if (records[i] && records[i]->Name == name) return i;
  return -1;
}
