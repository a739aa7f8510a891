// The technical-fee settings on the dispensing screen: the sale-type panel's access code
// opens the settings panel, every field is checked and stored as it is left (in the
// settings' own places, where neither the customer register nor the label printing
// writes), and the item-count table.
#include <QGridLayout>
#include <QApplication>
#include <QHBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/settle_field.h"
#include "db/connection.h"
#include "dispensing/claims/sale_types_panel.h"
#include "dispensing/core/work_reset.h"
#include "goods/core/stock_correction.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_header_events.h"

using namespace dispensing::header;

HeaderEvents* headerEvents(TForm29* form);

namespace {

QLineEdit* feeField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaximumWidth(110);
  return e;
}

}  // namespace

void TForm29::buildFeeSettings() {
  // The sale-type panel (dispensing/claims): its access code unlocks "حق فني".
  auto* saleTypes = new SaleTypesPanel(conn_, this);
  Panel22 = saleTypes;
  Edit53 = saleTypes->Edit53;
  Button25 = saleTypes->Button25;
  Button27 = saleTypes->Button27;
  Panel22->hide();

  // The settings panel's fields beside the options already on it.
  auto* g = qobject_cast<QGridLayout*>(Panel24->layout());
  const struct {
    const char* name;
    FeeSetting setting;
    const char* caption;
    int row, col;
  } fields[] = {
      {"DBEdit15", FeeSetting::kMEGHDA, "مبلغ فاکتورکمتراز:", 5, 0},
      {"DBEdit26", FeeSetting::kKAMTAR, "حق فني برابراست با:", 5, 2},
      {"DBEdit16", FeeSetting::kDR1, "مبلغ فاکتوربيشتراز:", 6, 0},
      {"DBEdit31", FeeSetting::kBESHTA, "حق فني برابراست با:", 6, 2},
      {"DBEdit32", FeeSetting::k1MEGHD, "مبلغ فاکتورکمتراز:", 7, 0},
      {"DBEdit34", FeeSetting::k1KAMTA, "حق فني برابراست با:", 7, 2},
      {"DBEdit33", FeeSetting::kDR2, "مبلغ فاکتوربيشتراز:", 8, 0},
      {"DBEdit35", FeeSetting::k1BESHT, "حق فني برابراست با:", 8, 2},
      {"DBEdit222", FeeSetting::kHAGHT, "مبلغ حق فني مابين دومقدار", 9, 0},
      {"DBEdit216x", FeeSetting::kCAFOTC, "درصد حق فني          نسبت به مبلغ فاکتور:", 9, 2},
      {"DBEdit217", FeeSetting::kOTC, "سقف حق فني در OTC:", 10, 0},
      {"DBEdit215", FeeSetting::kCAHGFN, "سقف عدم محاسبه حق فني در نسخ: ", 10, 2},
      {"DBEdit218", FeeSetting::kASSAAT, "از ساعت:", 11, 0},
      {"DBEdit219", FeeSetting::kTASAAT, "تاساعت:", 11, 2},
  };
  for (const auto& f : fields) {
    QLineEdit* e = feeField(Panel24, f.name);
    if (f.setting == FeeSetting::kCAFOTC) {
      // The field after the options on the panel is the factor's.
      delete e;
      e = DBEdit216;
    }
    FeeFields.emplace_back(e, static_cast<int>(f.setting));
    if (g && e == DBEdit216) {
      g->addWidget(new QLabel(QString::fromUtf8(f.caption), Panel24), 2, 0);
    } else if (g) {
      g->addWidget(new QLabel(QString::fromUtf8(f.caption), Panel24), f.row, f.col);
      g->addWidget(e, f.row, f.col + 1);
    }
  }
  DBComboBox3 = new QComboBox(Panel24);
  DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
  DBComboBox3->addItems({QString(), kPharmacyRegular, kPharmacyAllDay});
  Button139 = new QPushButton(QStringLiteral("حق فني براساس تعداد اقلام"), Panel24);
  Button139->setObjectName(QStringLiteral("Button139"));
  Button29 = new QPushButton(QStringLiteral("بازگشت"), Panel24);
  Button29->setObjectName(QStringLiteral("Button29"));
  // Clearing stale work rows: management, with the access code typed again.
  Edit304 = new QLineEdit(Panel24);
  Edit304->setObjectName(QStringLiteral("Edit304"));
  Edit304->setEchoMode(QLineEdit::Password);
  Edit304->setMaximumWidth(110);
  Button112 = new QPushButton(QStringLiteral("شبکه"), Panel24);
  Button112->setObjectName(QStringLiteral("Button112"));
  Button112->setEnabled(false);
  if (g) {
    g->addWidget(new QLabel(QStringLiteral("گروه داروخانه:"), Panel24), 12, 0);
    g->addWidget(DBComboBox3, 12, 1);
    g->addWidget(Edit304, 12, 2);
    g->addWidget(Button112, 12, 3);
    g->addWidget(Button139, 13, 0, 1, 2);
    g->addWidget(Button29, 13, 2, 1, 2);
  }

  // The item-count table.
  Panel69 = new QFrame(this);
  Panel69->setObjectName(QStringLiteral("Panel69"));
  Panel69->setFrameShape(QFrame::StyledPanel);
  auto* t = new QGridLayout(Panel69);
  t->addWidget(new QLabel(QStringLiteral("اقلام نسخ "), Panel69), 0, 1);
  t->addWidget(new QLabel(QStringLiteral(" OTC اقلام "), Panel69), 0, 2);
  const struct {
    const char *prescription, *otc;
    FeeSetting p, o;
    const char* row;
  } cells[] = {
      {"DBEdit363", "DBEdit368", FeeSetting::kB3, FeeSetting::kB18, "1"},
      {"DBEdit364", "DBEdit369", FeeSetting::kB6, FeeSetting::kB21, "2"},
      {"DBEdit365", "DBEdit370", FeeSetting::kB9, FeeSetting::kB24, "3"},
      {"DBEdit366", "DBEdit371", FeeSetting::kB12, FeeSetting::kB27, "1"},
      {"DBEdit367", "DBEdit372", FeeSetting::kB15, FeeSetting::kB30, "2"},
      {"DBEdit375", "DBEdit374", FeeSetting::kB33, FeeSetting::kB36, "3"},
  };
  int row = 1;
  for (const auto& c : cells) {
    if (row == 1) t->addWidget(new QLabel(QStringLiteral("روزانه"), Panel69), row, 3);
    if (row == 4) t->addWidget(new QLabel(QStringLiteral("شب وتعطيلات"), Panel69), row, 3);
    t->addWidget(new QLabel(QLatin1String(c.row), Panel69), row, 0);
    QLineEdit* pe = feeField(Panel69, c.prescription);
    QLineEdit* oe = feeField(Panel69, c.otc);
    FeeFields.emplace_back(pe, static_cast<int>(c.p));
    FeeFields.emplace_back(oe, static_cast<int>(c.o));
    t->addWidget(pe, row, 1);
    t->addWidget(oe, row, 2);
    ++row;
  }
  QLineEdit* mode = feeField(Panel69, "DBEdit373");
  FeeFields.emplace_back(mode, static_cast<int>(FeeSetting::kB39));
  t->addWidget(new QLabel(QStringLiteral("اعمال حق فني"), Panel69), row, 0);
  t->addWidget(mode, row, 1);
  Button140 = new QPushButton(QStringLiteral("بازگشت"), Panel69);
  Button140->setObjectName(QStringLiteral("Button140"));
  t->addWidget(Button140, row, 2);
  Panel69->hide();
}

