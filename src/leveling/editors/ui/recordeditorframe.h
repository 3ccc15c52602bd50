#pragma once
// RecordEditorFrame: what the three record editors (frmTVLEditor,
// frmlvlEditor, frmRIEdit) share. A column of numbered item boxes txtItem(i)
// with right-aligned captions lblItem(i) (item 0, the record type, locked),
// Okay (cmdSave) and Cancel (cmdExit), a status bar whose panels report the
// Insert and Num Lock key states, the typing filter of each item by its
// FieldTypeMask digit (leveling/editors/fieldtypemask.h), Enter / Down / Up
// between the boxes, the placement kept under the window's name, and the
// result handed back in Tag.
//
// The caller's protocol: the editor's SetUpForm(record ...), then
// ShowModal(), then Tag: the rebuilt record (no line end) after Okay, ""
// after Cancel, Esc (where the editor takes it) or the close box. The window
// is one instance for the run, hidden, not closed, between uses, so its
// boxes keep their texts until SetUpForm runs again.
//
// Item texts are record bytes (Windows-1252) at this boundary; a NUL shows
// as a blank. Sizes are given in twips (15 to the pixel); each item row is
// 315 twips high.
#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

inline constexpr int kEditorRowTwips = 315;

class RecordEditorFrame : public QDialog {
  Q_OBJECT
 public:
  // What sets one editor apart from the others.
  struct Style {
    const char* name;    // objectName and settings section
    QString caption;     // window caption
    QColor back;         // back colour
    int widthTwips;      // design width
    int fieldItems;      // items 1..fieldItems exist
    int itemZeroTwips;   // width of the item 0 box
    double itemFontPt;   // font of boxes, labels and buttons
    double otherFontPt;  // font of everything else
    int buttonHeightTwips;
    bool escCloses;     // Esc returns "" (frmlvlEditor: Esc does nothing)
    bool selectLocked;  // a locked box selects its text on focus too
    // Status panels (1 or 2; 0 none) reporting the Insert and Num Lock
    // states, and which of them the window writes each time it shows.
    int insertPanel;
    int numLockPanel;
    bool showInsertOnActivate;
    bool showNumLockOnActivate;
  };

  RecordEditorFrame(const Style& style, QWidget* parent);

  // Shows the window modally; returns Tag once it hides.
  std::string ShowModal();

  // Okay: the editor's rebuild of the record.
  virtual void cmdSave_Click() = 0;
  // Cancel: Tag "" and hide.
  void cmdExit_Click();

  // Item i's text as record bytes, and back (NULs show as blanks).
  std::string ItemText(int index) const;
  void SetItemText(int index, std::string_view text);
  // Shows or hides an item with its caption.
  void ShowItem(int index, bool shown);
  // Read-only, with the light grey back colour of a locked item.
  void LockItem(int index, bool locked);
  int FieldItems() const { return style_.fieldItems; }

  // The window height in twips (the layout may not let it go lower).
  void SetHeightTwips(int twips);

  std::vector<QLineEdit*> txtItem;  // 0..fieldItems
  std::vector<QLabel*> lblItem;     // 0..fieldItems
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;
  QStatusBar* StatusBar1 = nullptr;

  std::string Tag;
  std::string FieldTypeMask;

  // The system beep (tests count it).
  std::function<void()> beep;

  // The status panel text (1 or 2): the keyboard's Insert and Num Lock
  // states as the editors know them.
  QString PanelText(int panel) const;

 protected:
  // What item `index` does with a typed character code: the code to type,
  // kKeyNext (Enter: on to the next box), or kKeyDrop after a beep. The
  // default is the mask rule of frmlvlEditor and frmRIEdit.
  virtual int FilterItemKey(int index, int code);
  // Called each time item `index` lost the focus to another control;
  // `changed`: its text differs from the text it was entered with.
  virtual void ItemLostFocus(int /*index*/, bool /*changed*/) {}

  // Where editors add their own controls: above the items (a listing box),
  // and on the record-type row right of item 0.
  QVBoxLayout* topArea() const { return topArea_; }
  QHBoxLayout* typeRow() const { return typeRow_; }
  QFont ItemFont() const;
  // The first item shown that can be edited takes the focus (else item 0).
  void FocusFirstItem();
  int Refuse();  // beeps; returns kKeyDrop

  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override { cmdExit_Click(); }

 private:
  int IndexOf(const QObject* watched) const;
  void WritePanel(int panel, bool insertState);
  void Form_Load();
  void Form_Unload();

  Style style_;
  QVBoxLayout* topArea_ = nullptr;
  QHBoxLayout* typeRow_ = nullptr;
  QLabel* panels_[2] = {};
};
