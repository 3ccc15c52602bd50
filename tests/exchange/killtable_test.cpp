// The kill table of the project's writers (test support: killtable.h): each
// writer that writes a set, replaces the project or changes it in place,
// killed at each step, then each other writer of the project and the
// opening, as the next run of the program (or the other program) makes
// them. The project is the killed writer's old or new one, or what the next
// writer made of one of those, and stays so through the next opening: never
// a roll-back over the later write, and nothing hidden left beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dfiletestdata.h"
#include "exchange/dfilereader.h"
#include "exchange/dfilewriter.h"
#include "exchange/unifiedexport.h"
#include "platform/disk.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/maintenance.h"
#include "store/projectfileio.h"
#include "store/projectopen.h"
#include "support/killtable.h"

namespace killtable {

using namespace dfiletest;

constexpr std::size_t kL = kDescRecordLength;

// Ten marks, SSNs first..first+9, a deleted slot after the fifth.
std::string ProjectBytes(int first) {
  std::string bytes(RecordBytes(HeaderRecord()));
  const std::vector<DescRecord> marks = TenMarks(first);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    bytes += RecordBytes(marks[i]);
    if (i == 4) {
      DescRecord deleted;
      ClearRecord(deleted);
      deleted.EndMark = "@";
      bytes += RecordBytes(deleted);
    }
  }
  return bytes;
}

class KillTable : public DFileTest {
 protected:
  void SetUp() override {
    DFileTest::SetUp();
    des = dir / "p.des";
    strProgramTitle = "Parvane";
    // Two D-files to import: marks 21-30 and 41-50, exported from projects
    // of their own.
    for (const auto& [first, dsc] : {std::pair{21, &dscA}, std::pair{41, &dscB}}) {
      *dsc = dir / ("marks" + std::to_string(first) + ".dsc");
      const fs::path source = dir / "source.des";
      WriteProject(source, HeaderRecord(), TenMarks(first));
      std::string sourcePath = source.string();
      const DFileExportResult exported = ExportDFile(sourcePath, ListOf(first, 10), dsc->string(), AskUser());
      ASSERT_TRUE(exported.written) << exported.errorText;
      fs::remove(source);
      fs::remove(dir / "source.err");
    }
    strDesFileName = des.string();
    strErrFileName = (dir / "p.err").string();
    ClearBin();
  }

