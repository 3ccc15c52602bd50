// Create > Abstract: the driver of the command, from the abstract dialog to
// the running order of the chosen part.
//
// Every stop shows its message with the pointer restored and the processing
// window hidden; nothing before the section records touches the observation
// file, so a stop leaves it as it was.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <exception>
#include <filesystem>
#include <system_error>

#include "leveling/build/abstractnetwork.h"
#include "leveling/build/obsfileutils.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/translate/equipment.h"
#include "lumbrate/marktable.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"

namespace {

constexpr const char* kCreateAbstractTitle = "Create Abstract";

void ShowLabel(const char* text) {
  dlgProcessing* d = ProcessingDialog();
  d->lblProcessing->setText(FromCp1252(text));
  d->repaint();
}

}  // namespace

void frmMain::mnuCreateAbs_Click() {
  BusyPointer pointer;
  bool processingShown = false;
  // A stop: pointer back, processing window away, the message.
  const auto stop = [&](const std::string& message, const std::string& title = strProgramTitle) {
    pointer.Restore();
    if (processingShown) ProcessingDialog()->hide();
    if (!message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, title);
  };
  try {
    // 1. Fresh equipment sets and flags.
    for (auto* texts : {&strInstCode, &strInstSerial, &strRod1Code, &strRod1Serial, &strRod2Code,
                        &strRod2Serial})
      texts->fill("");
    sngStadiaFactor.fill(0.0f);
    blnHalperinRejected = false;
    blnRefractionApplied = true;
    abstractRun_ = std::make_unique<AbstractRun>();
    AbstractNetwork& net = abstractRun_->net;

    // 2. Scratch file of the *43* records and the error listing.
    std::error_code ec;
    const std::filesystem::path records43 = ScratchFolder() / k43RecordsFileName;
    std::filesystem::remove(records43, ec);
    if (ec) return stop("Unable to delete " + records43.string() + ": " + ec.message());
    strErrFileName = strVertObsFileName.substr(0, strVertObsFileName.size() >= 4
                                                       ? strVertObsFileName.size() - 4
                                                       : 0) +
                     "_abs.err";
    if (const std::string error = ReplaceFileSafely(strErrFileName, "", OldVersion::Delete);
        !error.empty())
      return stop(error);

    // 3. The dialog's lists afresh, then the observation file.
    frmAbstract* form = AbstractForm(this);
    form->cboStartMk->clear();
    form->cboEndMk->clear();
    form->cboLevLineNumber->clear();
    int Error = 0;
    ReadTvlObs(Error);
    if (Error == 1) return stop("Error reading obs file");

    // 4. The bench marks that have a designation, by number or by name.
    std::vector<std::string> marks;
    for (int ssn = 1; ssn < kMarkTableSize; ++ssn)
      if (!TrimBlanks(strMarkDesig[ssn]).empty())
        marks.push_back(FormatNumber(ssn, "0000") + " " + strMarkDesig[ssn]);
    const bool byDesig = action("mnuByDesig") && action("mnuByDesig")->isChecked();
    SortByColumn(marks, byDesig ? 6 : 1);
    for (const std::string& m : marks) {
      form->cboStartMk->addItem(FromCp1252(m));
      form->cboEndMk->addItem(FromCp1252(m));
    }

    // 5. The dialog.
    showModal(*form);
    if (form->Tag.isEmpty()) {
      form->cboStartMk->clear();
      form->cboEndMk->clear();
      return stop("");
    }

    // 6. Part and bench marks.
    const AbstractBoxes boxes = form->Boxes();
    net.intPartNumber = static_cast<int>(Val(boxes.cboLevLineNumber));
    if (net.intPartNumber == 0) net.intPartNumber = 1;
    net.intStartPoint = static_cast<int>(Val(boxes.cboStartMk.substr(0, 4)));
    net.intEndPoint = static_cast<int>(Val(boxes.cboEndMk.substr(0, 4)));

    // 7. Rod and orthometric corrections.
    blnIncludeRodCorr =
        MsgBox("QZV DOES NOT WANT ROD AND ORTHOMETRIC CORRECTIONS\r\n"
               "IN THE ABSTRACT OR THE *43* RECORDS.\r\n"
               " Include rod/orthometric corrections?",
               MsgButtons::YesNo, MsgIcon::Question, "Rod Corrections") == MsgResult::Yes;

    // 8. The processing window.
    dlgProcessing* processing = ProcessingDialog();
    processing->setWindowTitle(kCreateAbstractTitle);
    processing->Prgb->hide();
    processing->show();
    processingShown = true;
    ShowLabel("Building Neighbor List");

    // 9. Order and class when the file gave none.
    std::string answer;
    if (TrimBlanks(strProjVOrder).empty())
      strProjVOrder = Prompts().input("Order?", "Order of Leveling", "1", answer) ? answer : "";
    if (TrimBlanks(strProjVClass).empty())
      strProjVClass = Prompts().input("class?", "Class of Leveling", "2", answer) ? answer : "";

    // 10. The file's lines and its equipment.
    pointer.Set();
    std::vector<std::string> ObsRecords, PointEquipRecords;
    if (std::string ErrMsg = ReadVertObsFile(ObsRecords, PointEquipRecords); !ErrMsg.empty())
      return stop(ErrMsg);
    std::string missing;
    ListMissingEquipment(ObsRecords, missing);
    if (!missing.empty()) return stop(missing);
    abstractRun_->PointEquipRecords = std::move(PointEquipRecords);

    // 11-12. The part's network and the two bench marks.
    if (std::string ErrMsg = BuildAbstractNetwork(net, ObsRecords); !ErrMsg.empty())
      return stop(ErrMsg);

    // 13. Connections: the neighbour list, point 0, the ending point.
    ShowLabel("Determing Connections");
    if (const std::string error = ReplaceFileSafely(ScratchFolder() / kNeighborsFileName,
                                                    NeighborListText(net), OldVersion::Delete);
        !error.empty())
      return stop(error);
    const int start = net.intStartPoint;
    if (std::string ErrMsg = AttachStartAndTestEnd(net); !ErrMsg.empty())
      return stop(ErrMsg);
    if (net.intZeroAttachedTo >= 0) {
      strMarkDesig[0] = strMarkDesig[start];
      strMarkElev[0] = strMarkElev[start];
      blnMarkHasPubElev[0] = blnMarkHasPubElev[start];
      strMarkPid[0] = strMarkPid[start];
      strMarkStability[0] = strMarkStability[start];
    }

    // 14. Leveling paths, codes and the running order.
    const AbstractProgress progress = [processing](const std::string& label, int value, int maximum) {
      if (!label.empty()) return ShowLabel(label.c_str());
      processing->Prgb->setMaximum(maximum);
      processing->Prgb->setValue(value);
      processing->repaint();
    };
    if (std::string ErrMsg = BuildLevelingPaths(net, abstractRun_->seg, progress); !ErrMsg.empty())
      return stop(ErrMsg, kCreateAbstractTitle);

    // The section records, the field abstract and the rebuilt *43* records
    // follow the running order from here.
    stop("");
  } catch (const std::exception& e) {
    stop(e.what(), kCreateAbstractTitle);
  }
}
