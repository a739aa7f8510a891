// The sheet's line row and flags: the count, the line's price, the refusals and the
// approved-price change.
#include "hospital/sheet/line_panel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/core/typed_text.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "hospital/sheet/core/price_changes.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/stored_header.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

// Colours of the line row (red, green, blue).
const QColor kEntryColour(228, 241, 224);      // an entry field at rest
const QColor kFlagsColour(188, 211, 194);      // the flags row's boxes at rest
const QColor kCountColour(43, 128, 132);       // the count field at rest
const QColor kCountTextColour(223, 249, 234);  // its text
const QColor kFocusTextColour(Qt::black);
const QColor kDeletionColour(248, 14, 14);     // the line number in deletion mode
const QColor kDeletionTextColour(253, 253, 253);
const QColor kAlertColour(Qt::red);

// The sentences and captions of the line's windows.
const QString kPriceQuestion = QStringLiteral("آيا تغيير قيمت در بانك اطلاعاتي ثبت گردد؟");
const QString kBack = QStringLiteral("بازگشت");
const QString kGoOn = QStringLiteral("ادامه");

void SetColours(QWidget* w, const QColor& base, const QColor& text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Text, text);
  w->setPalette(p);
}

// A stored figure of the goods row as a count; an empty or unreadable one counts as 0.
Quantity Figure(const QString& text) { return Quantity::ParseStored(text).valueOr(Quantity()); }

// A read-only value under its caption inside a message window, named as the window's own
// fields are.
QLineEdit* ShownValue(QWidget* window, QHBoxLayout* row, const QString& caption, const QString& name,
                      const QString& value) {
  auto* box = new QVBoxLayout;
  auto* label = new QLabel(caption, window);
  label->setAlignment(Qt::AlignCenter);
  auto* field = parts::ReadOnly(window, name, value, false, common::FieldKind::Latin);
  field->setAlignment(Qt::AlignCenter);
  box->addWidget(label);
  box->addWidget(field);
  row->addLayout(box);
  return field;
}

// Adds a row of values below a message window's sentence.
QHBoxLayout* ValueRow(common::MessageWindow* w) {
  auto* row = new QHBoxLayout;
  if (auto* v = qobject_cast<QVBoxLayout*>(w->layout())) v->insertLayout(1, row);
  return row;
}

}  // namespace

