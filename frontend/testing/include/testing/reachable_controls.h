#pragma once
// Whether a user can see each control of a window whole: not cut by the window or a
// part of it once every scroll area it lies in has scrolled to it, and, where the
// test names it, inside the part of the screen windows may take (the work area).
#include <QRect>
#include <QSize>
#include <QString>
#include <set>

class QTabWidget;
class QWidget;

// Lets the events of a change (a page in front, a scrolled area) be handled.
void SettleEvents();

// "<width>x<height>".
QString SizeText(QSize size);

// Empty when the user can see `control` whole within `window`, once every scroll
// area it lies in has scrolled to it, and within `workArea` (screen coordinates)
// when that is valid; else where it is cut.
QString ControlOutOfReach(QWidget& window, QWidget* control, QRect workArea = {});

// The controls of `window` shown now that cannot be reached, each once in `faults`,
// prefixed by `where`.
void CollectControlsOutOfReach(QWidget& window, const QString& where, std::set<QString>& faults, QRect workArea = {});

// Every page of `tabs` whose tab is shown in front in turn (pages within pages too),
// with the controls of each out of reach; the tab of each page must lie within the
// tab bar.
void WalkPagesForControlsOutOfReach(QWidget& window, QTabWidget* tabs, const QString& where,
                                    std::set<QString>& faults, QRect workArea = {});

// The faults one a line, for a failure message.
QString JoinedFaults(const std::set<QString>& faults);