void TForm29::wireFeeSettings() {
  HeaderEvents* events = headerEvents(this);
  connect(Button26, &QPushButton::clicked, this, [this] {
    static_cast<SaleTypesPanel*>(Panel22)->open();
  });
  connect(Button25, &QPushButton::clicked, this, &TForm29::Button25Click);
  connect(Button27, &QPushButton::clicked, this, [this] {
    static_cast<SaleTypesPanel*>(Panel22)->close();
    Edit214->setFocus();
  });
  for (const auto& [e, setting] : FeeFields) {
    QLineEdit* field = e;
    events->onExit(field, [this, field] { feeFieldExit(field); });
    events->onKey(field, [this, field](QKeyEvent* k) {
      if (!IsEnterKey(k)) return false;
      focusNextChild();
      (void)field;
      return true;
    });
    common::InstallField(field, common::FieldKind::Latin, common::kDocumentFieldColour);
  }
  connect(DBComboBox3, &QComboBox::activated, this, [this] {
    const QString refusal = StoreFeeSetting(*conn_, FeeSetting::kDRGSTO, DBComboBox3->currentText());
    if (!refusal.isEmpty()) common::ShowMessage(this, refusal);
  });
  connect(Button29, &QPushButton::clicked, this, &TForm29::Button29Click);
  connect(Button139, &QPushButton::clicked, this, &TForm29::Button139Click);
  connect(Edit304, &QLineEdit::textChanged, this, &TForm29::Edit304Change);
  connect(Button112, &QPushButton::clicked, this, &TForm29::Button112Click);
  connect(Button140, &QPushButton::clicked, this, [this] {
    if (settleFeeField(Panel69)) Panel69->hide();
  });
}

