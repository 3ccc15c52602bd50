/*
 * Gathers the counts and return address for the transmittal letter and has it written on Okay.
 * SetContent and Content carry the values between the boxes and a TransmittalContent, converting
 * between Qt text and cp1252 bytes on the way. The organization line has its own path: it is
 * filled from Organ and follows later changes to it until the user edits the line. The target path
 * and project title are read from shared program state when Okay is pressed, not when the window
 * is made.
 */
#include "lumbrate/ui/frmTrans.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "leveling/common/programwide.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/ui/keyflow.h"

namespace {

QLineEdit* TransBox(QWidget* parent, const QString& name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(width);
  return e;
}

// Object names count from 1 while the arrays count from 0, so index 0 of txtCahierItems is named
// "txtCahierItems(1)".
QString Indexed(const char* name, std::size_t i) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i + 1);
}

QLabel* TransLabel(QWidget* parent, const QString& name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(name);
  return l;
}

constexpr int kCountWidth = 40, kAddressWidth = 300;

}  // namespace

frmTrans::frmTrans(QWidget* parent)
    : LevelingDialog(parent, "frmTrans", QStringLiteral("Transmittal")) {
  // The counts: a heading count in the first column, its items' counts in
  // the second, each with its label beside it.
  auto* counts = new QGridLayout;
  int row = 0;
  // The label takes the columns left over beside its box: a heading box in column 0 gets a label
  // across 2 columns, an item box in column 1 gets one across 1. The row counter advances with
  // each call, so the order of the calls is the order on screen.
  auto countRow = [&](QLineEdit* box, const QString& labelName, const char* caption, int column) {
    counts->addWidget(box, row, column);
    counts->addWidget(TransLabel(this, labelName, caption), row, column + 1, 1, 2 - column);
    ++row;
  };
  txtCahier = TransBox(this, "txtCahier", kCountWidth);
  countRow(txtCahier, "lblCahier", "Cahier Containing:", 0);
  for (std::size_t i = 0; i < txtCahierItems.size(); ++i) {
    // Box and label are paired by index alone, and the letter uses the same label arrays;
    // reordering one without the count arrays would put counts beside the wrong item.
    txtCahierItems[i] = TransBox(this, Indexed("txtCahierItems", i), kCountWidth);
    countRow(txtCahierItems[i], Indexed("lblCahierItems", i), kCahierItemLabels[i], 1);
  }
  txtCompDisk = TransBox(this, "txtCompDisk", kCountWidth);
  countRow(txtCompDisk, "lblCompDisk", "Computer Disk Containing:", 0);
  for (std::size_t i = 0; i < txtDiskItems.size(); ++i) {
    txtDiskItems[i] = TransBox(this, Indexed("txtDiskItems", i), kCountWidth);
    countRow(txtDiskItems[i], Indexed("lblDiskItems", i), kDiskItemLabels[i], 1);
  }
  counts->setColumnStretch(2, 1);

  // The address, one labelled box a line.
  auto* address = new QGridLayout;
  address->addWidget(TransLabel(this, "lblReturn", "Return receipted copy to:"), 0, 0, 1, 2);
  // The range from ',' to '.' covers three neighbouring codes: comma, hyphen and full stop. With
  // space, digits and letters they make up the characters accepted in an address line.
  addressKeys_ = Counted(keyrules::Only([](int c) {
    return c == ' ' || (c >= ',' && c <= '.') || keyrules::IsDigit(c) || keyrules::IsLetter(c);
  }));
  for (std::size_t i = 0; i < txAddress.size(); ++i) {
    txAddress[i] = TransBox(this, Indexed("txAddress", i), kAddressWidth);
    // Row 0 holds the heading, so address line i sits in row i + 1.
    address->addWidget(TransLabel(this, Indexed("lblAddress", i), kAddressLabels[i]),
                       static_cast<int>(i) + 1, 0);
    address->addWidget(txAddress[i], static_cast<int>(i) + 1, 1);
    txAddress[i]->installEventFilter(this);
  }
  auto* body = new QVBoxLayout;
  body->addLayout(counts);
  body->addSpacing(8);
  body->addLayout(address);
  LayOut(body);
  // Enter moves on from the count boxes as from the address lines.
  EnterMovesOn(this);

  // The start values come first because they blank all four address lines; filling the
  // organization before them would lose it.
  SetContent(TransmittalContent{});
  FillOrganisation();
}

