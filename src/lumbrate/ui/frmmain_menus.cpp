// The menu bar of Lumbrate's main window as one table, and the commands
// wired to its items.
//
// Every item of the menu tree is in kMenuRows, named as the product names
// it. An item is enabled only when WireMenus gives it a command; the 19
// items of kObsFileMenus also wait for an open observation file.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <exception>
#include <map>

#include "leveling/common/marksource.h"
#include "leveling/common/jobstate.h"
#include "leveling/common/programwide.h"
#include "leveling/translate/translatemenu.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/settings.h"
#include "platform/ui/programapplication.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/ui/frmWebSettings.h"
#include "webtools/ui/webupdatesui.h"

namespace {

// Does two jobs: it is the title of the message box in Wire, and it is the program name under
// which the options store ListbySSN. Changing the text would change where that setting is written
// as well as what the user sees.
const char* const kTitle = "Lumbrate";

// Selects the branch in BuildMenus. Menu and Separator have a case each; Item, Hidden and Option
// share the default branch and differ only in whether the action is visible and whether it is
// checkable. A kind added here without a case of its own would be built as a plain command.
enum class Row {
  Menu,       // a menu of the bar (parent "") or a submenu
  Item,       // a command
  Separator,  // "-"
  Hidden,     // a command not shown
  Option      // a command with a check mark
};

// One row makes one action. Rows refer to each other by name only, so a menu has to stand above
// the rows that give it as their parent. For example mnuFile comes first, then mnuFileNew inside
// it, then mnuFileNewHgz inside that.
struct MenuRow {
  // Tested by its first character, so "" means the row goes straight on the bar. Just Menu rows
  // may do that: the branches for separators and commands use the parent menu without a null
  // check.
  const char* parent;  // "" for the menu bar
  // The key that ties the table to the rest: BuildMenus makes it the action's object name, and
  // action, Wire, SetItemEnabled and kObsFileMenus look it up by the same spelling. It has to be
  // unique, since a search by name returns a single match.
  const char* name;
  // Qt takes the letter after & as the access key, so "E&xit" answers to x. The "-" of a separator
  // row is not read; its kind alone makes the line.
  const char* caption;
  Row kind;
};

// In menu order. The recent-file items and their separator are added after
// mnuFileSep2 by BuildMenus.
constexpr MenuRow kMenuRows[] = {
    {"", "mnuFile", "&File", Row::Menu},
    {"mnuFile", "mnuFileNew", "&New", Row::Menu},
    {"mnuFileNew", "mnuFileNewHgz", ".hgz", Row::Item},
    {"mnuFileNew", "mnuFileNewRst", ".hgz88 (Reset)", Row::Item},
    {"mnuFile", "mnuFileOpen", "&Open", Row::Menu},
    {"mnuFileOpen", "mnuFileOpenhgz", ".hgz", Row::Item},
    {"mnuFileOpen", "mnuFileOpenRst", ".hgz88 (Reset)", Row::Item},
    {"mnuFile", "mnuFileSep1", "-", Row::Separator},
    {"mnuFile", "mnuImportLvl", "&Import .lvl Files", Row::Item},
    {"mnuFile", "mnuPrint", "&Print", Row::Menu},
    {"mnuPrint", "mnuPrintAbs", "&Abstract (.abs) File", Row::Item},
    {"mnuPrint", "mnuPrintAdjBms", "Adj &Bms (.out) File", Row::Item},
    {"mnuPrint", "mnuPrintChkLst", "&Check List", Row::Item},
    {"mnuPrint", "mnuPrintErr", "&Error (.err) File", Row::Item},
    {"mnuPrint", "mnuPrintLvl", "&Lvl / Bok File", Row::Item},
    {"mnuPrint", "mnuPrintNMO", "&New-minus-old (.nmo) File", Row::Item},
    {"mnuPrint", "mnuPrintPlot", "&Plot", Row::Item},
    {"mnuPrint", "mnuPrintReport", "Proj &Report (ProjRpt.txt) File", Row::Item},
    {"mnuPrint", "mnuPrintRstRpt", "Reset Report (.rpt) File", Row::Item},
    {"mnuPrint", "mnuPrintRstFile", "Reset (.hgz88) File", Row::Item},
    {"mnuPrint", "mnuPrintRunList", "&Run List (.rlst) File", Row::Item},
    {"mnuPrint", "mnuPrintStt", "&Statistics (.stt) File", Row::Item},
    {"mnuPrint", "mnuPrintTrans", "&Transmittal (Transmit.txt) File", Row::Item},
    {"mnuPrint", "mnuPrintTxt", "VertObs (.hgz) File", Row::Item},
    {"mnuFile", "mnuPlot", "Plot", Row::Item},
    {"mnuFile", "mnuSortFile", "&Sort", Row::Item},
    {"mnuFile", "mnuDeleteErrFiles", "&Delete Error (.err) Files", Row::Item},
    {"mnuFile", "mnuFileSep2", "-", Row::Separator},
    {"mnuFile", "mnuExit", "E&xit", Row::Item},

    {"", "mnuCreate", "&Create", Row::Menu},
    {"mnuCreate", "mnuCreateAbs", "Abstract (.abs) File", Row::Item},
    {"mnuCreate", "mnuCreateAdj", "Adjust (.adj) File", Row::Menu},
    {"mnuCreateAdj", "mnuGAdjust", "&Plain adjust input file", Row::Item},
    {"mnuCreateAdj", "mnuSAdjust", "&Starnet adjust input file", Row::Item},
    {"mnuCreate", "mnuCreateBmList", "&Listing of Adj Bms", Row::Item},
    {"mnuCreate", "mnuNewminold", "&New-minus-old (.nmo) File", Row::Item},
    {"mnuCreate", "mnuCreProjRpt", "&Project Report (ProjRpt.txt) File", Row::Item},
    {"mnuCreate", "mnuCreateRunList", "&Running List (.rlst) File", Row::Item},
    {"mnuCreate", "mnuStats", "&Statistics (.stt) File", Row::Item},
    {"mnuCreate", "mnuCreTrans", "&Transmittal (Transmit.txt) File", Row::Item},
    {"mnuCreate", "mnuCreateSep1", "-", Row::Separator},
    {"mnuCreate", "mnuRiScript", "RILoad Script", Row::Item},

    {"", "mnuEdit", "E&dit", Row::Menu},
    {"mnuEdit", "mnuEditAdj", "&Adj", Row::Item},
    {"mnuEdit", "mnuEditLvl", "&Lvl File", Row::Item},
    {"mnuEdit", "mnuEditSep1", "-", Row::Separator},
    {"mnuEdit", "mnuEditRpt", "&Project Report", Row::Item},
    {"mnuEdit", "mnuEditTransmittal", "T&ransmittal", Row::Item},
    {"mnuEdit", "mnuEditSep2", "-", Row::Separator},
    {"mnuEdit", "mnuEditRstFile", "Reset (.hgz88) File", Row::Item},
    {"mnuEdit", "mnuEditVertObs", "VertObs", Row::Menu},
    {"mnuEditVertObs", "mnuEditLbyL", "Line-by-line", Row::Item},
    {"mnuEditVertObs", "mnuEditMult", "Multiple Lines", Row::Item},
    {"mnuEdit", "mnuEditSep3", "-", Row::Separator},
    {"mnuEdit", "mnuEditDefaults", "&Defaults", Row::Item},
    {"mnuEdit", "mnuEditInstDat", "&Inst.dat File", Row::Item},
    {"mnuEdit", "mnuEditRILoad", "RI Load Script", Row::Item},
    {"mnuEdit", "mnuEditRods", "&Rods.dat File", Row::Item},

    {"", "mnuView", "&View", Row::Menu},
    {"mnuView", "mnuViewAbs", "&Abstract (.abs) File", Row::Item},
    {"mnuView", "mnuViewBms", "Adj &Bms (.out) File", Row::Item},
    {"mnuView", "mnuViewBok", "&Bok", Row::Item},
    {"mnuView", "mnuViewErr", "Error (.err) File", Row::Item},
    {"mnuView", "mnuViewNeighbors", "&Neighbors", Row::Item},
    {"mnuView", "mnuViewNMO", "New-minus-old (.nmo) File", Row::Item},
    {"mnuView", "mnuViewRILD", "RI Load Script", Row::Item},
    {"mnuView", "mnuViewRunList", "&Running List (.rlst) File", Row::Item},
    {"mnuView", "mnuViewSegments", "&Segments", Row::Item},
    {"mnuView", "mnuviewStats", "Statistics (.stt) File", Row::Item},

    {"", "mnuTranslate", "&Translate", Row::Menu},
    {"mnuTranslate", "mnuTransLoopmark", "Loopmark File", Row::Item},
    {"mnuTranslate", "mnuTransXML", "XML File", Row::Item},
    {"mnuTranslate", "mnuTransTDS", "TDS Raw File", Row::Item},
    {"mnuTranslate", "mnuTransTopcon", "Topcon .lev File", Row::Item},
    {"mnuTranslate", "mnuTransRaw", "Wild/Leica .gsi File", Row::Item},
    {"mnuTranslate", "mnuTransZeiss", "Zeiss/Trimble .dat File", Row::Item},
    {"mnuTranslate", "mnuTransSep1", "-", Row::Separator},
    {"mnuTranslate", "mnuDosToUnix", "Dos to Unix", Row::Item},
    {"mnuTranslate", "mnuUnixToDos", "UnixToDos", Row::Item},
    {"mnuTranslate", "mnuTransSep2", "-", Row::Separator},
    {"mnuTranslate", "mnuHgzToTarvel6", ".hgz to Tarvel6", Row::Item},
    {"mnuTranslate", "mnuTransSep3", "-", Row::Separator},
    {"mnuTranslate", "mnuHgfToLvl", ".hgf to .lvl", Row::Item},

    {"", "mnuCheck", "Check", Row::Menu},
    {"mnuCheck", "mnuChkLvl", "Lvl file", Row::Item},
    {"mnuCheck", "mnuChkSep1", "-", Row::Separator},
    {"mnuCheck", "mnuChkVObs", "VertObs (.hgz) File", Row::Item},
    {"mnuCheck", "mnuChkCalRec", "Instr/Rods in .hgz File", Row::Item},

    {"", "mnuUtilities", "Tools", Row::Menu},
    {"mnuUtilities", "mnuAddDummyDesc", "&Add Dummy Descriptions to D-File", Row::Item},
    {"mnuUtilities", "mnuAddDesigToHgz", "Add/Change Designations in VertObs (.hgz) File",
     Row::Item},
    {"mnuUtilities", "mnuAddPIDs", "Add &Pids to VertObs (.hgz) File", Row::Menu},
    {"mnuAddPIDs", "mnuAddPIDsdes", "From .des File", Row::Item},
    {"mnuAddPIDs", "mnuAddPIDsRestart", "From .restart File", Row::Item},
    {"mnuUtilities", "mnuAddPos", "Add/&Change Pos in VertObs (.hgz) File", Row::Item},
    {"mnuUtilities", "mnuChangeElev", "Compare Elevations in VertObs (.hgz) File", Row::Item},
    {"mnuUtilities", "mnuChgTZ", "Change Time Zone in VertObs (.hgz) File", Row::Item},
    {"mnuUtilities", "mnuChgSSN", "Change SSNs in VertObs (.hgz) File", Row::Item},
    {"mnuUtilities", "mnuCombine", "Combine Raw Files", Row::Item},
    {"mnuUtilities", "mnuToolsSep1", "-", Row::Separator},
    {"mnuUtilities", "mnuCompSun", "Comp Sun/Moon Position", Row::Item},
    {"mnuUtilities", "mnuConverDRecs", "C&onvert D Records", Row::Hidden},
    {"mnuUtilities", "mnuConvTime", "Convert 12 Hr to 24 Hr Format", Row::Menu},
    {"mnuConvTime", "mnuConvTimeLVL", ".lvl/.bok File", Row::Item},
    {"mnuConvTime", "mnuConvTimeHGZ", ".hgz File", Row::Item},
    {"mnuUtilities", "mnuPredictTemps", "&Predict Temps", Row::Item},
    {"mnuUtilities", "mnuReNum", "&Renumber", Row::Menu},
    {"mnuReNum", "mnuRenumber", "Lines in .hgz", Row::Item},
    {"mnuReNum", "RenumInstDat", "Lines in Inst.dat", Row::Item},
    {"mnuReNum", "RenumRodsDat", "Lines in Rods.dat", Row::Item},
    {"mnuUtilities", "mnuToolsSep2", "-", Row::Separator},
    {"mnuUtilities", "mnuFindProbChar", "Find Problem Characters in a Text File", Row::Item},
    {"mnuUtilities", "mnuTZCalc", "&Time Zone Calculator", Row::Item},
    {"mnuUtilities", "mnuToolsSep3", "-", Row::Separator},
    {"mnuUtilities", "mnuOptions", "&Options", Row::Menu},
    {"mnuOptions", "mnuBySpn", "List by SPN", Row::Option},
    {"mnuOptions", "mnuByDesig", "List by Designation", Row::Option},
    {"mnuOptions", "mnuWebHosts", "Web Hosts and Library", Row::Item},

    {"", "mnuWebTools", "&WebTools", Row::Menu},
    {"mnuWebTools", "mnuViewGE", "Aerial View", Row::Item},
    {"mnuWebTools", "mnuFtp", "FTP", Row::Item},
    {"mnuWebTools", "mnuViewLevelProj", "Level Projects", Row::Item},
    {"mnuWebTools", "mnuLineTool", "Line Tool", Row::Item},
    {"mnuWebTools", "mnuQuorlin", "QUORLIN", Row::Item},
    {"mnuWebTools", "mnuProjProposal", "Project Proposal Form", Row::Item},
    {"mnuWebTools", "mnuUpdate", "&Update", Row::Menu},
    {"mnuUpdate", "mnuUpDtContrib", "Contrib.dat File", Row::Item},
    {"mnuUpdate", "mnuUpDtCountry", "Country.dat File", Row::Item},
    {"mnuUpdate", "mnuUpdtInst", "Inst.dat File", Row::Item},
    {"mnuUpdate", "mnuUpDtRods", "&Rods.dat File", Row::Item},

    {"", "mnuHelp", "&Help", Row::Menu},
    {"mnuHelp", "mnuHelpContents", "&Lumbrate Help", Row::Item},
    {"mnuHelp", "mnuHelpSep1", "-", Row::Separator},
    {"mnuHelp", "mnuHelpAbout", "&About Lumbrate", Row::Item},
};

// The items disabled until an observation file is created or opened, in the
// order an open enables them.
constexpr const char* kObsFileMenus[] = {
    "mnuEdit",     "mnuView",      "mnuTransLoopmark", "mnuTransTopcon", "mnuTransTDS",
    "mnuTransZeiss", "mnuTransRaw", "mnuHgfToLvl",     "mnuCreate",      "mnuImportLvl",
    "mnuPrint",    "mnuPlot",      "mnuCheck",         "mnuSortFile",    "mnuAddDesigToHgz",
    "mnuAddPIDs",  "mnuAddPos",    "mnuChgTZ",         "mnuChangeElev"};

}  // namespace

