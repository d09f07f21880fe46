/*
 * Describes Qt tab bars to screen readers with hidden tabs left out. Once the factory is
 * installed, Qt gets a TabBarInterface for a QTabBar; that makes a TabInterface for a shown tab
 * when it is first asked for, and keeps its id under the tab's index until the bar's interface is
 * destroyed. The tab objects read the bar at each call, so their text, place and state follow it
 * without being told of changes.
 */
#include "studio/tab_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>
#include <map>

namespace studio {

namespace {

// One tab: its text, place and whether it is the current one; "press" shows it.
class TabInterface : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabInterface(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  // A screen reader may hold a tab longer than it exists. The QPointer turns null when the bar is
  // destroyed, and the index falls out of range when tabs are removed.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return QString(bar_->tabText(index_)).remove('&');
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = bar_->tabRect(index_);
    // tabRect is relative to the bar, while accessibility works in screen coordinates.
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.focusable = true;
    // The validity test must come first, as it guards the use of bar_. A tab that is gone reports
    // itself invisible and not selected.
    s.invisible = !isValid() || !bar_->isTabVisible(index_);
    s.selected = s.focused = isValid() && bar_->currentIndex() == index_;
    s.disabled = isValid() && !bar_->isTabEnabled(index_);
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: with two bases, the action part lies at another address than the object's
    // start, and a void pointer cannot correct that later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// The tab bar: its children are the shown tabs only, in their order.
class TabBarInterface : public QAccessibleWidget {
 public:
  explicit TabBarInterface(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarInterface() override {
    // Qt's registry owns the tab interfaces, so dropping the map alone would leave them
    // registered.
    for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(shownTabs().size()); }
  QAccessibleInterface* child(int i) const override {
    const std::vector<int> shown = shownTabs();
    if (i < 0 || i >= static_cast<int>(shown.size())) return nullptr;
    // `i` counts shown tabs, but the map is keyed by the bar's own index: with tab 1 of 0 to 3
    // hidden, child(1) is tab 2. Hiding a tab thus leaves the other entries right.
    const int index = shown[static_cast<std::size_t>(i)];
    auto found = tabs_.find(index);
    if (found == tabs_.end()) {
      auto* tab = new TabInterface(bar(), index);
      // A tab has no QObject through which Qt could find its interface, so it is registered by
      // hand.
      found = tabs_.emplace(index, QAccessible::registerAccessibleInterface(tab)).first;
    }
    return QAccessible::accessibleInterface(found->second);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
  std::vector<int> shownTabs() const {
    std::vector<int> shown;
    for (int k = 0; k < bar()->count(); ++k)
      if (bar()->isTabVisible(k)) shown.push_back(k);
    return shown;
  }
  mutable std::map<int, QAccessible::Id> tabs_;  // tab index -> registered interface
};

QAccessibleInterface* tabBarFactory(const QString& className, QObject* object) {
  // Qt also asks with the names of base classes, so a subclass of QTabBar can arrive here. Null
  // leaves the object to other factories.
  if (className == QLatin1String("QTabBar") && object && object->isWidgetType())
    return new TabBarInterface(static_cast<QTabBar*>(object));
  return nullptr;
}

}  // namespace

void InstallTabBarAccessibility() {
  // The static makes repeated calls install the factory once. Qt caches interfaces, so a bar
  // queried earlier keeps the one it has.
  static const bool installed = [] {
    QAccessible::installFactory(tabBarFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace studio
