/*
 * Registers, corrects and deletes the sale types held as rows of the CNOEFR table, from one panel
 * of entry fields above a list. Everything works on ADOQuery14: reload fills it, the list shows
 * it, and a second set of fields bound to its columns (the twins) takes the place of the entry
 * fields during a correction. The state that decides which set is in use is editing_, the COD key
 * of the row being corrected, or -1 when there is none. Values travel as ContractDraft texts to
 * RegisterContract or EditContract, while a deletion passes the row's key and its listed values to
 * DeleteContract; the list is read again after a change is stored. Deleting and correcting are
 * locked until the access code has been typed.
 */
#include "dispensing/claims/sale_types_panel.h"

#include "common/digits_only.h"
#include "common/refused_digit.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "dispensing/claims/core/contracts.h"
#include "goods/core/stock_correction.h"

using namespace dispensing::claims;

using common::parts::EnterButton;
using common::parts::ReadOnly;
using common::parts::TextField;

SaleTypesPanel::SaleTypesPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel22"));
  setFrameShape(QFrame::StyledPanel);
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  build();
}

// The order of creation matters: ADOQuery14 comes first because the twins and the list bind to it,
// and the layout table, the entry orders and the connections further down copy widget pointers, so
// each widget must exist before them.
void SaleTypesPanel::build() {
  ADOQuery14 = new db::Dataset(conn_, this);
  Edit50 = TextField(this, QStringLiteral("Edit50"));
  MaskEdit4 = TextField(this, QStringLiteral("MaskEdit4"));
  Edit49 = ReadOnly(this, QStringLiteral("Edit49"), QString(), false);
  Edit51 = ReadOnly(this, QStringLiteral("Edit51"), QString(), false);
  // The total is a fixed 100 that clearFields leaves alone; the insured share beside it is worked
  // out from the organisation's share and cannot be typed.
  Edit51->setText(QStringLiteral("100"));
  Edit239 = TextField(this, QStringLiteral("Edit239"));
  Edit52 = TextField(this, QStringLiteral("Edit52"));
  Edit184 = TextField(this, QStringLiteral("Edit184"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("سازمان"), QStringLiteral("بيمه شده"), QStringLiteral("مشترک")});
  // Filling an empty combo box selects its first item, so the index is put back to -1: until the
  // user picks a payer the current text is empty, and no payer is registered by default.
  ComboBox1->setCurrentIndex(-1);
  const char* ceilingNames[] = {"MaskEdit14", "MaskEdit15", "MaskEdit16", "MaskEdit17"};
  for (int i = 0; i < 4; ++i) {
    Ceilings[i] = TextField(this, QLatin1String(ceilingNames[i]));
  }
  Edit53 = TextField(this, QStringLiteral("Edit53"));
  Edit53->setEchoMode(QLineEdit::Password);
  Button24 = EnterButton(this, QStringLiteral("Button24"), QStringLiteral("ثبت"));
  Button27 = EnterButton(this, QStringLiteral("Button27"), QStringLiteral("بازگشت"));
  Button28 = EnterButton(this, QStringLiteral("Button28"), QStringLiteral("حذف"));
  Button25 = EnterButton(this, QStringLiteral("Button25"), QStringLiteral("حق فني"));
  Button51 = EnterButton(this, QStringLiteral("Button51"), QStringLiteral("ويرايش"));
  Button52 = EnterButton(this, QStringLiteral("Button52"), QStringLiteral("ثبت ويرايش"));
  // Needs Button28, Button25 and Button51 to exist already, since it goes through all three.
  lock();
  Button52->setEnabled(false);

  // Makes a field bound to one column of the list's current row. It starts hidden, and showTwins
  // brings it up when a correction begins.
  auto twin = [this](const char* name, const char* column) {
    auto* e = new common::DBEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(ADOQuery14, QLatin1String(column));
    e->hide();
    return e;
  };
  DBEdit262 = twin("DBEdit262", "NOF");
  DBEdit264 = twin("DBEdit264", "S");
  DBEdit265 = twin("DBEdit265", "S1");
  // The insured share is derived in a correction too, so the user can neither type in it nor reach
  // it with Tab or a click; setText from the handler below still works on a read-only field.
  DBEdit265->setReadOnly(true);
  DBEdit265->setFocusPolicy(Qt::NoFocus);
  DBEdit267 = twin("DBEdit267", "CODB");
  DBEdit260 = twin("DBEdit260", "NUMEB");
  DBEdit261 = twin("DBEdit261", "CODBET");
  DBComboBox4 = new common::DBComboBox(this);
  DBComboBox4->setObjectName(QStringLiteral("DBComboBox4"));
  DBComboBox4->addItems({QStringLiteral("سازمان"), QStringLiteral("بيمه شده"), QStringLiteral("مشترک")});
  DBComboBox4->setDataSource(ADOQuery14, QStringLiteral("PRDAHK"));
  DBComboBox4->hide();
  const char* twinNames[] = {"DBEdit256", "DBEdit257", "DBEdit258", "DBEdit259"};
  const char* ceilingColumns[] = {"MRDP", "MRPMM", "MRPOMO", "MRPMTK"};
  // The position in the array is what identifies a ceiling: 0 is MRDP, 1 MRPMM, 2 MRPOMO and 3
  // MRPMTK. RowDraft, the captions and the entry fields use the same order, so a change to one has
  // to be made in all of them.
  for (int i = 0; i < 4; ++i) {
    CeilingTwins[i] = twin(twinNames[i], ceilingColumns[i]);
  }

  DBGrid5 = new common::DBGrid(this);
  DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
  // Cells cannot be edited in place; a stored row changes through the twins, where the
  // correction's checks apply.
  DBGrid5->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid5->setDataSource(ADOQuery14, {{"NOF", QStringLiteral("نوع فروش"), 260},
                                      {"S1", QStringLiteral("سهم بيمه شده"), 60},
                                      {"S", QStringLiteral("سهم سازمان"), 60},
                                      {"PRDAHK", QStringLiteral("پرداخت حق فني توسط"), 80},
                                      {"CODB", QStringLiteral("كدشناسايي داروخانه"), 80},
                                      {"NUMEB", QStringLiteral("نام فايل گزارش بيمه"), 70},
                                      {"CODBET", QStringLiteral("کدبيمه طرف قرارداد"), 70},
                                      {"CODAKH", QStringLiteral("كداختياري"), 50},
                                      {"MRDP", QStringLiteral("مرز ريالي جمع نسخه دندان پزشک"), 70},
                                      {"MRPMM", QStringLiteral("مرز ريالي جمع نسخه پزشک ماما"), 70},
                                      {"MRPOMO", QStringLiteral("مرز ريالي جمع نسخه پزشک عمومي"), 70},
                                      {"MRPMTK", QStringLiteral("مرز ريالي جمع نسخه پزشک متخصص"), 70}});

  auto* g = new QGridLayout;
  int r = 0;
  // Each twin lies in its entry field's cell; one of the two shows at a time.
  const QHash<QWidget*, QWidget*> twinOf = {
      {Edit50, DBEdit262},     {MaskEdit4, DBEdit264},        {Edit49, DBEdit265},           {Edit239, DBEdit267},
      {Edit52, DBEdit260},     {Edit184, DBEdit261},          {ComboBox1, DBComboBox4},      {Ceilings[0], CeilingTwins[0]},
      {Ceilings[1], CeilingTwins[1]}, {Ceilings[2], CeilingTwins[2]}, {Ceilings[3], CeilingTwins[3]}};
  // Lays out one line of two captioned fields and moves r on, so the seven calls below fill rows 0
  // to 6. A null wb leaves the right half empty, as for the code field.
  auto row = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
    g->addWidget(new QLabel(a, this), r, 0);
    g->addWidget(wa, r, 1);
    // A field without a twin, such as Edit51 or Edit53, is not in the table; value() then gives a
    // null pointer and nothing is added.
    if (QWidget* t = twinOf.value(wa)) g->addWidget(t, r, 1);
    if (wb) {
      g->addWidget(new QLabel(b, this), r, 2);
      g->addWidget(wb, r, 3);
      if (QWidget* t = twinOf.value(wb)) g->addWidget(t, r, 3);
    }
    ++r;
  };
  row(QStringLiteral("نوع فروش:"), Edit50, QStringLiteral("کدبيمه طرف قرارداد:"), Edit184);
  row(QStringLiteral("درصد سهم سازمان:"), MaskEdit4, QStringLiteral("درصد سهم بيمه شده:"), Edit49);
  row(QStringLiteral("مجموع:"), Edit51, QStringLiteral("كدشناسايي داروخانه:"), Edit239);
  row(QStringLiteral("نام فايل گزارش بيمه:"), Edit52, QStringLiteral("پرداخت حق فني توسط:"), ComboBox1);
  row(QStringLiteral("مرز ريالي جمع نسخه دندان پزشک:"), Ceilings[0], QStringLiteral("مرز ريالي جمع نسخه پزشک ماما:"),
      Ceilings[1]);
  row(QStringLiteral("مرز ريالي جمع نسخه پزشک عمومي:"), Ceilings[2],
      QStringLiteral("مرز ريالي جمع نسخه پزشک متخصص:"), Ceilings[3]);
  row(QStringLiteral("کدحذف:"), Edit53, QString(), nullptr);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button24, Button51, Button52, Button28, Button25, Button27}) buttons->addWidget(b);
  buttons->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addLayout(g);
  v->addLayout(buttons);
  v->addWidget(DBGrid5, 1);

  // Entry order.
  QWidget* order[] = {Edit50, MaskEdit4, Edit239, Edit52, Edit184, ComboBox1,
                      Ceilings[0], Ceilings[1], Ceilings[2], Ceilings[3]};
  // The insurer code and the ceilings may stay empty: Enter moves on from them as they are.
  for (int i = 0; i < 10; ++i) {
    // The last field leads to the button that stores: for i = 9, i + 1 is 10, so next is Button24
    // and not an element past the end of the array.
    QWidget* next = i + 1 < 10 ? order[i + 1] : static_cast<QWidget*>(Button24);
    // Indexes 6 to 9 are the four ceilings in the order array, so inserting a field before them
    // means changing this 6 as well.
    const bool optional = order[i] == Edit184 || i >= 6;
    if (optional)
      common::OnEnter(order[i], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
    else
      common::EnterMovesTo(order[i], next);
  }
  // The twins' order of entry, ending on "ثبت ويرايش".
  QWidget* twinOrder[] = {DBEdit262, DBEdit264, DBEdit267, DBEdit260, DBEdit261, DBComboBox4,
                          CeilingTwins[0], CeilingTwins[1], CeilingTwins[2], CeilingTwins[3]};
  for (int i = 0; i < 10; ++i) {
    QWidget* next = i + 1 < 10 ? twinOrder[i + 1] : static_cast<QWidget*>(Button52);
    // Enter moves on from a twin whatever it holds; the correction's values are judged when
    // Button52 stores them.
    common::OnEnter(twinOrder[i], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  }
  common::InstallField(DBEdit262, common::FieldKind::Persian, common::kDocumentFieldColour);
  for (QWidget* w : {static_cast<QWidget*>(DBEdit264), static_cast<QWidget*>(DBEdit267), static_cast<QWidget*>(DBEdit260),
                     static_cast<QWidget*>(DBEdit261), static_cast<QWidget*>(CeilingTwins[0]),
                     static_cast<QWidget*>(CeilingTwins[1]), static_cast<QWidget*>(CeilingTwins[2]),
                     static_cast<QWidget*>(CeilingTwins[3])})
    common::InstallField(w, common::FieldKind::Latin, common::kDocumentFieldColour);
  connect(DBEdit264, &QLineEdit::textChanged, this, [this](const QString& t) { DBEdit265->setText(InsuredPercentText(t)); });
  common::InstallField(Edit50, common::FieldKind::Persian, common::kDocumentFieldColour);
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit4), static_cast<QWidget*>(Edit239), static_cast<QWidget*>(Edit52),
                     static_cast<QWidget*>(Edit184), static_cast<QWidget*>(Ceilings[0]),
                     static_cast<QWidget*>(Ceilings[1]), static_cast<QWidget*>(Ceilings[2]),
                     static_cast<QWidget*>(Ceilings[3])})
    common::InstallField(w, common::FieldKind::Latin, common::kDocumentFieldColour);
  // textChanged fires for text set by code as well as for typing, so the derived share also
  // follows when clearFields empties MaskEdit4.
  connect(MaskEdit4, &QLineEdit::textChanged, this, [this](const QString& t) { Edit49->setText(InsuredPercentText(t)); });
  // The share takes three digits and each ceiling seven, by the one rule of a digit past a
  // field's length: refused as it is typed and told, the field back to what it held,
  // never a shorter figure nobody typed.  The correction's twins alike.
  const QString share = QStringLiteral("درصد سهم سازمان");
  const QString ceilingCaptions[] = {QStringLiteral("مرز ريالي جمع نسخه دندان پزشک"), QStringLiteral("مرز ريالي جمع نسخه پزشک ماما"),
                                     QStringLiteral("مرز ريالي جمع نسخه پزشک عمومي"), QStringLiteral("مرز ريالي جمع نسخه پزشک متخصص")};
  for (QLineEdit* e : {MaskEdit4, static_cast<QLineEdit*>(DBEdit264)}) {
    common::RefuseNonDigits(e, share);
    common::RefuseDigitsBeyond(e, {share, 3});
  }
  // Entry field and twin of the same index share a caption, so a refused digit is reported under
  // the same name in both modes.
  for (int i = 0; i < 4; ++i)
    for (QLineEdit* e : {Ceilings[size_t(i)], static_cast<QLineEdit*>(CeilingTwins[size_t(i)])}) {
      common::RefuseNonDigits(e, ceilingCaptions[i]);
      common::RefuseDigitsBeyond(e, {ceilingCaptions[i], 7});
    }

  // The access code, read afresh at every change (another workstation may have changed it).
  connect(Edit53, &QLineEdit::textChanged, this, [this](const QString& typed) {
    // Starts as false, so when the code cannot be read the three buttons end up disabled and not
    // left as they were.
    bool unlocked = false;
    common::Guarded(this, [&] { unlocked = goods::AccessCodeMatches(*conn_, typed); });
    // During a correction Button51Click has disabled these buttons, and typing the code must not
    // bring them back before the correction ends.
    if (editing_ < 0)
      for (QPushButton* b : {Button28, Button25, Button51}) b->setEnabled(unlocked);
  });
  common::OnEnter(Edit53, [this] {
    // Read before the field is cleared, because clearing fires the textChanged handler above,
    // which sets the buttons again from the emptied text. That is also why the three are enabled
    // once more below. If the code had not unlocked them, Enter just empties the field.
    const bool go = Button28->isEnabled();
    QPushButton* next = go ? Button28 : nullptr;
    Edit53->clear();
    if (next) {
      Button28->setEnabled(true);
      Button25->setEnabled(true);
      Button51->setEnabled(true);
      next->setFocus();
    }
  });
  // Leaving the code field empties it (the buttons it unlocked stay so); leaving "حذف"
  // without pressing it locks it again.
  common::parts::OnLeftByUser(Edit53, [this] {
    // With signals blocked the textChanged handler does not run, so emptying the field leaves the
    // buttons in the state the typed code gave them.
    const QSignalBlocker quiet(Edit53);
    Edit53->clear();
  });
  common::parts::OnLeftByUser(Button28, [this] { Button28->setEnabled(false); });
  connect(Button24, &QPushButton::clicked, this, &SaleTypesPanel::Button24Click);
  connect(Button28, &QPushButton::clicked, this, &SaleTypesPanel::Button28Click);
  connect(Button51, &QPushButton::clicked, this, &SaleTypesPanel::Button51Click);
  common::OnEsc(DBGrid5, [this] { toggleStar(); });
  connect(Button52, &QPushButton::clicked, this, &SaleTypesPanel::Button52Click);
  // Esc in any field of the correction ends it (after its question when typing would go).
  for (QWidget* w : {static_cast<QWidget*>(DBEdit262), static_cast<QWidget*>(DBEdit264), static_cast<QWidget*>(DBEdit267),
                     static_cast<QWidget*>(DBEdit260), static_cast<QWidget*>(DBEdit261), static_cast<QWidget*>(DBComboBox4),
                     static_cast<QWidget*>(CeilingTwins[0]), static_cast<QWidget*>(CeilingTwins[1]),
                     static_cast<QWidget*>(CeilingTwins[2]), static_cast<QWidget*>(CeilingTwins[3]),
                     static_cast<QWidget*>(Button52)})
    common::OnEsc(w, [this] { leaveCorrection(); });
}

