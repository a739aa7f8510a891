#include "dispensing/claims/sale_types_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "dispensing/claims/core/contracts.h"

using namespace dispensing::claims;

namespace {

QLineEdit* Field(QWidget* parent, const char* name, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(readOnly);
  if (readOnly) e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  // Enter on a button reached by the keys presses it, as everywhere on the counter.
  common::OnEnter(b, [b] { b->click(); }, [] { return true; });
  return b;
}

}  // namespace

SaleTypesPanel::SaleTypesPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel22"));
  setFrameShape(QFrame::StyledPanel);
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  build();
}

void SaleTypesPanel::build() {
  ADOQuery14 = new db::Dataset(conn_, this);
  Edit50 = Field(this, "Edit50");
  MaskEdit4 = Field(this, "MaskEdit4");
  MaskEdit4->setMaxLength(3);
  Edit49 = Field(this, "Edit49", true);
  Edit51 = Field(this, "Edit51", true);
  Edit51->setText(QStringLiteral("100"));
  Edit239 = Field(this, "Edit239");
  Edit52 = Field(this, "Edit52");
  Edit184 = Field(this, "Edit184");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("سازمان"), QStringLiteral("بيمه شده"), QStringLiteral("مشترک")});
  ComboBox1->setCurrentIndex(-1);
  const char* ceilingNames[] = {"MaskEdit14", "MaskEdit15", "MaskEdit16", "MaskEdit17"};
  for (int i = 0; i < 4; ++i) {
    Ceilings[i] = Field(this, ceilingNames[i]);
    Ceilings[i]->setMaxLength(7);
  }
  Edit53 = Field(this, "Edit53");
  Edit53->setEchoMode(QLineEdit::Password);
  Button24 = Button(this, "Button24", QStringLiteral("ثبت"));
  Button27 = Button(this, "Button27", QStringLiteral("بازگشت"));
  Button28 = Button(this, "Button28", QStringLiteral("حذف"));
  Button25 = Button(this, "Button25", QStringLiteral("حق فني"));
  Button51 = Button(this, "Button51", QStringLiteral("ويرايش"));
  Button52 = Button(this, "Button52", QStringLiteral("ثبت ويرايش"));
  lock();
  Button52->setEnabled(false);

  DBGrid5 = new common::DBGrid(this);
  DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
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
  auto row = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
    g->addWidget(new QLabel(a, this), r, 0);
    g->addWidget(wa, r, 1);
    if (wb) {
      g->addWidget(new QLabel(b, this), r, 2);
      g->addWidget(wb, r, 3);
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
    QWidget* next = i + 1 < 10 ? order[i + 1] : static_cast<QWidget*>(Button24);
    const bool optional = order[i] == Edit184 || i >= 6;
    if (optional)
      common::OnEnter(order[i], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
    else
      common::EnterMovesTo(order[i], next);
  }
  common::InstallField(Edit50, common::FieldKind::Persian, common::kDocumentFieldColour);
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit4), static_cast<QWidget*>(Edit239), static_cast<QWidget*>(Edit52),
                     static_cast<QWidget*>(Edit184), static_cast<QWidget*>(Ceilings[0]),
                     static_cast<QWidget*>(Ceilings[1]), static_cast<QWidget*>(Ceilings[2]),
                     static_cast<QWidget*>(Ceilings[3])})
    common::InstallField(w, common::FieldKind::Latin, common::kDocumentFieldColour);
  connect(MaskEdit4, &QLineEdit::textChanged, this, [this](const QString& t) { Edit49->setText(InsuredPercentText(t)); });

  // The access code, read afresh at every change (another workstation may have changed it).
  connect(Edit53, &QLineEdit::textChanged, this, [this](const QString& typed) {
    QString code;
    common::Guarded(this, [&] {
      code = conn_->scalar(QStringLiteral("SELECT \"DASTRE\" FROM \"ADASTR\" ORDER BY \"RID\" LIMIT 1")).toString();
    });
    const bool unlocked = AccessCodeUnlocks(code, typed);
    if (editing_ < 0)
      for (QPushButton* b : {Button28, Button25, Button51}) b->setEnabled(unlocked);
  });
  common::OnEnter(Edit53, [this] {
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
  connect(Button24, &QPushButton::clicked, this, &SaleTypesPanel::Button24Click);
  connect(Button28, &QPushButton::clicked, this, &SaleTypesPanel::Button28Click);
  connect(Button51, &QPushButton::clicked, this, &SaleTypesPanel::Button51Click);
  common::OnEsc(DBGrid5, [this] { toggleStar(); });
  connect(Button52, &QPushButton::clicked, this, &SaleTypesPanel::Button52Click);
}

void SaleTypesPanel::lock() {
  for (QPushButton* b : {Button28, Button25, Button51}) b->setEnabled(false);
}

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
  for (QLineEdit* e : {Edit50, MaskEdit4, Edit49, Edit239, Edit52, Edit184}) e->clear();
  for (QLineEdit* e : Ceilings) e->clear();
  ComboBox1->setCurrentIndex(-1);
}

