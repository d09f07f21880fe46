#pragma once
// The pick list of a prior's distribution on the Bayesian calibration's grid.
#include <QComboBox>
#include <functional>

class QFocusEvent;
class QKeyEvent;

namespace calibgui {

// The distribution pick list floats over its grid cell only while it is used: it
// goes when its list closes (after the choice is taken), on Escape and when the
// focus moves elsewhere. `dismissed` is told when it goes by Escape or by its list
// closing, so that the grid can take the focus back.
class DistributionComboBox : public QComboBox {
 public:
  DistributionComboBox(QWidget* parent, std::function<void()> dismissed);
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void dismiss();
  std::function<void()> dismissed_;
};

}  // namespace calibgui
