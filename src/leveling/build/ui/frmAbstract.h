#pragma once
// "Abstract" (frmAbstract): the part, starting and ending bench marks and
// starting elevation of Create > Abstract. One instance serves the run
// (AbstractForm()); OK and Cancel hide it, so its lists and texts survive
// between runs (the command clears the lists before each run). It shows
// centred on the screen the first time, and keeps no place in the settings:
// a place kept from a larger screen put it against this one's edge.
//
// The lists take digits only; the elevation takes digits, "." and a leading
// minus (marks below sea level exist). A box entered selects its text, so
// what is typed replaces the last run's text. Leaving the starting mark after
// changing it puts its published elevation (strMarkElev) into the elevation
// box; leaving it unchanged refreshes that elevation (the project may have
// changed it) unless the user typed one of their own over it. OK asks for
// the elevation, the starting mark, the part and the ending mark in that
// order, one message at a time, then refuses a mark whose number runs past
// the four digits a point number has (read as its first four, "00012" would
// be mark 1). The boxes are bound to AbstractBoxes through one table.
#include <QString>
#include <string>

#include "leveling/build/ui/levelingdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
struct TvlObsReadResult;

// The dialog's texts as typed.
struct AbstractBoxes {
  std::string cboLevLineNumber, cboStartMk, txtStartEl, cboEndMk;
};

inline constexpr const char* kStartElevationRequired = "Starting elevation required!";
inline constexpr const char* kStartMarkRequired = "Starting bench mark number required!";
inline constexpr const char* kLineNumberRequired = "Level line number required!";
inline constexpr const char* kEndMarkRequired = "Ending bench mark number required!";
// "Starting bench mark number \"00012\" has more than four digits: a point
// number is 0 to 9999." (`which` "Starting" or "Ending").
std::string MarkNumberTooLong(const std::string& which, const std::string& text);

class frmAbstract : public LevelingDialog {
  Q_OBJECT
 public:
  explicit frmAbstract(QWidget* parent = nullptr);

  // The part numbers the observation-file reader found: one item each, the
  // text the last one.
  void ApplyObsRead(const TvlObsReadResult& read);
  AbstractBoxes Boxes() const;

  void cboStartMk_LostFocus();
  // OK: the first empty box's message, else Tag "Okay" and hidden.
  void cmdOkay_Click() override;

  QLabel* lblLineNumber;
  QComboBox* cboLevLineNumber;
  QLabel* lblStartMk;
  QComboBox* cboStartMk;
  QLabel* lblStartEl;
  QLineEdit* txtStartEl;
  QLabel* lblEndMk;
  QComboBox* cboEndMk;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Bind();

  FormBindings<AbstractBoxes> bindings_{AtSign::Taken};
  // The elevation box's text as the starting mark last filled it.
  std::string offeredElevation_;
  // The starting mark's elevation from the table; a project that cannot be
  // read is said only when `sayLoss` (a mark typed, not a pass).
  void StartMarkElevation(bool sayLoss);
  // At Okay: true when the elevation box holds what the user typed, or what
  // the starting mark offers from the project as it stands now; else the
  // box takes the mark's elevation now (none on another datum), the user
  // is told, and false.
  bool OfferedElevationStands();
};

// The run's one instance, made on first use.
frmAbstract* AbstractForm(QWidget* owner = nullptr);
