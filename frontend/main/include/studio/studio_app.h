#pragma once
// The program's start: the numeric locale, the main window (or the message that
// ends the program with exit code 1), the site data file of the command line and
// the message loop.
#include <QApplication>

#include "studio/main_window.h"

namespace studio {

// Sets the numeric locale to "C" for the C library and for Qt.
void UseCNumericLocale();

// The site data file named on the command line after the optional switch.
std::string SiteFileArgument(const std::vector<std::string>& arguments);

// Runs the program; the exit code (1 when the start failed, after its message).
int RunStudio(QApplication& app, const StartOptions& options);

}  // namespace studio
