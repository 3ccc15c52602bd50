/*
 * Hands a text either to a replaceable viewer function or, when none is set, to a modal dialog
 * built here. A file name without text is turned into text before that choice, so both windows
 * receive the content ready to show. The viewer is kept in one function-local static that the
 * setter and the show routine share.
 */
#include "store/ui/textview.h"

#include <QDialog>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/ui/okcancelrow.h"

namespace {

ReadOnlyTextViewer& Installed() {
  static ReadOnlyTextViewer viewer;
  return viewer;
}

}  // namespace

void SetReadOnlyTextViewer(ReadOnlyTextViewer viewer) { Installed() = std::move(viewer); }

void ViewTextReadOnly(const ReadOnlyText& view, QWidget* owner) {
  ReadOnlyText shown = view;
  // Text that is given wins over the file name; the file is read only when there is no text.
  if (shown.text.empty() && !shown.fileName.empty()) {
    std::string why = ReadWholeFile(shown.fileName, shown.text);
    // A failed read shows its reason where the text would have been, so the user does not face an
    // empty window.
    if (!why.empty()) shown.text = why;
  }
  if (Installed())
    Installed()(shown, owner);
  else
    ShowPlainTextWindow(shown, owner);
}

frmTextView::frmTextView(const ReadOnlyText& view, QWidget* owner) : QDialog(owner) {
  setObjectName("frmTextView");
  const std::string title = !view.caption.empty() ? view.caption
                            : view.fileName.empty() ? strProgramTitle
                                                    : view.fileName;
  setWindowTitle(title.empty() ? QStringLiteral("Text") : FromPathBytes(title));
  txtEdit = new QPlainTextEdit(this);
  txtEdit->setObjectName("txtEdit");
  txtEdit->setReadOnly(true);
  txtEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtEdit->setFont(QFont("Courier New", 10));
  QString text = FromCp1252(view.text);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  txtEdit->setPlainText(text);
  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose->setObjectName("cmdClose");
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
  NoDefaultButton(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtEdit);
  layout->addWidget(cmdClose, 0, Qt::AlignRight);
  resize(480, 420);
}

// exec() returns only when the dialog is closed, so the dialog can live on the stack.
void ShowPlainTextWindow(const ReadOnlyText& view, QWidget* owner) {
  frmTextView dlg(view, owner);
  dlg.exec();
}
