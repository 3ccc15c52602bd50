// Create > Abstract: the driver of the command, from the abstract dialog
// through the running order, the reduced sections and the field abstract to
// the new observation file.
//
// Every stop shows its message with the pointer restored and the processing
// window hidden. The observation file is written once, at the end, with its
// whole new content: a stop anywhere leaves it as it was.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "filetools/ui/frmEdit.h"
#include "leveling/build/abstractlisting.h"
#include "leveling/build/abstractmerge.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/obsfileutils.h"
#include "leveling/build/renumber.h"
#include "leveling/build/sectionblock.h"
#include "leveling/build/sectionreduce.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/prompts.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "store/ui/combodrop.h"

namespace {

constexpr const char* kCreateAbstractTitle = "Create Abstract";

// Element 0 of the mark table lent to the virtual point 0 for one run of
// the abstract: it carries the starting mark's designation, elevation, PID
// and stability while the run lists and writes, and is given back as it was
// when the run ends, complete or stopped (the field-file writers and the
// checks after it take point 0's own).
class PointZeroLoan {
 public:
  explicit PointZeroLoan(int start) {
    MarkTableRead();  // the table as its file stands, before it is kept
    desig_ = Raw(strMarkDesig)[0];
    elev_ = Raw(strMarkElev)[0];
    vDatum_ = Raw(strMarkVDatum)[0];
    pid_ = Raw(strMarkPid)[0];
    stability_ = Raw(strMarkStability)[0];
    hasPubElev_ = Raw(blnMarkHasPubElev)[0];
    strMarkDesig[0] = strMarkDesig[start];
    strMarkElev[0] = strMarkElev[start];
    strMarkVDatum[0] = strMarkVDatum[start];
    blnMarkHasPubElev[0] = blnMarkHasPubElev[start];
    strMarkPid[0] = strMarkPid[start];
    strMarkStability[0] = strMarkStability[start];
  }
  ~PointZeroLoan() {
    Raw(strMarkDesig)[0] = desig_;
    Raw(strMarkElev)[0] = elev_;
    Raw(strMarkVDatum)[0] = vDatum_;
    Raw(strMarkPid)[0] = pid_;
    Raw(strMarkStability)[0] = stability_;
    Raw(blnMarkHasPubElev)[0] = hasPubElev_;
  }
  PointZeroLoan(const PointZeroLoan&) = delete;
  PointZeroLoan& operator=(const PointZeroLoan&) = delete;

 private:
  // The element as it stands, without a look at the description file.
  template <class T>
  static SsnArray<T>& Raw(MarkColumn<T>& column) {
    return column;
  }
  std::string desig_, elev_, vDatum_, pid_, stability_;
  bool hasPubElev_ = false;
};

void ShowLabel(const char* text) {
  dlgProcessing* d = ProcessingDialog();
  d->lblProcessing->setText(FromCp1252(text));
  d->repaint();
}

}  // namespace