LinePanel::LinePanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel3"));
  setFrameShape(QFrame::StyledPanel);
  const auto bound = [this](const char* name, const QString& sample) {
    auto* e = new common::DBEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    if (!sample.isEmpty()) e->setMinimumWidth(e->fontMetrics().horizontalAdvance(sample) + 16);
    return e;
  };
  const QString amountSample = QStringLiteral("9,999,999,999");
  DBEdit10 = parts::ReadOnly(this, QStringLiteral("DBEdit10"), QString(), false, common::FieldKind::Latin);
  DBEdit10->setFixedWidth(DBEdit10->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 16);
  DBEdit1 = bound("DBEdit1", QStringLiteral("99999999"));
  DBEdit2 = bound("DBEdit2", QStringLiteral("AMOXICILLIN CLAVULANATE"));
  DBEdit3 = bound("DBEdit3", QStringLiteral("CAPSULE"));
  DBEdit4 = bound("DBEdit4", QStringLiteral("1000MG"));
  DBEdit64 = bound("DBEdit64", amountSample);
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{DBEdit1, DBEdit3, DBEdit4, DBEdit64}) {
    e->setLayoutDirection(Qt::LeftToRight);
    e->setFocusPolicy(Qt::NoFocus);
  }
  DBEdit2->setLayoutDirection(Qt::LeftToRight);
  DBEdit2->setFocusPolicy(Qt::NoFocus);
  DBEdit64->setFocusPolicy(Qt::ClickFocus);
  Edit19 = parts::ReadOnly(this, QStringLiteral("Edit19"), QString(), false, common::FieldKind::Latin);
  Edit19->setMinimumWidth(Edit19->fontMetrics().horizontalAdvance(amountSample) + 16);
  // The price field lies over the approved price, hidden until "V" calls it.
  Edit26 = parts::TextField(this, QStringLiteral("Edit26"));
  common::InstallField(Edit26, common::FieldKind::Latin, kEntryColour);
  Edit26->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit26));
  Edit26->hide();
  Button102 = parts::Button(this, QStringLiteral("Button102"), QStringLiteral("V"));
  Button102->setFocusPolicy(Qt::NoFocus);
  Button4 = parts::Button(this, QStringLiteral("Button4"), QStringLiteral("ثبت "));
  MaskEdit3 = new QLineEdit(this);
  MaskEdit3->setObjectName(QStringLiteral("MaskEdit3"));
  MaskEdit3->setMinimumWidth(MaskEdit3->fontMetrics().horizontalAdvance(QStringLiteral("99999.99")) + 16);
  common::TakeLatinDigits(MaskEdit3);
  MaskEdit3->setLayoutDirection(Qt::LeftToRight);
  // The count keeps colours of its own: light yellow with dark text while focused.
  SetColours(MaskEdit3, kCountColour, kCountTextColour);
  ComboBox8 = new QComboBox(this);
  ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
  ComboBox8->setMinimumWidth(ComboBox8->fontMetrics().horizontalAdvance(QStringLiteral("داروخانه فرعي7")) + 48);

  // Right to left: line number, trade name, code, form, dose, count, approved price (with
  // "V" above it), amount, location and "ثبت ".
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(1);
  int column = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit10, DBEdit2, DBEdit1, DBEdit3, DBEdit4, MaskEdit3}) {
    grid->addWidget(w, 1, column++);
  }
  grid->addWidget(Button102, 0, column, Qt::AlignHCenter);
  grid->addWidget(DBEdit64, 1, column);
  grid->addWidget(Edit26, 1, column++);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit19, ComboBox8, Button4}) grid->addWidget(w, 1, column++);
  grid->setColumnStretch(1, 1);
  Button102->setMaximumHeight(Button102->fontMetrics().height() + 4);

  ComboBox8->setEditable(true);
  ComboBox8->setInsertPolicy(QComboBox::NoInsert);
  // A letter is not completed into a name: anything but a digit or a picked name empties
  // the box.
  ComboBox8->setCompleter(nullptr);
  ComboBox8->addItems(DispensingLocations());
  ComboBox8->setCurrentIndex(0);
  common::InstallField(ComboBox8, common::FieldKind::Plain, kEntryColour);
  common::TakeLatinDigits(ComboBox8);
  connect(ComboBox8, &QComboBox::editTextChanged, this, [this](const QString& text) {
    const QString kept = LocationBoxText(text);
    if (kept != text) ComboBox8->setEditText(kept);
  });
  // Enter goes on to "ثبت" only with a location; an empty box keeps the focus, also when
  // it is left.
  common::OnEnter(ComboBox8, [this] { Button4->setFocus(); });
  parts::OnLeftByUser(ComboBox8, [this] {
    if (ComboBox8->currentText().isEmpty() && ComboBox8->isEnabled() && ComboBox8->isVisible()) ComboBox8->setFocus();
  });

  // The flags row's boxes: values from their lists only, Enter goes on to the count.
  QWidget* flags = screen_->flagsRow;
  auto* flagsLayout = qobject_cast<QHBoxLayout*>(flags->layout());
  const auto box = [&](const char* name, const QString& caption, const QStringList& items) {
    auto* b = new QComboBox(flags);
    b->setObjectName(QString::fromLatin1(name));
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setCompleter(nullptr);
    b->addItems(items);
    b->setCurrentIndex(-1);
    common::InstallField(b, common::FieldKind::Plain, kFlagsColour);
    common::TakeLatinDigits(b);
    // A value comes from the list: typed text that is none of its items empties the box.
    connect(b, &QComboBox::editTextChanged, b, [b](const QString& text) {
      if (!text.isEmpty() && b->findText(text, Qt::MatchExactly) < 0) b->setEditText(QString());
    });
    common::OnEnter(b, [this] { MaskEdit3->setFocus(); }, [] { return true; });
    if (flagsLayout) {
      flagsLayout->addWidget(parts::Label(flags, caption));
      flagsLayout->addWidget(b);
    }
    return b;
  };
  QStringList sideLists;
  for (int i = 1; i <= 15; ++i) sideLists << QString::number(i);
  ComboBox1 = box("ComboBox1", QStringLiteral(":ليست جانبي"), sideLists);
  ComboBox12 = box("ComboBox12", QStringLiteral(":مرجوعي"), {kReturnSheet});
  ComboBox13 = box("ComboBox13", QStringLiteral(":گروه نسخه"), {QStringLiteral("تک نسخه اي")});
  ComboBox13->setMinimumWidth(ComboBox13->fontMetrics().horizontalAdvance(QStringLiteral("تک نسخه اي")) + 40);
  CheckBox4 = new QCheckBox(flags);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  CheckBox4->setChecked(true);
  CheckBox5 = new QCheckBox(QStringLiteral("آزاد"), flags);
  CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
  Edit55 = parts::ReadOnly(flags, QStringLiteral("Edit55"), QStringLiteral("گزارش درخواست کالا"), false);
  Edit70 = parts::ReadOnly(flags, QStringLiteral("Edit70"), QStringLiteral("گزارش سفارش خريد  "), false);
  for (QLineEdit* alert : {Edit55, Edit70}) {
    SetColours(alert, kAlertColour, Qt::white);
    alert->setMinimumWidth(alert->fontMetrics().horizontalAdvance(alert->text()) + 16);
    alert->hide();
    // A click on the alert puts it away.
    new parts::EventHook(alert, [alert](QEvent* e) {
      if (e->type() != QEvent::MouseButtonPress) return false;
      alert->hide();
      return true;
    });
  }
  if (flagsLayout) {
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox4, CheckBox5, Edit55, Edit70}) flagsLayout->addWidget(w);
  }
  // The stored sheet's boxes, each in the place of the sheet's own.
  DBComboBox3 = StoredBox(flags, "DBComboBox3");
  DBComboBox1 = StoredBox(flags, "DBComboBox1");
  DBComboBox4 = StoredBox(flags, "DBComboBox4");
  PlaceOver(ComboBox12, DBComboBox3);
  PlaceOver(ComboBox1, DBComboBox1);
  PlaceOver(ComboBox13, DBComboBox4);

  // The count: keys, the length and decimal-point rule, Enter, entering and leaving.
  new parts::EventHook(MaskEdit3, [this](QEvent* e) {
    switch (e->type()) {
      case QEvent::FocusIn:
        SetColours(MaskEdit3, common::kFocusColour, kFocusTextColour);
        countFocused();
        break;
      case QEvent::FocusOut: {
        SetColours(MaskEdit3, kCountColour, kCountTextColour);
        // The operator leaving the count prices the line once the focus has moved; the
        // program moving the focus on (Enter's rule) leaves it itself, and a window
        // coming up over the screen leaves nothing.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (leavingCount_ || !MaskEdit3->isEnabled()) break;
        if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason && r != Qt::MouseFocusReason) break;
        // A click elsewhere before any count is typed goes where it was aimed.
        if (r == Qt::MouseFocusReason && MaskEdit3->text().isEmpty()) break;
        // Shift+Tab goes back where it was sent: the count typed is priced, and nothing
        // moves the keyboard on (or the fields before the count could never be reached).
        const bool backwards = r == Qt::BacktabFocusReason;
        QMetaObject::invokeMethod(this, [this, backwards] { countLeft(backwards); }, Qt::QueuedConnection);
        break;
      }
      case QEvent::KeyPress: {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (t.isEmpty()) break;
        const QChar c = t.at(0);
        // A Persian keyboard's digits and decimal point are taken as Latin ones.
        const bool accepted = CountKeyAccepted(c) || c.digitValue() >= 0 || c == QChar(0x066B) || !c.isPrint();
        // A minus is told, not dropped.
        if (!accepted && common::IsMinusSign(c)) common::ShowMessage(this, common::MinusRefusal(QStringLiteral("تعداد")));
        if (!accepted) return true;
        break;
      }
      default: break;
    }
    return false;
  });
  connect(MaskEdit3, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!CountTextKept(text)) MaskEdit3->clear();
  });
  common::OnEnter(MaskEdit3, [this] { countEntered(); }, [] { return true; });

  // "ثبت ": its click writes the line; Esc goes back to the barcode or trade-name search.
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  common::OnEsc(Button4, [this] {
    GoodsSearchArea* s = screen_->search;
    (s->Panel54->isHidden() ? static_cast<QWidget*>(s->Edit2) : s->Edit161)->setFocus();
  });

  // The approved price: Enter, or Tab out of it, goes on to the count; Shift+Tab goes back.
  common::OnEnter(DBEdit64, [this] { MaskEdit3->setFocus(); }, [] { return true; });
  new parts::EventHook(DBEdit64, [this](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    if (r == Qt::TabFocusReason) QMetaObject::invokeMethod(this, [this] { MaskEdit3->setFocus(); }, Qt::QueuedConnection);
    return false;
  });

  paintDeletionMode(false);

  // The approved-price change.
  connect(Button102, &QPushButton::clicked, this, [this] { Button102Click(); });
  common::OnEnter(Edit26, [this] { askPriceChange(); }, [] { return true; });
  new parts::EventHook(Edit26, [this](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    // The question's own window taking the keyboard is no leaving.
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || priceBusy_) return false;
    QMetaObject::invokeMethod(this, [this] { askPriceChange(); }, Qt::QueuedConnection);
    return false;
  });
}

