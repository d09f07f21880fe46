#pragma once
// The menu "Variables": reorder, merge or split the graphs of the selected output
// variables and change the Y axis and integration of one graph. The commands run
// the reorder dialog on the display records and take over what it changed.
#include <QObject>

#include "results/results_host.h"

class QAction;

namespace results {

class ResultsController;
class TFormReorderPars;

class ArrangeCommands : public QObject {
  Q_OBJECT
 public:
  ArrangeCommands(ResultsHost& host, ResultsController& results);

  void Reorderoutput1Click();
  void Mergeorsplit1Click();
  void Changegraphsettings1Click();
  // Help of both dialogs: the topic "outputvariables".
  void Button3Click();

  TFormReorderPars* FormReorderPars = nullptr;
  QAction *Reorderoutput1 = nullptr, *Mergeorsplit1 = nullptr, *Changegraphsettings1 = nullptr;

 private:
  bool setUp(const char* mode);
  ResultsHost& host_;
  ResultsController& results_;
};

}  // namespace results
