#pragma once
// The menu "Variables": reorder, merge or split the graphs of the selected output
// variables and change the Y axis and integration of one graph. The commands run
// the reorder dialog on the display records and take over what it changed.
#include <QObject>

class QAction;

namespace studio {
class TForm1;
}

namespace results {

class ResultsController;
class TFormReorderPars;

class ArrangeCommands : public QObject {
  Q_OBJECT
 public:
  ArrangeCommands(studio::TForm1& window, ResultsController& results);

  void Reorderoutput1Click();
  void Mergeorsplit1Click();
  void Changegraphsettings1Click();
  // Help of both dialogs: the topic "outputvariables".
  void Button3Click();

  TFormReorderPars* FormReorderPars = nullptr;
  QAction *Reorderoutput1 = nullptr, *Mergeorsplit1 = nullptr, *Changegraphsettings1 = nullptr;

 private:
  bool setUp(const char* mode);
  studio::TForm1& window_;
  ResultsController& results_;
};

}  // namespace results
