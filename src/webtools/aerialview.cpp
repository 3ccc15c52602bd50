/*
 * Builds a KML document of marks and an HTML page of their datasheets, joined by the anchor made
 * from each mark's SSN. Both commands compose the texts in memory first and write files at the
 * end; `ok` and `openPath` are set only after the last write succeeds. The datasheet writer takes
 * its mark from the shared working record CurDesc, so that record must be filled before a mark is
 * added to the page. The command for all marks reads every record first, then makes the page, then
 * the placemarks. The command for one mark composes its placemark before it saves the form, and
 * makes the page from the record read back.
 */
#include "webtools/aerialview.h"

#include <array>
#include <filesystem>
#include <sstream>

#include "datasheet/datasheetcoords.h"
#include "datasheet/datasheetwriter.h"
#include "gpsmap/photofiles.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/writedoor.h"
#include "store/markheight.h"
#include "store/anglehelpers.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/markposition.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoProjectOpen = "No project is open.";

// Slots 0 to 2 hold photos 1 to 3.
std::array<std::string, 3> MarkPhotos(const PhotoFolderIndex& photos, const std::string& pid,
                                      const std::string& designation) {
  std::array<std::string, 3> found;
  for (int n = 1; n <= 3; ++n) {
    std::string direction, ignored;  // a missing folder means no photos
    photos.Find(pid, designation, n, found[static_cast<std::size_t>(n - 1)], direction, ignored);
  }
  return found;
}

// The position goes through PositionOf, so letter and number of each axis come from one reading of
// the record. The designation has its NULs blanked before trimming, as they would otherwise stand
// in the placemark's name.
KmlPlacemark PlacemarkOf(const DescRecord& r, const std::string& anchor,
                         const std::array<std::string, 3>& photos) {
  KmlPlacemark p;
  p.PID = r.PID.str();
  p.Name = TrimBlanks(BlankNuls(r.Designation.view()));
  const MarkPosition position = PositionOf(r);
  p.latHemi = position.latitude.letterField;
  p.latitude = position.latitude.field;
  p.lonHemi = position.longitude.letterField;
  p.longitude = position.longitude.field;
  p.StyleCode1 = r.HOrder.str();
  p.StyleCode2 = r.VOrder.str();
  p.LinkMode = "Both";
  p.Anchor = anchor;
  p.Photos = photos;
  p.MarkType = r.SurfType.str();
  p.Setting = r.SurfSetCode.str();
  p.Stamping = r.Stamping.str();
  p.Condition = r.Condition.str();
  return p;
}

// Called when the document is about to be written, after the last placemark. The text is taken by
// value so that a caller can move a large document in.
std::string KmlDocumentEnd(std::string kml) {
  kml += "</Document>\r\n</kml>\r\n";
  return kml;
}

// The result carries no hemisphere; the caller sets the sign from the letter box. The conversion's
// error text is dropped.
double AngleDegrees(const std::string& text) {
  std::string t = text, ignored;
  double radians = 0;
  DMSToRad(t, radians, ignored);
  return RadToDeg(radians);
}

}  // namespace

// The sink is built on out_, so out_ must stay declared before sink_ in the class: members are
// constructed in declaration order.
AerialPage::AerialPage() : out_(std::ios::out | std::ios::binary), sink_(out_) {
  std::string ignored;  // the head's own error shows in the stream state
  WriteHtmlHead(out_, ignored);
  out_ << "<body>\r\n";
}

// The closing tag is written even when the datasheet fails, which keeps the page's tags paired. It
// is the caller who gives up the page on a returned message.
std::string AerialPage::AddMark(const std::string& anchor) {
  out_ << "<a name=\"" << anchor << "\"></a>\r\n<pre>\r\n";
  std::string why = WriteDatasheet(anchor, sink_);
  out_ << "</pre>\r\n";
  return why;
}

// Each call appends the closing tags, so call it once, after the last mark.
std::string AerialPage::Finish() {
  out_ << "</body>\r\n</html>\r\n";
  return out_.str();
}

// SSN 2 gives "0002--". The page and the placemark must both take the anchor from here, or the
// links would miss.
std::string AerialAnchor(int ssn) { return FormatNumber(ssn, "0000") + "--"; }

std::string AerialMarkName(int ssn, const std::string& designation) {
  return "SSN " + FormatNumber(ssn, "0000") + " " + designation;
}

