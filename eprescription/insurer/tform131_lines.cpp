// The line panel of the health insurer's window: the current line's shape, frequency and
// dose, its shares and message; the lines grid's texts, colours, Enter (the re-check of
// the edited line) and deletion; the window's function keys and its buttons beside them.
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "eprescription/insurer/core/line_edit.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/tform131.h"

namespace eprescription::insurer {

namespace {

inline const QString kNoLine = QStringLiteral("ابتدا قلمي از نسخه را در فهرست انتخاب کنيد.");
inline const QString kComparedLines =
    QStringLiteral("اقلام نسخه با سايت بيمه مقايسه شده اند؛ تا واکشي دوباره نسخه فقط \"هرنوبت\" و تعداد مصرف "
                   "هر قلم را مي توان تغيير داد.");
inline const QString kDeleteLine = QStringLiteral("اين قلم از نسخه حذف شود؟");

// The grid's cells: the whole row on a pale ground; the count cells yellow where the
// insurer covers another count than prescribed, the price cells pink where the base
// price is not the insurer's.
const QColor kCellGround(230, 255, 255);
const QColor kCountDiffers(253, 253, 0);
const QColor kPriceDiffers(255, 138, 255);

// The columns shown as a text of their own: typing there would edit what is not shown.
const QStringList kShownAsText = {QStringLiteral("b3"), QStringLiteral("a4"), QStringLiteral("a5"),
                                  QStringLiteral("a8"), QStringLiteral("a11")};

// Focus coming and going, the popup of a list box left out (it is still the box's).
class FocusWatch : public QObject {
 public:
  FocusWatch(QWidget* w, std::function<void()> in, std::function<void()> out)
      : QObject(w), in_(std::move(in)), out_(std::move(out)) {
    w->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return false;
    if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) return false;
    if (e->type() == QEvent::FocusIn && in_) in_();
    if (e->type() == QEvent::FocusOut && out_) out_();
    return false;
  }

 private:
  std::function<void()> in_, out_;
};

QComboBox* Box(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(true);
  // What is typed stays as typed: no completion from the list, no item added.
  c->setCompleter(nullptr);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(20);
  return c;
}

QLineEdit* HiddenField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->hide();
  return e;
}

// The lines grid's cells: the texts some columns show in place of their values, the
// grounds that mark counts and prices, the line's message right aligned.
class LineCells : public common::BoundCells {
 public:
  LineCells(TForm131* window, QObject* parent) : common::BoundCells(parent), window_(window) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    common::BoundCells::initStyleOption(option, index);
    static const QVector<common::GridColumn> columns = TForm131::lineColumns();
    if (index.column() < 0 || index.column() >= columns.size()) return;
    const QString& field = columns[index.column()].field;
    option->text = window_->lineCellText(index.row(), field);
    option->backgroundBrush = window_->lineCellGround(index.row(), field);
    if (field == QLatin1String("NAME3")) option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }

 private:
  TForm131* window_;
};

bool Shown(const QWidget* w, const QWidget* window) { return w && w->isVisibleTo(window); }

void Press(QPushButton* b) {
  if (!b) return;
  b->setFocus();
  common::ClickButton(b);
}

}  // namespace

QVector<common::GridColumn> TForm131::lineColumns() {
  const std::pair<const char*, const char*> cols[] = {
      {"b3", "اصالت"}, {"COD5", "ژنريک"}, {"NAME1", "نام دارو"}, {"NAMBER", "تعداد"}, {"SALEINTERNET", "تحويل"},
      {"a7", "حداکثر"}, {"SALE", "بهاء"}, {"SALE1", "بهاءسايت"}, {"CONTOROL1", "بهاء کل"}, {"a1", "شکل"},
      {"b5", "نحوه مصرف"}, {"CONTOROL3", "درصد"}, {"b2", "يارانه "}, {"b4", "يارانه کل"},
      {"CONTOROL2", "سهم بيمه شده"}, {"a9", "سهم سازمان"}, {"TEDADROZE", "هرنوبت"}, {"a4", "توضيحات"},
      {"a3", "ميزان"}, {"b1", "ترکيبي"}, {"a5", "بيمه"}, {"a8", "قرارداد"}, {"a11", "مجاز"}, {"NAME3", "شرط"},
      {"a6", "کد خدمت"}, {"TEDADJAM", "بهاء تعرفه"}, {"a2", "IRC"}, {"asalat", "کد اصالت"}, {"a14", "عدد"},
      {"id", "تعداد مراجعه"}, {"b6", "کد کنترل نسخه"}, {"a12", "آزاد"}, {"a10", "کد کنترل"}};
  QVector<common::GridColumn> out;
  for (const auto& [f, c] : cols) out.push_back({QLatin1String(f), QString::fromUtf8(c)});
  return out;
}

