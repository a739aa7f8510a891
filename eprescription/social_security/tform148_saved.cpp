// The social-security screen's saved registrations (the saved list with its searches) and
// what is printed or written of the prescription on the screen.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/saved.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"
#include "eprescription/prescription_print.h"
#include "printing/report_data.h"
#include "printing/report_request.h"
#include "printing/report_service.h"

namespace eprescription::social_security {

using namespace parts;

// Runs from buildRegistration, which must already have created savedStrip_ and given it a layout.
// It fills the strip with buttons and builds the hidden Panel11 that holds the searches, the list
// and the selected registration's details. The two datasets stay closed until a first search, so
// code that reads them has to check isOpen first.
void TForm148::buildSavedList() {
  Button37 = Button(savedStrip_, "Button37", QStringLiteral("ليست نسخ"));
  Button44 = Button(savedStrip_, "Button44", QStringLiteral("A5 چاپ تجويز"));
  Button45 = Button(savedStrip_, "Button45", QStringLiteral("چاپ تجويز فيش"));
  Button46 = Button(savedStrip_, "Button46", QStringLiteral("A4 چاپ ارائه"));
  Button48 = Button(savedStrip_, "Button48", QStringLiteral("متن"));
  // The cast is unchecked: it relies on buildRegistration having set a QHBoxLayout on the strip.
  auto* strip = static_cast<QHBoxLayout*>(savedStrip_->layout());
  for (QPushButton* b : {Button37, Button44, Button45, Button46, Button48}) strip->addWidget(b);
  strip->addStretch();
  // The three print buttons share printPrescription and differ only in the layout id they pass.
  connect(Button44, &QPushButton::clicked, this, [this] { printPrescription(QStringLiteral("C/printtajvizA5")); });
  connect(Button45, &QPushButton::clicked, this, [this] { printPrescription(QStringLiteral("C/printtajvizfish")); });
  connect(Button46, &QPushButton::clicked, this, [this] { printPrescription(QStringLiteral("C/printtahvila4")); });
  connect(Button48, &QPushButton::clicked, this, &TForm148::Button48Click);

  saved_ = new db::Dataset(conn_, this);
  savedCodes_ = new db::Dataset(conn_, this);
  Panel11 = Panel(this, "Panel11", true);
  auto* g = new QGridLayout(Panel11);
  // The order here is a contract. An entry's position becomes the number given to searchSaved,
  // which uses it both as an index into its own field array and as a SavedSearch value. Edit13,
  // for example, is entry 2 and so runs SavedSearch(2). Reordering one list without the others
  // searches by the wrong criterion.
  const std::pair<QLineEdit**, const char*> filters[] = {{&Edit11, "کد ملي"},
                                                         {&Edit12, "رهگيري نسخه"},
                                                         {&Edit13, "رهگيري تجويز"},
                                                         {&Edit14, "تاريخ"},
                                                         {&Edit15, "نظام پزشکي"}};
  int col = 0;
  for (const auto& [edit, caption] : filters) {
    *edit = Field(Panel11, QStringLiteral("Edit%1").arg(11 + col).toLatin1().constData());
    common::InstallField(*edit, common::FieldKind::Latin);
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel11), 0, col);
    g->addWidget(*edit, 1, col);
    // A copy for the lambda, which runs long after the loop: col is a local that keeps counting
    // and is gone by then.
    const int which = col;
    // Enter searches by this field alone; what stands in the other four is ignored.
    common::OnEnter(*edit, [this, which] { searchSaved(which); }, [] { return true; });
    ++col;
  }
  // After five filters col is 5, so the count takes the sixth column. The spans below are derived
  // from it: the list covers col + 1 = 6 columns, and the codes start at column 3 and cover col -
  // 2 = 3, ending under the count.
  Edit19 = Field(Panel11, "Edit19", true);
  g->addWidget(new QLabel(QStringLiteral("تعداد"), Panel11), 0, col);
  g->addWidget(Edit19, 1, col);
  DBGrid8 = new common::DBGrid(Panel11);
  DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
  DBGrid8->setDataSource(saved_, {{"codmli", QStringLiteral("کد ملي")},
                                  {"E_RequestId", QStringLiteral("رهگيري نسخه")},
                                  {"EHeadEprscId", QStringLiteral("رهگيري تجويز")},
                                  {"tarekh", QStringLiteral("تاريخ")},
                                  {"dEocId", QStringLiteral("نظام پزشکي")},
                                  {"SALTOT", QStringLiteral("کل مبلغ")},
                                  {"SATOTM", QStringLiteral("مبلغ بيمار")},
                                  {"MOSHAB", QStringLiteral("کد موقت ثبت")}});
  g->addWidget(DBGrid8, 2, 0, 1, col + 1);
  DBRichEdit1 = new QPlainTextEdit(Panel11);
  DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
  DBRichEdit1->setReadOnly(true);
  DBRichEdit1->setLayoutDirection(Qt::LeftToRight);
  g->addWidget(DBRichEdit1, 3, 0, 1, 3);
  DBGrid9 = new common::DBGrid(Panel11);
  DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
  // A pack code (twenty characters) shows whole: the width at the design font.
  constexpr int codeWidth = 130;
  DBGrid9->setDataSource(savedCodes_, {{"DrugCode", QStringLiteral("کد 5 رقمي")},
                                       {"BarcodeCount", QStringLiteral("تعداد ")},
                                       {"Identifier", QStringLiteral("بارکد"), codeWidth},
                                       {"s7", QStringLiteral("رهگيري ")}});
  auto* codes = new QVBoxLayout;
  codes->addWidget(new QLabel(QStringLiteral("ليست بارکدهاي نسخه"), Panel11));
  codes->addWidget(DBGrid9);
  Button42 = Button(Panel11, "Button42", QStringLiteral("فعال سازي بارکد"));
  codes->addWidget(Button42, 0, Qt::AlignLeft);
  g->addLayout(codes, 3, 3, 1, col - 2);
  DBEdit13 = Field(Panel11, "DBEdit13", true);
  Button41 = Button(Panel11, "Button41", QStringLiteral("حذف نسخه"));
  Button40 = Button(Panel11, "Button40", QStringLiteral("بازگشت"));
  g->addWidget(new QLabel(QStringLiteral("کد پيگيري"), Panel11), 4, 0);
  g->addWidget(DBEdit13, 4, 1);
  g->addWidget(Button41, 4, 3);
  g->addWidget(Button40, 4, col);
  // Both signals are needed: one follows a move to another row, the other a reload of the list.
  connect(saved_, &db::Dataset::currentChanged, this, [this] { showSavedRow(); });
  connect(saved_, &db::Dataset::rowsReset, this, [this] { showSavedRow(); });
  connect(Button37, &QPushButton::clicked, this, [this] {
    // Sized at each opening because the screen may have been resized since. On a screen 1000 wide
    // the panel is 800 wide and starts at x = 200, flush with the right edge.
    Panel11->resize(int(width() * 0.8), int(height() * 0.7));
    Panel11->move(width() - Panel11->width(), 0);  // the design's top left, right to left
    Panel11->show();
    Panel11->raise();
    Edit11->setFocus();
  });
  // Hiding keeps the datasets and the typed filters, so the next opening shows the last search
  // again.
  connect(Button40, &QPushButton::clicked, Panel11, &QWidget::hide);
  connect(Button42, &QPushButton::clicked, this, &TForm148::Button42Click);
  buildRemovalAndEligibility();
}

