#pragma once
// The library's version text, as VER_KORVELP hands it to callers.
namespace korvelp {
inline constexpr const char* kVersionText = "Korvel+ version 1.4 (Status A): Jan 2017";
}  // namespace korvelp
