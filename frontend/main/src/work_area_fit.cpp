#include "work_area_fit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace studio {

namespace {

QScreen* screenOf(const QWidget& window) {
  QScreen* screen = window.screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

bool laidOutByTheWindowManager(Qt::WindowStates state) {
  return state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// The place of `outer` moved the least so that it lies inside `area`; at the top
// left corner of `area` where it is larger.
QPoint placeInside(const QRect& outer, const QRect& area) {
  const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
  const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
  return {x, y};
}

// The X11 atom of the frame property, 0 where the program does not run on X11.
std::uint32_t frameExtentsAtom() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return 0;
  const char* name = "_NET_FRAME_EXTENTS";
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : 0;
}

}  // namespace

WorkAreaFit::WorkAreaFit(QWidget& window)
    : QObject(&window), window_(window), frameExtentsAtom_(frameExtentsAtom()) {
  if (!frameExtentsAtom_) return;  // not on X11
  window.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WorkAreaFit::~WorkAreaFit() {
  if (frameExtentsAtom_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WorkAreaFit::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!pending_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
  if (change->atom != frameExtentsAtom_ || change->window != window_.effectiveWinId()) return false;
  // Qt reads the new frame after this filter: look at it once Qt has.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (pending_) onWindowEvent();
      },
      Qt::QueuedConnection);
  return false;
}

QSize WorkAreaFit::OpeningSize(const QWidget& window, QSize preferred) {
  if (const QScreen* screen = screenOf(window)) return preferred.boundedTo(screen->availableGeometry().size());
  return preferred;
}

bool WorkAreaFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      pending_ = true;
      fitsAsked_ = 0;
      onWindowEvent();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      if (pending_) onWindowEvent();
      break;
    default:
      break;
  }
  return false;
}

void WorkAreaFit::onWindowEvent() {
  constexpr int kMostFitsAsked = 3;
  switch (fitWhenFramed()) {
    case Fit::NotFramed:
      break;
    case Fit::Inside:
      pending_ = false;
      break;
    case Fit::Asked:
      if (++fitsAsked_ >= kMostFitsAsked) pending_ = false;
      break;
  }
}

WorkAreaFit::Fit WorkAreaFit::fitWhenFramed() {
  const QWindow* handle = window_.windowHandle();
  if (!window_.isVisible() || !handle) return Fit::NotFramed;
  // The platform's frame, as the window manager gives it now (the widget's own copy
  // may still be that of an earlier state).
  const QMargins frame = handle->frameMargins();
  if (frame.isNull()) return Fit::NotFramed;  // not framed yet, or never (no window manager)
  // Maximized or full screen the window manager lays the window out itself.
  if (laidOutByTheWindowManager(window_.windowState())) return Fit::Inside;
  const QScreen* screen = screenOf(window_);
  if (!screen) return Fit::Inside;
  const QRect area = screen->availableGeometry();
  // No smaller than the window can be: a window larger than the work area at its
  // smallest goes to the work area's corner.
  const QSize smallest = window_.minimumSizeHint().expandedTo(window_.minimumSize());
  const QSize room = area.size().shrunkBy(frame);
  const QSize size = window_.size().boundedTo(room).expandedTo(smallest).boundedTo(window_.size());
  const QPoint corner = handle->framePosition();
  const QPoint place = placeInside(QRect(corner, size.grownBy(frame)), area);
  if (size == window_.size() && place == corner) return Fit::Inside;
  if (size != window_.size()) window_.resize(size);
  if (place != corner) window_.move(place);
  return Fit::Asked;
}

}  // namespace studio
