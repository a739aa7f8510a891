// The social-security screen: credentials, the fetch, paper prescriptions with their
// pick lists and supplementary goods.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "common/core/money.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/social_security/core/paper.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"

namespace eprescription::social_security {

using namespace parts;

namespace {

// Builds an empty, hidden list where only whole single rows can be selected and nothing edited.
// The grid owns its QStandardItemModel, and showPickList casts the model back to that type, so
// another model type here would break it.
QTableView* PickGrid(QWidget* parent, const char* name) {
  auto* g = new QTableView(parent);
  g->setObjectName(QLatin1String(name));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  g->setModel(new QStandardItemModel(g));
  g->hide();
  return g;
}

// Enter in a pick list chooses its row.
class ChooseOnEnter : public QObject {
 public:
  // The grid is the parent, so the filter is deleted with it and the caller keeps no pointer.
  ChooseOnEnter(QTableView* grid, std::function<void()> choose) : QObject(grid), choose_(std::move(choose)) {
    grid->installEventFilter(this);
  }

 protected:
  // Returning true swallows the Enter press after choosing; returning false lets the other keys,
  // such as the arrows, reach the table as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    choose_();
    return true;
  }

 private:
  std::function<void()> choose_;
};

}  // namespace

// Builds the credentials panel, the three pick lists and the supplementary goods panel, and
// connects the buttons that open them. Button3, Button14 and Button30 to Button32 are not created
// here, so they must exist before this runs.
void TForm148::buildOverlays() {
  // Credentials, behind the service access code.
  Panel1 = Panel(this, "Panel1", true);
  auto* c = new QGridLayout(Panel1);
  const std::pair<QLineEdit**, const char*> creds[] = {{&E_username, "E_username"},
                                                        {&E_Password, "E_Password"},
                                                        {&E_SoftwareClientID, "E_SoftwareClientID"},
                                                        {&E_SoftwareClientSecret, "E_SoftwareClientSecret"}};
  // Matched to creds by position through row: the two arrays must keep the same order, or a field
  // would be saved as another credential.
  const Credential which[] = {Credential::kUsername, Credential::kPassword, Credential::kClientId,
                              Credential::kClientSecret};
  int row = 0;
  for (const auto& [edit, name] : creds) {
    *edit = Field(Panel1, name, true);
    // Skips the two characters "E_", so "E_username" gets the label "username".
    c->addWidget(new QLabel(QString::fromLatin1(name + 2), Panel1), row, 0);
    c->addWidget(*edit, row, 1);
    const Credential w = which[row];
    // The field pointer and its credential are captured by value, because the loop variables are
    // gone when the signal comes. editingFinished follows the user's Enter or loss of focus, not
    // setText, so filling the fields from code saves nothing.
    connect(*edit, &QLineEdit::editingFinished, this, [this, e = *edit, w] {
      common::Guarded(this, [&] { SaveCredential(*conn_, w, e->text()); });
    });
    ++row;
  }
  E_Password->setEchoMode(QLineEdit::Password);
  Edit1 = Field(Panel1, "Edit1");
  Edit1->setEchoMode(QLineEdit::Password);
  c->addWidget(new QLabel(QStringLiteral("کد دسترسي"), Panel1), row, 0);
  c->addWidget(Edit1, row, 1);
  Button2 = Button(Panel1, "Button2", QStringLiteral("بازگشت"));
  c->addWidget(Button2, row + 1, 1);
  // Checked again at each change of the typed text, so the four fields become read-only again as
  // soon as the code no longer matches.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
    for (QLineEdit* e : {E_username, E_Password, E_SoftwareClientID, E_SoftwareClientSecret})
      e->setReadOnly(!common::CodeMatches(kCredentialsAccessCode, t));
  });
  connect(Button3, &QPushButton::clicked, this, [this] {
    placeOverlays();
    Panel1->show();
    Panel1->raise();
  });
  connect(Button2, &QPushButton::clicked, Panel1, &QWidget::hide);

  // Pick lists.
  DBGrid5 = PickGrid(this, "DBGrid5");
  DBGrid6 = PickGrid(this, "DBGrid6");
  DBGrid7 = PickGrid(this, "DBGrid7");
  connect(Button32, &QPushButton::clicked, this, [this] { showPickList(DBGrid5, 0); });
  connect(Button31, &QPushButton::clicked, this, [this] { showPickList(DBGrid6, 1); });
  connect(Button30, &QPushButton::clicked, this, [this] { showPickList(DBGrid7, 2); });
  for (QTableView* g : {DBGrid5, DBGrid6, DBGrid7}) {
    // A double click and Enter both end in pickChosen, so the two ways of choosing cannot drift
    // apart.
    connect(g, &QTableView::doubleClicked, this, [this, g] { pickChosen(g); });
    new ChooseOnEnter(g, [this, g] { pickChosen(g); });
  }

  // Supplementary goods.
  Panel16 = Panel(this, "Panel16", true);
  auto* p = new QGridLayout(Panel16);
  Edit53 = Field(Panel16, "Edit53");
  Edit55 = Field(Panel16, "Edit55");
  Button62 = Button(Panel16, "Button62", QStringLiteral("ثبت کالا"));
  Button63 = Button(Panel16, "Button63", QStringLiteral("آب مقطر 5ميل"));
  Button70 = Button(Panel16, "Button70", QStringLiteral("SET OF SERUM"));
  Button61 = Button(Panel16, "Button61", QStringLiteral("F9  بازگشت"));
  p->addWidget(new QLabel(QStringLiteral("کد پنج رقمي"), Panel16), 0, 0);
  p->addWidget(Edit53, 0, 1);
  p->addWidget(new QLabel(QStringLiteral("تعداد"), Panel16), 1, 0);
  p->addWidget(Edit55, 1, 1);
  p->addWidget(Button62, 2, 0);
  p->addWidget(Button63, 2, 1);
  p->addWidget(Button70, 3, 0);
  p->addWidget(Button61, 3, 1);
  connect(Button14, &QPushButton::clicked, this, [this] {
    placeOverlays();
    Panel16->show();
    Panel16->raise();
    Edit53->setFocus();
  });
  // The preset only fills in the code and moves on to the quantity; the goods are added by
  // Button62, which Enter in Edit55 also clicks.
  connect(Button63, &QPushButton::clicked, this, [this] {
    Edit53->setText(QStringLiteral("01311"));
    Edit55->setFocus();
  });
  connect(Button70, &QPushButton::clicked, this, [this] {
    Edit53->setText(QStringLiteral("66661"));
    Edit55->setFocus();
  });
  common::EnterMovesTo(Edit53, Edit55);
  common::OnEnter(Edit55, [this] { common::ClickButton(Button62); }, [] { return true; });
  connect(Button62, &QPushButton::clicked, this, &TForm148::Button62Click);
  connect(Button61, &QPushButton::clicked, Panel16, &QWidget::hide);
}