// Called when the panel opens or closes, when a correction ends and after a deletion is answered,
// so the code has to be typed again for the next such action.
void SaleTypesPanel::lock() {
  for (QPushButton* b : {Button28, Button25, Button51}) b->setEnabled(false);
}

// Runs the query again and, given a name, walks from the first row until NOF equals it exactly. If
// several rows carry the name, the one with the lowest CODAKH is taken; if none does, the walk
// ends past the last row. An empty name skips the walk.
void SaleTypesPanel::reload(const QString& positionOn) {
  common::Guarded(this, [&] {
    ADOQuery14->close();
    ADOQuery14->setSql(QStringLiteral("SELECT * FROM \"CNOEFR\" ORDER BY \"CODAKH\""));
    ADOQuery14->open();
    if (!positionOn.isEmpty())
      for (bool ok = ADOQuery14->first(); ok && !ADOQuery14->eof(); ok = ADOQuery14->next())
        if (ADOQuery14->text(QStringLiteral("NOF")) == positionOn) break;
  });
}

void SaleTypesPanel::clearFields() {
  // Edit49 comes after MaskEdit4 on purpose: clearing MaskEdit4 makes its handler write the
  // derived share into Edit49, and the later clear leaves that field empty whatever was written.
  for (QLineEdit* e : {Edit50, MaskEdit4, Edit49, Edit239, Edit52, Edit184}) e->clear();
  for (QLineEdit* e : Ceilings) e->clear();
  ComboBox1->setCurrentIndex(-1);
}