void TForm148::showSavedRow() {
  // A closed dataset or a negative record number means no current row, and both detail fields are
  // then blanked rather than left with the previous registration's text.
  const bool any = saved_->isOpen() && saved_->recNo() >= 0;
  DBRichEdit1->setPlainText(any ? saved_->text(QStringLiteral("DOZ1")) : QString());
  DBEdit13->setText(any ? saved_->text(QStringLiteral("NAME3")) : QString());
}

// Runs one search and loads the pack codes of its first hit. The number must be 0 to 4, as
// buildSavedList assigns it.
void TForm148::searchSaved(int which) {
  const QLineEdit* fields[] = {Edit11, Edit12, Edit13, Edit14, Edit15};
  const auto by = SavedSearch(which);
  common::Guarded(this, [&] {
    saved_->setSql(SavedSearchSql(by));
    const QVariantMap values = SavedSearchValues(by, fields[which]->text());
    for (auto it = values.begin(); it != values.end(); ++it) saved_->bind(it.key(), it.value());
    saved_->open();
    saved_->first();
    const int found = saved_->recordCount();
    Edit19->setText(QString::number(found));
    // This leaves only the lambda, so showSavedRow below still runs for the empty list.
    if (found == 0) return;  // the codes keep what they showed
    savedCodes_->setSql(SavedCodesSql());
    // The codes belong to row 0, the row first() has just made current. showSavedRow does not
    // reload them when another row is selected. The head is looked up by column name, so the
    // search SQL has to return EHeadEprscId under exactly that name.
    savedCodes_->bind(QStringLiteral(":head"), saved_->valueAt(0, int(saved_->fieldNames().indexOf("EHeadEprscId"))));
    savedCodes_->open();
  });
  showSavedRow();
}