// Searches the window's whole tree of children. The actions belong to menus nested below the menu
// bar, so they are found at any depth, but not before BuildMenus has made and named them. The
// result is null when no action has the name; SetItemEnabled relies on that.
QAction* frmMain::action(const QString& name) const { return findChild<QAction*>(name); }

// Builds the tree in one pass over kMenuRows and has to run before WireMenus, which finds the
// actions by the names given here. Command items come out disabled and do nothing until Wire
// connects them; menus are left enabled.
void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("menuBar");
  // Needed only while building, to turn a parent's name into its menu. The menus themselves are
  // owned by the bar or by their parent menu, so they outlive this map.
  std::map<std::string, QMenu*> menus;
  for (const MenuRow& row : kMenuRows) {
    // at() throws when the parent has not been built yet, so a row placed above its own menu fails
    // at start-up instead of landing in the wrong place.
    QMenu* parent = *row.parent ? menus.at(row.parent) : nullptr;
    QAction* a = nullptr;
    switch (row.kind) {
      case Row::Menu: {
        QMenu* m = parent ? parent->addMenu(row.caption) : bar->addMenu(row.caption);
        // The menu and the action that opens it are two objects. The suffix keeps their names
        // apart: for the mnuFile row the menu is called mnuFileMenu and its action mnuFile.
        m->setObjectName(QString(row.name) + "Menu");
        menus[row.name] = m;
        // Carrying the menu's own action on to the naming step below lets a whole submenu be
        // enabled or greyed by its row name, just like a single command.
        a = m->menuAction();
        break;
      }
      case Row::Separator:
        a = parent->addSeparator();
        break;
      default:
        a = parent->addAction(row.caption);
        // Wire lifts this. An item that is never wired, such as a translation without a
        // translator, therefore stays grey instead of being clickable with no effect.
        a->setEnabled(false);
        a->setVisible(row.kind != Row::Hidden);
        // Qt flips the mark of a checkable action by itself before it emits triggered; the handler
        // in WireMenus has to allow for that.
        a->setCheckable(row.kind == Row::Option);
        break;
    }
    a->setObjectName(row.name);
    // Compared as string_view so that the characters are compared, not the pointers. The entries
    // go in while this row is being handled, which puts them between this separator and the
    // mnuExit row that follows it.
    if (std::string_view(row.name) == "mnuFileSep2") {
      // The recent files: items 1 to 8 and their separator, hidden until
      // there is an entry.
      for (int i = 1; i <= kMruCount; ++i) {
        // Unlike the table's commands these items are left enabled; visibility alone keeps them
        // from the user.
        QAction* item = parent->addAction(QString());
        // The number is part of the name, so the third entry is found as mnuFileMRUItem(3).
        item->setObjectName(QString("mnuFileMRUItem(%1)").arg(i));
        item->setVisible(false);
        // Connected directly and not through Wire, so the description file check, the exception
        // handling and the closing of a lost job that Wire puts around a command are not applied
        // by this connection. The number is captured by value because the loop variable changes
        // and is gone by the time of a click.
        connect(item, &QAction::triggered, this, [this, i] { mnuFileMRUItem_Click(i); });
        // Indexed by the same number as the item's name, from 1 to kMruCount; slot 0 is not filled
        // here.
        mnuFileMRUItem_[i] = item;
      }
      QAction* sep = parent->addSeparator();
      sep->setObjectName("mnuFileMRUSep");
      sep->setVisible(false);
    }
  }
  // aboutToShow is emitted just before each opening of the menu, so mnuView_Click runs before the
  // user sees the items. It does not pass through Wire either.
  connect(menus.at("mnuView"), &QMenu::aboutToShow, this, &frmMain::mnuView_Click);
}