// Puts the panel into its starting state whatever it was left in. The list and Button24 and
// Button27 are enabled here because a correction disables them and close does not enable them
// again.
void SaleTypesPanel::open() {
  editing_ = -1;
  showTwins(false);
  clearFields();
  lock();
  Button52->setEnabled(false);
  Button24->setEnabled(true);
  Button27->setEnabled(true);
  DBGrid5->setEnabled(true);
  reload();
  show();
  raise();
  Edit50->setFocus();
}

// Drops a correction under way without asking; the question belongs to leaveCorrection. editing_
// is reset before Edit53 is cleared, since the clearing may run the code handler, and lock comes
// after it so that the buttons end up disabled. The signal goes out last, when the query is closed
// and the panel hidden.
void SaleTypesPanel::close() {
  editing_ = -1;
  showTwins(false);
  Edit53->clear();
  clearFields();
  lock();
  ADOQuery14->close();
  hide();
  emit closedPanel();
}

namespace {

// Takes the texts as typed, without parsing them; the derived share in Edit49 is left out because
// it follows from the organisation's share.
ContractDraft draftFrom(const SaleTypesPanel& p) {
  ContractDraft d;
  d.name = p.Edit50->text();
  d.organisationPercent = p.MaskEdit4->text();
  d.pharmacyCode = p.Edit239->text();
  d.reportFamily = p.Edit52->text();
  d.insurerCode = p.Edit184->text();
  d.feePayer = p.ComboBox1->currentText();
  for (int i = 0; i < 4; ++i) d.ceilings[i] = p.Ceilings[i]->text();
  return d;
}

// The correction as typed into the twins.
ContractDraft draftFromTwins(const SaleTypesPanel& p) {
  ContractDraft d;
  d.name = p.DBEdit262->text();
  d.organisationPercent = p.DBEdit264->text();
  d.pharmacyCode = p.DBEdit267->text();
  d.reportFamily = p.DBEdit260->text();
  d.insurerCode = p.DBEdit261->text();
  d.feePayer = p.DBComboBox4->currentText();
  for (int i = 0; i < 4; ++i) d.ceilings[i] = p.CeilingTwins[i]->text();
  return d;
}

}  // namespace