QStringList TForm131::columnsShownAsText() { return kShownAsText; }

void TForm131::buildLinePanel() {
  Panel9 = new QFrame(this);
  Panel9->setObjectName(QStringLiteral("Panel9"));
  Panel9->setFrameShape(QFrame::StyledPanel);
  auto* g = new QGridLayout(Panel9);
  g->setContentsMargins(4, 2, 4, 2);
  ComboBox1 = Box(Panel9, "ComboBox1");
  for (const ShapeItem& s : ShapeItems()) ComboBox1->addItem(s.item);
  ComboBox2 = Box(Panel9, "ComboBox2");
  for (const FrequencyItem& f : FrequencyItems()) ComboBox2->addItem(f.item);
  ComboBox3 = Box(Panel9, "ComboBox3");
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) {
    common::InstallField(c, common::FieldKind::Plain);
    c->setCurrentIndex(-1);
    c->clearEditText();
  }
  ComboBox1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("I انسولين")) + 40);
  ComboBox2->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("TDS Three times a day")) + 40);
  ComboBox3->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("120 units")) + 40);
  Edit39 = new QLineEdit(Panel9);
  Edit39->setObjectName(QStringLiteral("Edit39"));
  Edit45 = new QLineEdit(Panel9);
  Edit45->setObjectName(QStringLiteral("Edit45"));
  for (QLineEdit* e : {Edit39, Edit45}) {
    e->setReadOnly(true);
    e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12);
  }
  Memo5 = new QPlainTextEdit(Panel9);
  Memo5->setObjectName(QStringLiteral("Memo5"));
  Memo5->setReadOnly(true);
  Memo5->setMaximumHeight(fontMetrics().height() * 2 + 12);
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, Panel9);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true);
    return b;
  };
  Button79 = button("Button79", QStringLiteral("اعتبار توکن"));
  Button25 = button("Button25", QStringLiteral("مشخصات"));
  Button73 = button("Button73", QStringLiteral("همه رديفها"));
  Button77 = button("Button77", QStringLiteral("انتقال به ژولان"));
  Edit62 = HiddenField(Panel9, "Edit62");
  Edit63 = HiddenField(Panel9, "Edit63");
  Edit59 = HiddenField(Panel9, "Edit59");
  Edit60 = HiddenField(Panel9, "Edit60");
  Edit66 = HiddenField(Panel9, "Edit66");
  Edit67 = HiddenField(Panel9, "Edit67");

  const std::pair<const char*, QWidget*> fields[] = {
      {"شکل", ComboBox1},          {"نحوه مصرف", ComboBox2},   {"ميزان مصرف ", ComboBox3},
      {"سهم بيمه شده", Edit39}, {"سهم سازمان", Edit45}, {"پيام دارو", Memo5}};
  int col = 0;
  for (const auto& [caption, w] : fields) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel9), 0, col);
    g->addWidget(w, 1, col, Qt::AlignTop);
    ++col;
  }
  g->setColumnStretch(col - 1, 1);
  for (QPushButton* b : {Button79, Button25, Button73, Button77}) g->addWidget(b, 1, col++, Qt::AlignTop);
  auto* v = static_cast<QVBoxLayout*>(layout());
  v->insertWidget(v->indexOf(DBGrid1), Panel9);

  connect(Button79, &QPushButton::clicked, this, &TForm131::Button79Click);
  connect(Button25, &QPushButton::clicked, this, &TForm131::showSettings);
  connect(Button73, &QPushButton::clicked, this, &TForm131::Button73Click);
  connect(Button77, &QPushButton::clicked, this, [this] { Button77Click(); });

  // Shape: a list item or a typed letter goes into the line at once.
  connect(ComboBox1, &QComboBox::editTextChanged, this, [this](const QString& t) { storeShape(t); });
  common::OnEnter(ComboBox1, [this] {
    // On to the count to deliver of the first line.
    if (!lines_->isOpen() || lines_->isEmpty()) return;
    common::Guarded(this, [&] { lines_->first(); });
    int count = 0;
    while (count < DBGrid1->model()->columnCount() &&
           DBGrid1->model()->headerData(count, Qt::Horizontal, Qt::DisplayRole).toString() != QStringLiteral("تحويل"))
      ++count;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, count));
    DBGrid1->setFocus();
  }, [] { return true; });
  // Frequency and dose: a list item at once, a typed text on Enter or on leaving the box.
  connect(ComboBox2, &QComboBox::activated, this, [this](int i) { storeFrequency(ComboBox2->itemText(i)); });
  common::OnEnter(ComboBox2, [this] { storeFrequency(ComboBox2->currentText()); });
  connect(ComboBox3, &QComboBox::activated, this, [this](int i) { storeDose(ComboBox3->itemText(i)); });
  common::OnEnter(ComboBox3, [this] { storeDose(ComboBox3->currentText()); });
  new FocusWatch(ComboBox1, {}, [this] { clearLineBoxes(); });
  new FocusWatch(ComboBox2, {}, [this] {
    const QString typed = ComboBox2->currentText().trimmed();
    clearLineBoxes();
    if (typed.isEmpty() || currentLine() < 0) return;
    common::Guarded(this, [&] {
      if (lines_->state() != db::Dataset::Browse) lines_->post();
      StoreLineText(*conn_, context_.owner, currentLine(), LineText::kFrequency, StoredFrequency(typed));
      lines_->refresh();
    });
  });
  new FocusWatch(ComboBox3, [this] { fillDoses(); }, [this] {
    const QString typed = ComboBox3->currentText().trimmed();
    clearLineBoxes();
    if (typed.isEmpty() || currentLine() < 0) return;
    common::Guarded(this, [&] {
      if (lines_->state() != db::Dataset::Browse) lines_->post();
      StoreLineText(*conn_, context_.owner, currentLine(), LineText::kDose, typed);
      lines_->refresh();
    });
  });

  // The grid: texts, cell colours, editing in place, Enter and the current line's figures.
  DBGrid1->setItemDelegate(new LineCells(this, DBGrid1));
  // The lines are edited in place; Enter writes the line and checks it again.
  lines_->setWritable(true);
  DBGrid1->setCellEditing(common::CellEditing::kDirect, kShownAsText);
  common::OnEnter(DBGrid1, [this] {
    // The Enter that closes a cell's editor comes before the value reaches the row.
    if (DBGrid1->cellEditorOpen())
      QTimer::singleShot(0, this, [this] { checkCurrentLine(); });
    else
      checkCurrentLine();
  }, [] { return true; });
  connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { takeSnapshot(); });
  connect(lines_, &db::Dataset::currentChanged, this, [this] {
    showCurrentLine();
    takeSnapshot();
  });
  connect(lines_, &db::Dataset::rowValuesChanged, this, [this] { showCurrentLine(); });
  connect(lines_, &db::Dataset::rowsReset, this, [this] { showCurrentLine(); });

  // The bottom strip: the single delete button.
  common::NavigatorEdits edits;
  edits.remove = {[this] { deleteCurrentLine(); }, QStringLiteral("حذف قلم")};
  DBNavigator2 = common::NavigatorBar(Panel12, "DBNavigator2", common::EditButtons(QStringLiteral("DBNavigator2"), edits));
  if (auto* strip = qobject_cast<QBoxLayout*>(Panel12->layout())) strip->insertWidget(0, DBNavigator2);

  wireKeys();
}