namespace {

// The commands that read nothing of the open description file.
bool RunsWithoutProject(const QString& name) {
  // Consulted only after FollowDescriptionFile has returned false; otherwise every command goes
  // ahead. A name is spelled here exactly as in kMenuRows, and a command that must still work with
  // a lost description file has to be added.
  static const char* const kNames[] = {"mnuFileNewHgz", "mnuFileOpenhgz", "mnuFileNewRst", "mnuFileOpenRst",
                                       "mnuExit",       "mnuHelpContents", "mnuHelpAbout"};
  for (const char* n : kNames)
    if (name == QLatin1String(n)) return true;
  return false;
}

}  // namespace

// Stores the command and connects its menu item. The name must be one BuildMenus has already given
// to an action, and each name should be wired once: a second call would replace the stored command
// but add another connection, so one click would run the new command twice.
void frmMain::Wire(const char* name, std::function<void()> command) {
  QAction* a = action(name);
  // The click handler looks the command up by name when it runs; it keeps no copy of its own.
  commands_[name] = std::move(command);
  // What the command reads of the project is what the file holds now: the
  // other program may have written it since it was read. A description file
  // that has gone or cannot be read stops the command (the user was told
  // why); opening another file, help and the way out go on.
  // A description file that fails while the command runs (it is read again
  // after each of the command's questions and dialogs) stops it where it
  // stands, before it writes anything from a half-read project.
  connect(a, &QAction::triggered, this, [this, n = QString(name)] {
    // The left side is evaluated first, so the description file is checked for the exempt commands
    // too; for them a failure is merely not a reason to stop.
    if (!FollowDescriptionFile() && !RunsWithoutProject(n)) return;
    // Keeps commandLoopLevel_ equal to the event loop level at which the running command was
    // started. Being a local object, it puts the old value back however the handler is left, by
    // return or by exception.
    struct Running {
      int& level;
      // Initialised from level, so it has to stay declared after it: members are initialised in
      // order of declaration.
      int outer = level;
      // Commands can nest. If one started at level 1 shows a dialog with its own event loop, a
      // command triggered from there records 2, and its end brings back 1 for the outer one.
      explicit Running(int& l) : level(l) { level = QThread::currentThread()->loopLevel(); }
      ~Running() { level = outer; }
    } running(commandLoopLevel_);
    // Remembered before the command runs, since the name afterwards cannot tell a file that was
    // let go from one that was never open. With no file open at the start, an empty name at the
    // end leads to no reset.
    const bool obsFileOpen = !strVertObsFileName.empty();
    try {
      // Exceptions have to be caught inside this handler, because Qt does not support throwing
      // them out of a slot into its event loop.
      commands_.at(n)();
    } catch (const MarkSourceLost& e) {
      // Handlers are tried in order, so this one has to stay above the general one for a lost
      // description file to get its own message box.
      MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kTitle);
    } catch (const std::exception& e) {
      // A value the command could not use ends the command, not the
      // program; what it did so far is kept.
      ReportHandlerStopped(e.what());
    }
    // A reader that found the open file to be no observation file (a bad
    // first record) let it go: the job is closed wholly, as an open of that
    // file leaves it, so no caption, menu or side-file name goes on naming it.
    if (obsFileOpen && strVertObsFileName.empty()) {
      // Reached after a normal end and after either caught exception alike, because a command may
      // have let the file go before it failed.
      ResetJobState();
      LeaveNoObsFileOpen();
    }
  });
  // Enables the item whatever files are open. Those that wait for an observation file are greyed
  // separately, through SetObsFileMenusEnabled.
  a->setEnabled(true);
}