// Only switches visibility; it neither loads nor clears values. Each entry field and its twin
// share a grid cell, so both must change together or they would overlap.
void SaleTypesPanel::showTwins(bool on) {
  const std::pair<QWidget*, QWidget*> pairs[] = {
      {Edit50, DBEdit262},   {MaskEdit4, DBEdit264}, {Edit49, DBEdit265},          {Edit239, DBEdit267},
      {Edit52, DBEdit260},   {Edit184, DBEdit261},   {ComboBox1, DBComboBox4},     {Ceilings[0], CeilingTwins[0]},
      {Ceilings[1], CeilingTwins[1]}, {Ceilings[2], CeilingTwins[2]}, {Ceilings[3], CeilingTwins[3]}};
  for (const auto& [entry, twin] : pairs) {
    entry->setVisible(!on);
    twin->setVisible(on);
  }
}

// Shows why a draft was refused and then puts the focus on the field at fault. The field number is
// a ContractField cast to int, and ceiling counts only for kCeiling. The choice between entry
// field and twin rests on editing_, so during a correction this has to be called before
// endCorrection resets it.
void SaleTypesPanel::showRefusal(const QString& message, int field, int ceiling) {
  QWidget* target = nullptr;
  const bool twins = editing_ >= 0;  // a correction: its twins hold the values
  switch (static_cast<ContractField>(field)) {
    case ContractField::kName: target = twins ? static_cast<QWidget*>(DBEdit262) : Edit50; break;
    case ContractField::kOrganisationPercent: target = twins ? static_cast<QWidget*>(DBEdit264) : MaskEdit4; break;
    case ContractField::kPharmacyCode: target = twins ? static_cast<QWidget*>(DBEdit267) : Edit239; break;
    case ContractField::kReportFamily: target = twins ? static_cast<QWidget*>(DBEdit260) : Edit52; break;
    case ContractField::kInsurerCode: target = twins ? static_cast<QWidget*>(DBEdit261) : Edit184; break;
    case ContractField::kFeePayer: target = twins ? static_cast<QWidget*>(DBComboBox4) : ComboBox1; break;
    case ContractField::kCeiling: {
      // Keeps the index inside the four ceilings: -1 becomes 0 and 7 becomes 3.
      const int i = std::clamp(ceiling, 0, 3);
      target = twins ? static_cast<QWidget*>(CeilingTwins[i]) : Ceilings[i];
      break;
    }
    // No field is to blame, so target stays null and the message is shown without moving the
    // focus.
    case ContractField::kNone: break;
  }
  common::ShowMessage(this, message, QStringLiteral("اصلاح"), [target] {
    if (target) target->setFocus();
  });
}

