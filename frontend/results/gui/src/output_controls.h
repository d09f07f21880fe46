#pragma once
// Small widgets and helpers the results controller's pages share: the boxes per
// column, colours, and a label that reports a click.
#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <functional>

#include "fetools/rgb.h"

namespace results::controls {

// Output-variable boxes per column of the page "Output variables".
constexpr int kBoxesPerColumn = 24;

inline QColor toQColor(const fetools::Rgb& c) { return QColor(c.Red, c.Green, c.Blue); }

// A label that reports a left click (observation markers, line colours).
class ClickLabel : public QLabel {
 public:
  // `owner` is the object the click goes to; once it is gone a click does nothing.
  ClickLabel(const QString& text, QObject* owner, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), owner_(owner), onClick_(std::move(onClick)) {
    setFocusPolicy(Qt::StrongFocus);  // reached by Tab, pressed by Space or Return
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) click();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
      click();
    else
      QLabel::keyPressEvent(event);
  }

 private:
  void click() {
    if (owner_ && onClick_) onClick_();
  }
  QPointer<QObject> owner_;
  std::function<void()> onClick_;
};

inline void setBackground(QWidget* widget, const QColor& colour) {
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, colour.lightness() < 110 ? Qt::white : Qt::black);  // readable on it
  widget->setPalette(palette);
}

}  // namespace results::controls
