/*
 * Builds the small windows (the splash, the about box, the progress window and the prompt for a
 * latitude, longitude and radius) and drives the progress window during long work. A long job
 * makes a ProcessingRun and calls the function that progress() returns; this passes on to the
 * ProcessingProgress callback, which writes to the one dlgProcessing that ProcessingDialog()
 * keeps. A cancel travels the other way: the window sets CancelAsked and the job reads it through
 * cancelled(). Because the window is shared, a cancellable run sets up its Cancel button and
 * modality at the start and Finish() puts them back.
 */
#include "store/ui/escapekey.h"
#include "projectforms/ui/smalldialogs.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "projectforms/splashabout.h"
#include "store/programversion.h"
#include "store/programwide.h"
#include "store/ui/placement.h"

namespace {

QString Title() { return QString::fromStdString(strProgramTitle); }

// From the suite's version numbers, so that these windows say what the files
// the programs write say.
QString VersionText() { return QString::fromStdString(VersionCaption(ProgramVersionText())); }

// CustomizeWindowHint turns off the default window hints, so just the title bar and the close
// button named here are asked for. Changing the flags hides a window that is already showing, so
// call this from a constructor, before the first show.
void FixedDialog(QDialog* d, int widthTwips, int heightTwips) {
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint);
  d->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

QFont Font(const char* family, double points, bool bold = false) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// The splash window's two pictures: a survey disk and a leveling rod.
QPixmap DiskPicture() {
  QPixmap pm(120, 120);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 80, 30), 3));
  p.setBrush(QColor(205, 150, 70));
  // Both circles are centred on (60, 60): 8 + 104 / 2 for the rim and 26 + 68 / 2 for the inner
  // ring. An offset and its size have to change together to keep them concentric.
  p.drawEllipse(8, 8, 104, 104);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(26, 26, 68, 68);
  QPolygon tri;
  tri << QPoint(60, 38) << QPoint(80, 76) << QPoint(40, 76);
  p.drawPolygon(tri);
  p.drawPoint(60, 62);
  return pm;
}

QPixmap RodPicture() {
  QPixmap pm(120, 120);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(250, 240, 200));
  p.drawRect(48, 4, 24, 112);
  // One band for every 8 pixels, 4 high, so an equal gap follows each. Band number y / 8 picks the
  // look: odd bands are black and even ones red, and every fifth is 20 wide instead of 10. So y =
  // 40 (band 5) is wide and black, and y = 80 (band 10) is wide and red.
  for (int y = 8; y < 112; y += 8) {
    p.fillRect(50, y, (y / 8) % 5 == 0 ? 20 : 10, 4, (y / 8) % 2 ? Qt::black : QColor(190, 20, 20));
  }
  return pm;
}

}  // namespace

