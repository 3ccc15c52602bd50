/*
 * Shows one section's text for editing and tells the caller whether to take it. The caller fills
 * the window with SetUp, runs it modally, then reads Tag and Text(). Both menu items end in
 * Unload, which saves the placement and closes the dialog with a result that follows Tag. The
 * window survives between uses, so SetUp must run before each showing to replace the former text.
 */
#include "lumbrate/ui/frmRptData.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/escapekey.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

const char* const kSection = "frmRptData";

// Restoring and saving share this one description, so both use the same section and defaults.
WindowPlacement RptDataPlacement() {
  return {strProgramTitle, kSection, true, 9600, 7200, WindowPlacement::FirstPlace::Stay};
}

}  // namespace

frmRptData::frmRptData(QWidget* parent) : QDialog(parent) {
  setObjectName(kSection);
  setWindowTitle("Form1");
  setModal(true);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuOkay = menuBar->addAction("&Okay");
  mnuOkay->setObjectName("mnuOkay");
  mnuCancel = menuBar->addAction("&Cancel");
  mnuCancel->setObjectName("mnuCancel");
  txtData = new QTextEdit(this);
  txtData->setObjectName("txtData");
  // Pasted text loses its formatting, because only plain characters are kept by Text().
  txtData->setAcceptRichText(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(txtData);
  connect(mnuOkay, &QAction::triggered, this, [this] { mnuOkay_Click(); });
  connect(mnuCancel, &QAction::triggered, this, [this] { mnuCancel_Click(); });
  DropEscape(this);

  // Load: the window state, and in the normal state the place and size.
  resize(TwipsToPixels(9600), TwipsToPixels(7200));
  RestorePlacement(this, RptDataPlacement());
  // Done after the placement is restored, so the normal size is there to return to from the
  // maximized state.
  if (GetSetting(strProgramTitle, kSection, "WindowState", "0") == "2")
    setWindowState(Qt::WindowMaximized);
}

void frmRptData::SetUp(const std::string& caption, const std::string& text,
                       const std::string& toolTip) {
  setWindowTitle(ShownText(caption));
  txtData->setPlainText(ShownText(text));
  txtData->setToolTip(ShownText(toolTip));
  // Typing continues after the existing text instead of before it.
  txtData->moveCursor(QTextCursor::End);
  txtData->setFocus();
}

std::string frmRptData::Text() const { return BoxText(txtData->toPlainText()); }

void frmRptData::mnuOkay_Click() {
  Tag = "Okay";
  Unload();
}

void frmRptData::mnuCancel_Click() {
  Tag.clear();
  // Emptied as well as untagged, so a caller reading Text() after a cancel gets no leftover
  // typing.
  txtData->clear();
  Unload();
}

// The close box (Esc is dropped before it gets here).
void frmRptData::reject() { mnuCancel_Click(); }

void frmRptData::closeEvent(QCloseEvent* event) {
  mnuCancel_Click();
  event->accept();
}

void frmRptData::Unload() {
  SavePlacement(this, RptDataPlacement());
  // Calls done() directly: reject() is overridden to run mnuCancel_Click, which would lead
  // straight back here.
  QDialog::done(Tag.empty() ? QDialog::Rejected : QDialog::Accepted);
}

frmRptData* RptDataForm(QWidget* owner) {
  static QPointer<frmRptData> instance;
  // The owner counts only when the window is made; later calls get the existing window with its
  // first owner.
  if (!instance) instance = new frmRptData(owner);
  return instance;
}
