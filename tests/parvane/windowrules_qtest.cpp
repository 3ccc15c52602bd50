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
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/ui/frmLogin.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/dlgLoginToHost.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmGetFile.h"
#include "filetools/ui/frmListView.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "geodesy/ui/frmGPPC.h"
#include "gpsmap/ui/frmPlot.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/ui/frmImage.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectedit/ui/dlgRepData.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/helpguide.h"
#include "store/programwide.h"
#include "store/ui/frmWebSettings.h"
#include "store/ui/textview.h"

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
    struct Window {
      const char* name;
      std::function<QWidget*()> make;
    };
    const Window windows[] = {
        {"frmMain", [&]() -> QWidget* { return &main; }},
        {"frmQZVSplash", [] { return new frmQZVSplash(); }},
        {"frmAbout", [] { return new frmAbout(); }},
        {"dlgProcessing", [] { return new dlgProcessing(); }},
        {"dlgLatLonRad", [] { return new dlgLatLonRad(); }},
        {"frmDataSet", [] { return DataSetForm(); }},
        {"frmHorzDataSet", [] { return HorzDataSetForm(); }},
        {"dlgLatLonShift", [] { return new dlgLatLonShift(); }},
        {"frmPosition", [] { return PositionForm(); }},
        {"frmLogin", [] { return new frmLogin(); }},
        {"dlgIntOpt", [] { return new dlgIntOpt(); }},
        {"frmEdit", [] { return EditWindow(); }},
        {"frmImage", [] { return ImageWindow(); }},
        {"frmFTP", [] { return FtpWindow(); }},
        {"dlgLoginToHost", [] { return new dlgLoginToHost(); }},
        {"frmGetFile", [] { return GetFileForm(); }},
        {"frmTextView", [] { return new frmTextView({"", "text"}); }},
        {"frmDescription", [] { return DescriptionForm(); }},
        {"frmDescText", [] { return DescriptionForm()->TextWindow(); }},
        {"frmOptions", [] { return OptionsForm(); }},
        {"frmOptions2", [] { return Options2Form(); }},
        {"frmSelectPoints", [] { return SelectPointsForm(); }},
        {"frmListings", [] { return ListingsForm(); }},
        {"frmGeoInv", [] { return GeoInvForm(); }},
        {"frmGPPC", [] { return GPPCForm(); }},
        {"dlgDelimAndType", [] { return DelimAndTypeDialog(); }},
        {"frmDescEdit", [] { return new frmDescEdit(); }},
        {"frmTwnsEdit", [] { return TownsEditForm(); }},
        {"frmRefObj", [] { return RefObjForm(nullptr); }},
        {"frmSpellIt", [] { return new frmSpellIt(nullptr); }},
        {"frmListView", [] { return ListViewWindow(); }},
        {"dlgTypeControl", [] { return TypeControlDialog(); }},
        {"dlgDscOpt", [] { return DscOptDialog(); }},
        {"dlgRepData", [] { return RepDataDialog(); }},
        {"frmPlot", [] { return PlotForm(); }},
        {"frmWebSettings", [] { return new frmWebSettings(false); }},
    };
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
    for (const Window& w : windows) {
      QWidget* window = w.make();
      QCOMPARE(window->objectName(), QString(w.name));
      QVERIFY2(!window->windowTitle().isEmpty() || uncaptioned.contains(QString(w.name)), w.name);
      QVERIFY2(window->windowTitle() != QCoreApplication::applicationName() ||
                   window->windowTitle() == "Parvane",
               w.name);
      const QStringList unnamed = pvtest::UnnamedControls(window);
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
      // The description window's Esc is its Exit, in two stages (the first
      // empties the window, the second closes it): its own tests drive it.
      if (QString(w.name) != "frmMain" && QString(w.name) != "frmDescription") {
        const QString wrong = pvtest::WrongEscape(QString(w.name), window, takesEsc.contains(QString(w.name)));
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