AerialRun AerialViewAll(const std::string& desPath, bool byDesignation, const KmlOptions& options,
                        const AerialProgress& progress) {
  // `ok` stays false until the end, so every early return below reports a failure.
  AerialRun run;
  if (desPath.empty()) {
    run.runtimeError = kNoProjectOpen;
    return run;
  }
  double meanLat = 0, meanLon = 0, maxHeight = 0;
  std::string latHemi, lonHemi, error;
  GetProjectCentre(desPath, meanLat, meanLon, maxHeight, latHemi, lonHemi, error);
  if (!error.empty()) {
    run.runtimeError = error;
    return run;
  }
  int errorNumber = 0;
  const std::vector<std::string> entries = ReadMarkList(desPath, byDesignation, errorNumber, error);
  if (!error.empty()) {
    run.runtimeError = error;
    return run;
  }

  // Three steps a mark: read, written to the page, written to the document.
  const long long steps = 3 * static_cast<long long>(entries.size());
  // The total is fixed before the first step: 4 marks give 12.
  long long done = 0;
  const auto step = [&] {
    if (progress) progress(++done, steps);
  };

  // The marks in list order with their anchors.
  std::vector<DescRecord> marks;
  std::vector<int> ssns;
  marks.reserve(entries.size());
  for (const std::string& entry : entries) {
    // An entry without an SSN reads no record: it is named as not found.
    const int ssn = WholeNumberOf(std::string_view(entry).substr(0, 4), 0, kMaxSsn).value_or(-1);
    int16_t flag = 1;
    ReadDescRecord(desPath, flag, ssn);
    if (flag != 0) {
      // An entry without a number has ssn -1, which would tell the user nothing, so its first four
      // characters are named instead.
      run.runtimeError = kMsgRecordNotFound + (ssn < 0 ? entry.substr(0, 4) : FormatNumber(ssn, "0000"));
      return run;
    }
    // CurDesc is one shared record that the next read overwrites, so a copy is kept.
    marks.push_back(CurDesc);
    ssns.push_back(ssn);
    step();
  }

  AerialPage page;
  {
    // The scope covers just the loop that writes datasheets and ends before the page is closed.
    DatasheetProjectScope scope(desPath);
    for (std::size_t i = 0; i < marks.size(); ++i) {
      // The datasheet is written from CurDesc, which still holds the last mark read, so each mark
      // is put back before its turn.
      CurDesc = marks[i];
      if (std::string why = page.AddMark(AerialAnchor(ssns[i])); !why.empty()) {
        run.runtimeError = why;
        return run;
      }
      step();
    }
  }
  // Taken before any file is written, so a run that stops at a placemark or a write still carries
  // them.
  run.notices = page.Notices();
  const std::string pageText = page.Finish();

  std::string kml;
  WriteKmlHeader(kml);
  // KML counts east longitudes as positive, the reverse of the sign rule used here, so the two
  // axes are treated in opposite ways: a mean longitude of 77.5 outside the negative hemisphere
  // becomes -77.5. The camera stands 5000 above the highest mark.
  WriteKmlLookAt(kml, IsNegativeHemisphere(latHemi, AngleAxis::Latitude) ? -meanLat : meanLat,
                 IsNegativeHemisphere(lonHemi, AngleAxis::Longitude) ? meanLon : -meanLon,
                 maxHeight + 5000, 0, 0);
  // Built once before the loop, so the marks share one listing of the folder.
  const PhotoFolderIndex photos(strPhotoDir);
  bool linksLeftOut = false;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // Counted before the skip below, so marks without a placemark still bring the progress to its
    // total.
    step();
    const DescRecord& r = marks[i];
    // A record whose own SSN field is not above zero gets no placemark, though its datasheet is
    // already on the page.
    if (Val(BlankNuls(r.SSN.view())) <= 0) continue;
    const std::string designation = TrimBlanks(BlankNuls(r.Designation.view()));
    const KmlPlacemark p = PlacemarkOf(r, AerialAnchor(ssns[i]), MarkPhotos(photos, r.PID.str(), designation));
    WriteKmlPlacemark(kml, p, options, run.placemarkError);
    if (!run.placemarkError.empty()) {
      // The mark the document stops at is named: among thousands, the
      // writer's text alone ("<*** Invalid angle - ***>") points at none.
      run.placemarkError = AerialMarkName(ssns[i], designation) + ": " + run.placemarkError;
      // Leaving the loop and not the function lets the page still be written; the test after that
      // write then ends the run without a KML document.
      break;
    }
    linksLeftOut = linksLeftOut || KmlLinksLeftOut(p, options);
  }

  // The page stands complete whatever the placemarks gave. What a killed
  // run left beside the page and the placemark file goes first.
  RemoveScratchFilesBeside(AerialPagePath());
  if (std::string why = ReplaceFileSafely(AerialPagePath(), pageText, OldVersion::Delete); !why.empty()) {
    run.runtimeError = why;
    return run;
  }
  if (!run.placemarkError.empty()) return run;
  // "<project>" is the project's name less its last four characters.
  const std::string kmlPath = FileOnDisk(desPath.substr(0, desPath.size() >= 4 ? desPath.size() - 4 : 0) + ".kml");
  // The project name is cut by length and not at a dot: "River.des" gives "River.kml", and a name
  // under four characters gives just ".kml".
  RemoveScratchFilesBeside(kmlPath);
  // Made whole from the marks: what a viewer read of it before is no reading
  // of this write.
  if (std::string why = WriteWholeOutput(kmlPath, KmlDocumentEnd(std::move(kml)), OldVersion::Delete);
      !why.empty()) {
    run.runtimeError = why;
    return run;
  }
  // One notice stands for the whole run, however many placemarks lost links.
  if (linksLeftOut) run.notices.push_back({KmlLinksNeedHostNotice(), ""});
  run.ok = true;
  run.openPath = kmlPath;
  return run;
}

