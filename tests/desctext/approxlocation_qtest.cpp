// The approximate-location tools installed in the text editor: Insert > The
// mark is located ... inserts the sentence for CurDesc (or says there is no
// position, leaving the text), Options > Number of Towns stores the answer,
// Include County Seat shapes the sentence.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "parvanealone.h"
#include "desctext/approxlocation.h"
#include "desctext/ui/approxlocationtools.h"
#include "desctext/ui/frmDescText.h"
#include "geodesy/grs80.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"

class ApproxLocationTools : public QObject {
  Q_OBJECT
  std::shared_ptr<ScriptedPrompts> prompts;

  static std::string Town(const char* name, const char* lat, const char* lon, char seat) {
    std::string line = name;
    line.resize(29, ' ');
    return line + lat + lon + " " + seat + " MD HOWARD";
  }

 private Q_SLOTS:
  void init() {
    prompts = pvtest::StartParvaneAlone();
    strDefUnits = "FEET";
    UseGrs80();
    const auto support = pvtest::UseEmptySupportFolder();
    pvtest::WriteBytes(support / "Towns.txt", Town("COUNTYTOWN", "383842", "0770000", 'S') + "\r\n" +
                                                  Town("HERE", "383000", "0770000", ' ') + "\r\n");
    CurrentDescTextTools() = {};
    InstallApproxLocation([] { return std::string("MD"); });
    ClearDescRecord();
  }
  void cleanup() {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    CurrentDescTextTools() = {};
  }

  void locatedInsertsTheSentence() {
    frmDescText* w = DescTextWindow();
    if (!w->blnUseMark) w->action("mnuUseMark")->trigger();
    w->SetNewText("");
    w->show();
    // No position: the message, the text as it was.
    w->action("mnuLocated")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"No position has been entered for this mark!"});
    QCOMPARE(w->NewText(), std::string());
    prompts->asked.clear();

    CurDesc.Latitude = "383000.00000";
    CurDesc.Longitude = "0770000.00000";
    CurDesc.County = "HOWARD";
    CurDesc.State = "MD";
    prompts->textAnswers.push_back("2");
    w->action("mnuNumTowns")->trigger();
    QCOMPARE(GetSetting("Parvane", "Settings", "NumTowns", ""), std::string("2"));
    prompts->asked.clear();
    w->action("mnuLocated")->trigger();
    QCOMPARE(w->NewText(), std::string("THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN "
                                       "AND IN THE TOWN OF HERE, MD.  "));
    w->SetNewText("");
    w->action("mnuIncCoSeat")->trigger();
    w->action("mnuLocated")->trigger();
    QCOMPARE(w->NewText(), std::string("THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN, "
                                       "IN THE TOWN OF HERE, MD.  "));
    // Cancel in the Number of Towns box stores 0.
    prompts->textAnswers.push_back("\x18");
    w->action("mnuNumTowns")->trigger();
    QCOMPARE(GetSetting("Parvane", "Settings", "NumTowns", ""), std::string("0"));
    prompts->asked.clear();
    // No town asked for (0 from Cancel, or -1 typed). With the county seat
    // included, Insert > The mark is located and Template > Use Standard
    // give the opening words and the county seat's entry (nothing was
    // inserted, and the user was told). Without it the sentence would name
    // no place: the user is told, the location inserts nothing and Use
    // Standard the rest of its template (the bare opening words went in).
    const std::string rest =
        "OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\nTO REACH FROM THE INTERSECTION OF \r\n\r\nTO THE MARK ON THE ";
    const std::string seatOnly = "THE MARK IS LOCATED ABOUT 10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN, ";
    const std::vector<std::string> told{"Number of Towns is 0: no approximate location was inserted.\r\n"
                                        "Set Options > Number of Towns in the text window first."};
    for (const char* count : {"\x18", "-1"}) {
      prompts->textAnswers.push_back(count);
      w->action("mnuNumTowns")->trigger();
      for (int seat = 0; seat < 2; ++seat) {
        const bool withSeat = w->IncludeCountySeat();
        QCOMPARE(withSeat, seat == 0);
        w->SetNewText("SET IN A FIELD.");
        w->SetSelStart(0);
        prompts->asked.clear();
        w->action("mnuLocated")->trigger();
        QCOMPARE(prompts->messages(), withSeat ? std::vector<std::string>{} : told);
        if (!withSeat) QCOMPARE(prompts->asked[0].title, std::string("Parvane"));
        QCOMPARE(w->NewText(), (withSeat ? seatOnly : std::string()) + "SET IN A FIELD.");
        w->SetNewText("");
        prompts->asked.clear();
        w->action("mnuStandard")->trigger();
        QCOMPARE(prompts->messages(), withSeat ? std::vector<std::string>{} : told);
        QCOMPARE(w->NewText(), (withSeat ? seatOnly : std::string()) + rest);
        w->action("mnuIncCoSeat")->trigger();
      }
    }
    QCOMPARE(GetSetting("Parvane", "Settings", "NumTowns", ""), std::string("-1"));
  }

  // Towns asked for (3) but Towns.txt lists none: the sentence names no
  // place. Insert put "THE MARK IS LOCATED ABOUT " into the text and Use
  // Standard the same opening words, without a word; both now leave it out
  // and say why.
  void locatedNamingNoPlaceIsLeftOut() {
    pvtest::WriteBytes(fs::path(strSupportPath) / "Towns.txt", "");
    SaveSetting("Parvane", "Settings", "NumTowns", "3");
    CurDesc.Latitude = "383000.00000";
    CurDesc.Longitude = "0770000.00000";
    CurDesc.County = "HOWARD";
    CurDesc.State = "MD";
    frmDescText* w = DescTextWindow();
    if (!w->blnUseMark) w->action("mnuUseMark")->trigger();
    if (w->IncludeCountySeat()) w->action("mnuIncCoSeat")->trigger();
    w->show();
    const std::vector<std::string> told{kMsgNoTownFound};
    w->SetNewText("SET IN A FIELD.");
    w->SetSelStart(0);
    prompts->asked.clear();
    w->action("mnuLocated")->trigger();
    QCOMPARE(prompts->messages(), told);
    QCOMPARE(w->NewText(), std::string("SET IN A FIELD."));
    w->SetNewText("");
    prompts->asked.clear();
    w->action("mnuStandard")->trigger();
    QCOMPARE(prompts->messages(), told);
    QCOMPARE(w->NewText(), std::string("OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\nTO REACH FROM THE INTERSECTION OF "
                                       "\r\n\r\nTO THE MARK ON THE "));
  }
};

PV_QTEST_MAIN(ApproxLocationTools)
#include "approxlocation_qtest.moc"
