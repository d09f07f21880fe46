#pragma once
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

namespace studio {

// A row of text panels at the bottom of a page.
class StatusBar : public QWidget {
  Q_OBJECT
 public:
  StatusBar(const QString& objectName, int panels, QWidget* parent = nullptr);
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;

 private:
  std::vector<QLabel*> panels_;
};

}  // namespace studio
