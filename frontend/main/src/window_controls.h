#pragma once
// The window's plain line edits and tool-bar style buttons, named as the window names them.
#include <QLineEdit>
#include <QString>
#include <QToolButton>

namespace studio {

inline QLineEdit* makeEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

inline QToolButton* makeSpeedButton(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace studio