// Releases the saved list's current code at the insurer; the saved row goes only when the
// insurer agreed.  The developer log shows the answer.  A row the database kept after the
// insurer released its code is deleted by the next press without asking again.
void TForm148::Button42Click() {
  RE_Log->clear();
  const bool any = savedCodes_->isOpen() && savedCodes_->recNo() >= 0;
  // With no current code the call is still made with an empty row, and the outcome comes back in
  // the result like the others.
  const std::optional<qint64> row =
      any ? std::optional<qint64>(savedCodes_->value(QStringLiteral("primar")).toLongLong()) : std::nullopt;
  ReactivationResult r;
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = ReactivateSavedBarcode(*conn_, *client_, ProgramToken().token(), switches(), row, context_.owner);
        });
      }))
    return;
  if (r.asked) log({r.answer}, r.status);
  // The order of these checks matters: the insurer's refusal first, then an answer that could not
  // be recorded, then a row that could not be deleted. Each returns before the refresh, so the
  // success message is reached only when none of them applies.
  if (r.asked && !r.status.ok()) {
    refusal(r.status);
    return;
  }
  if (!r.unrecorded.isEmpty()) {
    common::ShowMessage(this, kAnswerNotRecorded.arg(r.identifier, r.unrecorded));
    return;
  }
  if (!r.rowError.isEmpty()) {
    common::ShowMessage(this, kCodeReleasedRowKept.arg(r.identifier, r.rowError));
    return;
  }
  // Also reached when a refusal came without asking the insurer; the last line then shows that
  // refusal instead of the success text.
  if (any) common::Guarded(this, [this] { savedCodes_->refresh(); });
  common::ShowMessage(this, r.refusal.isEmpty() ? kCodeReactivated : r.refusal);
}

void TForm148::printPrescription(const QString& layoutId) {
  // The callback stages the heading from the screen's fields, not from the saved list, so the
  // print shows what those fields hold when it runs. The six values are matched by position.
  PrintPrescriptionForm(this, conn_, context_.owner.userId, layoutId, PrintLinesSql(), [&] {
    StagePrescriptionPrint(*conn_, context_.owner,
                           {EdocSpec->text(), EpatientFirstName->text(), EpatientLastName->text(), EprescDate->text(),
                            dEocId->text(), Edit2->text()});
  }, printDocument);
}

// The grid shows the lines the summary lists (all but the visit line), from the first, and
// keeps showing them so until the lines are selected again.
void TForm148::Button48Click() {
  reopenLines(LinesShown::kWithoutVisitLine);
  // Taken before the dashes are filled in below, so an empty name or comment reaches the summary
  // as empty while the screen shows "-". A second press reads the dashes themselves.
  SummaryHead h{EpatientFirstName->text(), EpatientLastName->text(), Edit2->text(), EprescDate->text(),
                EHeadEprscId->text(), EdoctorFullName->text(), dEocId->text(), EdocSpec->text(), EcustName->text(),
                mcomments->toPlainText()};
  if (EcustName->text().isEmpty()) EcustName->setText(QStringLiteral("-"));
  if (mcomments->toPlainText().isEmpty()) mcomments->setPlainText(QStringLiteral("-"));
  // Only reading the lines and writing the summary are guarded. If either fails, the reopened grid
  // and the dashes stay as they are.
  common::Guarded(this, [&] {
    WriteSummary(*conn_, context_.owner, kSocialSecurityInsurer, SummaryText(h, SummaryLines(*conn_, context_.owner)));
  });
}

}  // namespace eprescription::social_security