// Gives the menu items their commands; it runs after BuildMenus, and once, for the reasons that
// hold for Wire. The order of the calls has no effect on the order in the menus, which comes from
// kMenuRows alone.
void frmMain::WireMenus() {
  // This command and the next four are also named in RunsWithoutProject, as are the two Help items
  // at the end. Renaming one means changing the table row, this call and that list together.
  Wire("mnuFileNewHgz", [this] { mnuFileNewHgz_Click(); });
  Wire("mnuFileOpenhgz", [this] { mnuFileOpenhgz_Click(); });
  Wire("mnuFileNewRst", [this] { mnuFileNewRst_Click(); });
  Wire("mnuFileOpenRst", [this] { mnuFileOpenRst_Click(); });
  Wire("mnuExit", [this] { mnuExit_Click(); });
  Wire("mnuImportLvl", [this] { mnuImportLvl_Click(); });

  Wire("mnuChkLvl", [this] { mnuChkLvl_Click(); });
  Wire("mnuChkVObs", [this] { mnuChkVObs_Click(); });
  Wire("mnuChkCalRec", [this] { mnuChkCalRec_Click(); });
  Wire("mnuCreateAbs", [this] { mnuCreateAbs_Click(); });
  Wire("mnuStats", [this] { mnuStats_Click(); });
  Wire("mnuNewminold", [this] { mnuNewminold_Click(); });
  Wire("mnuGAdjust", [this] { mnuGAdjust_Click(); });
  Wire("mnuSAdjust", [this] { mnuSAdjust_Click(); });
  Wire("mnuCreateBmList", [this] { mnuCreateBmList_Click(); });
  Wire("mnuCreProjRpt", [this] { mnuCreProjRpt_Click(); });
  Wire("mnuCreTrans", [this] { mnuCreTrans_Click(); });
  Wire("mnuCreateRunList", [this] { mnuCreateRunList_Click(); });
  Wire("mnuRiScript", [this] { mnuRiScript_Click(); });

  Wire("mnuPlot", [this] { mnuPlot_Click(); });
  Wire("mnuPrintPlot", [this] { mnuPrintPlot_Click(); });
  Wire("mnuPrintAbs", [this] { mnuPrintAbs_Click(); });
  Wire("mnuPrintAdjBms", [this] { mnuPrintAdjBms_Click(); });
  Wire("mnuPrintChkLst", [this] { mnuPrintChkLst_Click(); });
  Wire("mnuPrintErr", [this] { mnuPrintErr_Click(); });
  Wire("mnuPrintLvl", [this] { mnuPrintLvl_Click(); });
  Wire("mnuPrintNMO", [this] { mnuPrintNMO_Click(); });
  Wire("mnuPrintReport", [this] { mnuPrintReport_Click(); });
  Wire("mnuPrintRstRpt", [this] { mnuPrintRstRpt_Click(); });
  Wire("mnuPrintRstFile", [this] { mnuPrintRstFile_Click(); });
  Wire("mnuPrintRunList", [this] { mnuPrintRunList_Click(); });
  Wire("mnuPrintStt", [this] { mnuPrintStt_Click(); });
  Wire("mnuPrintTrans", [this] { mnuPrintTrans_Click(); });
  Wire("mnuPrintTxt", [this] { mnuPrintTxt_Click(); });

  Wire("mnuEditLvl", [this] { mnuEditLvl_Click(); });
  Wire("mnuEditLbyL", [this] { mnuEditLbyL_Click(); });
  Wire("mnuEditInstDat", [this] { mnuEditInstDat_Click(); });
  Wire("mnuEditRILoad", [this] { mnuEditRILoad_Click(); });
  Wire("mnuEditRods", [this] { mnuEditRods_Click(); });
  Wire("mnuEditAdj", [this] { mnuEditAdj_Click(); });
  Wire("mnuEditRpt", [this] { mnuEditRpt_Click(); });
  Wire("mnuEditTransmittal", [this] { mnuEditTransmittal_Click(); });
  Wire("mnuEditRstFile", [this] { mnuEditRstFile_Click(); });
  Wire("mnuEditMult", [this] { mnuEditMult_Click(); });
  Wire("mnuEditDefaults", [this] { mnuEditDefaults_Click(); });

  Wire("mnuViewAbs", [this] { mnuViewAbs_Click(); });
  Wire("mnuViewBms", [this] { mnuViewBms_Click(); });
  Wire("mnuViewBok", [this] { mnuViewBok_Click(); });
  Wire("mnuViewErr", [this] { mnuViewErr_Click(); });
  Wire("mnuViewNeighbors", [this] { mnuViewNeighbors_Click(); });
  Wire("mnuViewNMO", [this] { mnuViewNMO_Click(); });
  Wire("mnuViewRILD", [this] { mnuViewRILD_Click(); });
  Wire("mnuViewRunList", [this] { mnuViewRunList_Click(); });
  Wire("mnuViewSegments", [this] { mnuViewSegments_Click(); });
  // The lower-case v has to stay: names are matched by case, and the table row is spelled this
  // way.
  Wire("mnuviewStats", [this] { mnuviewStats_Click(); });
  Wire("mnuAddDesigToHgz", [this] { mnuAddDesigToHgz_Click(); });
  // Neither this item nor the restart one is in kObsFileMenus. Both become unreachable when their
  // parent menu mnuAddPIDs is greyed.
  Wire("mnuAddPIDsdes", [this] { mnuAddPIDsdes_Click(); });
  Wire("mnuAddPIDsRestart", [this] { mnuAddPIDsRestart_Click(); });
  Wire("mnuAddPos", [this] { mnuAddPos_Click(); });
  Wire("mnuChgSSN", [this] { mnuChgSSN_Click(); });
  Wire("mnuChangeElev", [this] { mnuChangeElev_Click(); });
  Wire("mnuAddDummyDesc", [this] { mnuAddDummyDesc_Click(); });
  Wire("mnuChgTZ", [this] { mnuChgTZ_Click(); });
  Wire("mnuConvTimeHGZ", [this] { mnuConvTimeHGZ_Click(); });
  Wire("mnuCompSun", [this] { mnuCompSun_Click(); });
  Wire("mnuTZCalc", [this] { mnuTZCalc_Click(); });

  // Translate: one item per member row that has its translator in this
  // program; the others stay disabled.
  for (const TranslateMember& m : TranslateMembers())
    if (m.translate) Wire(m.menuName, [this, &m] { TranslateCommand(m); });
  Wire("mnuDosToUnix", [this] { mnuDosToUnix_Click(); });
  Wire("mnuUnixToDos", [this] { mnuUnixToDos_Click(); });
  Wire("mnuHgzToTarvel6", [this] { mnuHgzToTarvel6_Click(); });
  Wire("mnuCombine", [this] { mnuCombine_Click(); });
  Wire("mnuConvTimeLVL", [this] { mnuConvTimeLVL_Click(); });
  // Wiring enables the action, but its row is Hidden, so it still does not appear in the menu.
  Wire("mnuConverDRecs", [this] { mnuConverDRecs_Click(); });
  Wire("mnuPredictTemps", [this] { mnuPredictTemps_Click(); });
  Wire("mnuRenumber", [this] { mnuRenumber_Click(); });
  Wire("RenumInstDat", [this] { RenumInstDat_Click(); });
  Wire("RenumRodsDat", [this] { RenumRodsDat_Click(); });
  Wire("mnuFindProbChar", [this] { mnuFindProbChar_Click(); });
  Wire("mnuSortFile", [this] { mnuSortFile_Click(); });
  Wire("mnuDeleteErrFiles", [this] { mnuDeleteErrFiles_Click(); });

  // Tools > Options: exactly one of the pair carries the check mark.
  auto option = [this](bool bySpn) {
    // Both marks are set outright because Qt has already flipped the clicked one. Clicking "List
    // by SPN" while it is checked first clears it, and this call puts it back, so the pair cannot
    // end up with no mark.
    action("mnuBySpn")->setChecked(bySpn);
    action("mnuByDesig")->setChecked(!bySpn);
    // Stored as a word, not a number: choosing "List by SPN" writes "True", and "List by
    // Designation" writes "False".
    SaveSetting(kTitle, "Settings", "ListbySSN", bySpn ? "True" : "False");
    SyncSettings(kTitle);
  };
  // The helper is captured by value, since the local one is gone when WireMenus returns while the
  // stored command lives on.
  Wire("mnuBySpn", [option] { option(true); });
  Wire("mnuByDesig", [option] { option(false); });

  // The agency and place-names hosts and the conversion library.
  Wire("mnuWebHosts", [this] { ShowWebSettings(true, this); });

  Wire("mnuViewGE", [this] { mnuViewGE_Click(); });
  Wire("mnuViewLevelProj", [this] { mnuViewLevelProj_Click(); });
  // The browser window on the agency's project proposal page.
  Wire("mnuProjProposal", [] { ::mnuProjProp_Click(); });
  Wire("mnuFtp", [this] { mnuFtp_Click(); });
  Wire("mnuLineTool", [this] { mnuLineTool_Click(); });
  Wire("mnuQuorlin", [this] { mnuQuorlin_Click(); });
  Wire("mnuUpDtContrib", [this] { mnuUpDtContrib_Click(); });
  Wire("mnuUpDtCountry", [this] { mnuUpDtCountry_Click(); });
  Wire("mnuUpdtInst", [this] { mnuUpdtInst_Click(); });
  Wire("mnuUpDtRods", [this] { mnuUpDtRods_Click(); });

  Wire("mnuHelpContents", [this] { ShowHelp(); });
  Wire("mnuHelpAbout", [] {
    // May live on the stack because exec returns only once the dialog is closed.
    frmAbout box(nullptr);
    box.exec();
  });
}

// Enables or greys one item by its row name. A name without an action is ignored, so callers need
// not check for it.
void frmMain::SetItemEnabled(const char* name, bool enabled) {
  QAction* a = action(name);
  if (!a) return;
  // Greying is applied unconditionally, but enabling needs a submenu or a wired command behind the
  // action. So opening an observation file does not light up, say, mnuTransTopcon when that item
  // has no translator.
  a->setEnabled(enabled && (a->menu() || IsWired(name)));
}

// The list mixes single commands with whole menus. A menu's entry covers everything inside it, as
// mnuEdit does for mnuEditLvl, and leaves the enabled state of the inner items untouched.
void frmMain::SetObsFileMenusEnabled(bool enabled) {
  for (const char* name : kObsFileMenus) SetItemEnabled(name, enabled);
}

void frmMain::EnableObsFileMenus() {
  SetObsFileMenusEnabled(true);
  // Translate and Tools are not in kObsFileMenus, so SetObsFileMenusEnabled(false) does not grey
  // them again. The calls here make sure the menus holding several of the items just enabled can
  // be opened.
  SetItemEnabled("mnuTranslate", true);
  SetItemEnabled("mnuUtilities", true);
}