// Registers the entry fields as a new sale type. On a refusal or a failed call the fields keep
// what was typed so it can be put right; they are emptied only after success.
void SaleTypesPanel::Button24Click() {
  ContractOutcome o;
  const ContractDraft d = draftFrom(*this);
  // The installation's program code is read inside the same guard as the storing, so a failure of
  // either ends the click here.
  if (!common::Guarded(this, [&] { o = RegisterContract(*conn_, d, InstallationProgramCode(*conn_)); })) return;
  if (!o.ok) {
    showRefusal(o.message, static_cast<int>(o.field), o.ceilingIndex);
    return;
  }
  // The draft is a copy, so its name still serves for the message after clearFields has emptied
  // Edit50.
  reload(d.name);
  clearFields();
  common::ShowMessage(this, QStringLiteral("نوع فروش «%1» با كداختياري %2 ثبت شد.").arg(d.name).arg(o.quickCode),
                      QStringLiteral("ادامه"), [this] { Edit50->setFocus(); });
}

namespace {
// The current row of the list as a draft: what a correction starts from, and what it
// compares with to tell a change made elsewhere meanwhile.
ContractDraft RowDraft(const db::Dataset& row) {
  ContractDraft d;
  d.name = row.text(QStringLiteral("NOF"));
  d.organisationPercent = row.text(QStringLiteral("S"));
  d.pharmacyCode = row.text(QStringLiteral("CODB"));
  d.reportFamily = row.text(QStringLiteral("NUMEB"));
  d.insurerCode = row.text(QStringLiteral("CODBET"));
  d.feePayer = row.text(QStringLiteral("PRDAHK"));
  const char* ceilingColumns[] = {"MRDP", "MRPMM", "MRPOMO", "MRPMTK"};
  for (int i = 0; i < 4; ++i) d.ceilings[i] = row.text(QLatin1String(ceilingColumns[i]));
  return d;
}
}  // namespace

