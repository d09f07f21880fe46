#include "studio/param_sheet.h"

#include <QGridLayout>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QVBoxLayout>

#include "femodel/mod_param.h"
#include "femodel/user_dialogs.h"
#include "fetools/text_encoding.h"

namespace studio {

namespace {
constexpr const char* kMissingText = "Missing !";

std::string trimmed(const QString& text) { return text.trimmed().toStdString(); }

// A value that names a file: not a number, and a path or a column part
// ("folder/dep.txt;2", "obs.txt;\\1 \\2").
bool namesFile(const QString& text) {
  bool isNumber = false;
  text.trimmed().toDouble(&isNumber);
  return !isNumber && (text.contains('/') || text.contains(';'));
}
}  // namespace

QColor ColourOf(EditColour colour) {
  switch (colour) {
    case EditColour::Default:
      return QColor(252, 245, 160);
    case EditColour::Disabled:
      return QColor(196, 252, 255);
    case EditColour::Missing:
      return QColor(255, 0, 0);
    case EditColour::Window:
      break;
  }
  return QColor(255, 255, 255);
}

void ParamLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked(this);
  if (event->button() == Qt::RightButton) emit rightClicked(this);
  QLabel::mousePressEvent(event);
}

void ParamEdit::SetColour(EditColour colour) {
  colour_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::Base, ColourOf(colour));
  // A disabled edit keeps its colour: the colour tells why it is disabled.
  p.setColor(QPalette::Disabled, QPalette::Base, ColourOf(colour));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(60, 60, 60));
  setPalette(p);
}

void ParamEdit::keyPressEvent(QKeyEvent* event) {
  // The label's and the edit's mouse commands from the keyboard.
  const bool noModifier = event->modifiers() == Qt::NoModifier;
  if (event->key() == Qt::Key_F1 && noModifier) {
    emit helpRequested(this);
  } else if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    emit seriesRequested(this);
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
             event->modifiers().testFlag(Qt::ControlModifier)) {
    emit doubleClicked(this);
  } else {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
}

void ParamEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The context-menu key shows the series; a right click keeps the edit's own menu.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    emit seriesRequested(this);
    return;
  }
  QLineEdit::contextMenuEvent(event);
}

void ParamEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  emit doubleClicked(this);
  QLineEdit::mouseDoubleClickEvent(event);
}

QString ParamEdit::TipText() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const QMargins margins = textMargins();
  // A line edit keeps a few pixels of its contents free at each side.
  const int width = room.width() - margins.left() - margins.right() - 4;
  return fontMetrics().horizontalAdvance(text()) > width ? text() : QString();
}

void ParamEdit::ShowReadablePart() {
  if (hasFocus()) return;
  // The cursor's place decides which part of a long text the edit scrolls to.
  setCursorPosition(namesFile(text()) ? static_cast<int>(text().size()) : 0);
}

void ParamEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu or another window only interrupts the editing.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) ShowReadablePart();
}

bool ParamEdit::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QLineEdit::event(event);
  const QString tip = TipText();
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
  return true;
}

ParameterSheet::ParameterSheet(QWidget* firstPage, QWidget* secondPage, std::function<void()> showSecondPage)
    : showSecondPage_(std::move(showSecondPage)) {
  auto* firstLayout = new QGridLayout(firstPage);
  auto* secondLayout = new QGridLayout(secondPage);
  pageLayouts_ = {firstLayout, secondLayout};
  for (auto* layout : {firstLayout, secondLayout}) {
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setHorizontalSpacing(4);
  }
  int labelNumber = 1;
  for (int pair = 0; pair < kPairs; ++pair) {
    ParameterPanelPair& p = Pairs[static_cast<std::size_t>(pair)];
    QWidget* page = pair < 4 ? firstPage : secondPage;
    QGridLayout* layout = pair < 4 ? firstLayout : secondLayout;
    p.LabelPanel = new QWidget(page);
    p.LabelPanel->setObjectName(QString("PanelLab%1").arg(pair + 1));
    p.EditPanel = new QWidget(page);
    p.EditPanel->setObjectName(QString("PanelEdit%1").arg(pair + 1));
    auto* labels = new QVBoxLayout(p.LabelPanel);
    auto* edits = new QVBoxLayout(p.EditPanel);
    for (auto* l : {labels, edits}) {
      l->setContentsMargins(0, 0, 0, 0);
      l->setSpacing(2);
    }
    // A gap between a value column and the names of the next pair.
    if (pair % 4 != 0) labels->setContentsMargins(8, 0, 0, 0);
    for (int row = 0; row < kRowsPerPair[static_cast<std::size_t>(pair)]; ++row, ++labelNumber) {
      auto* label = new ParamLabel(QString("Label%1").arg(labelNumber), p.LabelPanel);
      label->setObjectName(QString("LabelPar%1_%2").arg(pair + 1).arg(row + 1));
      label->setFixedHeight(22);
      label->setCursor(Qt::PointingHandCursor);
      label->hide();
      auto* edit = new ParamEdit(p.EditPanel);
      edit->setObjectName(QString("EditPar%1_%2").arg(pair + 1).arg(row + 1));
      edit->setFixedHeight(22);
      edit->setMinimumWidth(150);
      edit->hide();
      label->setBuddy(edit);  // a screen reader names the value by its parameter
      labels->addWidget(label);
      edits->addWidget(edit);
      p.Labels.push_back(label);
      p.Edits.push_back(edit);
    }
    labels->addStretch();
    edits->addStretch();
    const int column = (pair % 4) * 2;
    layout->addWidget(p.LabelPanel, 0, column);
    layout->addWidget(p.EditPanel, 0, column + 1);
    p.LabelPanel->hide();
    p.EditPanel->hide();
  }
  stretchShownColumns();
}

