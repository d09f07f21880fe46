#pragma once
// A column or observation reference split into the record its callers read, the
// file name above all: "[factor*]file#col [col2][/kind]", or one of the forms of
// birnel/observation_reference.h ("file;\1 \2", "file/x;#2 #3", an inline
// observation, which names no file).
#include <string_view>

#include "kvabi/columnref.h"

namespace morvix {

// The reference is split as it stands; a relative file name is then completed
// with `directory` (empty: kept as written), so the folder's own characters are
// never read as the reference's. A blank reference sets found 0 and writes
// nothing else. Columns that cannot be understood still give the file name. The
// name is blank-padded with a NUL in the field's last byte; a completed name
// longer than that leaves the field blank, since cut it would name another file.
void splitColumnReference(std::string_view reference, std::string_view directory, kvabi::ColumnRefRecord& record);

}  // namespace morvix
