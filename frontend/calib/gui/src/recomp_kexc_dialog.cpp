/*
 * Dialog that lets the user move a slider to tune a split of exchange fractions and see the
 * matching constants. Setup builds the tuning object, sets the slider to its range and start
 * position and shows the first split; each later slider move asks the tuning for the split at that
 * position. Everything displayed passes through show, which also stores the split in shown_. Setup
 * has to run before slider moves have an effect.
 */
#include "calibgui/recomp_kexc_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace calibgui {

namespace {

// General format, 5 significant digits (at most 5 decimals for fractions).
QString general5(double value) { return QString::number(value, 'g', 5); }

QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QLineEdit* addEdit(QFormLayout* form, const char* name, const QString& caption, QWidget* parent, bool readOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  auto* label = new QLabel(caption, parent);
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

}  // namespace

TFormRecompKexc::TFormRecompKexc(QWidget* parent) : QDialog(parent) {
  setObjectName("FormRecompKexc");
  setWindowTitle("Fine tuning of exchange constants");
  // With CustomizeWindowHint Qt drops its default title bar hints, so only the title and the
  // system menu are requested here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  auto* layout = new QVBoxLayout(this);

  auto* group = new QGroupBox(this);
  group->setObjectName("GroupBox1");
  auto* inGroup = new QVBoxLayout(group);
  inGroup->addWidget(boldLabel("EAl", group), 0, Qt::AlignHCenter);
  TrackBar1 = new QSlider(Qt::Horizontal, group);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setTickPosition(QSlider::NoTicks);
  TrackBar1->setMinimumWidth(360);
  inGroup->addWidget(TrackBar1);
  auto* ends = new QHBoxLayout;
  ends->addWidget(boldLabel("0.0", group));
  ends->addStretch();
  ends->addWidget(boldLabel("1-EBC,obs", group));
  inGroup->addLayout(ends);
  layout->addWidget(group);

  auto* form = new QFormLayout;
  EditEBcObs = addEdit(form, "EditEBcObs", "EBC,obs", this, false);
  EditEAlObs = addEdit(form, "EditEAlObs", "EAl,obs", this, false);
  EditEHObs = addEdit(form, "EditEHObs", "EH,obs", this, false);
  EditKAlBc = addEdit(form, "EditKAlBc", "lgKAlBc", this, true);
  EditKHBc = addEdit(form, "EditKHBc", "lgKHBc", this, true);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ButtonOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("ButtonCancel");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("ButtonHelp");
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // valueChanged also fires when code changes the value, not just on a user's drag, which is why
  // Setup blocks the slider's signals.
  connect(TrackBar1, &QSlider::valueChanged, this, &TFormRecompKexc::TrackBar1Change);
}

TFormRecompKexc::~TFormRecompKexc() = default;

void TFormRecompKexc::Setup(const calib::ExchangeTuningInputs& inputs, calib::ExchangeConversions conversions) {
  // The new tuning stays in a local until its start split has been computed. If either step
  // throws, the previous tuning, slider and fields are left untouched.
  auto tuning = std::make_unique<calib::ExchangeTuning>(inputs, conversions);
  // The constants of the start position, so that OK without a move returns the split shown.
  const calib::ExchangeSplit start = tuning->AtPosition(tuning->StartPosition());
  tuning_ = std::move(tuning);
  {
    // Without the blocker, setRange could clamp the old value and setValue would then move it,
    // each calling TrackBar1Change before the start split is shown.
    const QSignalBlocker quiet(TrackBar1);
    // The range must come before the value, since a slider clamps to its current range: with Qt's
    // default of 0 to 99, a start position of 500 would end up as 99.
    TrackBar1->setRange(tuning_->Minimum(), tuning_->Maximum());
    TrackBar1->setValue(tuning_->StartPosition());
  }
  show(start);
}

void TFormRecompKexc::TrackBar1Change(int position) {
  // There is nothing to evaluate until Setup has stored a tuning.
  if (!tuning_) return;
  try {
    show(tuning_->AtPosition(position));
  } catch (const std::exception&) {
    // A split without finite constants is never shown or returned: the last one stays.
  }
}

void TFormRecompKexc::show(const calib::ExchangeSplit& split) {
  // The split is kept at full precision while the fields show five significant digits: 0.1234567
  // is displayed as 0.12346 but stays 0.1234567 in shown_.
  shown_ = split;
  EditEBcObs->setText(general5(split.ebc));
  EditEAlObs->setText(general5(split.eal));
  EditEHObs->setText(general5(split.eh));
  EditKAlBc->setText(general5(split.lgKAlBc));
  EditKHBc->setText(general5(split.lgKHBc));
}

}  // namespace calibgui
