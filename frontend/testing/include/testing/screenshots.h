#pragma once
// Where the screenshots a test writes for the developer to look at go: the folder
// the environment variable KV_SCREENSHOT_DIR names (the runs under Xvfb keep their
// own), else the build's screenshots folder.
#include <QSize>
#include <QString>

// The path of the screenshot `name` (made when missing).
QString ScreenshotFile(const char* name);

// "<width>x<height>": the part of a screenshot's name that tells the window size.
QString ScreenshotSizeName(QSize size);