frmQZVSplash::frmQZVSplash(QWidget* parent) : QDialog(parent) {
  setObjectName("frmQZVSplash");
  // The start routine unloads it; Esc means nothing to it.
  DropEscape(this);
  setWindowTitle(Title());
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setFixedSize(TwipsToPixels(9510), TwipsToPixels(6000));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* frame = new QFrame(this);
  frame->setObjectName("Frame1");
  frame->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(frame);
  auto* v = new QVBoxLayout(frame);

  auto* pictures = new QHBoxLayout;
  auto* imgLeft = new QLabel(frame);
  imgLeft->setObjectName("imgLogo");
  imgLeft->setPixmap(DiskPicture());
  auto* imgRight = new QLabel(frame);
  imgRight->setObjectName("imgRod");
  imgRight->setPixmap(RodPicture());
  pictures->addStretch();
  pictures->addWidget(imgLeft);
  pictures->addSpacing(40);
  pictures->addWidget(imgRight);
  pictures->addStretch();
  v->addLayout(pictures);

  lblProductName = new QLabel("Title", frame);
  lblProductName->setObjectName("lblProductName");
  lblProductName->setFont(Font("Verdana", 32.25, true));
  lblProductName->setAlignment(Qt::AlignCenter);
  v->addWidget(lblProductName);

  lblVersion = new QLabel("Version ", frame);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setFont(Font("Verdana", 12, true));
  lblVersion->setAlignment(Qt::AlignCenter);
  v->addWidget(lblVersion);

  txtDisclaimer = new QTextEdit(frame);
  txtDisclaimer->setObjectName("txtDisclaimer");
  txtDisclaimer->setFont(Font("MS Sans Serif", 8.25));
  txtDisclaimer->setReadOnly(true);
  txtDisclaimer->setPlainText(
      "This program is provided as is, without warranty of any kind. Check every "
      "description, position and height it writes before you submit it: the field party "
      "remains responsible for the data it delivers.");
  txtDisclaimer->setFixedHeight(70);
  v->addWidget(txtDisclaimer);

  lblVersion->setText(VersionText());
  lblProductName->setText(Title());
  CentreOnScreen(this);
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  FixedDialog(this, 5730, 3555);
  setWindowIcon(QApplication::windowIcon());

  // Lumbrate's box has the program icon at the top left with the title (in
  // the default font) and the version beside it, and one credit label.
  const bool leveling = strProgramTitle == "Lumbrate";
  auto* v = new QVBoxLayout(this);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName("lblTitle");
  lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  if (leveling) {
    auto* top = new QHBoxLayout;
    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(windowIcon().pixmap(32, 32));
    picIcon->setFixedSize(32, 32);
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addWidget(lblTitle);
    top->addWidget(lblVersion);
    top->addStretch(1);
    v->addLayout(top);
  } else {
    lblTitle->setFont(Font("MS Sans Serif", 24, true));
    v->addWidget(lblTitle);
    v->addWidget(lblVersion);
  }
  lblDescription = new QLabel(this);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  lblDescription->setMinimumHeight(30);
  v->addWidget(lblDescription, 1);

  auto* line1 = new QFrame(this);
  line1->setObjectName("Line1");
  line1->setFrameShape(QFrame::HLine);
  line1->setFrameShadow(QFrame::Sunken);
  v->addWidget(line1);

  auto* bottom = new QHBoxLayout;
  auto* credits = new QVBoxLayout;
  lblDisclaimer = new QLabel("Developed for geodetic field parties.", this);
  lblDisclaimer->setObjectName("lblDisclaimer");
  credits->addWidget(lblDisclaimer);
  lblDisclaimer->setWordWrap(true);
  if (!leveling) {
    Label1 = new QLabel("Survey mark descriptions and leveling.", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Parvane suite developers.", this);
    Label2->setObjectName("Label2");
    for (QLabel* l : {Label1, Label2}) {
      l->setWordWrap(true);
      credits->addWidget(l);
    }
  }
  bottom->addLayout(credits, 1);
  auto* buttons = new QVBoxLayout;
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton("&System Info...", this);
  cmdSysInfo->setObjectName("cmdSysInfo");
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  bottom->addLayout(buttons);
  v->addLayout(bottom);

  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

  setWindowTitle("About " + Title());
  lblVersion->setText(VersionText());
  lblTitle->setText(Title());
  // Outside Lumbrate the description stays empty, yet its label keeps its minimum height and takes
  // the spare space, which holds the line and the buttons at the bottom.
  lblDescription->setText("");
  if (leveling) {
    lblDescription->setText(QString::fromLatin1(kLumbrateAboutDescription));
    lblDisclaimer->setText(QString::fromLatin1(kLumbrateAboutDisclaimer));
  }
  // The box keeps its width; it grows downwards until every text is whole
  // at the font of this machine.
  layout()->activate();
  // Wrapped labels need more height the narrower they are, so the height is asked for at the fixed
  // width. The box never shrinks: at 240 pixels high it becomes 270 if the texts need 270, but
  // stays at 240 if they need 200. Centring comes afterwards so that it uses the final height.
  const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                   : layout()->totalSizeHint().height();
  if (needed > height()) setFixedHeight(needed);
  CentreOnScreen(this);
}

void frmAbout::StartSysInfo() {
  // When systemInformation is set, its text is shown in place of what SystemInformationText()
  // gathers.
  const std::string info = systemInformation ? systemInformation() : SystemInformationText();
  MsgBox(SystemInformationMessage(info), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
  // Esc ends the box with the same result as OK; QDialog's own handling would reject it.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

dlgProcessing::dlgProcessing(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgProcessing");
  setWindowTitle("Processing");
  FixedDialog(this, 6720, 1560);
  setModal(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* v = new QVBoxLayout(this);
  lblProcessing = new QLabel("Processing...", this);
  lblProcessing->setObjectName("lblProcessing");
  lblProcessing->setAlignment(Qt::AlignCenter);
  lblProcessing->setFont(Font("MS Sans Serif", 12));
  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setAlignment(Qt::AlignCenter);
  lblInfo->setFont(Font("MS Sans Serif", 12));
  Prgb = new QProgressBar(this);
  Prgb->setObjectName("Prgb");
  Prgb->setRange(0, 100);
  Prgb->setValue(0);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  // Keeps Enter from pressing Cancel by accident during a run.
  cmdCancel->setAutoDefault(false);
  // Whether this button is visible is what keyPressEvent() and reject() go by to tell a
  // cancellable run from any other, so it starts hidden and ProcessingRun alone brings it up.
  cmdCancel->hide();
  connect(cmdCancel, &QPushButton::clicked, this, &dlgProcessing::reject);
  v->addWidget(lblProcessing);
  v->addWidget(lblInfo);
  auto* bar = new QHBoxLayout;
  bar->addWidget(Prgb, 1);
  bar->addWidget(cmdCancel);
  v->addLayout(bar);
  if (QWidget* w = QApplication::activeWindow()) setWindowIcon(w->windowIcon());
  CentreOnScreen(this);
}

// The returned function carries its own shown flag, so the first report sets the title and texts
// and opens the window, and later ones just move the bar. A copy of the function carries its own
// flag from then on.
std::function<void(long long, long long)> ProcessingProgress(const std::string& what) {
  return [what, shown = false](long long done, long long total) mutable {
    dlgProcessing* d = ProcessingDialog();
    constexpr long long kMax = 0x7FFFFFFF;
    // The bar counts in int, so a larger total is held at the int maximum. A total of 0 or less
    // becomes 1, because QProgressBar shows a busy indicator when its range is 0 to 0.
    const int top = static_cast<int>(std::clamp<long long>(total, 1, kMax));
    if (!shown) {
      shown = true;
      d->setWindowTitle(QString::fromStdString(strProgramTitle));
      d->lblProcessing->setText(QString::fromStdString(what));
      d->lblInfo->setText(QStringLiteral("Please wait..."));
      d->Prgb->setVisible(true);
      d->Prgb->setRange(0, top);
      d->show();
    }
    if (d->Prgb->maximum() != top) d->Prgb->setMaximum(top);
    d->Prgb->setValue(static_cast<int>(std::clamp<long long>(done, 0, top)));
    // Paints at once, since the working code may not return to the event loop between reports.
    d->repaint();
  };
}

ProcessingRun::ProcessingRun(const std::string& what, bool cancellable)
    : shown_(ProcessingProgress(what)), busy_(true), cancellable_(cancellable) {
  // Clears what an earlier cancelled run left in the shared window: the request flag and the
  // disabled button. The window itself does not open here but at the first progress report.
  if (cancellable_) {
    // Modality is set on a hidden window only.
    dlgProcessing* d = ProcessingDialog();
    d->hide();
    d->CancelAsked = false;
    d->cmdCancel->setEnabled(true);
    d->cmdCancel->show();
    d->setWindowModality(Qt::ApplicationModal);
  }
  // Override cursors form a stack, so this one must be matched by exactly one restore, which
  // Finish() does.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The pointer shows before the work starts, over a window painted whole
  // (a menu or dialog just closed leaves its place to be painted).
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProcessingRun::~ProcessingRun() { Finish(); }

void ProcessingRun::Finish() {
  // Makes a second call harmless: a job may call Finish() early, and the destructor then does
  // nothing, so the cursor is restored once.
  if (!busy_) return;
  busy_ = false;
  // progress() stores a percentage here just before its report opens the window. Testing it first
  // avoids creating the window merely to hide it.
  if (lastHundredth_ >= 0) ProcessingDialog()->hide();
  if (cancellable_) {
    dlgProcessing* d = ProcessingDialog();
    d->hide();
    d->cmdCancel->hide();
    d->setWindowModality(Qt::NonModal);
  }
  QApplication::restoreOverrideCursor();
}

// Nothing is interrupted from outside: the job has to ask here between its steps and stop by
// itself. For a run that cannot be cancelled the answer is false without touching the window.
bool ProcessingRun::cancelled() const { return cancellable_ && ProcessingDialog()->CancelAsked; }

// The function holds a pointer to this run, so the run must outlive it and stay where it is in
// memory.
std::function<void(long long, long long)> ProcessingRun::progress() {
  return [this](long long done, long long total) {
    // A report arriving after Finish() must not open the window again.
    if (!busy_) return;
    const long long hundredth = total > 0 ? std::clamp<long long>(done, 0, total) * 100 / total : 0;
    // Repainting and event handling cost time, so they happen only when the whole percentage
    // changes. With a total of 50,000, done = 1,234 gives 2; everything up to 1,499 is skipped,
    // and 1,500 gives 3. A total of 0 counts as 0 percent and is reported once.
    if (hundredth == lastHundredth_) return;
    lastHundredth_ = hundredth;
    shown_(done, total);
    // The user's input reaches a cancellable run's window alone: it is
    // modal to the program while it shows.
    const dlgProcessing* d = ProcessingDialog();
    const bool askable = cancellable_ && d->isVisible() && d->isModal();
    // A click on Cancel is handled inside this call, so a job that asks cancelled() right after
    // reporting sees it.
    QCoreApplication::processEvents(askable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  };
}

// After Esc hides the window of a run that cannot be cancelled, it stays hidden for that run,
// because the progress callback opens it only at its first report.
void dlgProcessing::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    Tag.clear();
    // A run that can be cancelled is asked to stop; any other goes on with
    // the window hidden.
    if (cmdCancel->isVisible())
      reject();
    else
      hide();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The Cancel button, Esc and the title bar's close button all end up here. With Cancel visible the
// window is not closed; the request is merely noted for the job to find.
void dlgProcessing::reject() {
  if (!cmdCancel->isVisible()) {
    QDialog::reject();
    return;
  }
  // The window stays until the run ends, saying that it stops.
  CancelAsked = true;
  // Disabled but not hidden: its visibility still marks the run as cancellable, so a second Esc
  // comes back here instead of closing the window.
  cmdCancel->setEnabled(false);
  lblInfo->setText(QStringLiteral("Cancelling..."));
}

dlgLatLonRad::dlgLatLonRad(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgLatLonRad");
  setWindowTitle("Import By Location");
  FixedDialog(this, 6030, 1590);
  setWindowIcon(QApplication::windowIcon());

  auto* v = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  const char* captions[3] = {"Latitude (HDDMMSS)", "Longitude (HDDDMMSS)", "Radius (Miles)"};
  for (int i = 0; i < 3; ++i) {
    auto* col = new QVBoxLayout;
    auto* label = new QLabel(captions[i], this);
    label->setObjectName(QString("Label1(%1)").arg(i));
    Text1[i] = new QLineEdit(this);
    Text1[i]->setObjectName(QString("Text1(%1)").arg(i));
    Text1[i]->setFont(Font("Courier New", 9.75));
    Text1[i]->installEventFilter(this);
    label->setBuddy(Text1[i]);
    col->addWidget(label);
    col->addWidget(Text1[i]);
    row->addLayout(col);
  }
  Text1[2]->setToolTip("Up to 20 miles");
  v->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setAutoDefault(false);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setAutoDefault(false);
  // The buttons are filtered like the boxes, so Enter on a button moves the focus on, while Space
  // or a click presses it.
  OKButton->installEventFilter(this);
  CancelButton->installEventFilter(this);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  v->addLayout(buttons);

  connect(OKButton, &QPushButton::clicked, this, [this] {
    // Tag reads "Okay" only after this button, as reject() clears it. The texts are passed on as
    // typed; the caller reads them from the boxes.
    Tag = "Okay";
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

  // Filled in when the window is built. LatLonRadDialog() keeps the window, so at a later showing
  // the boxes still hold what was last in them.
  Text1[0]->setText(QString::fromStdString(strDefHemi1));
  Text1[1]->setText(QString::fromStdString(strDefHemi2));
}

void dlgLatLonRad::reject() {
  // The window is reused, so an "Okay" from an earlier use must not survive a cancel.
  Tag.clear();
  QDialog::reject();
}

// Returning true swallows the event and returning false lets the widget handle it. Keys are judged
// in order: the named keys first, then those that carry no text, then the character itself.
bool dlgLatLonRad::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (event->type() == QEvent::FocusIn && box) {
    // Select all but the hemisphere letter, after the box's own selection on entry.
    QPointer<QLineEdit> b(box);
    // With N393045 in the latitude box, the six digits are selected and typing replaces them while
    // the N stays. With just N, the cursor goes behind it. The QPointer covers a box deleted
    // before the timer fires.
    QTimer::singleShot(0, this, [b] {
      if (b && !b->text().isEmpty()) b->setSelection(1, b->text().size() - 1);
    });
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  switch (k->key()) {
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter acts like Tab, and swallowing it keeps the dialog from treating it as a press of a
      // button.
      focusNextChild();
      return true;
    case Qt::Key_Tab:
    // These keys can carry a control character as their text, which the character test below would
    // refuse with a beep.
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
      return false;
    default:
      break;
  }
  const QString text = k->text();
  if (text.isEmpty()) return false;  // arrows, function keys: not characters
  const QChar c = text.at(0);
  // Only the ASCII digits: other scripts' digits are no part of a packed angle.
  if (c == ' ' || (c >= '0' && c <= '9') || QString(".ENSW").contains(c)) return false;
  if (QString("ensw").contains(c)) {
    // The typed n is swallowed and N goes in at the cursor, replacing any selection. On a button
    // there is no box, so the letter is just dropped.
    if (box) box->insert(QString(c.toUpper()));
    return true;
  }
  QApplication::beep();
  return true;
}

dlgProcessing* ProcessingDialog() {
  static QPointer<dlgProcessing> dlg;
  // The window has no parent, so no other window's closing destroys it. Should it be deleted, the
  // QPointer turns null and the next call builds a new one.
  if (!dlg) dlg = new dlgProcessing();
  return dlg;
}

dlgLatLonRad* LatLonRadDialog(QWidget* owner) {
  static QPointer<dlgLatLonRad> dlg;
  // The owner counts only when the window is built. If that owner is destroyed, the window goes
  // with it, and the next call makes another under the owner given then.
  if (!dlg) dlg = new dlgLatLonRad(owner);
  return dlg;
}
