// The social-security screen's pack codes: the inquiry, the list of the prescription's
// recorded codes, their release at the service and their removal.
#include <QGridLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"

namespace eprescription::social_security {

using namespace parts;

namespace {
// Drives the pack-code panel from the typed code to the recorded row. An inquiry sends the code
// and count with the current prescription line, and when it succeeds the list is read again from
// the database. Release and removal start from the grid's current row, whose record key travels as
// hidden data on the row's first cell. Calls to the service run in whileCalling inside Guarded,
// and a handler stops when Guarded returns false. The result is then sorted in a fixed order,
// because a call the service granted can still have failed to be recorded here.
constexpr int kKeyRole = Qt::UserRole + 1;
// Held on the first cell beside the key, so that a handler gets the identifier from the row number
// alone, whichever column was clicked.
constexpr int kIdentifierRole = Qt::UserRole + 2;
}  // namespace

void TForm148::buildBarcodePanel() {
  Panel8 = Panel(this, "Panel8", true);
  auto* g = new QGridLayout(Panel8);
  DBEdit4 = Field(Panel8, "DBEdit4", true);
  DBEdit4->setEnabled(false);
  Edit6 = Field(Panel8, "Edit6");
  // Room for 42 digits in the field's font. This is a minimum for the layout and does not limit
  // what can be typed.
  Edit6->setMinimumWidth(Edit6->fontMetrics().horizontalAdvance(QString(42, QLatin1Char('9'))));
  Label38 = Label(Panel8, "Label38");
  Edit7 = Field(Panel8, "Edit7");
  Button20 = Button(Panel8, "Button20", QStringLiteral("ثبت بارکد"));
  Button21 = Button(Panel8, "Button21", QStringLiteral("F9 بازگشت"));
  DBGrid3 = new QTableView(Panel8);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  // A cell is corrected in place (typing or F2) and stored when it is left; the double
  // click stays the choice of the code to reactivate.
  DBGrid3->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid3->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid3->verticalHeader()->hide();
  // This model stays for the grid's whole life: reopenBarcodes empties and refills it instead of
  // setting a new one, since a replacement would lose the itemChanged connection made below.
  auto* recorded = new QStandardItemModel(DBGrid3);
  recorded->setHorizontalHeaderLabels(RecordedBarcodeCaptions());
  DBGrid3->setModel(recorded);
  // A cell stops at the width of the column it is stored into.
  common::LimitCellsToColumns(DBGrid3, QStringLiteral("taminbarcod"), RecordedBarcodeColumns());
  DBGrid3->setMinimumHeight(DBGrid3->fontMetrics().height() * 8);
  DBNavigator2 = Button(Panel8, "DBNavigator2", QStringLiteral("حذف"));
  E_PrescriptionId = Field(Panel8, "E_PrescriptionId");
  Button22 = Button(Panel8, "Button22", QStringLiteral("فعال سازي بارکد"));
  Edit5 = Field(Panel8, "Edit5");
  Edit5->setFixedWidth(1);  // only takes the focus when the panel opens for reactivation
  g->addWidget(new QLabel(QStringLiteral("دارو"), Panel8), 0, 0);
  g->addWidget(DBEdit4, 0, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("UID"), Panel8), 1, 0);
  g->addWidget(Edit6, 1, 1);
  g->addWidget(Label38, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("تعداد"), Panel8), 2, 0);
  g->addWidget(Edit7, 2, 1);
  g->addWidget(Button20, 2, 2);
  g->addWidget(Button21, 2, 3);
  g->addWidget(DBGrid3, 3, 0, 1, 4);
  g->addWidget(DBNavigator2, 4, 0);
  g->addWidget(E_PrescriptionId, 4, 1);
  g->addWidget(Button22, 4, 2);
  g->addWidget(Edit5, 4, 3);

  // The two click handlers capture this by value, because the local is gone once the panel is
  // built. The list is read on opening, so it follows the head then in E_HeadEprscId.
  auto open = [this](QWidget* focus) {
    placeOverlays();
    Panel8->show();
    Panel8->raise();
    showCurrentLine();
    reopenBarcodes();
    focus->setFocus();
  };
  // No code is recorded while a registration waits for its save: that save would take the
  // operator's codes with it.
  connect(Button12, &QPushButton::clicked, this, [this, open] {
    if (!refusedWhileSavePending()) open(Edit6);
  });
  // Opening for reactivation is not held up by a waiting save. Button20Click makes that check
  // itself, so an inquiry started from a panel opened this way is still refused.
  connect(Button13, &QPushButton::clicked, this, [this, open] { open(Edit5); });
  connect(Button21, &QPushButton::clicked, Panel8, &QWidget::hide);
  // textChanged also fires when the program sets or clears the field, so the count stays right
  // after an inquiry rewrites the code. Spaces are counted too.
  connect(Edit6, &QLineEdit::textChanged, this, [this](const QString& t) { Label38->setText(QString::number(t.size())); });
  common::OnEnter(Edit6, [this] { Edit7->setFocus(); }, [] { return true; });
  common::OnEnter(Edit7, [this] { common::ClickButton(Button20); }, [] { return true; });
  connect(Button20, &QPushButton::clicked, this, &TForm148::Button20Click);
  connect(Button22, &QPushButton::clicked, this, &TForm148::Button22Click);
  connect(DBNavigator2, &QPushButton::clicked, this, &TForm148::DeleteBarcodeClick);
  connect(static_cast<QStandardItemModel*>(DBGrid3->model()), &QStandardItemModel::itemChanged, this,
          [this](QStandardItem* item) {
            // itemChanged fires for changes made by the program as well as by the operator.
            // Without this flag, filling the list would write the values just read back to the
            // database.
            if (fillingBarcodes_) return;
            auto* m = static_cast<QStandardItemModel*>(DBGrid3->model());
            QStandardItem* first = m->item(item->row(), 0);
            const qint64 row = first->data(kKeyRole).toLongLong();
            // The column's position picks the database field, so the order of
            // RecordedBarcodeColumns must match the order in which reopenBarcodes lays out the
            // cells.
            const QString column = RecordedBarcodeColumns().value(item->column());
            const QString text = item->text();
            if (!common::Guarded(this, [&] { SetRecordedBarcodeField(*conn_, context_.owner, row, column, text); }))
              return;
            // The identifier exists twice, as this cell's text and as hidden data on the first
            // cell. The double click and Button22Click read the hidden one, so a corrected cell
            // must be copied there. The flag is needed because setData raises itemChanged again,
            // this time for the first column, which would be stored for nothing.
            if (column == QLatin1String("s7")) {
              fillingBarcodes_ = true;
              first->setData(text, kIdentifierRole);
              fillingBarcodes_ = false;
            }
          });
  connect(DBGrid3, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid())
      E_PrescriptionId->setText(DBGrid3->model()->index(i.row(), 0).data(kIdentifierRole).toString().trimmed());
  });
}