// Positions are design units multiplied by the screen scale and depend on the window's present
// width, so this runs again each time an overlay is opened.
void TForm148::placeOverlays() {
  const double s = common::ScreenScale();
  auto at = [&](QWidget* w, int top, int left) {
    // The size must be settled before the move, since x is counted from the right edge using the
    // widget's own width. At scale 1, in a window 1000 wide, a Panel16 300 wide with left 128 goes
    // to x = 1000 - 128 - 300 = 572.
    w->adjustSize();
    const int x = int(left * s);
    // Right to left: the design's left edge is the window's right edge.
    w->move(width() - x - w->width(), int(top * s));
  };
  at(Panel1, 128, 0);
  at(Panel16, 260, 128);
  at(Panel8, 1, 0);
  for (QTableView* g : {DBGrid5, DBGrid6, DBGrid7}) g->resize(int(420 * s), int(300 * s));
  at(DBGrid5, 8, 152);
  at(DBGrid6, 8, 403);
  at(DBGrid7, 8, 403);
}

// Fills and opens one list: which is 0 for forms, 1 for times and 2 for amounts, and must agree
// with the grid passed. The rows are read before the model is touched, so a failed read leaves the
// grid as it was.
void TForm148::showPickList(QTableView* grid, int which) {
  const PickList list = which == 0 ? PickList::kForms : which == 1 ? PickList::kTimes : PickList::kAmounts;
  std::vector<CodeText> rows;
  if (!common::Guarded(this, [&] { rows = ReadPickList(*conn_, list); })) return;
  auto* m = static_cast<QStandardItemModel*>(grid->model());
  // clear() drops the header labels as well as the rows, so the labels are set again after it.
  m->clear();
  const QString textCaption = which == 0 ? QStringLiteral("شکل دارو")
                              : which == 1 ? QStringLiteral("زمان مصرف")
                                           : QStringLiteral("ميزان مصرف");
  m->setHorizontalHeaderLabels({QStringLiteral("کد"), textCaption});
  for (const CodeText& r : rows) m->appendRow({new QStandardItem(r.code), new QStandardItem(r.text)});
  // Shows the requested list and hides the other two, so at most one is open.
  for (QTableView* g : {DBGrid5, DBGrid6, DBGrid7}) g->setVisible(g == grid);
  placeOverlays();
  grid->raise();
  grid->setFocus();
  // With the first row current, Enter can choose at once. An empty list has no current row, and
  // pickChosen then only closes it.
  if (m->rowCount() > 0) grid->setCurrentIndex(m->index(0, 0));
}

