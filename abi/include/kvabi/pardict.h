#pragma once
// The parameter dictionary as it crosses library edges: up to 256 entries of a
// 16-character key and a 256-character value text, in the order they were read,
// with per-entry flags. Filled by the site-input reader (or the keyword-file
// reader of the utility library), read back by key with typed getters.
// Texts are fixed-length and blank-padded; integers are 4-byte signed.
#include <cstddef>
#include <cstdint>

namespace kvabi {

struct ParDictRecord {
  static constexpr int kMaxEntries = 256;
  static constexpr int kKeyLength = 16;
  static constexpr int kLineLength = 256;
  static constexpr int kTextLength = 256;

  char MODEL[16];                       // model tag ("Korvel" for the soil model); not read by the getters
  char KEY[kMaxEntries][kKeyLength];    // key of entry i (case kept)
  char FILES[kTextLength];              // file(s) the dictionary was filled from, joined by "+"
  char DIR[kTextLength];                // directory put in front of relative column references; blank: none
  char LINE[kMaxEntries][kLineLength];  // value text of entry i: the rest of its line after the key
  std::int32_t NPAR;                    // entries in use, 0 to 256
  std::int32_t GOT[kMaxEntries];        // 1: value taken by a getter, supplied by a default or marked by the filler
  std::int32_t DEF[kMaxEntries];        // 1: entry added from a getter's default
};

static_assert(sizeof(ParDictRecord) == 72212);
static_assert(offsetof(ParDictRecord, MODEL) == 0);
static_assert(offsetof(ParDictRecord, KEY) == 16);
static_assert(offsetof(ParDictRecord, FILES) == 4112);
static_assert(offsetof(ParDictRecord, DIR) == 4368);
static_assert(offsetof(ParDictRecord, LINE) == 4624);
static_assert(offsetof(ParDictRecord, NPAR) == 70160);
static_assert(offsetof(ParDictRecord, GOT) == 70164);
static_assert(offsetof(ParDictRecord, DEF) == 71188);

}  // namespace kvabi
