#pragma once
// Plain line edits and tool-bar style buttons, created with the object name that
// tests and screen readers find them by.
#include <QLineEdit>
#include <QString>
#include <QToolButton>

namespace studio {

inline QLineEdit* makeEdit(const char* name, QWidget* parent, const QString& text = QString()) {
  auto* edit = new QLineEdit(text, parent);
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