void LinePanel::showGoods(const std::optional<CurrentGoods>& goods) {
  DBEdit1->setText(goods ? QString::number(goods->cod1) : QString());
  DBEdit2->setText(goods ? goods->name1 : QString());
  DBEdit3->setText(goods ? goods->form : QString());
  DBEdit4->setText(goods ? goods->doz : QString());
  DBEdit64->setText(goods ? goods->approved : QString());
  // The unit price follows the approved price shown, unless it is being changed.
  if (Edit26->isHidden()) Edit26->setText(DBEdit64->text());
}

// A: entering the count shows the stock alerts of the goods row.
void LinePanel::countFocused() {
  const auto goods = screen_->search->current();
  if (!goods) return;
  const StockAlerts a =
      StockAlertsOf(Figure(goods->supdru), Figure(goods->mindur), Figure(goods->stodru), Figure(goods->mintot));
  if (a.request) Edit55->show();
  if (a.order) Edit70->show();
}

// C: Enter in the count (and the quantity edit and templates after they put a count in).
void LinePanel::countEntered() {
  const auto goods = screen_->search->current();
  const Rials approved = goods ? common::ParseRials(goods->approved.trimmed()).valueOr(0) : 0;
  const QString count = MaskEdit3->text();
  GoodsSearchArea* s = screen_->search;
  switch (StepOnCountEnter(approved, count, goods ? goods->ceiling : QString(), ComboBox8->currentText())) {
    case CountEnterStep::kNoApprovedPrice: s->Edit7->setFocus(); return;
    case CountEnterStep::kNoCount: (s->Panel54->isHidden() ? s->Edit7 : s->Edit161)->setFocus(); return;
    case CountEnterStep::kAboveCeiling: {
      const auto parsed = Quantity::ParseStored(count);
      if (const auto warning = parsed ? CheckCeiling(*parsed, goods->ceiling) : std::nullopt) showCeilingWarning(*warning);
      return;
    }
    case CountEnterStep::kNoLocation: ComboBox8->setFocus(); return;
    case CountEnterStep::kRegister: leaveCountForRegister(); return;
  }
}

