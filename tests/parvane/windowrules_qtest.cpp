// House rules every window of the program keeps: it has its product name as
// objectName and a caption of its own (never Qt's default), and every control
// a user can reach carries a name, so tests and readers find it; every
// editable list shows nothing until an entry is chosen and keeps what is
// typed.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>
#include <map>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "support/windowrules.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/helpguide.h"
#include "store/programwide.h"
#include "support/parvanewindows.h"

class WindowRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyWindowAndControlIsNamed() {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
    const auto f = pvtest::MakeStartupFolders();
    frmMain main(f.program);
    main.endProgram = [] {};
    QVERIFY(main.Form_Load());

    const std::string guide = (pvtest::SupportDir() / "help" / "Parvane.html").string();
    const std::vector<pvtest::ListedWindow> windows = pvtest::ParvaneWindows(&main);
    // Windows without a caption of their own: the splash, the processing
    // box and the one-choice pick lists (every caller sets its caption).
    const QStringList uncaptioned = {"frmQZVSplash", "dlgProcessing", "frmOptions", "frmOptions2"};
    // The dialogs that have a default button (Enter in a box presses it);
    // no button of any other dialog is the default. (The settings window of
    // the web hosts is this system's own.)
    const std::map<QString, QString> defaults = {
        {"frmAbout", "cmdOK"}, {"frmLogin", "cmdOK"}, {"dlgIntOpt", "cmdOkay"}, {"dlgTypeControl", "cmdOkay"},
        {"dlgDscOpt", "cmdOkay"}, {"frmGetFile", "cmdOK"}, {"frmWebSettings", "cmdOK"}};
    // The windows Esc closes: each gives Esc that meaning (a key handler of
    // its own, or a cancel button Esc presses). In every other window Esc
    // is a key like any other (the main window's Esc runs Exit, tested with
    // it). The read-only text window stands in for the text viewer.
    const QStringList takesEsc = {
        "frmAbout",     "dlgProcessing", "dlgLatLonRad",   "frmDataSet",     "frmHorzDataSet",
        "dlgLatLonShift", "frmPosition", "frmLogin",       "dlgIntOpt",      "frmEdit",
        "frmImage",     "frmFTP",        "frmGetFile",     "frmTextView",    "frmDescription",
        "frmDescText",  "frmOptions",    "frmOptions2",    "frmSelectPoints", "frmListings",
        "frmGeoInv",    "frmGPPC",       "dlgDelimAndType", "frmDescEdit",    "frmTwnsEdit",
        "frmSpellIt",   "frmListView",   "dlgTypeControl", "dlgDscOpt",      "dlgRepData",
        "frmPlot"};
    QStringList wrongEscapes;
    QStringList wrongDefaults;
    QStringList misfilled;
    QStringList enterMissed;
    QStringList sharedKeys;
    for (const pvtest::ListedWindow* listed : pvtest::MarkedFor(windows, pvtest::kNamed)) {
      const pvtest::ListedWindow& w = *listed;
      const QByteArray name = w.name.toLatin1();
      QWidget* window = w.make();
      QCOMPARE(window->objectName(), w.name);
      QVERIFY2(!window->windowTitle().isEmpty() || uncaptioned.contains(w.name), name.constData());
      QVERIFY2(window->windowTitle() != QCoreApplication::applicationName() ||
                   window->windowTitle() == "Parvane",
               name.constData());
      const QStringList unnamed = pvtest::UnnamedControls(window);
      QVERIFY2(unnamed.isEmpty(), qPrintable(w.name + ": " + unnamed.join(", ")));
      // Every window has its page in the shipped guide, which F1 opens.
      const std::string page = HelpPageFor(guide, name.toStdString());
      QVERIFY2(name.toStdString() == "frmMain" ? page == guide : page != guide, name.constData());
      const QString wrongDefault = pvtest::WrongDefaultButton(w.name, window, defaults);
      if (!wrongDefault.isEmpty()) wrongDefaults << wrongDefault;
      sharedKeys << pvtest::SharedAccessKeys(w.name, window);
      enterMissed << pvtest::EnterMissesButtons(w.name, window);
      // Last: it shows the window and leaves its editable lists empty.
      for (const QString& fault : pvtest::MisfilledListBoxes(window)) misfilled << w.name + "." + fault;
      // The description window's Esc is its Exit, in two stages (the first
      // empties the window, the second closes it): its own tests drive it.
      if (w.name != "frmMain" && w.name != "frmDescription") {
        const QString wrong = pvtest::WrongEscape(w.name, window, takesEsc.contains(w.name));
        if (!wrong.isEmpty()) wrongEscapes << wrong;
      }
    }
    QVERIFY2(wrongEscapes.isEmpty(), qPrintable(wrongEscapes.join("\n")));
    QVERIFY2(wrongDefaults.isEmpty(), qPrintable(wrongDefaults.join("\n")));
    QVERIFY2(misfilled.isEmpty(), qPrintable(misfilled.join("\n")));
    QVERIFY2(enterMissed.isEmpty(), qPrintable(enterMissed.join("\n")));
    QVERIFY2(sharedKeys.isEmpty(), qPrintable(sharedKeys.join("\n")));
  }
};

PV_QTEST_MAIN(WindowRulesTest)
#include "windowrules_qtest.moc"
