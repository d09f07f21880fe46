#pragma once
// The index of an output variable of a model by name, asked of the model's own
// library (its MDX routine), which is loaded from the directory of this library.
#include <cstdint>
#include <string>

namespace morvix {

// 1-based index, 0 when the model has no variable of that name. Throws
// kvabi::Failure for an unknown model or a model library that cannot be loaded.
std::int32_t modelVariableIndex(const std::string& model, const std::string& name);

}  // namespace morvix
