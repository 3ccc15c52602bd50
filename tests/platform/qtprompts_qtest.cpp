// The Qt prompts: each box is answered by a timer that waits for it to become
// the active modal window, reads what it shows and presses a button.
#include <QPrintDialog>
#include <QtTest>
#include <QtWidgets>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "support/qtestmain.h"
#include "platform/cp1252.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/textprinter.h"
#include "support/pdftext.h"
#include "support/testenv.h"

namespace {

// Runs `act` on the next modal window once it is up (polling, so it also
// works for boxes that are built and shown inside the call under test).
// A file dialog can refuse an accept() while its folder is still being read
// on a busy machine: `act` runs again on that same window until it closes.
template <class W>
void WhenShown(std::function<void(W*)> act) {
  struct Seen {
    QPointer<W> window;
    bool found = false;
  };
  auto* timer = new QTimer;
  auto seen = std::make_shared<Seen>();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act, seen] {
    if (!seen->found) {
      seen->window = qobject_cast<W*>(QApplication::activeModalWidget());
      seen->found = !seen->window.isNull();
      if (!seen->found) return;
    } else if (!seen->window || !seen->window->isVisible()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    act(seen->window.data());
  });
  timer->start(10);
}

QAbstractButton* Button(QMessageBox* box, QMessageBox::StandardButton b) { return box->button(b); }

// A box that Esc and its close box leave up.
constexpr int kStays = -1;

}  // namespace

class QtPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Parvane"));
    InstallQtPrompts();
  }

  void messageButtonsAndResults_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("enter");  // what Enter answers
    // What Esc answers, and the close box the same; kStays: the box stays
    // up for a button.
    QTest::addColumn<int>("escape");
    using B = QMessageBox;
    using R = MsgResult;
    QTest::newRow("ok") << int(MsgButtons::Ok) << QList<int>{B::Ok} << int(B::Ok) << int(R::Ok) << int(R::Ok)
                        << int(R::Ok);
    QTest::newRow("okcancel") << int(MsgButtons::OkCancel) << QList<int>{B::Ok, B::Cancel} << int(B::Cancel)
                              << int(R::Cancel) << int(R::Ok) << int(R::Cancel);
    QTest::newRow("yesno") << int(MsgButtons::YesNo) << QList<int>{B::Yes, B::No} << int(B::No) << int(R::No)
                           << int(R::Yes) << kStays;
    // No first: it is this question's default.
    QTest::newRow("yesnodefaultno") << int(MsgButtons::YesNoDefaultNo) << QList<int>{B::No, B::Yes}
                                    << int(B::Yes) << int(R::Yes) << int(R::No) << kStays;
    QTest::newRow("yesnocancel") << int(MsgButtons::YesNoCancel) << QList<int>{B::Yes, B::No, B::Cancel}
                                 << int(B::Yes) << int(R::Yes) << int(R::Yes) << int(R::Cancel);
    QTest::newRow("yesnocanceldefaultno") << int(MsgButtons::YesNoCancelDefaultNo)
                                          << QList<int>{B::No, B::Yes, B::Cancel} << int(B::Cancel)
                                          << int(R::Cancel) << int(R::No) << int(R::Cancel);
    QTest::newRow("retrycancel") << int(MsgButtons::RetryCancel) << QList<int>{B::Retry, B::Cancel}
                                 << int(B::Retry) << int(R::Retry) << int(R::Retry) << int(R::Cancel);
    QTest::newRow("abortretryignore") << int(MsgButtons::AbortRetryIgnore)
                                      << QList<int>{B::Abort, B::Retry, B::Ignore} << int(B::Ignore)
                                      << int(R::Ignore) << int(R::Abort) << kStays;
  }

  void messageButtonsAndResults() {
    QFETCH(int, buttons);
    QFETCH(QList<int>, shown);
    QFETCH(int, press);
    QFETCH(int, result);
    QFETCH(int, enter);
    QFETCH(int, escape);
    QList<int> seen;
    int defaultButton = -1;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) seen << int(box->standardButton(b));
      defaultButton = int(box->standardButton(box->defaultButton()));
      Button(box, QMessageBox::StandardButton(press))->click();
    });
    const MsgResult got = MsgBox("Choose", MsgButtons(buttons), MsgIcon::Question, "T");
    QCOMPARE(int(got), result);
    QCOMPARE(defaultButton, shown.first());  // the first button listed is the default
    // Enter, where the user's key goes (the box's focus), answers the default.
    WhenShown<QMessageBox>([](QMessageBox* box) {
      QWidget* focus = box->focusWidget();
      QTest::keyClick(focus ? focus : box, Qt::Key_Return);
    });
    QCOMPARE(int(MsgBox("Choose", MsgButtons(buttons), MsgIcon::Question, "T")), enter);
    std::sort(seen.begin(), seen.end());
    std::sort(shown.begin(), shown.end());
    QCOMPARE(seen, shown);

    // Esc where the user's key goes, then the close box: a box that stays
    // up after both is answered with the default button.
    for (const bool closeBox : {false, true}) {
      bool stayed = false, pressed = false;
      WhenShown<QMessageBox>([&stayed, &pressed, closeBox](QMessageBox* box) {
        if (std::exchange(pressed, true)) return;
        if (closeBox) {
          box->close();
        } else {
          QWidget* focus = box->focusWidget();
          QTest::keyClick(focus ? focus : box, Qt::Key_Escape);
        }
        QTimer::singleShot(50, box, [box, &stayed] {
          if (!box->isVisible()) return;
          stayed = true;
          box->defaultButton()->click();
        });
      });
      const MsgResult got = MsgBox("Choose", MsgButtons(buttons), MsgIcon::Question, "T");
      const char* how = closeBox ? "close box" : "Esc";
      if (escape == kStays) {
        QVERIFY2(stayed, qPrintable(QString("%1 answered %2").arg(how).arg(int(got))));
        QCOMPARE(int(got), enter);
      } else {
        QVERIFY2(!stayed, how);
        QCOMPARE(int(got), escape);
      }
    }
  }

  void messageShowsPlainTextTitleAndIcon() {
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      format = box->textFormat();
      icon = box->icon();
      defaultText = box->defaultButton()->text();
      box->defaultButton()->click();
    });
    // A "<" is text, CR LF becomes a line break, Windows-1252 bytes show right.
    const MsgResult r = MsgBox("<b>Caf\xE9</b> \x93" "A\x94\r\nline 2", MsgButtons::YesNo,
                               MsgIcon::Exclamation, "");
    QCOMPARE(int(r), int(MsgResult::Yes));  // the first button is the default
    QCOMPARE(title, QStringLiteral("Parvane"));
    QCOMPARE(text, QStringLiteral("<b>Caf\u00E9</b> \u201CA\u201D\nline 2"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(icon, QMessageBox::Warning);

    WhenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      icon = box->icon();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(int(MsgBox("Done", MsgButtons::Ok, MsgIcon::Critical, "EXPORT D-FILE")),
             int(MsgResult::Ok));
    QCOMPARE(title, QStringLiteral("EXPORT D-FILE"));
    QCOMPARE(icon, QMessageBox::Critical);
  }

  void inputBox() {
    QString label, shownDefault, title;
    WhenShown<QInputDialog>([&](QInputDialog* d) {
      label = d->labelText();
      shownDefault = d->textValue();
      title = d->windowTitle();
      d->setTextValue(QStringLiteral("Jos\u00E9"));
      static_cast<QDialog*>(d)->accept();
    });
    std::string answer;
    QVERIFY(Prompts().input("Chief of party:", "", "Old", answer));
    QCOMPARE(label, QStringLiteral("Chief of party:"));
    QCOMPARE(shownDefault, QStringLiteral("Old"));
    QCOMPARE(title, QStringLiteral("Parvane"));
    QCOMPARE(answer, std::string("Jos\xE9"));

    // A box is as wide as its title needs (the window manager shows it
    // whole above the box), however short its prompt.
    int width = 0, room = 0;
    WhenShown<QInputDialog>([&](QInputDialog* d) {
      width = d->width();
      room = TitleRoom(*d, d->windowTitle());
      d->reject();
    });
    QVERIFY(!Prompts().input("Again:", "Import From Internet by Project ID", "x", answer));
    QCOMPARE(answer, std::string());
    QVERIFY2(width >= room, qPrintable(QString("%1 wide, %2 needed").arg(width).arg(room)));

    // The proposed text shows whole in its box (a photo name the user
    // edits), however long its prompt and title are not; a text wider
    // than the screen leaves the box within it.
    for (const std::string& name : {std::string("AB1238-WALK_MARK_8-3N-15JAN2026-WITH-A-LONGER-TAIL.jpg"),
                                    std::string(400, 'W')}) {
      int boxWidth = 0, editWidth = 0, textWidth = 0, screenWidth = 0;
      WhenShown<QInputDialog>([&](QInputDialog* d) {
        auto* edit = d->findChild<QLineEdit*>();
        boxWidth = d->frameGeometry().width();
        editWidth = edit->width();
        textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
        screenWidth = d->screen()->availableGeometry().width();
        d->reject();
      });
      QVERIFY(!Prompts().input("Enter new name:", "", name, answer));
      if (name.size() < 100)
        QVERIFY2(editWidth > textWidth,
                 qPrintable(QString("box %1 wide for a text %2 wide").arg(editWidth).arg(textWidth)));
      else
        QVERIFY2(boxWidth <= screenWidth,
                 qPrintable(QString("%1 wide on a screen %2 wide").arg(boxWidth).arg(screenWidth)));
    }
  }

  void fileDialogs() {
    const auto dir = pvtest::MakeTempDir("dlg");
    pvtest::WriteBytes(dir / "proj.des", "x");
    const QString folder = QString::fromStdString(dir.string());

    QStringList filters;
    QString title, shownFolder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      filters = d->nameFilters();
      title = d->windowTitle();
      shownFolder = d->directory().absolutePath();
      mode = d->fileMode();
      // selectFile() leaves the name box alone while it has the focus, which
      // it gets as soon as the dialog is active: type the name instead.
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("proj.des"));
      static_cast<QDialog*>(d)->accept();
    });
    FileDialogRequest open{"Open Project", dir.string(), "", "Project files (*.des)|*.des|All files (*.*)|*.*",
                           true, true};
    QCOMPARE(Prompts().openFile(open), (dir / "proj.des").string());
    QCOMPARE(title, QStringLiteral("Open Project"));
    QCOMPARE(shownFolder, folder);
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(filters, (QStringList{QStringLiteral("Project files (*.des *.DES)"),
                                   QStringLiteral("All files (*)")}));

    WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QCOMPARE(Prompts().openFile(open), std::string());

    // Saving over an existing file without the overwrite question.
    bool saveMode = false;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      saveMode = d->acceptMode() == QFileDialog::AcceptSave;
      static_cast<QDialog*>(d)->accept();
    });
    FileDialogRequest save{"Export", dir.string(), "proj.des", "", false, false};
    QCOMPARE(Prompts().saveFile(save), (dir / "proj.des").string());
    QVERIFY(saveMode);
    // A request as callers make it: the dialog asks nothing of its own
    // about an existing file (a command asks its own question or none).
    bool asksOwnQuestion = true;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      asksOwnQuestion = !d->testOption(QFileDialog::DontConfirmOverwrite);
      static_cast<QDialog*>(d)->accept();
    });
    FileDialogRequest plain;
    plain.title = "Save As";
    plain.folder = dir.string();
    plain.fileName = "proj.des";
    QCOMPARE(Prompts().saveFile(plain), (dir / "proj.des").string());
    QVERIFY(!asksOwnQuestion);

    WhenShown<QFileDialog>([&](QFileDialog* d) {
      mode = d->fileMode();
      static_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(Prompts().chooseFolder("Folder", dir.string()), dir.string());
    QCOMPARE(mode, QFileDialog::Directory);
  }

  // A name typed in another case than the file (and its folder) on disk is
  // accepted by the open dialog and comes back as the disk spells it.
  void openDialogTakesANameTypedInAnotherCase() {
    const auto dir = pvtest::MakeTempDir("dlg");
    std::filesystem::create_directories(dir / "Jobs");
    pvtest::WriteBytes(dir / "Jobs" / "ONEMARK.DSC", "x");
    for (const QString& typed : {QStringLiteral("onemark.dsc"), QStringLiteral("OneMark.Dsc"),
                                QString::fromStdString((dir / "JOBS" / "onemark.DSC").string())}) {
      bool accepted = false;
      WhenShown<QFileDialog>([&](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        static_cast<QDialog*>(d)->accept();
        accepted = d->result() == QDialog::Accepted;
        if (!accepted) d->reject();
      });
      FileDialogRequest open{"Open D-File", (dir / "Jobs").string(), "", "", true, true};
      QCOMPARE(Prompts().openFile(open), (dir / "Jobs" / "ONEMARK.DSC").string());
      QVERIFY2(accepted, qPrintable(typed));
    }
  }

  // So does the dialog that takes several files: each name typed in another
  // case comes back as the disk spells it; a name that matches nothing
  // refuses them all (Qt alone would take the other and drop it unsaid).
  void multiFileDialogTakesNamesTypedInAnotherCase() {
    const auto dir = pvtest::MakeTempDir("dlg");
    pvtest::WriteBytes(dir / "LINE1.LVL", "x");
    pvtest::WriteBytes(dir / "line2.lvl", "x");
    FileDialogRequest open{"Open Field Files", dir.string(), "", "", true, true};
    bool accepted = false;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"line1.lvl\" \"LINE2.LVL\""));
      static_cast<QDialog*>(d)->accept();
      accepted = d->result() == QDialog::Accepted;
      if (!accepted) d->reject();
    });
    const std::vector<std::string> chosen = Prompts().openFiles(open);
    QVERIFY(accepted);
    QCOMPARE(chosen, (std::vector<std::string>{(dir / "LINE1.LVL").string(), (dir / "line2.lvl").string()}));

    accepted = true;
    bool tried = false;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      if (tried) return;  // Qt's box is up, or the dialog is closing
      tried = true;
      // Qt says the file is not there, in a box of its own: answered first.
      WhenShown<QMessageBox>([](QMessageBox* box) { box->accept(); });
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"line1.lvl\" \"line3.lvl\""));
      static_cast<QDialog*>(d)->accept();
      accepted = d->result() == QDialog::Accepted;
      if (!accepted) d->reject();
    });
    QCOMPARE(Prompts().openFiles(open), std::vector<std::string>{});
    QVERIFY(!accepted);
  }

  // A name outside plain ASCII comes back as the file system spells it, so
  // the chosen file opens.
  void fileDialogsKeepTheFileSystemsNames() {
    const auto dir = pvtest::MakeTempDir("dlg") / "Caf\xC3\xA9";
    std::filesystem::create_directories(dir);
    pvtest::WriteBytes(dir / "r\xC3\xA9sum\xC3\xA9.des", "x");
    QString shownFolder;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      shownFolder = d->directory().absolutePath();
      static_cast<QDialog*>(d)->accept();
    });
    FileDialogRequest open{"Open Project", dir.string(), "r\xC3\xA9sum\xC3\xA9.des", "", true, true};
    const std::string chosen = Prompts().openFile(open);
    QCOMPARE(shownFolder.section(QLatin1Char('/'), -1), QString::fromUtf8("Caf\xC3\xA9"));
    QCOMPARE(chosen, (dir / "r\xC3\xA9sum\xC3\xA9.des").string());
    QVERIFY(std::filesystem::exists(chosen));
    QCOMPARE(FromPathBytes(chosen).section(QLatin1Char('/'), -1), QString::fromUtf8("r\xC3\xA9sum\xC3\xA9.des"));

    WhenShown<QFileDialog>([](QFileDialog* d) { static_cast<QDialog*>(d)->accept(); });
    QCOMPARE(Prompts().chooseFolder("Folder", dir.string()), dir.string());
  }

  // The printer dialog's paper and copies come back with the chosen file
  // (before, only the file did), and a job aimed with them prints on that
  // paper in that many copies.
  void printerDialogKeepsPaperAndCopies() {
    const auto dir = pvtest::MakeTempDir("printer");
    const QString pdf = QString::fromStdString((dir / "out.pdf").string());
    bool configured = false, paperChosen = false;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [&, timer] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (modal->inherits("QPrintPropertiesDialog")) {
        auto* paper = modal->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        paper->setCurrentIndex(paper->findText(QStringLiteral("A3")));
        static_cast<QDialog*>(modal)->accept();
        paperChosen = true;
        return;
      }
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      if (!dialog) return;
      if (!configured) {
        configured = true;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
        dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
        QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(QStringLiteral("properties")), "click",
                                  Qt::QueuedConnection);
      } else if (paperChosen) {
        timer->stop();
        dialog->accept();
      }
    });
    timer->start(20);
    PrinterChoice choice;
    QVERIFY(Prompts().choosePrinter("Select Printer", choice));
    delete timer;
    QVERIFY(paperChosen);
    QCOMPARE(QString::fromStdString(choice.pdfFile), pdf);
    QCOMPARE(choice.paperSize, int(QPageSize::A3));
    QCOMPARE(choice.copies, 2);

    QCOMPARE(QString::fromStdString(PrintPages(choice, PrintFormat{}, {{"ONE PAGE"}})), QString());
    QCOMPARE(pvtest::PdfPageCount(choice.pdfFile), 2);
    if (const auto size = pvtest::PdfPageSize(choice.pdfFile)) {
      QCOMPARE(std::lround(size->first), 842L);
      QCOMPARE(std::lround(size->second), 1191L);
    }
  }

  // A PDF name typed in another case than a file on disk ("X.PDF" for
  // "x.pdf") means that file: the overwrite question comes, No goes back to
  // the dialog (the file unchanged), Yes names the file as it is on disk.
  void aPdfNameInAnotherCaseAsksBeforeWritingOver() {
    const auto dir = pvtest::MakeTempDir("printcase");
    pvtest::WriteBytes(dir / "x.pdf", "old");
    const QString typed = QString::fromStdString((dir / "X.PDF").string());
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      int dialogs = 0;
      QStringList asked;
      auto* timer = new QTimer(this);
      connect(timer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          asked << box->text();
          box->button(answer)->click();
          return;
        }
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog || !dialog->isVisible()) return;
        if (++dialogs > 1) {
          dialog->reject();  // back in the dialog after No: cancel
          return;
        }
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(typed);
        dialog->accept();
      });
      timer->start(20);
      PrinterChoice choice;
      const bool chosen = Prompts().choosePrinter("Select Printer", choice);
      delete timer;
      QCOMPARE(asked, QStringList{QString::fromStdString((dir / "x.pdf").string()) +
                                  " already exists.\nDo you want to overwrite it?"});
      QCOMPARE(chosen, answer == QMessageBox::Yes);
      if (chosen) QCOMPARE(QString::fromStdString(choice.pdfFile), QString::fromStdString((dir / "x.pdf").string()));
      QCOMPARE(pvtest::ReadBytes(dir / "x.pdf"), std::string("old"));
    }
  }

  void nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("pairs") << "D-files (*.dsc)|*.dsc|All files (*.*)|*.*"
                           << QStringList{"D-files (*.dsc *.DSC)", "All files (*)"};
    QTest::newRow("no brackets") << "Text|*.txt;*.Lst"
                                 << QStringList{"Text (*.txt *.TXT *.Lst *.lst *.LST)"};
    QTest::newRow("list in description differs") << "Old (*.ha)|*.ha;*.hgz"
                                                 << QStringList{"Old (*.ha *.HA *.hgz *.HGZ)"};
    QTest::newRow("missing pattern") << "Projects (*.des)"
                                     << QStringList{"Projects (*.des *.DES)"};
    QTest::newRow("no description") << "|*.kml" << QStringList{"(*.kml *.KML)"};
  }

  void nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtNameFilters(filter.toStdString()), expected);
  }
};

PV_QTEST_MAIN(QtPromptsTest)
#include "qtprompts_qtest.moc"