// Starts a correction of the list's current row; Button52Click stores it and leaveCorrection
// abandons it.
void SaleTypesPanel::Button51Click() {
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  const QVariant quick = ADOQuery14->value(QStringLiteral("CODAKH"));
  // Rows without a quick code, or with one up to 4, are refused: 4 cannot be corrected, 5 can.
  if (quick.isNull() || quick.toInt() <= 4) {
    common::ShowMessage(this, QStringLiteral("اين نوع فروش قابل ويرايش نيست."));
    return;
  }
  // The row is remembered by its COD key because the name itself may be changed by the correction.
  editing_ = ADOQuery14->value(QStringLiteral("COD")).toLongLong();
  editingName_ = ADOQuery14->text(QStringLiteral("NOF"));
  // The row as shown now: a change made meanwhile on another workstation is refused.
  editingLoaded_ = RowDraft(*ADOQuery14);
  // The loaded copy carries no name: the old one is kept in editingName_, which is passed to
  // EditContract separately and which correctionTyped compares on its own.
  editingLoaded_.name.clear();
  // The twins show the row; the name may be typed (the rules of a rename are checked
  // when the correction is stored).
  showTwins(true);
  DBEdit262->setEnabled(true);
  // The twins are bound to the query's current row, so the list is disabled to keep the user from
  // moving to another row halfway through a correction.
  DBGrid5->setEnabled(false);
  // Button27 is disabled as well, so a correction is left through Button52 or Esc; endCorrection
  // enables Button24 and Button27 again, while the other three wait for the code.
  for (QPushButton* b : {Button24, Button25, Button27, Button28, Button51}) b->setEnabled(false);
  Button52->setEnabled(true);
  DBEdit262->setFocus();
}

