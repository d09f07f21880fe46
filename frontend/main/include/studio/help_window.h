#pragma once
// The help window (the help's HTML pages, one per context number, shown in a text
// browser) and the About box.
#include <QDialog>
#include <QUrl>
#include <functional>
#include <string>

class QLabel;
class QTextBrowser;

namespace studio {

class THelpWindow : public QDialog {
  Q_OBJECT
 public:
  // `helpDir` holds the pages: "<context>.html" and "contents.html".
  THelpWindow(std::string helpDir, QWidget* parent = nullptr);
  // Shows the page of a context number; false when there is none (the window then
  // names the missing page; a negative number shows nothing).
  bool ShowContext(int context);
  void ShowContents();
  QTextBrowser* Browser = nullptr;

 private:
  bool showPage(const std::string& page);
  std::string helpDir_;
};

class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  // `versionTexts` gives the program's and the model library's version texts.
  TFormAbout(std::function<std::pair<std::string, std::string>()> versionTexts, QWidget* parent = nullptr);
  void Label2Click();

  QLabel* Label1 = nullptr;
  QLabel* LabelStudioVer = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* LabelDLLVer = nullptr;
  QLabel* LabelWeb = nullptr;
  QLabel* Label2 = nullptr;
  QUrl PublicationLink;
  // Opens a link in the default web browser; replaceable in tests.
  std::function<bool(const QUrl&)> OpenUrl;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<std::pair<std::string, std::string>()> versionTexts_;
};

}  // namespace studio