void LinePanel::leaveCountForRegister() {
  leavingCount_ = true;
  Button4->setFocus();
  leavingCount_ = false;
  countLeft();
}

// D: leaving the count prices the line shown and, with the automatic registration ticked,
// writes it.  Left backwards (Shift+Tab) it only prices the line: the keyboard stays where
// the operator sent it, and nothing is written.
void LinePanel::countLeft(bool backwards) {
  if (!isEnabled() || !screen_->connection()) return;
  const QString countText = MaskEdit3->text();
  if (countText.trimmed().isEmpty()) {
    if (!backwards) screen_->focusEntryField();
    return;
  }
  const auto goods = screen_->search->current();
  if (!goods) {
    if (!backwards) screen_->search->Edit7->setFocus();
    return;
  }
  const auto count = ParseSheetCount(countText);
  if (!count) {
    // No line is priced or written from a count that is no count.
    Edit19->clear();
    dialog = common::ShowMessage(screen_, BadCountMessage(), kGoOn, [self = QPointer<LinePanel>(this)] {
      if (!self) return;
      self->MaskEdit3->setFocus();
      self->MaskEdit3->selectAll();
    });
    return;
  }
  std::optional<LinePrice> price;
  if (!common::Guarded(screen_, [&] { price = PreviewLine(*screen_->connection(), screen_->lineContext(), goods->cod1, *count); }))
    return;
  if (!price) {
    Edit19->clear();
    if (!backwards) screen_->search->Edit7->setFocus();
    return;
  }
  Edit19->setText(QString::number(price->amount));
  if (Edit26->isHidden()) Edit26->setText(QString::number(price->unitPrice));
  if (backwards) return;
  const Rials approved = common::ParseRials(goods->approved.trimmed()).valueOr(0);
  if (approved != 0) {
    leavingCount_ = true;
    Button4->setFocus();
    leavingCount_ = false;
    if (CheckBox4->isChecked()) Button4Click();
  } else if (ComboBox8->currentText().isEmpty()) {
    ComboBox8->setFocus();
  }
}