QString TForm131::lineCellText(int row, const QString& field) {
  try {
    const QVariant value = lines_->valueAt(row, lines_->fieldIndex(field));
    if (const std::optional<QString> shown = LineDisplayText(field, value)) return *shown;
    return db::Dataset::displayText(value);
  } catch (const db::DbError&) {
    return QString();  // the failure is reported where the rows are read
  }
}

QColor TForm131::lineCellGround(int row, const QString& field) {
  try {
    auto at = [&](const char* c) { return lines_->valueAt(row, lines_->fieldIndex(QLatin1String(c))); };
    const CellMarks m = CellMarksOf(at("a7"), at("NAMBER"), at("SALE"), at("SALE1"));
    if (m.countDiffers && (field == QLatin1String("a7") || field == QLatin1String("NAMBER") ||
                           field == QLatin1String("SALEINTERNET")))
      return kCountDiffers;
    if (m.priceDiffers && (field == QLatin1String("SALE") || field == QLatin1String("SALE1"))) return kPriceDiffers;
  } catch (const db::DbError&) {
  }
  return kCellGround;
}

void TForm131::wireKeys() {
  // While a checking run goes, the keys that change lines do nothing and F9 stops it.
  keys_->bindAction(Qt::Key_F1, [this] { if (!runGoing()) F1Pressed(); });
  keys_->bindAction(Qt::Key_F3, [this] { if (!runGoing()) Press(Button40); });
  keys_->bindAction(Qt::Key_F4, [this] { if (!runGoing()) F4Pressed(); });
  keys_->bindAction(Qt::Key_F5, [this] { if (!runGoing()) F5Pressed(); });
  keys_->bindAction(Qt::Key_F8, [this] { if (!runGoing()) F8Pressed(); });
  keys_->bindAction(Qt::Key_F9, [this] { runGoing() ? stopRun() : F9Pressed(); });
}