  // The recycle bin emptied (every run sends a project there).
  static void ClearBin() {
    std::error_code ec;
    fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "Trash", ec);
  }

  // The folder as the rows start: the project and the D-files only.
  void Restore() {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() != ".dsc") fs::remove_all(e.path());
    pvtest::WriteBytes(des, ProjectBytes(1));
    ClearBin();
    ResetProjectIndex();
    strDesFileName = des.string();
  }

  // File > Open of a D-file over the project, Yes: as the main window runs
  // it (its look at the project's name, the project set aside, the import,
  // the project replaced).
  std::string ImportOver(const fs::path& dsc) {
    {
      FileWriteLock look;
      if (std::string why = look.takeForRecovery(des); !why.empty()) return why;
    }
    ProjectSetAside replaced;
    if (disk::Exists(des))
      if (std::string why = replaced.SetAside(des.string()); !why.empty()) return why;
    ClearSsnIndex();
    std::string project = des.string(), err;
    ImportDFile(dsc.string(), project, err);
    if (err.empty()) err = replaced.Replaced();
    strDesFileName = des.string();
    return err;
  }

  // Edit > Replace All changing the text of marks in place, the project not
  // opened first (a window open since before the kill).
  std::string ReplaceAll(const std::vector<long>& recNos, const std::string& text) {
    return desio::ChangeRecordsInPlace(des.string(), kL, recNos, [&](long, char* buf) {
      DescRecord r;
      std::memcpy(&r, buf, kL);
      r.NewText = text;
      std::memcpy(buf, &r, kL);
    });
  }

  std::string Compress() {
    std::string err;
    CompressDesFile(des.string(), err);
    return err;
  }

  std::string Renumber() {
    std::string err;
    strDesFileName = des.string();
    RenumberSsns(100, err, (dir / "renumber.lst").string());
    return err;
  }

  std::string Opening() {
    std::string err;
    LoadDesFile(des.string(), err);
    return err;
  }

  // Tools > Merge of the project into another (q.des, made afresh), as
  // the other project's window runs it.
  std::string MergeIntoOther() {
    const fs::path other = dir / "q.des";
    pvtest::WriteBytes(other, ProjectBytes(61));
    ResetProjectIndex();
    strDesFileName = other.string();
    std::string err;
    LoadDesFile(other.string(), err);
    if (!err.empty()) return err;
    std::string said;
    MergeDesFile(des.string(), [&](const std::string& text, MsgButtons, MsgIcon, const std::string&) {
      if (text != "Files merged!") said = text;
      return MsgResult::Ok;
    });
    strDesFileName = des.string();
    return said;
  }

  // File > New's (and Save As's) look at the name before its "File exists.
  // Overwrite?": the project is there.
  std::string NewFileLook() {
    bool exists = false;
    if (std::string why = SettledExists(des, exists); !why.empty()) return why;
    return exists ? std::string() : "no file at " + des.string() + ": the question would not be asked";
  }

  // File > Save As: the project copied to another name (CopyProjectFile).
  std::string SaveAs() { return CopyProjectFile(des.string(), (dir / "saved.des").string()); }

  // Export > GEODDESC (.ha): the unified file and its position file.
  std::string ExportHa() {
    const UnifiedExportResult r = ExportUnifiedDescFile(des.string(), "20240101");
    return r.written ? std::string() : r.indexFailure + r.description;
  }

  // What a reader of the marks shows (Compare Elevations, the lists and
  // exports): the project's index, then each mark's record through it.
  std::string MarksShown() {
    strDesFileName = des.string();
    std::string err;
    IndexDesFile(des.string(), err);
    if (!err.empty()) return err;
    std::string shown;
    for (int ssn = 1; ssn <= kMaxSsn; ++ssn) {
      if (intSSNIndex[ssn] <= 0) continue;
      int16_t flag = 1;
      ReadDescRecord(des.string(), flag, ssn);
      shown += std::to_string(ssn) + (flag == 0 ? " " + CurDesc.Designation.trimmed() + " " + CurDesc.NewText.trimmed()
                                                : std::string(" (not read)")) + "\n";
    }
    return shown;
  }

  // A backup of the project the user copies over it (the same file, other
  // content: more marks), or another project renamed to its name.
  void BackupCopiedOver() {
    const std::string backup = ProjectBytes(1) + ProjectBytes(71).substr(kL);
    std::FILE* f = std::fopen(des.c_str(), disk::Exists(des) ? "r+b" : "wb");
    if (f == nullptr) return;
    std::fwrite(backup.data(), 1, backup.size(), f);
    std::fclose(f);
  }
  void OtherProjectRenamedOver() {
    pvtest::WriteBytes(dir / "elsewhere.tmpx", ProjectBytes(81));
    fs::rename(dir / "elsewhere.tmpx", des);
  }

  void Table(const pvtest::KillRow& killed) {
    const std::vector<pvtest::NextRun> nexts = {
        {"File > Open of a D-file over the project", [&] { return ImportOver(dscB); }},
        {"Replace All in place, not opened first", [&] { return ReplaceAll({3}, "LATER WRITE"); }},
        {"Compress", [&] { return Compress(); }},
        {"the opening", [&] { return Opening(); }},
        {"Merge of the project into another", [&] { return MergeIntoOther(); }},
        {"File > New's look at the name", [&] { return NewFileLook(); }},
        {"a backup copied over it, then the opening", [&] { return Opening(); }, [&] { BackupCopiedOver(); }},
        {"another project renamed over it, then the opening", [&] { return Opening(); },
         [&] { OtherProjectRenamedOver(); }},
        // Readers, none of which takes the project's lock: each reads the
        // project as the settling leaves it. Before, Save As copied half a
        // change (which then stayed), the export sent a project missing
        // the marks a killed change had half removed, and the index and
        // records showed values that never were.
        {"File > Save As", [&] { return SaveAs(); }},
        {"Export > GEODDESC (.ha)", [&] { return ExportHa(); }},
        {"the index and every mark's record", [] { return std::string(); }, {}, [&] { return MarksShown(); }},
    };
    // The project, the renumbering's report of SSNs (its listing carries
    // the time of day), the project a merge makes, and what the readers
    // write: the copy Save As makes, the two files of the export.
    const std::vector<fs::path> files = {des,         dir / "01_RENUMBER.csv", dir / "q.des", dir / "saved.des",
                                         dir / "p_ha.txt", dir / "ppos.txt"};
    for (const std::string& fault : pvtest::RunKillTable(files, killed, nexts, [&] { return Opening(); }))
      ADD_FAILURE() << fault;
    // Nothing waits to be told: a project set aside came back or was named.
    prompts->asked.clear();
  }

  fs::path des, dscA, dscB;
};

// Edit > Renumber > Series: the project, its listing and CSV as one set.
// Before, the opening after a later write rolled the set back over it
// (the journal was played whatever the project held by then).
TEST_F(KillTable, Renumber) { Table({"Renumber", [&] { Restore(); }, [&] { Renumber(); }}); }

TEST_F(KillTable, Compress) { Table({"Compress", [&] { Restore(); }, [&] { Compress(); }}); }

// Several marks changed in place as one change, with their undo file.
// Before, a replacement of the project left the undo file, and the next
// opening wrote its old bytes into the new project.
TEST_F(KillTable, ReplaceAllInPlace) {
  Table({"Replace All", [&] { Restore(); }, [&] { ReplaceAll({2, 3, 4, 5, 7, 8, 9, 10, 11}, "CHANGED"); }});
}

// File > Open of a D-file over the project: the project set aside while the
// import makes its own. Before, a kill left it hidden for good.
TEST_F(KillTable, DFileImportOverTheProject) {
  Table({"File > Open of a D-file over the project", [&] { Restore(); }, [&] { ImportOver(dscA); }});
}

}  // namespace killtable
