// The example site opened with one of its files saved as another system saves text:
// the opening says how the file is written. An observation file whose lines end in
// CR alone opened with no box and gave no observations; a site file in UTF-16 said
// "line 1 holds a NUL character". A DOS end-of-file mark at a file's end is read as
// its end, and a CR inside a comment line is no one's business.
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "flib_testing/text_forms.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "testing/window_fixture.h"

namespace fs = std::filesystem;
using studio::TForm1;

class FileFormsTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("studio_file_forms"); }
  void cleanup() { copy_.reset(); }
  void anObservationFileOfCarriageReturnsAloneIsRefusedAtOpening();
  void aSiteFileInUtf16IsRefusedSayingSo();
  void aCarriageReturnInACommentOfTheSiteFileOpensWithNoBox();

 private:
  std::unique_ptr<TForm1> openedExample() {
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    auto window = studio::CreateStudioWindow(options);
    dialogs_.openNames.push_back(site().string());
    window->OpenDataFileClick();
    return window;
  }
  fs::path site() const { return copy_->dir / "site" / "spruce_podzol.inp"; }
  static std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool told(std::initializer_list<std::string> parts) const {
    for (const std::string& message : dialogs_.messages) {
      bool all = true;
      for (const std::string& part : parts) all = all && message.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  const char* lastMessage() const { return dialogs_.messages.empty() ? "no message" : dialogs_.messages.back().c_str(); }
};

void FileFormsTest::anObservationFileOfCarriageReturnsAloneIsRefusedAtOpening() {
  const fs::path pH = copy_->dir / "site" / "obs" / "ph.obs";
  const std::string plain = textOf(pH);
  std::ofstream(pH, std::ios::binary | std::ios::trunc) << flib_testing::withCarriageReturnsAlone(plain);
  auto window = openedExample();
  QVERIFY2(told({pH.string(), "end in CR alone"}), lastMessage());

  std::ofstream(pH, std::ios::binary | std::ios::trunc) << plain + "\x1A";
  dialogs_.clear();
  window = openedExample();
  QVERIFY2(dialogs_.messages.empty(), lastMessage());
}

void FileFormsTest::aSiteFileInUtf16IsRefusedSayingSo() {
  std::ofstream(site(), std::ios::binary | std::ios::trunc) << flib_testing::asUtf16(textOf(site()), false);
  auto window = openedExample();
  QVERIFY2(told({site().string() + " is written in UTF-16LE: save it as UTF-8 or as plain text"}), lastMessage());
}

// A comment line of an otherwise CR LF site file with one CR inside it, as a note
// pasted from an old Mac file: no reader reads the line. It was refused at opening
// as a file whose lines "end in CR alone".
void FileFormsTest::aCarriageReturnInACommentOfTheSiteFileOpensWithNoBox() {
  std::string text = textOf(site());
  const std::size_t secondLine = text.find('\n') + 1;
  text.insert(text.find(" ", secondLine), 1, '\r');
  QVERIFY(text.compare(secondLine, 1, "!") == 0);
  std::ofstream(site(), std::ios::binary | std::ios::trunc) << text;
  auto window = openedExample();
  QVERIFY2(dialogs_.messages.empty(), lastMessage());
  QCOMPARE(window->Site().DataFile, site().string());
  window->MIRunModelClick();  // F9: the model's copy keeps the line as a comment
  QVERIFY2(dialogs_.messages.empty(), lastMessage());
}

int main(int argc, char** argv) { return RunWindowTests<FileFormsTest>(argc, argv); }

#include "file_forms_test.moc"
