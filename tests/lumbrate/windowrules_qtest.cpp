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
#include "datasheet/ui/frmLogin.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmListView.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "lumbrate/ui/lumbrateprompts.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "store/helpguide.h"
#include "store/programwide.h"
#include "store/ui/frmWebSettings.h"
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

    struct Window {
      const char* name;
      std::function<QWidget*()> make;
    };
    const Window windows[] = {
        {"frmMain", [&]() -> QWidget* { return &main; }},
        {"frmEdit", [] { return EditWindow(); }},
        {"frmLineInfo", [&]() -> QWidget* { return LineInfoForm(&main); }},
        {"frmAbstract", [&]() -> QWidget* { return AbstractForm(&main); }},
        {"dlgSortOpt", [&]() -> QWidget* { return SortOptDialog(&main); }},
        {"frmlvlEditor", [&]() -> QWidget* { return LvlEditorWindow(&main); }},
        {"frmTVLEditor", [&]() -> QWidget* { return TvlEditorWindow(&main); }},
        {"frmRIEdit", [&]() -> QWidget* { return RIEditWindow(&main); }},
        {"frmRstGenInfo", [&]() -> QWidget* { return RstGenInfoForm(&main); }},
        {"frmRstObs", [&]() -> QWidget* { return new frmRstObs(&main); }},
        {"dlgThreeWire", [&]() -> QWidget* { return new dlgThreeWire(&main); }},
        {"dlgRIRecType", [&]() -> QWidget* { return RIRecTypeDialog(&main); }},
        {"frmSunPos", [&]() -> QWidget* { return SunPosForm(&main); }},
        {"frmTimeZoneInfo", [&]() -> QWidget* { return TimeZoneInfoForm(&main); }},
        {"frmTarvel6", [&]() -> QWidget* { return Tarvel6Window(&main); }},
        {"frmSelectPoints", [] { return SelectPointsForm(); }},
        {"frmGetFile", [] { return LumbrateGetFileForm(); }},
        {"frmTrans", [&]() -> QWidget* { return TransForm(&main); }},
        {"frmRptData", [&]() -> QWidget* { return RptDataForm(&main); }},
        {"frmWebSettings", [&]() -> QWidget* { return new frmWebSettings(true, &main); }},
        {"dlglvldefaults", [&]() -> QWidget* { return LevelingDefaultsDialog(&main); }},
    };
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
    for (const Window& w : windows) {
      QWidget* window = w.make();
      QCOMPARE(window->objectName(), QString(w.name));
      QVERIFY2(!window->windowTitle().isEmpty(), w.name);
      QVERIFY2(window->windowTitle() != QCoreApplication::applicationName() ||
                   window->windowTitle() == "Lumbrate",
               w.name);
      const QStringList unnamed = pvtest::UnnamedControls(window) + pvtest::UnnamedMenuItems(window);
      QVERIFY2(unnamed.isEmpty(), qPrintable(QString(w.name) + ": " + unnamed.join(", ")));
      // Every window has its page in the shipped guide, which F1 opens.
      const std::string page = HelpPageFor(guide, w.name);
      QVERIFY2(std::string(w.name) == "frmMain" ? page == guide : page != guide, w.name);
      const QString wrongDefault = pvtest::WrongDefaultButton(QString(w.name), window, defaults);
      if (!wrongDefault.isEmpty()) wrongDefaults << wrongDefault;
      sharedKeys << pvtest::SharedAccessKeys(QString(w.name), window);
      enterMissed << pvtest::EnterMissesButtons(QString(w.name), window);
      // Last: it shows the window and leaves its editable lists empty.
      for (const QString& fault : pvtest::MisfilledListBoxes(window)) misfilled << QString(w.name) + "." + fault;
      if (QString(w.name) != "frmMain") {
        const QString wrong = pvtest::WrongEscape(QString(w.name), window, takesEsc.contains(QString(w.name)));
        if (!wrong.isEmpty()) wrongEscapes << wrong;
      }
    }
    // Lumbrate's windows of the shared subsystems, each closed by Esc.
    const std::pair<const char*, std::function<QWidget*()>> shared[] = {
        {"frmPlot", [&]() -> QWidget* { return leveling::PlotForm(&main); }},
        {"frmFTP", [] { return static_cast<QWidget*>(FtpWindow()); }},
        {"frmListView", [] { return static_cast<QWidget*>(ListViewWindow()); }},
        {"frmLogin", [&]() -> QWidget* { return LoginDialog(&main); }},
    };
    for (const auto& [name, make] : shared) {
      QWidget* window = make();
      QCOMPARE(window->objectName(), QString(name));
      const QString wrong = pvtest::WrongEscape(QString(name), window, true);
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
