#pragma once
// "Fine tuning of exchange constants": a track bar moves the split of the exchange
// complex between aluminium and hydrogen; the dialog shows the constants that
// reproduce each split (computed by calib::ExchangeTuning).
#include <QDialog>
#include <memory>

#include "calib/recomp_kexc.h"

class QLineEdit;
class QSlider;

namespace calibgui {

class TFormRecompKexc : public QDialog {
  Q_OBJECT
 public:
  explicit TFormRecompKexc(QWidget* parent = nullptr);
  ~TFormRecompKexc() override;

  // Takes the inputs and shows the split the constants make; throws
  // std::invalid_argument with the message to show when no split can be computed.
  void Setup(const calib::ExchangeTuningInputs& inputs, calib::ExchangeConversions conversions);
  void TrackBar1Change(int position);

  // The constants of the split shown.
  float ResultKAlBc() const { return shown_.lgKAlBc; }
  float ResultKHBc() const { return shown_.lgKHBc; }

  QSlider* TrackBar1 = nullptr;
  QLineEdit *EditEBcObs = nullptr, *EditEAlObs = nullptr, *EditEHObs = nullptr, *EditKAlBc = nullptr,
            *EditKHBc = nullptr;

 private:
  void show(const calib::ExchangeSplit& split);

  std::unique_ptr<calib::ExchangeTuning> tuning_;
  calib::ExchangeSplit shown_;
};

}  // namespace calibgui
