#include "widgets/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace studio {

StatusBar::StatusBar(const QString& objectName, int panels, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(4);
  for (int i = 0; i < panels; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(objectName + "_Panel" + QString::number(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(i == 0 ? 360 : 100);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(panel, i == panels - 1 ? 1 : 0);
    panels_.push_back(panel);
  }
}

void StatusBar::SetPanelText(int panel, const QString& text) {
  if (panel >= 0 && panel < static_cast<int>(panels_.size())) panels_[static_cast<std::size_t>(panel)]->setText(text);
}

QString StatusBar::PanelText(int panel) const {
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return {};
  return panels_[static_cast<std::size_t>(panel)]->text();
}

}  // namespace studio
