/*
 * Builds a row of framed labels and routes texts to them by index, each label keeping its text in
 * three parts: before, path and after. Every access goes through one bounds check, so an unknown
 * index changes nothing and reads as an empty string.
 */
#include "widgets/status_bar.h"

#include <QHBoxLayout>

#include "widgets/path_label.h"

namespace studio {

StatusBar::StatusBar(const QString& objectName, int panels, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(4);
  for (int i = 0; i < panels; ++i) {
    auto* panel = new PathLabel(this);
    panel->setObjectName(objectName + "_Panel" + QString::number(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(i == 0 ? 360 : 100);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Only the last panel stretches, taking the leftover width; a single panel gets both this and
    // the 360 minimum.
    layout->addWidget(panel, i == panels - 1 ? 1 : 0);
    panels_.push_back(panel);
  }
}

PathLabel* StatusBar::panelAt(int panel) const {
  // Rejects negatives before the cast below would turn them into huge indexes.
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return nullptr;
  return panels_[static_cast<std::size_t>(panel)];
}

void StatusBar::SetPanelText(int panel, const QString& text) {
  if (PathLabel* p = panelAt(panel)) p->SetPlainText(text);
}

void StatusBar::SetPanelPath(int panel, const QString& before, const QString& path, const QString& after) {
  if (PathLabel* p = panelAt(panel)) p->SetPath(before, path, after);
}

// With a path set, the addition joins the part after it, so "/a/x.inp" stays a separate path that
// can still be shortened in its folders.
void StatusBar::AppendPanelText(int panel, const QString& more) {
  if (PathLabel* p = panelAt(panel)) {
    if (p->Path().isEmpty())
      p->SetPlainText(p->Before() + more);
    else
      p->SetPath(p->Before(), p->Path(), p->After() + more);
  }
}

QString StatusBar::PanelText(int panel) const {
  const PathLabel* p = panelAt(panel);
  return p ? p->WholeText() : QString();
}

QString StatusBar::ShownPanelText(int panel) const {
  const PathLabel* p = panelAt(panel);
  return p ? p->text() : QString();
}

}  // namespace studio
