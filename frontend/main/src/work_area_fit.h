#pragma once
// Keeps a main window whole inside its screen's work area, its frame included, on
// X11. There the frame (title bar and borders) is the window manager's, put around
// the window once it is shown: nobody knows it before. Once the window manager has
// framed the shown window, a window whose frame reaches beyond the work area is made
// smaller and moved inside it; the window manager restores a maximized window to
// that size. A window without a frame (no window manager) is left as it is; so is a
// window the user moves or sizes later, one first shown maximized (the window
// manager sizes it), and a window on another platform.
//
// The window manager tells the frame in a property of the window
// (_NET_FRAME_EXTENTS), which Qt may read after the window's last event of being
// placed: a change of it is a window event too.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>
#include <cstdint>

class QEvent;
class QWidget;

namespace studio {

class WorkAreaFit : public QObject, public QAbstractNativeEventFilter {
 public:
  // Watches `window`, whose child it becomes.
  explicit WorkAreaFit(QWidget& window);
  ~WorkAreaFit() override;
  WorkAreaFit(const WorkAreaFit&) = delete;
  WorkAreaFit& operator=(const WorkAreaFit&) = delete;

  // `preferred` bounded by the work area of `window`'s screen: the size a window
  // opens at before its frame is known.
  static QSize OpeningSize(const QWidget& window, QSize preferred);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // X11: a change of the window's frame property, once Qt has read it, is a window event.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  enum class Fit {
    NotFramed,  // no frame known yet: nothing done
    Inside,     // the window lies inside the work area, frame and all
    Asked,      // a smaller size or another place asked for; its events come later
  };

  // A window event while the shown window waits to be fitted: fits it, and waits no
  // more once it lies inside or a few fits asked for have not brought it there (the
  // window manager has the last word).
  void onWindowEvent();
  Fit fitWhenFramed();

  QWidget& window_;
  bool pending_ = false;
  int fitsAsked_ = 0;
  std::uint32_t frameExtentsAtom_ = 0;  // X11 only; 0 elsewhere
};

}  // namespace studio