// Stores the current row again under the name StarredTwin gives for it, by the same EditContract
// call a typed correction uses.
void SaleTypesPanel::toggleStar() {
  // Management only, with the access code typed (the correction unlocked), and not
  // while a correction is under way.
  if (!common::Session().isManager() || !Button51->isEnabled() || editing_ >= 0) return;
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  const qint64 key = ADOQuery14->value(QStringLiteral("COD")).toLongLong();
  const QString name = ADOQuery14->text(QStringLiteral("NOF"));
  // Both drafts come from the same row and differ only in the name, so the call changes no other
  // value, and loaded still lets a change made elsewhere be noticed.
  ContractDraft loaded = RowDraft(*ADOQuery14);
  loaded.name.clear();
  ContractDraft starred = RowDraft(*ADOQuery14);
  starred.name = StarredTwin(name);
  ContractOutcome o;
  if (!common::Guarded(this, [&] { o = EditContract(*conn_, key, name, starred, &loaded); })) return;
  if (!o.ok) {
    common::ShowMessage(this, o.message);
    return;
  }
  // The list is positioned on the new name, and nothing is locked here, so Esc can be used again
  // without retyping the code.
  reload(starred.name);
}

// Stores the typed correction, with three ways out when it is refused: a field at fault or a
// change made elsewhere keeps the twins open, and any other refusal ends the correction and shows
// its message over the reloaded list.
void SaleTypesPanel::Button52Click() {
  if (editing_ < 0) return;
  ContractOutcome o;
  const ContractDraft d = draftFromTwins(*this);
  if (!common::Guarded(this, [&] { o = EditContract(*conn_, editing_, editingName_, d, &editingLoaded_); })) return;
  // A field to correct keeps the correction open; so does a row corrected or removed
  // meanwhile elsewhere, the typing kept to be looked at again (Esc ends it, after its
  // question).
  if (!o.ok && o.field != ContractField::kNone) {
    showRefusal(o.message, static_cast<int>(o.field), o.ceilingIndex);
    return;
  }
  if (!o.ok && o.changedElsewhere) {
    common::ShowMessage(this, o.message);
    return;
  }
  // After a refusal the row still has its old name, so the list is positioned on that one; after
  // success on the name just typed.
  const QString positionOn = o.ok ? d.name : editingName_;
  endCorrection();
  reload(positionOn);
  if (!o.ok) common::ShowMessage(this, o.message);
}