// Remembers both the source value and the text as the box gives it back. The second is read from
// the box after conversion, so a later comparison finds a difference only if the text was edited,
// not because a character changed in converting.
void frmTrans::FillOrganisation() {
  txAddress[1]->setText(FromCp1252(Organ));
  organFrom_ = Organ;
  organFilled_ = ToCp1252(txAddress[1]->text());
}

void frmTrans::FollowOrganisation() {
  // Nothing happens when Organ is unchanged or the line no longer holds what was filled in. If
  // "Survey A" was filled and Organ becomes "Survey B", an untouched line changes to "Survey B",
  // but one edited to "Survey A, Office 2" stays.
  if (organFrom_ == Organ || ToCp1252(txAddress[1]->text()) != organFilled_) return;
  FillOrganisation();
}

// The texts are taken as they stand, with no check that a count is a number; BuildTransmittal
// decides what each count means.
TransmittalContent frmTrans::Content() const {
  TransmittalContent c;
  c.cahier = ToCp1252(txtCahier->text());
  for (std::size_t i = 0; i < txtCahierItems.size(); ++i)
    c.cahierItems[i] = ToCp1252(txtCahierItems[i]->text());
  c.compDisk = ToCp1252(txtCompDisk->text());
  for (std::size_t i = 0; i < txtDiskItems.size(); ++i)
    c.diskItems[i] = ToCp1252(txtDiskItems[i]->text());
  for (std::size_t i = 0; i < txAddress.size(); ++i) c.address[i] = ToCp1252(txAddress[i]->text());
  return c;
}

// Overwrites all boxes, the organization line included, but leaves the remembered organization
// values alone.
void frmTrans::SetContent(const TransmittalContent& c) {
  txtCahier->setText(FromCp1252(c.cahier));
  for (std::size_t i = 0; i < txtCahierItems.size(); ++i)
    txtCahierItems[i]->setText(FromCp1252(c.cahierItems[i]));
  txtCompDisk->setText(FromCp1252(c.compDisk));
  for (std::size_t i = 0; i < txtDiskItems.size(); ++i)
    txtDiskItems[i]->setText(FromCp1252(c.diskItems[i]));
  for (std::size_t i = 0; i < txAddress.size(); ++i)
    txAddress[i]->setText(FromCp1252(c.address[i]));
}

void frmTrans::cmdOkay_Click() {
  // Any failure, a missing path included, comes back as text. The window then stays open with its
  // boxes intact, so Okay can be tried again.
  const std::string why = WriteTransmittal(strTransmitFileName, strProjTitle, Content());
  if (!why.empty()) {
    MsgBox("\r\n" + why, MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  MsgBox("Transmittal created!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  // The letter is written and reads no mark: nothing of the project is read
  // again, and the window closes whatever became of the description file.
  AcceptAsIs();
}

bool frmTrans::eventFilter(QObject* watched, QEvent* event) {
  for (QLineEdit* box : txAddress)
    if (watched == box && BoxKeyPress(watched, event, addressKeys_)) return true;
  return QDialog::eventFilter(watched, event);
}

frmTrans* TransForm(QWidget* owner) {
  // The window is made once and handed out again, with its boxes as they were left. Should it be
  // destroyed, for instance along with its owner, the pointer turns null and the next call makes a
  // new one.
  static QPointer<frmTrans> instance;
  if (!instance) instance = new frmTrans(owner);
  return instance;
}