bool TForm29::settleFeeField(QWidget* panel) {
  QWidget* field = QApplication::focusWidget();
  if (!field || !panel->isAncestorOf(field)) return true;
  return common::SettleFocusedField(this);
}

void TForm29::Button25Click() {
  FeeSettings s;
  common::Guarded(this, [&] {
    PrepareFeeSettings(*conn_);
    s = LoadFeeSettings(*conn_);
  });
  for (const auto& [e, setting] : FeeFields) e->setText(s.value(static_cast<FeeSetting>(setting)));
  DBComboBox3->setCurrentText(s.value(FeeSetting::kDRGSTO));
  Panel22->hide();
  Panel24->show();
  Panel24->raise();
  FeeFields.front().first->setFocus();
}

void TForm29::feeFieldExit(QLineEdit* field) {
  const auto it = std::find_if(FeeFields.begin(), FeeFields.end(), [field](const auto& p) { return p.first == field; });
  if (it == FeeFields.end() || !field->isVisible()) return;
  const FeeSetting setting = static_cast<FeeSetting>(it->second);
  QString refusal;
  common::Guarded(this, [&] { refusal = StoreFeeSetting(*conn_, setting, field->text()); });
  // The field shows what is stored now (also what other workstations stored); a refused
  // text is put back before the refusal is read, so that leaving the field again does
  // not refuse it again.
  common::Guarded(this, [&] { field->setText(LoadFeeSettings(*conn_).value(setting)); });
  if (!refusal.isEmpty())
    common::ShowMessage(this, refusal, QStringLiteral("اصلاح"), [field] {
      field->setFocus();
      field->selectAll();
    });
}

void TForm29::Edit304Change() {
  bool unlocked = false;
  if (common::Session().isManager() && !Edit304->text().isEmpty())
    common::Guarded(this, [&] { unlocked = goods::AccessCodeMatches(*conn_, Edit304->text()); });
  Button112->setEnabled(unlocked);
}

void TForm29::Button112Click() {
  if (!Button112->isEnabled()) return;
  // Deletes other users' rows: Enter and Esc answer "خير".
  auto* ask = common::Question(dispensing::kWorkResetQuestion, common::DefaultAnswer::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  ask->onFirst([this] {
    dispensing::WorkResetResult result;
    const bool done = common::Guarded(this, [&] { result = dispensing::ResetStaleWorkRows(*conn_); });
    Edit304->clear();
    if (!done) return;
    // This workstation's own rows are kept (its user is logged in); the grids re-read.
    common::Guarded(this, [this] { reopenLines(); });
    common::ShowMessage(this, dispensing::WorkResetMessage(result));
  });
  ask->onSecond([this] { Edit304->clear(); });
  ask->showFor(this);
}

void TForm29::Button139Click() {
  Panel69->show();
  Panel69->raise();
}

void TForm29::Button29Click() {
  // The field with the keyboard is stored as leaving it stores it before the panel
  // closes, whichever key or click closes it; a refusal keeps the panel open there.
  if (!settleFeeField(Panel69) || !settleFeeField(Panel24)) return;
  closeFeeSettings();
  Button27->setFocus();
}

void TForm29::closeFeeSettings() {
  Button25->setEnabled(false);
  Edit53->clear();
  placeSimilarMark();
  Panel24->hide();
  Panel69->hide();
  // Nothing of the settings stays in the closed panel: the next opening reads them again.
  for (const auto& [e, setting] : FeeFields) e->clear();
  DBComboBox3->setCurrentIndex(0);
  Edit304->clear();
  FeeSettings s;
  common::Guarded(this, [&] { s = LoadFeeSettings(*conn_); });
  // The pharmacy kind takes effect at once for the night-fee rule.
  if (!s.value(FeeSetting::kDRGSTO).isEmpty()) common::Session().pharmacyKind = s.value(FeeSetting::kDRGSTO);
  if (OnFeeSettingsClosed)
    OnFeeSettingsClosed(s.value(FeeSetting::kDRGSTO), s.value(FeeSetting::kASSAAT), s.value(FeeSetting::kTASAAT));
  if (ShownTotals) recomputeTotals();
}
