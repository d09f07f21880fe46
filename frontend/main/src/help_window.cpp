/*
 * Shows help pages in a small viewer, and an About box with the program's and the model's
 * versions. A page is an HTML file in the help folder, named by its context number or, for the
 * contents, by a fixed name; both ways end in showPage, which tells whether the page was found.
 * The About box gets its version texts from a function it is given, and its link label opens the
 * publication through OpenUrl.
 */
#include "studio/help_window.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "fetools/gentools.h"

namespace studio {

THelpWindow::THelpWindow(std::string helpDir, QWidget* parent) : QDialog(parent), helpDir_(std::move(helpDir)) {
  setObjectName("HelpWindow");
  setWindowTitle("Korvel+ help");
  auto* layout = new QVBoxLayout(this);
  Browser = new QTextBrowser(this);
  Browser->setAccessibleName("Help text");
  Browser->setObjectName("HelpBrowser");
  Browser->setOpenExternalLinks(true);
  layout->addWidget(Browser);
  resize(640, 480);
}

// The folder and the page name are joined as they are, so helpDir_ must end in a slash.
bool THelpWindow::showPage(const std::string& page) {
  const QString path = QString::fromStdString(helpDir_ + page);
  const bool found = QFileInfo::exists(path);
  // The viewer says when a page is missing rather than leaving the click unanswered.
  if (found)
    Browser->setSource(QUrl::fromLocalFile(path));
  else
    Browser->setPlainText("Cannot find help page " + path);
  show();
  // show does nothing for a viewer that is already open, perhaps behind the main window; raise
  // brings it to the front.
  raise();
  return found;
}

bool THelpWindow::ShowContext(int context) {
  // HelpBrowser::FindTopic gives -1 for an unknown topic. A negative context opens nothing and
  // leaves the viewer as it is; 120 would open "120.html".
  if (context < 0) return false;
  return showPage(std::to_string(context) + ".html");
}

void THelpWindow::ShowContents() { showPage("contents.html"); }

namespace {

// The picture at the left: the soil profile the model describes.
QPixmap soilPicture() {
  QPixmap picture(120, 160);
  picture.fill(QColor(200, 225, 250));
  QPainter painter(&picture);
  // The three layers join without a gap and reach the lower edge: 40 + 20 = 60, 60 + 45 = 105, 105
  // + 55 = 160. Above 40 the background stays as sky.
  painter.fillRect(0, 40, 120, 20, QColor(60, 40, 25));     // forest floor
  painter.fillRect(0, 60, 120, 45, QColor(150, 140, 130));  // leached horizon
  painter.fillRect(0, 105, 120, 55, QColor(170, 110, 60));  // enriched horizon
  painter.setPen(QPen(QColor(30, 100, 40), 3));
  // Three trees, at x = 20, 55 and 90; the next would be 125, outside the picture. Each is a trunk
  // from the ground at y = 40 up to y = 10, with two branches sloping to its tip.
  for (int x = 20; x < 120; x += 35) {
    painter.drawLine(x, 40, x, 10);
    painter.drawLine(x - 8, 22, x, 10);
    painter.drawLine(x + 8, 22, x, 10);
  }
  return picture;
}

}  // namespace

// The function is kept and not called here, because the main window makes this box before it binds
// the libraries that tell the model's version.
TFormAbout::TFormAbout(std::function<std::pair<std::string, std::string>()> versionTexts, QWidget* parent)
    : QDialog(parent), versionTexts_(std::move(versionTexts)) {
  setObjectName("FormAbout");
  setWindowTitle("About Korvel+ Studio");
  PublicationLink = QUrl("https://doi.org/10.5194/korvelp-model");
  // A replaceable member, so that a click on the link can be handled without starting a browser.
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  auto* outer = new QHBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setAccessibleName("Korvel+ Studio logo");
  picture->setObjectName("Image1");
  picture->setPixmap(soilPicture());
  outer->addWidget(picture, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  outer->addLayout(column);

  Label1 = new QLabel("Korvel+ Studio", this);
  Label1->setObjectName("Label1");
  QFont title("Arial", 16);
  title.setBold(true);
  Label1->setFont(title);
  Label1->setStyleSheet("color: red;");
  LabelStudioVer = new QLabel(this);
  LabelStudioVer->setObjectName("LabelStudioVer");
  Label4 = new QLabel("Model DLL", this);
  Label4->setObjectName("Label4");
  LabelDLLVer = new QLabel(this);
  LabelDLLVer->setObjectName("LabelDLLVer");
  LabelWeb = new QLabel("https://www.ombrafen.example", this);
  LabelWeb->setObjectName("LabelWeb");
  // A child hidden explicitly stays hidden when its parent is shown, so this label takes no room
  // in the column.
  LabelWeb->hide();
  Label2 = new QLabel("Link to Korvel  Publication", this);
  Label2->setObjectName("Label2");
  Label2->setStyleSheet("color: blue; text-decoration: underline;");
  Label2->setCursor(Qt::PointingHandCursor);
  // A QLabel has no signal for a plain click, so this dialog watches the label's events and
  // eventFilter picks out the mouse release.
  Label2->installEventFilter(this);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Button1");
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(LabelStudioVer),
                     static_cast<QWidget*>(Label4), static_cast<QWidget*>(LabelDLLVer),
                     static_cast<QWidget*>(LabelWeb), static_cast<QWidget*>(Label2)})
    column->addWidget(w);
  column->addStretch();
  column->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::Label2Click() { OpenUrl(PublicationLink); }

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
    Label2Click();
    // True ends the handling of the event here; all other events take the usual way through
    // QDialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormAbout::showEvent(QShowEvent* event) {
  // Asked anew at each showing, so the labels hold the versions known at that moment.
  const auto [studio, model] = versionTexts_();
  LabelStudioVer->setText(QString::fromStdString(TrimText(studio)));
  LabelDLLVer->setText(QString::fromStdString(TrimText(model)));
  QDialog::showEvent(event);
}

}  // namespace studio