void SaleTypesPanel::open() {
  editing_ = -1;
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

void SaleTypesPanel::close() {
  editing_ = -1;
  Edit53->clear();
  clearFields();
  lock();
  ADOQuery14->close();
  hide();
  emit closedPanel();
}

namespace {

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

}  // namespace

void SaleTypesPanel::showRefusal(const QString& message, int field, int ceiling) {
  QWidget* target = nullptr;
  switch (static_cast<ContractField>(field)) {
    case ContractField::kName: target = Edit50; break;
    case ContractField::kOrganisationPercent: target = MaskEdit4; break;
    case ContractField::kPharmacyCode: target = Edit239; break;
    case ContractField::kReportFamily: target = Edit52; break;
    case ContractField::kInsurerCode: target = Edit184; break;
    case ContractField::kFeePayer: target = ComboBox1; break;
    case ContractField::kCeiling: target = Ceilings[std::clamp(ceiling, 0, 3)]; break;
    case ContractField::kNone: break;
  }
  common::ShowMessage(this, message, QStringLiteral("اصلاح"), [target] {
    if (target) target->setFocus();
  });
}

void SaleTypesPanel::Button24Click() {
  ContractOutcome o;
  const ContractDraft d = draftFrom(*this);
  if (!common::Guarded(this, [&] { o = RegisterContract(*conn_, d, InstallationProgramCode(*conn_)); })) return;
  if (!o.ok) {
    showRefusal(o.message, static_cast<int>(o.field), o.ceilingIndex);
    return;
  }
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

void SaleTypesPanel::Button51Click() {
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  const QVariant quick = ADOQuery14->value(QStringLiteral("CODAKH"));
  if (quick.isNull() || quick.toInt() <= 4) {
    common::ShowMessage(this, QStringLiteral("اين نوع فروش قابل ويرايش نيست."));
    return;
  }
  editing_ = ADOQuery14->value(QStringLiteral("COD")).toLongLong();
  editingName_ = ADOQuery14->text(QStringLiteral("NOF"));
  editingLoaded_ = RowDraft(*ADOQuery14);
  Edit50->setText(editingName_);
  MaskEdit4->setText(editingLoaded_.organisationPercent);
  Edit239->setText(editingLoaded_.pharmacyCode);
  Edit52->setText(editingLoaded_.reportFamily);
  Edit184->setText(editingLoaded_.insurerCode);
  ComboBox1->setCurrentIndex(ComboBox1->findText(editingLoaded_.feePayer));
  for (int i = 0; i < 4; ++i) Ceilings[i]->setText(editingLoaded_.ceilings[i]);
  editingLoaded_.name.clear();
  DBGrid5->setEnabled(false);
  for (QPushButton* b : {Button24, Button25, Button27, Button28, Button51}) b->setEnabled(false);
  Button52->setEnabled(true);
  Edit50->setFocus();
}

void SaleTypesPanel::toggleStar() {
  // Management only, with the access code typed (the correction unlocked), and not
  // while a correction is under way.
  if (!common::Session().isManager() || !Button51->isEnabled() || editing_ >= 0) return;
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  const qint64 key = ADOQuery14->value(QStringLiteral("COD")).toLongLong();
  const QString name = ADOQuery14->text(QStringLiteral("NOF"));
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
  reload(starred.name);
}

void SaleTypesPanel::Button52Click() {
  if (editing_ < 0) return;
  ContractOutcome o;
  const ContractDraft d = draftFrom(*this);
  if (!common::Guarded(this, [&] { o = EditContract(*conn_, editing_, editingName_, d, &editingLoaded_); })) return;
  if (!o.ok) {
    showRefusal(o.message, static_cast<int>(o.field), o.ceilingIndex);
    return;
  }
  editing_ = -1;
  DBGrid5->setEnabled(true);
  Button52->setEnabled(false);
  Button24->setEnabled(true);
  Button27->setEnabled(true);
  lock();
  clearFields();
  reload(d.name);
}

void SaleTypesPanel::Button28Click() {
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  const qint64 key = ADOQuery14->value(QStringLiteral("COD")).toLongLong();
  const QString name = ADOQuery14->text(QStringLiteral("NOF"));
  auto* question = new common::MessageWindow(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), QStringLiteral("بله"),
                                             QStringLiteral("خير"), this);
  question->setObjectName(QStringLiteral("Form30"));
  question->onFirst([this, key] {
    ContractOutcome o;
    if (!common::Guarded(this, [&] { o = DeleteContract(*conn_, key); })) return;
    lock();
    if (!o.ok) {
      common::MessageWindow* w = common::ShowMessage(this, o.message);
      if (o.hasCoverage) w->setObjectName(QStringLiteral("Form82"));
    }
    reload();
    Button27->setFocus();
  });
  question->onSecond([this] {
    lock();
    Button27->setFocus();
  });
  (void)name;
  question->showFor(this);
}