// Writes the chosen code to the current line and leads on: an amount opens the list of times, and
// a time moves to the next line. The typed use fields are stored first, before the refresh below
// reads the lines again.
void TForm148::pickChosen(QTableView* grid) {
  storeUseFields();
  grid->hide();
  if (grid == DBGrid5) return;  // the forms only show
  const QModelIndex cur = grid->currentIndex();
  const qint64 line = currentLine();
  if (!cur.isValid() || line < 0) return;
  // Column 0 holds the code, as showPickList fills it; column 1 is only the text for the reader.
  const QString code = grid->model()->index(cur.row(), 0).data().toString();
  const UseField field = grid == DBGrid6 ? UseField::kTimeCode : UseField::kAmountCode;
  // Checked after the grid is hidden: the list closes in either case, but no line is changed while
  // a save is pending.
  if (refusedWhileSavePending()) return;
  if (!common::Guarded(this, [&] {
        SetUseField(*conn_, context_.owner, line, field, code);
        lines_->refresh();
      }))
    return;
  if (grid == DBGrid6)
    lines_->next();  // the time of use ends the line
  else
    showPickList(DBGrid6, 1);  // after the amount, the time of the same line
}

// Adds the typed code and quantity to the owner's lines. When nothing was added, the message is
// shown and the lines stay as they are; otherwise they are reopened before Button15Click brings
// the totals up to date.
void TForm148::Button62Click() {
  if (refusedWhileSavePending()) return;
  AddGoodsResult r;
  if (!common::Guarded(this, [&] { r = AddSupplementaryGoods(*conn_, context_.owner, Edit53->text(), Edit55->text()); }))
    return;
  if (!r.added) {
    common::ShowMessage(this, r.message);
    return;
  }
  reopenLines();
  Button15Click();
}

// ---- Fetch.

void TForm148::showHead(const TPrescHead& h) {
  // The old header goes first; the comments below are appended to mcomments, not set in place of
  // its text.
  clearHeader();
  EHeadEprscId->setText(h.HeadEprscId);
  EdoctorFirstName->setText(h.doctorFirstName);
  EdoctorLastName->setText(h.doctorLastName);
  EdoctorFullName->setText(h.doctorFullName);
  dEocId->setText(h.docId);
  EdocSpec->setText(h.docSpec);
  EprescDate->setText(h.prescDate);
  EpatientFirstName->setText(h.patientFirstName);
  EpatientLastName->setText(h.patientLastName);
  EIsSpecialPatient->setText(h.IsSpecialPatient);
  EcustName->setText(h.custName);
  ERegStatus->setText(h.RegStatus);
  mcomments->appendPlainText(h.comments);
  // The same id goes into a second field, the one Button6Click and the hand-back read.
  E_HeadEprscId->setText(h.HeadEprscId);
}