// Returns the panel to registering but does not read the list, so both callers follow it with
// reload, which replaces what was typed in the twins by the stored row. The entry fields come back
// empty, including anything typed in them before the correction began.
void SaleTypesPanel::endCorrection() {
  editing_ = -1;
  showTwins(false);
  DBGrid5->setEnabled(true);
  Button52->setEnabled(false);
  Button24->setEnabled(true);
  Button27->setEnabled(true);
  lock();
  clearFields();
}

// Compares the twins with the row as it was when the correction began, not with what is stored
// now. The comparison is of texts, so 70 retyped as 070 counts as a change.
bool SaleTypesPanel::correctionTyped() const {
  const ContractDraft typed = draftFromTwins(*this);
  if (typed.name != editingName_) return true;
  const ContractDraft& was = editingLoaded_;
  return typed.organisationPercent != was.organisationPercent || typed.pharmacyCode != was.pharmacyCode ||
         typed.reportFamily != was.reportFamily || typed.insurerCode != was.insurerCode || typed.feePayer != was.feePayer ||
         typed.ceilings != was.ceilings;
}

// Ends a correction and then runs the given continuation. With none under way it runs at once;
// otherwise it runs only after the correction has been dropped, so an operator who chooses to keep
// typing stays where they are.
void SaleTypesPanel::leaveCorrection(const std::function<void()>& then) {
  if (editing_ < 0) {
    if (then) then();
    return;
  }
  // Captures the continuation by value because the question may be answered after this method has
  // returned, when the reference parameter is no longer valid.
  const auto drop = [this, then] {
    const QString name = editingName_;
    endCorrection();
    reload(name);  // the row as stored, the typing gone
    DBGrid5->setFocus();
    if (then) then();
  };
  // With nothing typed there is nothing to lose, so the question is skipped.
  if (!correctionTyped()) return drop();
  common::AskToDropRefusedRow(this, drop);
}

// Asks before deleting, with No as the default answer. The key and the listed values are copied
// into the answer's handler, so it acts on the row that was current when the question was put,
// even if the list has moved since.
void SaleTypesPanel::Button28Click() {
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  const qint64 key = ADOQuery14->value(QStringLiteral("COD")).toLongLong();
  const QString name = ADOQuery14->text(QStringLiteral("NOF"));
  // The sale type as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery14->listedRow();
  auto* question = common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No, this);
  question->setObjectName(QStringLiteral("Form30"));
  question->onFirst([this, key, listed] {
    ContractOutcome o;
    if (!common::Guarded(this, [&] { o = DeleteContract(*conn_, key, listed); })) return;
    lock();
    if (o.changedElsewhere) {
      // The list is read again once the operator has read why nothing was deleted.
      common::ShowMessage(this, o.message, QStringLiteral("ادامه"), [this] {
        reload();
        Button27->setFocus();
      });
      // Returns here so that the reload at the end does not change the list while the message is
      // still being read.
      return;
    }
    // Other refusals show their message and fall through, so the list is read again at once, just
    // as after a successful deletion.
    if (!o.ok) {
      common::MessageWindow* w = common::ShowMessage(this, o.message);
      if (o.hasCoverage) w->setObjectName(QStringLiteral("Form82"));
    }
    reload();
    Button27->setFocus();
  });
  // Declining locks the buttons too, so another attempt needs the access code again.
  question->onSecond([this] {
    lock();
    Button27->setFocus();
  });
  (void)name;
  question->showFor(this);
}