void frmMain::mnuCreateAbs_Click() {
  // The viewer may show a listing of the last abstract with changes: they
  // are saved or given up before anything is written; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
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
    abstractRun_->job = strVertObsFileName;
    AbstractNetwork& net = abstractRun_->net;

    // A line of the observation file that is not a record (a broken running
    // line, a stray fragment) stops the command before anything is written:
    // the abstract would pass over that running and the renumbering would
    // give the fragment a sequence number.
    std::vector<std::string> lines;  // kept for the chosen part's order and class
    {
      std::vector<std::string> equipment;
      if (ReadVertObsFile(lines, equipment).empty()) {
        const std::string path =
            TrimBlanks(strVertObsFileName).empty() ? strRstFileName : strVertObsFileName;
        if (std::string bad = FindUnreadableLine(lines, path); !bad.empty())
          return stop(bad + "\r\n\r\nNothing was written.", kCreateAbstractTitle);
      }
    }

    // 2. Scratch file of the *43* records and the error listing.
    const std::filesystem::path records43 = ScratchFolder() / k43RecordsFileName;
    if (std::string why = disk::Remove(records43); !why.empty())
      return stop("Unable to delete " + records43.string() + ": " + why);
    strErrFileName = FileOnDisk(
        strVertObsFileName.substr(0, strVertObsFileName.size() >= 4 ? strVertObsFileName.size() - 4 : 0) + "_abs.err");
    if (const std::string error = WriteWholeOutput(strErrFileName, "", OldVersion::Delete);
        !error.empty())
      return stop(error);

    // 3. The dialog's lists afresh, then the observation file.
    frmAbstract* form = AbstractForm(this);
    ClearList(form->cboStartMk);
    ClearList(form->cboEndMk);
    ClearList(form->cboLevLineNumber);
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
      ClearList(form->cboStartMk);
      ClearList(form->cboEndMk);
      return stop("");
    }

    // 6. Part and bench marks.
    const AbstractBoxes boxes = form->Boxes();
    const std::optional<int> partNumber = WholeNumberOf(boxes.cboLevLineNumber, 0, 9999);
    if (!partNumber) return stop("Level part number " + boxes.cboLevLineNumber + " is outside 0-9999.");
    net.intPartNumber = *partNumber == 0 ? 1 : *partNumber;
    // A mark that is no number in 0-9999 lies outside every part's points:
    // the network says so.
    net.intStartPoint = WholeNumberOf(boxes.cboStartMk.substr(0, 4), 0, 9999).value_or(-1);
    net.intEndPoint = WholeNumberOf(boxes.cboEndMk.substr(0, 4), 0, 9999).value_or(-1);

    // 7. Rod and orthometric corrections.
    blnIncludeRodCorr =
        MsgBox("QZV DOES NOT WANT ROD AND ORTHOMETRIC CORRECTIONS\r\n"
               "IN THE ABSTRACT OR THE *43* RECORDS.\r\n"
               " Include rod/orthometric corrections?",
               MsgButtons::YesNoDefaultNo, MsgIcon::Question, "Rod Corrections") == MsgResult::Yes;

    // 8. The processing window.
    dlgProcessing* processing = ProcessingDialog();
    processing->setWindowTitle(kCreateAbstractTitle);
    processing->Prgb->hide();
    processing->show();
    processingShown = true;
    ShowLabel("Building Neighbor List");

    // 9. Order and class: the chosen part's own (the reading left the last
    // part's), asked for when it gave none.
    if (const PartRecords own = FindPartRecords(lines, net.intPartNumber);
        !own.strPartLineRecord.empty()) {
      const PartSurvey survey = PartSurveyOf(own.strPartLineRecord);
      strProjVOrder = survey.order;
      strProjVClass = survey.cls;
      if (std::string why = LoadDefaultTolerances(strProjVOrder, strProjVClass); !why.empty())
        return stop(why);
    }
    std::string answer;
    if (TrimBlanks(strProjVOrder).empty())
      strProjVOrder = Prompts().input("Order?", "Order of Leveling", "1", answer) ? answer : "";
    if (TrimBlanks(strProjVClass).empty())
      strProjVClass = Prompts().input("class?", "Class of Leveling", "2", answer) ? answer : "";

    // 10. The file's lines and its equipment.
    pointer.Set();
    std::vector<std::string> ObsRecords, PointEquipRecords;
    // The new observation file is made of these lines: it is written only
    // over the file as they were read (the sections may ask the user).
    const std::filesystem::path obsFile = FileOnDisk(std::filesystem::path(strVertObsFileName));
    const disk::Stamp obsRead = disk::StampOf(obsFile);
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
    // The listings below are this job's.
    if (const std::string error =
            ReplaceFileSafely(ScratchFolder() / kNetworkJobFileName, strVertObsFileName, OldVersion::Delete);
        !error.empty())
      return stop(error);
    if (const std::string error = ReplaceFileSafely(ScratchFolder() / kNeighborsFileName,
                                                    NeighborListText(net), OldVersion::Delete);
        !error.empty())
      return stop(error);
    const int start = net.intStartPoint;
    if (std::string ErrMsg = AttachStartAndTestEnd(net); !ErrMsg.empty())
      return stop(ErrMsg);
    std::optional<PointZeroLoan> pointZero;
    if (net.intZeroAttachedTo >= 0) pointZero.emplace(start);

    // 14. Leveling paths, codes and the running order.
    const AbstractProgress progress = [processing](const std::string& label, int value, int maximum) {
      if (!label.empty()) return ShowLabel(label.c_str());
      processing->Prgb->setMaximum(maximum);
      processing->Prgb->setValue(value);
      processing->repaint();
    };
    if (std::string ErrMsg = BuildLevelingPaths(net, abstractRun_->seg, progress); !ErrMsg.empty())
      return stop(ErrMsg, kCreateAbstractTitle);

    // 15. The network listings.
    SegmentTable& seg = abstractRun_->seg;
    const std::filesystem::path scratch = ScratchFolder();
    const std::string segmentsText = SegmentsText(seg);
    if (seg.intSegCount >= 2)
      if (const std::string error = ReplaceFileSafely(scratch / kSegments2FileName,
                                                      Segments2Text(net, seg), OldVersion::Delete);
          !error.empty())
        return stop(error);
    for (const auto& [name, text] : {std::pair{kSegmentsFileName, segmentsText},
                                     std::pair{kPointsFileName, PointsText(net)}})
      if (const std::string error = ReplaceFileSafely(scratch / name, text, OldVersion::Delete);
          !error.empty())
        return stop(error);

    // The part's records, the starting elevation, the header and the first
    // section record.
    ShowLabel("Generating Tarvel *30* Records and Abstract");
    const PartRecords part = FindPartRecords(ObsRecords, net.intPartNumber);
    net.dblCumHeight[net.Slot(net.intStartPoint)] = Val(boxes.txtStartEl);
    AbstractOutput out;
    out.abs = AbsHeaderText(part, net, intAppMajor, intAppMinor, now());
    const int realStart = net.intStartPoint == 0 ? net.intNeighbors(0, 1) : net.intStartPoint;
    // The part's records the new ones replace: what the mark table lacks of
    // a mark (a job without a description file has no PIDs) is kept.
    const PartSectionRecords rebuilt = FindPartSectionRecords(ObsRecords, net.intPartNumber);
    std::string records30 =
        SectionRecordText(lngSeqNo, realStart, net.sngCumDistance[net.Slot(realStart)],
                          net.dblCumHeight[net.Slot(net.intStartPoint)], rebuilt) +
        "\r\n";
    if (net.intZeroAttachedTo >= 0 && net.intEndPoint == realStart)
      net.dblCumHeight[net.Slot(realStart)] = net.dblCumHeight[net.Slot(net.intStartPoint)];

    // What the sections wrote so far goes to disk, also when one fails, each
    // listing made whole by this run. The field abstract is not among them:
    // it goes with the new observation file, as one set (a failed abstract
    // leaves the old .abs as it was).
    const auto writeListings = [&]() -> std::string {
      const std::pair<std::string, const std::string*> files[] = {
          {(scratch / k30RecFileName).string(), &records30},
          {(scratch / k43RecordsFileName).string(), &out.records43},
          {strErrFileName, &out.errList},
          {(scratch / kDistancesFileName).string(), &out.distances}};
      for (const auto& [path, text] : files) {
        if (std::string error = WriteWholeOutput(path, *text, OldVersion::Delete); !error.empty())
          return error;
      }
      return "";
    };

    // The sections in running order.
    processing->Prgb->setMaximum(200);
    processing->Prgb->setValue(0);
    processing->Prgb->show();
    int intSectionCount = 0;
    const SectionContext ctx{ObsRecords, abstractRun_->PointEquipRecords, seg, out, Prompts(), &rebuilt};
    for (std::size_t k = 1; k < seg.intRunOrder.size() && k <= kMaxSegmentsKept; ++k) {
      processing->Prgb->setValue(static_cast<int>(k));
      processing->repaint();
      if (seg.intRunOrder[k] == 0) break;
      if (LevelingMessage failure = MakeSectionRecords(lngSeqNo, seg.intRunOrder[k],
                                                       intSectionCount, net, seg, ctx, records30, rebuilt);
          !failure.text.empty()) {
        const std::string error = writeListings();
        if (failure.text.find("invalid angle") != std::string::npos)
          failure = {"Invalid Lat/Lon on a point or points!", ""};
        return stop(error.empty() ? failure.text : failure.text + "\r\n" + error,
                    failure.title.empty() ? strProgramTitle : failure.title);
      }
    }
    out.abs += AbsAppendixText(net, segmentsText, out.distances);
    if (std::string error = writeListings(); !error.empty()) return stop(error);

    // 16. The new *30* records, the rebuilt *43* records and the renumbering
    // make the new observation file, which replaces the old one whole.
    const std::string jobCode = ToCp1252(DataSetForm(this)->txtJobCode->text());
    const std::string tvl =
        ReplaceSectionRecords(ObsRecords, net.intPartNumber, records30, jobCode, lngSeqNo);
    if (std::string error = ReplaceFileSafely(scratch / kTVlFileName, tvl, OldVersion::Delete);
        !error.empty())
      return stop(error);
    int32_t lastSeq = 0;
    const std::string renumbered =
        RenumberedText(MergeCorrectionRecords(tvl, out.records43), lastSeq);
    // The abstract describes the new file: the two are replaced as one set,
    // so after a failure (or a kill) both are old or both new.
    const std::string missed = MissedSegmentsReport(seg);
    const std::string absText = missed.empty() ? out.abs : out.abs + "\r\n" + missed + "\r\n";
    std::string error;
    {
      // The observation file only as it was read; the abstract is made
      // whole from it.
      FileWriteLock lock;
      FileChange absOut;
      error = lock.takeIfUnchanged(obsFile, obsRead);
      if (error.empty()) error = absOut.beginWholeOutput(std::filesystem::path(strAbsFileName));
      if (error.empty())
        error = ReplaceFileSet({{strVertObsFileName, renumbered, OldVersion::Delete},
                                {strAbsFileName, absText, OldVersion::Delete}});
    }
    // This run's listings are on disk by now: "nothing was written" is not
    // said of a run that wrote them.
    if (error == ChangedSinceReadText(obsFile))
      error = obsFile.string() + " changed on disk since it was read.\nIt was not written, nor " +
              strAbsFileName + ": try again.\nThis run's listings were written: " + strErrFileName +
              " and its work files in " + scratch.string() + ".";
    if (!error.empty()) return stop(error, kCreateAbstractTitle);
    lngSeqNo = lastSeq;
    pointer.Restore();
    processing->hide();
    processingShown = false;

    // Segments the running order never reached.
    if (!missed.empty()) MsgBox(missed, MsgButtons::Ok, MsgIcon::Critical, kCreateAbstractTitle);
    ViewFile(strAbsFileName, 0, 132);
  } catch (const std::exception& e) {
    stop(e.what(), kCreateAbstractTitle);
  }
}
