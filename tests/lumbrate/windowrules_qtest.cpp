// House rules of Lumbrate's windows: product name as objectName, a caption
// of its own, every control and every menu item named, every editable list
// empty until an entry is chosen and keeping what is typed.
#include <QtTest>
#include <map>
#include <utility>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "platform/prompts.h"
#include "store/helpguide.h"
#include "store/programwide.h"
#include "support/lumbratewindows.h"
#include "support/windowrules.h"

class LumbrateWindowRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyWindowControlAndMenuItemIsNamed() {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramWideDefaults();
    strProgramTitle = "Lumbrate";
    const auto f = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(f.program / "Lumbrate.ini",
                       "SUPPORT FILE PATH=" + f.support.string() + "/\r\n");
    frmMain main(f.program);
    main.endProgram = [] {};
    QVERIFY(main.Form_Load());

    const std::vector<pvtest::ListedWindow> windows = pvtest::LumbrateWindows(&main);
    const std::string guide = (pvtest::SupportDir() / "help" / "Lumbrate.html").string();
    // The dialogs that have a default button (Enter in a box presses it);
    // no button of any other dialog is the default. (The settings window of
    // the web hosts is this system's own.)
    const std::map<QString, QString> defaults = {
        {"frmGetFile", "cmdOK"}, {"frmWebSettings", "cmdOK"}};
    // The windows Esc closes: each gives Esc that meaning (a key handler of
    // its own, or a cancel button Esc presses). In every other window Esc
    // is a key like any other (the main window's Esc runs Exit, tested with
    // it): the line editor's boxes refuse it, and the project report's
    // sections, the reset windows' field book and the web hosts keep what
    // was typed.
    const QStringList takesEsc = {
        "frmEdit",   "frmLineInfo",     "frmAbstract", "dlgSortOpt", "frmTVLEditor",
        "frmRIEdit", "dlgThreeWire",    "dlgRIRecType", "frmSunPos",  "frmTimeZoneInfo",
        "frmTarvel6", "frmSelectPoints", "frmGetFile",  "frmTrans",   "dlglvldefaults"};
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
      QVERIFY2(!window->windowTitle().isEmpty(), name.constData());
      QVERIFY2(window->windowTitle() != QCoreApplication::applicationName() ||
                   window->windowTitle() == "Lumbrate",
               name.constData());
      const QStringList unnamed = pvtest::UnnamedControls(window) + pvtest::UnnamedMenuItems(window);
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
      if (w.name != "frmMain") {
        const QString wrong = pvtest::WrongEscape(w.name, window, takesEsc.contains(w.name));
        if (!wrong.isEmpty()) wrongEscapes << wrong;
      }
    }
    // Lumbrate's windows of the shared subsystems, each closed by Esc.
    for (const pvtest::ListedWindow* w : pvtest::MarkedFor(windows, pvtest::kEscOnly)) {
      QWidget* window = w->make();
      QCOMPARE(window->objectName(), w->name);
      const QString wrong = pvtest::WrongEscape(w->name, window, true);
      if (!wrong.isEmpty()) wrongEscapes << wrong;
    }
    QVERIFY2(wrongEscapes.isEmpty(), qPrintable(wrongEscapes.join("\n")));
    QVERIFY2(wrongDefaults.isEmpty(), qPrintable(wrongDefaults.join("\n")));
    QVERIFY2(misfilled.isEmpty(), qPrintable(misfilled.join("\n")));
    QVERIFY2(enterMissed.isEmpty(), qPrintable(enterMissed.join("\n")));
    QVERIFY2(sharedKeys.isEmpty(), qPrintable(sharedKeys.join("\n")));
  }
};

PV_QTEST_MAIN(LumbrateWindowRulesTest)
#include "windowrules_qtest.moc"