void TForm131::F1Pressed() {
  // In the portal panel F1 hands the prescription to the portal; elsewhere one or the
  // other, never both: the result panel decides.
  if (Panel2 && Panel2->isVisibleTo(this) && Panel2->isAncestorOf(QApplication::focusWidget())) {
    Button2->setFocus();
    Button2Click();
  } else if (Panel6->isVisibleTo(this)) {
    Button78->setFocus();
    Button78Click();
  } else if (Shown(Button44, this)) {
    Press(Button44);
  } else if (Button56->isVisibleTo(this)) {
    Button56->setFocus();
    Button56Click();
  }
}

void TForm131::F4Pressed() {
  if (!Button53) return;
  if (Panel6->isVisibleTo(this)) Press(Button53);
  common::ClickButton(Button53);
}

void TForm131::F5Pressed() {
  if (Panel6->isVisibleTo(this)) return;
  if (Shown(Button36, this))
    Press(Button36);
  else if (Shown(Button65, this))
    Press(Button65);
}

void TForm131::F8Pressed() {
  if (Shown(Panel11, this)) common::ClickButton(Button83);
}

void TForm131::F9Pressed() {
  if (Shown(Panel14, this)) {
    Button38Click();
    return;
  }
  // The brand choice and the accessory panel close; the window stays.
  if (Shown(Panel21, this)) {
    common::ClickButton(Button105);
    return;
  }
  if (Shown(Panel16, this)) {
    common::ClickButton(Button61);
    return;
  }
  const bool search = Shown(Panel11, this), codes = Shown(Panel13, this);
  if (!search && !codes)
    Button4Click();
  else if (search && !codes)
    common::ClickButton(Button41);
  else if (codes && !search)
    common::ClickButton(Button48);
}

bool TForm131::routeIsPaper() const { return Shown(Button36, this); }

void TForm131::clearLineBoxes() {
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(-1);
    c->clearEditText();
  }
}

void TForm131::storeShape(const QString& text) { storeLineBox(LineText::kShape, ShapeLetter(text)); }
void TForm131::storeFrequency(const QString& text) {
  storeLineBox(LineText::kFrequency, StoredFrequency(text.trimmed()));
}
void TForm131::storeDose(const QString& text) { storeLineBox(LineText::kDose, text.trimmed()); }

void TForm131::storeLineBox(LineText which, const QString& value) {
  if (value.isEmpty() || runGoing()) return;
  const qint64 line = currentLine();
  clearLineBoxes();
  if (line < 0) {
    common::ShowMessage(this, kNoLine);
    return;
  }
  // After a comparison with the portal the lines keep what was compared, but for the
  // amounts per period, until the prescription is read again.
  if (compared()) {
    common::ShowMessage(this, kComparedLines);
    return;
  }
  common::Guarded(this, [&] {
    if (lines_->state() != db::Dataset::Browse) lines_->post();
    StoreLineText(*conn_, context_.owner, line, which, value);
    lines_->refresh();
    // After a frequency, on to the next line, whose frequency comes next.
    if (which == LineText::kFrequency) lines_->next();
  });
}