void ParameterSheet::stretchShownColumns() {
  for (int pair = 0; pair < kPairs; ++pair) {
    const ParameterPanelPair& p = Pairs[static_cast<std::size_t>(pair)];
    const bool shown = !p.EditPanel->isHidden();
    pageLayouts_[pair < 4 ? 0 : 1]->setColumnStretch((pair % 4) * 2 + 1, shown ? 1 : 0);
  }
}

void ParameterSheet::HideParameterPanels() {
  for (ParameterPanelPair& p : Pairs) {
    for (ParamLabel* label : p.Labels) {
      label->hide();
      QFont font = label->font();
      font.setBold(false);
      label->setFont(font);
    }
    p.LabelPanel->hide();
    for (ParamEdit* edit : p.Edits) {
      edit->hide();
      const QSignalBlocker quiet(edit);
      edit->clear();
    }
    p.EditPanel->hide();
  }
  rowsPlaced_ = 0;
  stretchShownColumns();
}

void ParameterSheet::AddParameterRow(bool firstRow, const ParameterRow& row, bool loading) {
  if (row.Name.empty()) return;
  if (firstRow) {
    panelIndex_ = 0;
    rowIndex_ = 0;
  }
  auto pairAt = [this](int index) -> ParameterPanelPair& { return Pairs[static_cast<std::size_t>(index)]; };
  // Skip full (or empty) pairs; a sheet with no room left places nothing.
  while (rowIndex_ >= static_cast<int>(pairAt(panelIndex_).Edits.size())) {
    if (panelIndex_ + 1 >= kPairs) return;
    ++panelIndex_;
    rowIndex_ = 0;
    if (panelIndex_ > 3 && showSecondPage_) showSecondPage_();
  }
  ParameterPanelPair& pair = pairAt(panelIndex_);
  if (pair.EditPanel->isHidden()) {
    pair.LabelPanel->show();
    pair.EditPanel->show();
    stretchShownColumns();
  }

  ParamLabel* label = pair.Labels[static_cast<std::size_t>(rowIndex_)];
  ParamEdit* edit = pair.Edits[static_cast<std::size_t>(rowIndex_)];
  const QString name = QString::fromStdString(row.Name);
  label->setText(name);
  edit->setAccessibleName(name);
  QFont font = label->font();
  font.setBold(row.TimeSeries);
  label->setFont(font);

  // The edit's change handler is not run while the row is filled: it would turn a
  // default or missing row white before the row's own colour is set.
  const QSignalBlocker quiet(edit);
  const QString display = QString::fromStdString(row.DisplayText);
  const QString before = edit->text();
  const bool wasModified = edit->isModified();
  // Like the platform's edits: only a different text replaces the present one.
  auto place = [edit](const QString& text) {
    if (edit->text() != text) edit->setText(text);
  };
  QString remembered;
  if (row.IsDefault && row.DisplayText.empty()) {
    edit->SetColour(EditColour::Default);
    place(QString::fromStdString(row.DefaultText));
  } else if (!row.IsDefault && row.DisplayText.empty() && row.Editable) {
    edit->SetColour(EditColour::Missing);
    place(kMissingText);
  } else if (display.trimmed() == kMissingText) {
    edit->SetColour(EditColour::Missing);
    place(kMissingText);
  } else {
    remembered = edit->text();
    place(display);
    edit->SetColour(EditColour::Window);
  }
  edit->ShowReadablePart();
  if ((row.Name == "CNratmin" || row.Name == "CNratmax") && row.DefaultText == row.DisplayText)
    edit->SetColour(EditColour::Default);

  QPalette labelPalette = label->palette();
  const QColor labelColour = row.Optional ? QColor(0, 128, 0) : row.Extended ? QColor(0, 0, 255) : QColor(0, 0, 0);
  labelPalette.setColor(QPalette::WindowText, labelColour);
  label->setPalette(labelPalette);

  if (!row.Editable && display.trimmed() != kMissingText) edit->SetColour(EditColour::Disabled);
  label->show();
  edit->show();
  edit->setEnabled(row.Editable);
  // A new text clears the modified mark, an unchanged one keeps it: a rebuild after
  // a model option must not forget what the user typed and has not saved.
  bool modified = edit->text() == before && wasModified;
  if (!loading && display != remembered) modified = true;
  edit->setModified(modified);
  ++rowIndex_;
  ++rowsPlaced_;
}

