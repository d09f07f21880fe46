#pragma once
#include <QString>
#include <QWidget>
#include <vector>

namespace studio {

class PathLabel;

// A row of text panels at the bottom of a page. A panel that names a file keeps
// the file's own name in sight: when the panel is too narrow, the folders of the
// path give way in their middle. Any other text too wide for its panel gives way
// at its end. A panel's whole text shows in its tool tip whenever the panel shows
// less, and is always its accessible description.
class StatusBar : public QWidget {
  Q_OBJECT
 public:
  StatusBar(const QString& objectName, int panels, QWidget* parent = nullptr);
  void SetPanelText(int panel, const QString& text);
  // The text `before` + `path` + `after`, of which `path` names a file.
  void SetPanelPath(int panel, const QString& before, const QString& path, const QString& after = {});
  // Adds `more` to the end of the panel's text (after its path, when it names one).
  void AppendPanelText(int panel, const QString& more);
  // The whole text of a panel, as set.
  QString PanelText(int panel) const;
  // What the panel shows of it in its present width.
  QString ShownPanelText(int panel) const;

 private:
  PathLabel* panelAt(int panel) const;

  std::vector<PathLabel*> panels_;
};

}  // namespace studio