void TForm131::fillDoses() {
  const QString shape = currentLine() >= 0 ? lines_->text(QStringLiteral("a1")).trimmed() : QString();
  const QSignalBlocker quiet(ComboBox3);
  ComboBox3->clear();
  ComboBox3->addItems(DoseItems(shape));
  ComboBox3->setCurrentIndex(-1);
  ComboBox3->clearEditText();
}

void TForm131::showCurrentLine() {
  if (currentLine() < 0) {
    Edit39->clear();
    Edit45->clear();
    Memo5->clear();
    return;
  }
  Edit39->setText(lines_->text(QStringLiteral("CONTOROL2")));
  Edit45->setText(lines_->text(QStringLiteral("a9")));
  Memo5->setPlainText(LineMessage(lines_->text(QStringLiteral("NAME3")), lines_->text(QStringLiteral("a4"))));
}

void TForm131::takeSnapshot() {
  const qint64 line = currentLine();
  before_.reset();
  if (line >= 0) common::Guarded(this, [&] { before_ = SnapshotOf(*conn_, context_.owner, line); });
  const LineSnapshot s = before_.value_or(LineSnapshot{});
  Edit59->setText(s.frequency);
  Edit60->setText(s.perPeriod);
  Edit66->setText(s.count);
  Edit67->setText(s.insurerPrice);
}

void TForm131::checkCurrentLine() {
  if (runGoing()) return;
  // The line as typed in the grid is written first.
  if (!common::Guarded(this, [&] {
        if (lines_->isOpen() && lines_->state() != db::Dataset::Browse) lines_->post();
      }))
    return;
  const qint64 line = currentLine();
  if (line < 0) return;
  const bool paper = routeIsPaper();
  // The paper route's checks are not connected yet: nothing is sent on its behalf.
  if (paper && !paperCheck) return;
  const std::optional<LineSnapshot> before = before_ && before_->line == line ? before_ : std::nullopt;
  RecheckResult r;
  if (!common::Guarded(this, [&] {
        r = RecheckLine(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line,
                        paper ? &paperCheck : nullptr, before);
      }))
    return;
  if (r.checked) Label35->setText(r.message);
  if (r.totals) {
    DBEdit9->setText(QString::number(r.totals->total));
    DBEdit10->setText(QString::number(r.totals->insured));
    DBEdit1->setText(QString::number(r.totals->insurer));
  }
  common::Guarded(this, [&] { lines_->refresh(); });
  // What is stored now is what the next edit of this line is compared with.
  takeSnapshot();
  if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
}

void TForm131::deleteCurrentLine() {
  const qint64 line = currentLine();
  if (line < 0 || runGoing()) return;
  // A line holding authenticity codes goes only once the insurer has released them.
  int codes = 0;
  if (!common::Guarded(this, [&] { codes = PackCodeCount(*conn_, context_.owner, line); })) return;
  if (codes > 0) {
    common::AskYesNo(this, kDeleteLineWithCodesQuestion.arg(codes), common::DefaultAnswer::No, [this, line] {
      LineDeletion d;
      if (!common::Guarded(this, [&] {
            d = DeleteLineReleasingCodes(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line);
          }))
        return;
      common::Guarded(this, [&] { lines_->refresh(); });
      if (d.deleted) afterLineDeleted();
      if (!d.message.isEmpty()) common::ShowMessage(this, d.message);
      DBGrid1->setFocus();
    });
    return;
  }
  common::AskYesNo(this, kDeleteLine, common::DefaultAnswer::No, [this, line] {
    bool gone = false;
    if (!common::Guarded(this, [&] { gone = DeleteLine(*conn_, context_.owner, line); })) return;
    common::Guarded(this, [&] { lines_->refresh(); });
    if (gone) afterLineDeleted();
    DBGrid1->setFocus();
  });
}

void TForm131::afterLineDeleted() {
  // Sums already shown leave the line out.
  if (DBEdit9->text().isEmpty()) return;
  Totals t;
  if (common::Guarded(this, [&] { t = ComputeTotals(*conn_, context_.owner); })) {
    DBEdit9->setText(QString::number(t.total));
    DBEdit10->setText(QString::number(t.insured));
    DBEdit1->setText(QString::number(t.insurer));
  }
}

void TForm131::Button73Click() {
  combination_.clear();
  reopenLines();
  DBGrid1->setFocus();
}

}  // namespace eprescription::insurer