common::MessageWindow* LinePanel::showCeilingWarning(const CeilingWarning& warning, std::function<void()> goOn) {
  auto* w = new common::MessageWindow(warning.message(), kGoOn);
  w->setObjectName(QStringLiteral("Form61"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  QHBoxLayout* row = ValueRow(w);
  ShownValue(w, row, kCeilingCaption, QStringLiteral("Edit2"), warning.ceiling.toString());
  auto* less = new QLabel(QStringLiteral("<"), w);
  QFont big = less->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  less->setFont(big);
  row->addWidget(less);
  ShownValue(w, row, kRequestedCaption, QStringLiteral("Edit1"), warning.count.toString());
  // "ادامه": the line is not refused; the focus goes on to "ثبت ", which leaves the count.
  w->onFirst([self = QPointer<LinePanel>(this), goOn = std::move(goOn)] {
    if (goOn) goOn();
    else if (self) self->leaveCountForRegister();
  });
  dialog = w;
  w->showFor(screen_);
  return w;
}

// E: "ثبت ".  While the quantity edit is open it rewrites that panel's chosen line.
bool LinePanel::Button4Click() {
  db::Connection* conn = screen_->connection();
  if (!conn) return false;
  // A template line waiting for this press is written in place of the sheet's line whose
  // count it sums up.
  if (screen_->Panel59 && screen_->Panel59->registerPrepared()) return true;
  const bool rewriting = screen_->Panel61 && !screen_->Panel61->isHidden();
  const auto goods = screen_->search->current();
  const QString count = MaskEdit3->text();
  LineResult result;
  const bool ran = common::Guarded(screen_, [&] {
    const SheetLineContext sheet = screen_->lineContext();
    if (!rewriting) {
      result = AddSheetLine(*conn, sheet, goods ? goods->cod1 : 0, count);
    } else if (const auto key = screen_->Panel61->chosenLine()) {
      result = RewriteSheetLine(*conn, sheet, *key, count);
    } else {
      result.status = LineStatus::kLineGone;
    }
  });
  if (!ran) return false;
  if (result.written()) {
    // All lines of a sheet share one location.
    ComboBox8->setEnabled(false);
    DBEdit10->setText(QString::number(result.lineNumber));
    if (rewriting) screen_->Panel61->close();
    screen_->lineWritten();
    screen_->lineClosed();
    return true;
  }
  showRefusal(result);
  return false;
}

void LinePanel::showRefusal(const LineResult& result) {
  const QPointer<LinePanel> self(this);
  // The window's button empties the line and sends the focus where a new line starts
  // (the barcode field while its strip is open).
  const auto closeTo = [self](QLineEdit* GoodsSearchArea::*field) {
    return [self, field] {
      if (!self) return;
      self->screen_->lineClosed();
      GoodsSearchArea* s = self->screen_->search;
      (s->Panel54->isHidden() ? s->*field : s->Edit161)->setFocus();
    };
  };
  common::MessageWindow* w = nullptr;
  switch (result.status) {
    case LineStatus::kIncomplete:
      screen_->lineClosed();
      return;
    case LineStatus::kNoLocation:
      // The line stays as typed; the location is chosen and "ثبت " pressed again.
      dialog = common::ShowMessage(screen_, LineMessage(result.status), kBack, [self] {
        if (!self) return;
        self->ComboBox8->setFocus();
        self->ComboBox8->lineEdit()->selectAll();
      });
      return;
    case LineStatus::kBadCount:
      // The count is corrected in place.
      dialog = common::ShowMessage(screen_, LineMessage(result.status), kGoOn, [self] {
        if (!self) return;
        self->MaskEdit3->setFocus();
        self->MaskEdit3->selectAll();
      });
      return;
    case LineStatus::kNeverReceived:
      w = new common::MessageWindow(LineMessage(result.status), kBack);
      w->setObjectName(QStringLiteral("Form40"));
      w->onFirst(closeTo(&GoodsSearchArea::Edit2));
      break;
    case LineStatus::kBeyondReceived: {
      w = new common::MessageWindow(LineMessage(result.status), kBack);
      w->setObjectName(QStringLiteral("Form44"));
      QHBoxLayout* row = ValueRow(w);
      ShownValue(w, row, kReturnedCaption, QStringLiteral("Edit1"), result.returned.toString());
      ShownValue(w, row, kReceivedCaption, QStringLiteral("Edit2"), result.received.toString());
      w->onFirst(closeTo(&GoodsSearchArea::Edit7));
      break;
    }
    case LineStatus::kDuplicate:
      w = new common::MessageWindow(LineMessage(result.status), kGoOn);
      w->setObjectName(QStringLiteral("Form43"));
      w->onFirst([self] {
        if (self) self->screen_->lineClosed();
      });
      break;
    default:
      // The goods row or the line removed meanwhile: said, and the line row emptied.
      screen_->lineClosed();
      dialog = common::ShowMessage(screen_, LineMessage(result.status));
      return;
  }
  w->setAttribute(Qt::WA_DeleteOnClose);
  dialog = w;
  w->showFor(screen_);
}

void LinePanel::clearLine() {
  MaskEdit3->clear();
  Edit19->clear();
  Edit26->clear();
  if (!Edit26->isHidden()) {
    priceBusy_ = true;
    Edit26->hide();
    priceBusy_ = false;
  }
}

void LinePanel::resetBoxes(bool keepSideList) {
  if (!keepSideList) ComboBox1->setCurrentIndex(-1);
  ComboBox12->setCurrentIndex(-1);
  ComboBox13->setCurrentIndex(-1);
  // "آزاد" is meant for one patient's lines.
  CheckBox5->setChecked(false);
  // The location keeps the last sheet's; an emptied box starts again at the main pharmacy.
  if (!SheetLocation(ComboBox8->currentText())) ComboBox8->setCurrentIndex(0);
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox12, ComboBox13, ComboBox8}) w->setEnabled(true);
}

