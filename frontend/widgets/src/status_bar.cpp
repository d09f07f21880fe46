#include "widgets/status_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "widgets/shortened_path.h"

namespace studio {

// One panel: the whole text in three parts (the path in the middle, empty for a
// plain text) and, as its label text, what fits of it.
class StatusPanel : public QLabel {
 public:
  using QLabel::QLabel;

  void Set(const QString& before, const QString& path, const QString& after) {
    before_ = before;
    path_ = path;
    after_ = after;
    fit();
    updateGeometry();
  }
  QString Whole() const { return before_ + path_ + after_; }
  const QString& Before() const { return before_; }
  const QString& Path() const { return path_; }
  const QString& After() const { return after_; }

  // The layout offers the whole text's width; the panel's own minimum stays its floor.
  QSize sizeHint() const override {
    const QSize shown = QLabel::sizeHint();
    const int whole = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(Whole()))) +
                      shown.width() - static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return {std::max(whole, minimumWidth()), shown.height()};
  }
  QSize minimumSizeHint() const override { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    fit();
  }

 private:
  void fit() {
    const QString whole = Whole();
    QString shown = whole;
    if (!path_.isEmpty()) {
      // The room a label leaves its text: the contents less its margin and indent.
      const double room = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
      shown = ShortenPath(before_, path_, after_, room, QFontMetricsF(font()));
    }
    if (text() != shown) setText(shown);
    setToolTip(shown == whole ? QString() : whole);
  }

  QString before_, path_, after_;
};

StatusBar::StatusBar(const QString& objectName, int panels, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(4);
  for (int i = 0; i < panels; ++i) {
    auto* panel = new StatusPanel(this);
    panel->setObjectName(objectName + "_Panel" + QString::number(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(i == 0 ? 360 : 100);
    panel->setTextFormat(Qt::PlainText);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(panel, i == panels - 1 ? 1 : 0);
    panels_.push_back(panel);
  }
}

StatusPanel* StatusBar::panelAt(int panel) const {
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return nullptr;
  return panels_[static_cast<std::size_t>(panel)];
}

void StatusBar::SetPanelText(int panel, const QString& text) {
  if (StatusPanel* p = panelAt(panel)) p->Set(text, {}, {});
}

void StatusBar::SetPanelPath(int panel, const QString& before, const QString& path, const QString& after) {
  if (StatusPanel* p = panelAt(panel)) p->Set(before, path, after);
}

void StatusBar::AppendPanelText(int panel, const QString& more) {
  if (StatusPanel* p = panelAt(panel)) {
    if (p->Path().isEmpty())
      p->Set(p->Before() + more, {}, {});
    else
      p->Set(p->Before(), p->Path(), p->After() + more);
  }
}

QString StatusBar::PanelText(int panel) const {
  const StatusPanel* p = panelAt(panel);
  return p ? p->Whole() : QString();
}

QString StatusBar::ShownPanelText(int panel) const {
  const StatusPanel* p = panelAt(panel);
  return p ? p->text() : QString();
}

}  // namespace studio