// Everything that can refuse the form's texts runs before `saveData`, so a bad position is
// reported with nothing saved. When `saveData` is absent or returns false, the result has neither
// `ok` nor a message: there is nothing to open and nothing more to tell.
AerialRun AerialViewOne(const AerialFormMark& form, const std::function<bool()>& saveData,
                        const KmlOptions& options) {
  AerialRun run;
  if (TrimBlanks(BlankNuls(form.Designation)).empty()) {
    run.message = kMsgDesignationRequired;
    run.icon = MsgIcon::Exclamation;
    return run;
  }
  if (TrimBlanks(BlankNuls(form.latitude)).empty() || TrimBlanks(BlankNuls(form.longitude)).empty()) {
    run.message = kMsgPositionRequired;
    run.icon = MsgIcon::Exclamation;
    return run;
  }

  std::string kml;
  WriteKmlHeader(kml);
  double lat = AngleDegrees(TrimBlanks(form.latitude));
  double lon = AngleDegrees(TrimBlanks(form.longitude));
  // The camera on the placemark: the letters read as the placemark's are.
  if (IsNegativeHemisphere(form.latHemi, AngleAxis::Latitude)) lat = -lat;
  if (!IsNegativeHemisphere(form.lonHemi, AngleAxis::Longitude)) lon = -lon;
  // The height comes from the working record and not from a box on the form. A height that cannot
  // be read counts as 0: the camera then stands at 300 m, and at 420 m for a mark at 120 m.
  WriteKmlLookAt(kml, lat, lon, HeightInMetres(CurDesc.OrthoHeight.view(), CurDesc.OrthoHeightUnits.view()).value_or(0) + 300, 0, 0);

  // An SSN box that holds no number in range counts as 0, with the anchor "0000--".
  const int ssn = WholeNumberOf(form.SSN, 0, kMaxSsn).value_or(0);
  const std::string anchor = AerialAnchor(ssn);
  const std::string pid = TrimBlanks(form.PID);
  const std::string designation = TrimBlanks(form.Designation);
  KmlPlacemark p;
  p.PID = pid;
  p.Name = designation;
  p.latHemi = form.latHemi;
  p.latitude = TrimBlanks(form.latitude);
  p.lonHemi = form.lonHemi;
  p.longitude = TrimBlanks(form.longitude);
  p.StyleCode1 = form.HOrder;
  p.StyleCode2 = form.VOrder;
  p.LinkMode = "Both";
  p.Anchor = anchor;
  p.Photos = MarkPhotos(PhotoFolderIndex(strPhotoDir), pid, designation);
  p.MarkType = form.SurfType;
  p.Setting = form.SurfSetCode;
  p.Stamping = form.Stamping;
  p.Condition = form.Condition;
  std::string error;
  WriteKmlPlacemark(kml, p, options, error);
  // This return stands before the save, so a placemark that cannot be written leaves the project
  // as it was.
  if (!error.empty()) {
    run.message = error;
    return run;
  }

  // The page shows the mark as edited: saved first, then read back.
  if (!saveData || !saveData()) return run;
  int16_t flag = 1;
  ReadDescRecord(strDesFileName, flag, ssn);
  // Reading back also fills CurDesc, from which the datasheet below is written; going on after a
  // failed read would describe some other record.
  if (flag != 0) {
    run.message = kMsgRecordNotFound + FormatNumber(ssn, "0000");
    return run;
  }
  AerialPage page;
  {
    DatasheetProjectScope scope(strDesFileName);
    if (std::string why = page.AddMark(anchor); !why.empty()) {
      run.message = why;
      return run;
    }
  }
  run.notices = page.Notices();

  const std::string kmlPath = (ScratchFolder() / kAerialKmlName).string();
  // The placemark links into the page, so the two are replaced together: a new document beside an
  // old page would point at an anchor that may not be there.
  if (std::string why = ReplaceFilesTogether({{kmlPath, KmlDocumentEnd(std::move(kml))},
                                              {AerialPagePath(), page.Finish()}});
      !why.empty()) {
    run.message = why;
    return run;
  }
  if (KmlLinksLeftOut(p, options)) run.notices.push_back({KmlLinksNeedHostNotice(), ""});
  run.ok = true;
  run.openPath = kmlPath;
  return run;
}
