#include "testing/window_size.h"

#include <QApplication>
#include <QLayout>

namespace {

QString sizeText(QSize size) { return QString("%1x%2").arg(size.width()).arg(size.height()); }

}  // namespace

std::string ResizeWindow(QWidget& window, QSize size) {
  window.resize(size);
  // Until its layout is activated a window takes any size; shown, it would grow to
  // the layout's minimum. Activate it now, so that a window not shown yet grows too.
  if (QLayout* layout = window.layout()) layout->activate();
  QApplication::processEvents();
  QTest::qWait(60);
  QApplication::processEvents();
  if (window.size() == size) return {};
  const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
  return QString("%1 is %2, not %3 (its minimum is %4)")
      .arg(window.objectName(), sizeText(window.size()), sizeText(size), sizeText(minimum))
      .toStdString();
}

bool ResizedTo(QWidget& window, QSize size) {
  const std::string fault = ResizeWindow(window, size);
  if (!fault.empty()) QTest::qFail(fault.c_str(), __FILE__, __LINE__);
  return fault.empty();
}