void LinePanel::lockSheetBoxes() {
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox12, ComboBox8}) w->setEnabled(false);
}

void LinePanel::fillStoredBoxes(const QVariantMap& header) {
  const QString side = HeaderText(header, "LEISTJ");
  const QString group = HeaderText(header, "TAKNOS");
  ShowInBox(DBComboBox3, HeaderText(header, "MARJOO"));
  ShowInBox(DBComboBox1, side == kNotOnSideList ? QString() : side);
  ShowInBox(DBComboBox4, group == kPlainSheet ? QString() : group);
}

void LinePanel::showStoredBoxes(bool on) {
  ShowInstead(ComboBox12, DBComboBox3, on);
  ShowInstead(ComboBox1, DBComboBox1, on);
  ShowInstead(ComboBox13, DBComboBox4, on);
}

void LinePanel::takeStoredBoxes(const QVariantMap& header) {
  const QString side = HeaderText(header, "LEISTJ");
  const QString type = HeaderText(header, "MARJOO");
  const QString group = HeaderText(header, "TAKNOS");
  // A box takes only a value of its list: any other stored text leaves it empty.
  ComboBox1->setEditText(side == kNotOnSideList ? QString() : side);
  ComboBox12->setEditText(type == QLatin1String("-") ? QString() : type);
  ComboBox13->setEditText(group == kPlainSheet ? QString() : group);
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox12, ComboBox13}) w->setEnabled(false);
}

