#pragma once
// The program's per-user settings live below the window and its capabilities.
#include "widgets/settings.h"
