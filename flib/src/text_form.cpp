#include "flib/text_form.h"

namespace flib {

std::string textFormNotes(const std::string& /*message*/) { return {}; }

}  // namespace flib