void ParameterSheet::Rebuild(const CModParamList& list, bool showExtended, bool loading) {
  bool first = true;
  for (int i = 0; i < list.Count(); ++i) {
    const CModParam& p = list.GetItem(i);
    if (p.Extended && !showExtended) continue;
    // The list holds the file's bytes; the row shows them decoded.
    ParameterRow row{p.Name,      p.Extended, p.Optional, p.TimeSeries,
                     p.Default,   p.IsDefault, p.Editable, DecodeText(p.DisplayText, list.Encoding())};
    AddParameterRow(first, row, loading);
    first = false;
  }
}

std::vector<ParameterSheet::ReadBackRow> ParameterSheet::ReadBack(const CModParamList& list, int pairs) const {
  std::vector<ReadBackRow> rows;
  for (int pair = 0; pair < pairs && pair < kPairs; ++pair) {
    const ParameterPanelPair& p = Pairs[static_cast<std::size_t>(pair)];
    for (std::size_t k = 0; k < p.Edits.size(); ++k) {
      const QString caption = p.Labels[k]->text();
      // Rows hidden by the last rebuild keep their captions but belong to no parameter
      // now: reading them would blank the values of those parameters.
      if (caption.startsWith("Label") || p.Labels[k]->isHidden()) continue;
      const ParamEdit* edit = p.Edits[k];
      ReadBackRow row{trimmed(caption), {}, edit->Colour() == EditColour::Default, edit->isModified(), {}};
      const QString text = edit->text().trimmed();
      const CModParam* param = list.Find(row.Name);
      // A value the user did not edit keeps the bytes the list holds, byte for byte;
      // an edited one is written in the site file's encoding.
      if (param && text == QString::fromStdString(DecodeText(param->DisplayText, list.Encoding())).trimmed()) {
        row.Value = param->DisplayText;
      } else {
        EncodedText encoded = EncodeText(text.toStdString(), list.Encoding());
        row.Value = std::move(encoded.Bytes);
        row.Unwritable = std::move(encoded.Unwritable);
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

bool ParameterSheet::ReadInto(CModParamList& list, UserDialogs& dialogs, int pairs) {
  bool modified = false;
  holdsUnwritableText_ = false;
  for (const ReadBackRow& row : ReadBack(list, pairs)) {
    if (!row.Unwritable.empty()) {
      // Taken, it would be written in another encoding than the rest of the file.
      holdsUnwritableText_ = true;
      dialogs.ShowMessage("The value of " + row.Name + " holds \"" + row.Unwritable +
                          "\", a character that the site file's encoding (" + TextEncodingName(list.Encoding()) +
                          ") cannot hold. The value is not taken, and the site is not saved while the sheet "
                          "shows it: change the value.");
    } else if (!row.AtDefault) {
      try {
        list.SetValue(row.Name, row.Value);
      } catch (const std::exception& error) {
        dialogs.ShowMessage(error.what());
      }
    }
    if (row.Modified) modified = true;
  }
  return modified;
}

void ParameterSheet::ClearModified(int pairs) {
  for (int pair = 0; pair < pairs && pair < kPairs; ++pair)
    for (ParamEdit* edit : Pairs[static_cast<std::size_t>(pair)].Edits) edit->setModified(false);
}

}  // namespace studio