void LinePanel::paintDeletionMode(bool on) {
  SetColours(DBEdit10, on ? kDeletionColour : kEntryColour, on ? kDeletionTextColour : QColor(Qt::black));
}

// "V": the field opens with the price the goods row stores, never with the price last
// shown on the line (an insurer's list price would otherwise become the approved price).
void LinePanel::Button102Click() {
  const auto goods = screen_->search->current();
  if (!goods || !screen_->connection()) return;
  std::optional<QString> start;
  if (!common::Guarded(screen_, [&] { start = ApprovedPriceFieldStart(*screen_->connection(), goods->cod1); })) return;
  if (!start) {
    dialog = common::ShowMessage(screen_, kGoodsGoneMessage);
    return;
  }
  Edit26->setText(*start);
  Edit26->show();
  Edit26->raise();
  Edit26->setFocus();
  Edit26->selectAll();
}

// Enter in the price field, or leaving it: the question, over a screen that stays usable.
void LinePanel::askPriceChange() {
  if (Edit26->isHidden() || priceBusy_) return;
  if (priceQuestion_ && priceQuestion_->isVisible()) {
    priceQuestion_->raise();
    priceQuestion_->activateWindow();
    return;
  }
  common::MessageWindow* q = common::Question(kPriceQuestion, common::DefaultAnswer::No);
  q->setObjectName(QStringLiteral("Form86"));
  q->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<LinePanel> self(this);
  q->onFirst([self] {
    if (self) self->storeTypedPrice();
  });
  q->onSecond([self] {
    if (self) self->closePriceField();
  });
  priceQuestion_ = q;
  // No caller: the screen is not disabled while the question waits.
  q->showFor(nullptr);
}

// "بله": the typed price stored through the price service with its log row; an empty or
// unreadable price is refused and the field stays for a correction.
void LinePanel::storeTypedPrice() {
  const auto goods = screen_->search->current();
  if (!goods || !screen_->connection()) {
    closePriceField();
    return;
  }
  GoodsChangeResult r;
  priceBusy_ = true;
  const bool ran = common::Guarded(screen_, [&] { r = ChangeApprovedPrice(*screen_->connection(), goods->cod1, Edit26->text()); });
  priceBusy_ = false;
  if (!ran) return;
  if (r.outcome == GoodsChangeOutcome::kRefused) {
    priceBusy_ = true;
    dialog = common::ShowMessage(screen_, r.message, kGoOn, [self = QPointer<LinePanel>(this)] {
      if (!self) return;
      self->priceBusy_ = false;
      self->screen_->activateWindow();
      self->Edit26->setFocus();
      self->Edit26->selectAll();
    });
    return;
  }
  if (r.outcome == GoodsChangeOutcome::kNoGoods) {
    closePriceField();
    dialog = common::ShowMessage(screen_, r.message);
    return;
  }
  // The goods row read again: the line row and every later line use the new price.
  db::Dataset* found = screen_->search->ADOQuery1;
  common::Guarded(screen_, [&] {
    if (found->isOpen()) found->refresh();
  });
  DBEdit64->setText(r.stored);
  closePriceField();
}

// Either answer: the field hidden, the count next.
void LinePanel::closePriceField() {
  priceBusy_ = true;
  // The question was a window of its own: the screen takes the keyboard back.
  screen_->activateWindow();
  MaskEdit3->setFocus();
  Edit26->hide();
  Edit26->setText(DBEdit64->text());
  priceBusy_ = false;
}

}  // namespace hospital