// Fetches a prescription by the texts of Edit2 and Edit24. The screen changes only when the result
// says the stored lines were replaced; a failed call or a refusal returns before that.
void TForm148::Button50Click() {
  if (refusedWhileSavePending()) return;
  FetchResult r;
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = FetchByTrackingCode(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, Edit2->text(),
                                  Edit24->text());
        });
      }))
    return;
  if (!r.replaced) {
    refusal(r.status);  // the prescription on the screen stays as it was
    return;
  }
  forgetHeldBack();  // another prescription's lines: nothing held back is theirs
  if (r.hasHead)
    showHead(r.head);
  else {
    clearHeader();
    // Without a head the previous prescription's id must not stay, or Button6Click would fetch,
    // and the hand-back would look up, the wrong prescription.
    E_HeadEprscId->clear();
  }
  reopenLines();
  Button15Click();
  // This mark is read on the way back: with "1", wayBack sets the social-security quick code, and
  // a hand-back from the top strip continues to the physician.
  Edit20->setText(QStringLiteral("1"));
}

// Fetches the lines again for the head id already on the screen. The header fields are left alone,
// while the lines, barcodes and totals are renewed.
void TForm148::Button6Click() {
  if (refusedWhileSavePending()) return;
  FetchResult r;
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = FetchLines(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, E_HeadEprscId->text());
        });
      }))
    return;
  if (!r.replaced) {
    refusal(r.status);
    return;
  }
  forgetHeldBack();
  reopenLines();
  reopenBarcodes();
  Button15Click();
  Edit20->setText(QStringLiteral("1"));
}

// ---- Paper prescription.

void TForm148::Button24Click() {
  if (refusedWhileSavePending()) return;
  storeUseFields();  // what is typed in the current line's fields goes with it
  PaperResult r;
  const PaperHeader h{Edit2->text(), dEocId->text(), Edit3->text(), Edit21->text(), EprescDate->text()};
  if (!common::Guarded(this, [&] {
        // An answer kept from an earlier send is only recorded again, without another call, so the
        // same paper prescription is not sent twice.
        if (unrecordedPaper_)
          r = RecordPaperAnswer(*conn_, context_.owner, *unrecordedPaper_);
        else
          whileCalling([&] {
            r = SendPaperPrescription(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, h);
          });
      }))
    return;
  // Takes over whatever is still unrecorded: if recording failed again, the next click retries it;
  // if nothing was kept, the next click sends. When the guarded step above fails, the return
  // leaves the earlier answer in place.
  unrecordedPaper_ = r.kept;
  if (r.nothingToSend) return;
  forgetHeldBack();  // the paper prescription's head, not the one held back
  if (!r.refusal.isEmpty()) {
    common::ShowMessage(this, r.refusal);
  } else if (r.alreadyRegistered) {
    E_HeadEprscId->setText(r.headId);
    EHeadEprscId->setText(r.headId);
    common::ShowMessage(this, kPaperAlreadyRegistered.arg(r.headId));
  } else if (!r.unrecorded.isEmpty()) {
    // Here and in the next branch the head id appears only in the message. The id fields are
    // filled just for a prescription already registered or one that went through completely.
    common::ShowMessage(this, kAnswerNotRecorded.arg(r.headId, r.unrecorded));
  } else if (!r.applyError.isEmpty()) {
    common::ShowMessage(this, kPaperNotWritten.arg(r.headId, r.applyError));
  } else if (!r.status.ok()) {
    refusal(r.status);
  } else if (!r.headId.isEmpty()) {
    E_HeadEprscId->setText(r.headId);
    EHeadEprscId->setText(r.headId);
  }
  // Reached after refusals and errors too, so the lines and totals shown follow what is stored,
  // whatever the outcome.
  reopenLines();
  Button15Click();
}

}  // namespace eprescription::social_security
