#pragma once
// TQuirraThread: the worker of one calibration chain. It holds copies of every
// argument and makes the one library call in run(); the window reads its outcome
// only after `finished`. The library call cannot be interrupted, so destroying a
// running worker waits for the chain to end.
#include <QThread>
#include <string>

#include "calib/quirra_chain.h"

namespace calibgui {

class TQuirraThread : public QThread {
  Q_OBJECT
 public:
  // Loads the calibration library (a missing library or routine becomes the outcome's message).
  TQuirraThread(const std::string& libraryDirectory, calib::ChainRequest request, QObject* parent = nullptr);
  ~TQuirraThread() override;

  const calib::ChainOutcome& Outcome() const { return chain_.Outcome(); }
  const calib::ChainRequest& Request() const { return chain_.Request(); }

 protected:
  void run() override;

 private:
  calib::QuirraChain chain_;
};

}  // namespace calibgui
