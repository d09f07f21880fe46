#pragma once
// Tab bars as assistive technology sees them: only the tabs that are shown.
// Qt's own tab-bar interface announces every tab, hidden ones included.

namespace studio {

// Installs the tab-bar interface for every QTabBar of the application; once is enough.
void InstallTabBarAccessibility();

}  // namespace studio
