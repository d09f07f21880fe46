#pragma once
// The state the capabilities share lives below the window and its capabilities.
#include "widgets/shared_state.h"
