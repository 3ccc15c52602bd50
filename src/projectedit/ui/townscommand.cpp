#include "projectedit/ui/townscommand.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "description/ui/frmDescription.h"
#include "desctext/townsfile.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "platform/prompts.h"
#include "platform/writelock.h"
#include "projectedit/townslist.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

void PreparePicker(frmSelectPoints* picker) {
  picker->setWindowState(Qt::WindowNoState);
  picker->setWindowTitle(QStringLiteral("Edit Towns.txt File"));
  picker->cmdInsert->show();
  picker->cmdDelete->show();
  picker->cmdOkay->setText(QStringLiteral("Edit"));
  picker->resize(640, 480);  // the buttons go to the fifths of the width
}

void ResetPicker(frmSelectPoints* picker) {
  picker->setWindowTitle(QString());
  picker->cmdInsert->hide();
  picker->cmdDelete->hide();
  picker->cmdOkay->setText(QStringLiteral("Okay"));
  if (picker->windowState() == Qt::WindowNoState) picker->resize(picker->width(), TwipsToPixels(1230));
}

// The description window's country, else the default country.
std::string TownsCountry() {
  if (frmDescription* d = ExistingDescriptionForm()) {
    const std::string country = TrimBlanks(BoxText(d->cboCountry->currentText()));
    if (!country.empty()) return country.substr(0, 2);
  }
  return strDefCountry;
}

// Shows the town form with `fields`; true after Save, with the boxes read
// back into `fields`.
bool AskTown(QWidget* owner, TownFields& fields) {
  frmTwnsEdit* form = TownsEditForm(owner);
  form->LoadStates(TownsCountry());
  form->SetFields(fields);
  form->setWindowTitle(QStringLiteral("Edit Town"));
  form->Tag.clear();
  form->exec();
  const bool saved = form->Tag == "Save";
  fields = form->Fields();
  if (form->UnloadRequested()) delete form;  // the next use finds a fresh window
  return saved;
}

void ShowFailure(const std::string& why) {
  MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
}

}  // namespace

void EditTownsFile(QWidget* owner) {
  const std::filesystem::path file = SupportFile("Towns.txt");
  if (file.empty()) {
    ShowFailure("Towns.txt file not found!");
    return;
  }
  frmSelectPoints* picker = SelectPointsForm();
  PreparePicker(picker);
  // The picker filled with `lines` and the list read back as it shows them.
  auto list = [picker](const std::vector<std::string>& lines) {
    std::vector<std::string> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end());  // the list's order; each line goes in at its end
    picker->Clear();
    for (const std::string& line : sorted) picker->AddItem(line);
    QListWidget* box = picker->lstPoints;
    std::vector<std::string> shown;
    shown.reserve(static_cast<std::size_t>(box->count()));
    for (int i = 0; i < box->count(); ++i) shown.push_back(BoxText(box->item(i)->text()));
    return shown;
  };
  for (;;) {
    std::vector<std::string> read;
    std::string why = ReadTownsList(file, read);
    if (!why.empty()) {
      ShowFailure(why);
      break;
    }
    list(read);
    picker->exec();
    const std::string tag = picker->Tag;
    if (tag.empty()) break;

    // The list as shown, and the first selected line (1-based; 0: none).
    QListWidget* box = picker->lstPoints;
    std::vector<std::string> shown;
    shown.reserve(static_cast<std::size_t>(box->count()));
    std::size_t selected = 0;
    for (int i = 0; i < box->count(); ++i) {
      shown.push_back(BoxText(box->item(i)->text()));
      if (selected == 0 && box->item(i)->isSelected()) selected = static_cast<std::size_t>(i) + 1;
    }
    const bool known = tag == "Okay" || tag == "Insert" || tag == "Delete";
    if (!known) continue;
    if (selected == 0) {
      MsgBox(kNoTownSelected, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
      continue;
    }

    TownsChange change = TownsChange::Delete;
    std::string newLine;
    if (tag == "Okay") {
      TownFields fields = TownFieldsOfLine(shown[selected - 1]);
      if (!AskTown(owner, fields)) continue;
      change = TownsChange::Edit;
      newLine = BuildTownLine(fields);
    } else if (tag == "Insert") {
      // Every box empty; the County Seat tick stays as the form last had
      // it (county seats inserted one after another keep it).
      TownFields fields;
      fields.countySeat = TownsEditForm(owner)->chkCountySeat->isChecked();
      if (!AskTown(owner, fields)) continue;
      change = TownsChange::Insert;
      newLine = BuildTownLine(fields);
    } else {
      QApplication::clipboard()->setText(ShownText(shown[selected - 1]));
    }

    // The change goes into the file as it is now: another writer may have
    // changed it while the list or the town form was up.
    // Read again and written under the file's lock (let go before any
    // message), so no write of the other program's ends in between.
    FileWriteLock lock;
    if (why = lock.take(file); !why.empty()) {
      ShowFailure(why + "\r\nNothing was written." + (newLine.empty() ? std::string() : "\r\nThe town entered:\r\n" + newLine));
      continue;
    }
    std::vector<std::string> now;
    bool endsInsideLine = false;
    why = ReadTownsList(file, now, &endsInsideLine);
    if (!why.empty()) {
      lock.release();
      ShowFailure(TownsUnreadableMessage(file.string(), why, newLine));
      break;
    }
    if (now != read) {
      if (endsInsideLine) {
        lock.release();
        ShowFailure(TownsCutShortMessage(file.string(), newLine));
        continue;
      }
      const std::vector<std::string> listedNow = list(now);
      const std::size_t there = SameTownLine(shown, selected, listedNow);
      if (there == 0) {
        lock.release();
        ShowFailure(TownLineGoneMessage(file.string(), shown[selected - 1], newLine));
        continue;
      }
      shown = listedNow;
      selected = there;
    }
    why = WriteTownsList(file, ChangeTownsList(std::move(shown), change, selected, newLine));
    lock.release();
    if (!why.empty()) {
      ShowFailure(why);
      break;
    }
  }
  ResetPicker(picker);
}
