#pragma once
// A window at the size a test names. A window cannot be made smaller than its
// layout's minimum: resize() then quietly leaves it larger, and a test that
// "looks at 1024x768" would look at something else. The tests that name a size
// set it here, which fails the test when the window does not take it.
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>

// Gives `window` the size `size`, lays it out (as showing it would) and lets it
// paint. Empty when the window then has that size; else what it has instead and
// its minimum.
std::string ResizeWindow(QWidget& window, QSize size);

// ResizeWindow inside a test function: fails the test at once when the window does
// not take `size`.
#define VERIFY_WINDOW_SIZE(window, size)                                  \
  do {                                                                    \
    const std::string windowSizeFault_ = ResizeWindow((window), (size));  \
    QVERIFY2(windowSizeFault_.empty(), windowSizeFault_.c_str());         \
  } while (false)

// ResizeWindow for a helper that hands back the window it opened: when the window
// does not take `size`, fails the running test (which goes on) and answers false.
bool ResizedTo(QWidget& window, QSize size);