void TForm148::reopenBarcodes() {
  std::vector<RecordedBarcode> rows;
  // The rows are read before the model is touched, so a failed read leaves the list as it was.
  if (!common::Guarded(this, [&] { rows = RecordedBarcodes(*conn_, context_.owner, E_HeadEprscId->text()); })) return;
  auto* m = static_cast<QStandardItemModel*>(DBGrid3->model());
  fillingBarcodes_ = true;
  m->clear();
  // clear() drops the captions along with the rows, so they are set again.
  m->setHorizontalHeaderLabels(RecordedBarcodeCaptions());
  for (const RecordedBarcode& r : rows) {
    QList<QStandardItem*> items;
    for (const QString& v : {r.headId, r.drugCode, r.identifier, r.count, r.line, r.s7}) items << new QStandardItem(v);
    items[0]->setData(r.key, kKeyRole);
    items[0]->setData(r.s7, kIdentifierRole);
    m->appendRow(items);
  }
  fillingBarcodes_ = false;
  // The last row becomes the current one, and it is what release or removal acts on unless the
  // operator picks another: with three rows, row 2. An empty list leaves no current row, which
  // both handlers test for.
  if (m->rowCount() > 0) DBGrid3->setCurrentIndex(m->index(m->rowCount() - 1, 0));
}

void TForm148::Button20Click() {
  // The typed code stays in its field for after the save.
  if (refusedWhileSavePending()) return;
  InquiryResult r;
  // With the lines dataset closed, the drug code goes in empty instead of being read from it.
  const BarcodeLine line{currentLine(), lines_->isOpen() ? lines_->text(QStringLiteral("COD5")) : QString()};
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = InquireBarcode(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, line,
                             E_HeadEprscId->text(), Edit6->text(), Edit7->text());
        });
      }))
    return;
  // An ignored inquiry leaves the fields, the log and the list untouched and shows no message.
  if (r.ignored) return;
  Edit6->setText(r.code);
  // A refusal carries its own text and is told before the log is written. The focus goes to the
  // count once the message is closed.
  if (!r.refusal.isEmpty()) {
    common::ShowMessage(this, r.refusal, QStringLiteral("ادامه"), [this] { Edit7->setFocus(); });
    return;
  }
  log({r.answer}, r.status);
  if (!r.status.ok()) {
    refusal(r.status);
    return;
  }
  // Shown before the two recording checks, so the identifier the service gave stays on the screen
  // even when it could not be stored. Those two exits also leave the typed code and count in
  // place.
  E_PrescriptionId->setText(r.identifier);
  if (!r.unrecorded.isEmpty()) {
    common::ShowMessage(this, kAnswerNotRecorded.arg(r.identifier, r.unrecorded));
    return;
  }
  if (!r.applyError.isEmpty()) {
    common::ShowMessage(this, kInquiryNotRecorded.arg(r.code, r.identifier, r.applyError));
    return;
  }
  reopenBarcodes();
  Edit7->clear();
  Edit6->clear();
  common::ShowMessage(this, QStringLiteral("بارکد با موفقيت استعلام گرديد"), QStringLiteral("ادامه"),
                      [this] { Edit6->setFocus(); });
}

