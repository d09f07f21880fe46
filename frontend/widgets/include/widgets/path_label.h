#pragma once
// A label whose text may name a file: when the label is narrower than the text,
// the folders of the path give way in their middle ("…") so that the file's own
// name stays; a text that names no file gives way at its end. Whenever the text is
// shortened so, the whole text shows in the tool tip; it is always the label's
// accessible description. The label keeps the whole text; it asks its layout for
// room for all of it, but makes do with its minimum.
#include <QLabel>
#include <QString>

namespace studio {

class PathLabel : public QLabel {
 public:
  explicit PathLabel(QWidget* parent = nullptr);

  // The text `before` + `path` + `after`, of which `path` names a file.
  void SetPath(const QString& before, const QString& path, const QString& after = {});
  // A text that names no file: shown as it is where it fits.
  void SetPlainText(const QString& text) { SetPath(text, {}, {}); }

  QString WholeText() const { return before_ + path_ + after_; }
  const QString& Before() const { return before_; }
  const QString& Path() const { return path_; }
  const QString& After() const { return after_; }

  // The width the label draws its text in: the contents less the margin on either
  // side and the indent. A framed label without an indent of its own (-1) indents
  // its text by half an "x" of its font, less the margin.
  double TextRoom() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  QString before_, path_, after_;
};

}  // namespace studio