void TForm148::Button22Click() {
  const QModelIndex cur = DBGrid3->currentIndex();
  const auto* m = DBGrid3->model();
  E_PrescriptionId->setFocus();
  if (!cur.isValid()) {
    E_PrescriptionId->clear();
    common::ShowMessage(this, kNoCodeToReactivate);
    return;
  }
  // The current row decides what is released. Text typed into E_PrescriptionId is overwritten
  // here.
  E_PrescriptionId->setText(m->index(cur.row(), 0).data(kIdentifierRole).toString().trimmed());
  const qint64 row = m->index(cur.row(), 0).data(kKeyRole).toLongLong();
  ReactivationResult r;
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = ReactivateBarcode(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, row);
        });
      }))
    return;
  // A refusal without a good status ends here, after the list is read again. A refusal that comes
  // with a good status passes on and replaces the success message at the end.
  if (!r.refusal.isEmpty() && !r.status.ok()) {
    reopenBarcodes();
    common::ShowMessage(this, r.refusal);
    return;
  }
  if (!r.status.ok()) {
    refusal(r.status);
    return;
  }
  // A good status says that the service released the code, not that the row here is gone, so this
  // must come before the success message.
  if (releaseNotFinished(r)) return;
  reopenBarcodes();
  common::ShowMessage(this, r.refusal.isEmpty() ? kCodeReactivated : r.refusal);
}

// A release the service granted whose row stayed: said, with what the next press does.
bool TForm148::releaseNotFinished(const ReactivationResult& r) {
  // Returning true means the operator has been told and the caller must stop. This case is tested
  // first, so when both texts are set just this one is shown.
  if (!r.unrecorded.isEmpty()) {
    common::ShowMessage(this, kAnswerNotRecorded.arg(r.identifier, r.unrecorded));
    return true;
  }
  if (!r.rowError.isEmpty()) {
    reopenBarcodes();
    common::ShowMessage(this, kRecordedCodeReleasedRowKept.arg(r.identifier, r.rowError));
    return true;
  }
  return false;
}

// Removing a recorded code releases it at the service first, so that the insurer does not
// keep holding a code this pharmacy no longer sends; when the service refuses, the row
// goes only after a second question that says so.
void TForm148::DeleteBarcodeClick() {
  const QModelIndex cur = DBGrid3->currentIndex();
  if (!cur.isValid()) return;
  // The key is taken when the button is pressed and captured by the question, so a later change of
  // the current row cannot redirect the removal.
  const qint64 row = DBGrid3->model()->index(cur.row(), 0).data(kKeyRole).toLongLong();
  auto* ask = common::Question(QStringLiteral("کد اصالت انتخاب شده نزد بيمه آزاد و از فهرست حذف شود؟"), common::DefaultAnswer::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  // showFor does not wait for an answer: the work runs in this callback, and the window frees
  // itself on closing.
  ask->onFirst([this, row] {
    ReactivationResult r;
    if (!common::Guarded(this, [&] {
          whileCalling([&] {
            r = ReactivateBarcode(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, row);
          });
        }))
      return;
    // Tested before status and refusal: once the row is gone, reading the list again is enough and
    // no message is shown.
    if (r.deleted) {
      reopenBarcodes();
      return;
    }
    if (r.status.ok() && releaseNotFinished(r)) return;
    if (!r.refusal.isEmpty()) {  // the row went elsewhere meanwhile
      reopenBarcodes();
      common::ShowMessage(this, r.refusal);
      return;
    }
    // Reached when the row is still there and no refusal text explains it. The status supplies the
    // reason shown above the second question.
    auto* again = common::Question(RefusalMessage(r.status) + QStringLiteral(
                                                "\n\nبيمه هنوز اين کد را استعلام شده نگه مي دارد. با اين حال از "
                                                "فهرست حذف شود؟"), common::DefaultAnswer::No);
    again->setAttribute(Qt::WA_DeleteOnClose);
    again->onFirst([this, row] {
      // Removes the record without calling the service. The list is read again whether or not this
      // succeeds, so it shows what the database really holds.
      common::Guarded(this, [&] { DeleteRecordedBarcode(*conn_, context_.owner, row); });
      reopenBarcodes();
    });
    again->showFor(this);
  });
  ask->showFor(this);
}

}  // namespace eprescription::social_security
