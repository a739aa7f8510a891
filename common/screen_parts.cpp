/*
 * Builds the named controls, rows and small panels that the document and archive screens are put
 * together from, and wires the keyboard and focus habits they share. The builders hand back
 * pointers or plain structs of pointers; the widgets belong to their Qt parents, while a layout
 * made without a parent has to be placed by the caller. Special behaviour on one widget goes
 * through EventHook, whose handler sees an event before the widget does and can stop it there. The
 * filter row keeps its list and column filters and works out their places again whenever the list,
 * its header or its scroll bar moves.
 */
#include "common/screen_parts.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTime>
#include <QTimer>

#include "common/core/money.h"
#include "common/core/typed_text.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "db/dataset.h"

namespace common::parts {

// Three blanks and "Sale" give "   Sale"; a count of zero or less adds nothing.
QString BlankedCaption(const QString& text, int blanks) { return QString(blanks, QLatin1Char(' ')) + text; }

QString KeptCountText(const QString& typed) {
  QString kept;
  // The digits are made Latin before the loop because the test below knows only '0' to '9':
  // "۱۲٫۵kg" becomes "12.5". Characters are judged one by one, so the result need not be a number:
  // "1.2.3" passes unchanged.
  for (QChar c : common::LatinDigits(typed)) {
    if (c == QChar(0x066B)) c = QLatin1Char('.');
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(' ')) kept += c;
  }
  return kept;
}

void RefuseMinus(QLineEdit* field, const QString& caption) {
  new EventHook(field, [field, caption](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // The empty test has to come first, since keys such as Shift or the arrows carry no text and
    // at(0) needs a character. Control combinations go on to the field as usual.
    if (k->text().isEmpty() || (k->modifiers() & Qt::ControlModifier) || !common::IsMinusSign(k->text().at(0)))
      return false;
    common::ShowMessage(field->window(), common::MinusRefusal(caption));
    // Taking the event here keeps the minus from reaching the line edit, so its text and cursor
    // stay as they were.
    return true;
  });
}

QLineEdit* Field(QWidget* parent, const QString& name, QColor colour, FieldKind kind, const QString& text) {
  // The starting text goes in through the constructor, before InstallField, so nothing installed
  // there sees it as a change.
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  InstallField(e, kind, colour);
  return e;
}

QLineEdit* MaskedField(QWidget* parent, const QString& name, const QString& mask, QColor colour) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  ApplyEditMask(e, mask);
  InstallField(e, FieldKind::Latin, colour);
  return e;
}

QLineEdit* DateField(QWidget* parent, const QString& name, QColor colour) {
  // The space after the last semicolon is the character for an empty place, so it is part of the
  // mask and must not be trimmed.
  return MaskedField(parent, name, QStringLiteral("9999/99/99;1; "), colour);
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QFrame* Frame(QWidget* parent, const QString& name) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

QLabel* Label(QWidget* parent, const QString& text) { return new QLabel(RightToLeftCaption(text), parent); }

// The hook is a child of the widget it watches, so callers create it with new and keep no pointer.
// When a widget has several hooks, Qt asks the one installed last first, and a handler that
// returns true keeps the event from the earlier hooks and from the widget.
EventHook::EventHook(QWidget* w, std::function<bool(QEvent*)> handler) : QObject(w), handler_(std::move(handler)) {
  w->installEventFilter(this);
}

void OnLeftByUser(QWidget* field, std::function<void()> action) {
  new EventHook(field, [field, action = std::move(action)](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    // A focus change made by setFocus() carries another reason by default, so moves made by the
    // program stop here, as do those from a popup or a change of window.
    if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason && r != Qt::MouseFocusReason) return false;
    QPointer<QWidget> alive(field);
    // FocusOut arrives while the focus is still changing hands. Queuing the action lets it run
    // from the event loop, when the new widget has the focus and can be moved away from again. The
    // field may be destroyed in between, so it is held through a QPointer.
    QMetaObject::invokeMethod(field, [alive, action] {
      if (alive) action();
    }, Qt::QueuedConnection);
    // The field still needs its own FocusOut, to stop its cursor among other things, so the event
    // is never taken.
    return false;
  });
}

void RunClock(QWidget* screen, QLineEdit* timeField) {
  auto* clock = new QTimer(screen);
  auto tick = [timeField] { timeField->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); };
  // With timeField as the context, Qt drops the connection when the field is destroyed; the timer
  // itself belongs to the screen. Each tick reads the system time, so a late tick does not add up
  // to a slow clock.
  QObject::connect(clock, &QTimer::timeout, timeField, tick);
  clock->start(1000);
  // The first timeout comes only after a second; this call fills the field at once.
  tick();
}

GoodsSearchRow BuildGoodsSearchRow(QWidget* parent, QColor colour) {
  GoodsSearchRow r;
  r.panel = Frame(parent, QStringLiteral("Panel1"));
  r.layout = new QHBoxLayout(r.panel);
  // Qt's default Tab order follows creation, so Tab runs through the seven fields first and
  // reaches the two boxes last, although the layout puts each box before its field.
  r.cod2 = Field(r.panel, QStringLiteral("Edit7"), colour);
  r.name1 = Field(r.panel, QStringLiteral("Edit2"), colour);
  r.form = Field(r.panel, QStringLiteral("Edit3"), colour);
  r.doz = Field(r.panel, QStringLiteral("Edit4"), colour);
  r.cod1 = Field(r.panel, QStringLiteral("Edit1"), colour);
  r.name3 = Field(r.panel, QStringLiteral("Edit6"), colour, FieldKind::Persian);
  r.name2 = Field(r.panel, QStringLiteral("Edit5"), colour);
  r.startInName1 = new QCheckBox(r.panel);
  r.startInName1->setObjectName(QStringLiteral("CheckBox1"));
  r.startInName1->setChecked(true);
  r.startInName3 = new QCheckBox(r.panel);
  r.startInName3->setObjectName(QStringLiteral("CheckBox2"));
  // The stretches add up to 11, so the trade name gets about 3 parts in 11 of the width the fields
  // share; the boxes, without a stretch, keep their natural size.
  r.layout->addWidget(r.cod2, 1);
  r.layout->addWidget(r.startInName1);
  r.layout->addWidget(r.name1, 3);
  r.layout->addWidget(r.form, 1);
  r.layout->addWidget(r.doz, 1);
  r.layout->addWidget(r.cod1, 1);
  r.layout->addWidget(r.startInName3);
  r.layout->addWidget(r.name3, 2);
  r.layout->addWidget(r.name2, 2);
  // The lambda copies the struct, so it must be made after the pointers it uses are set. clicked
  // comes only from the user, unlike toggled, so unticking the other box here does not set off
  // that box's handler. The new state is not looked at: clicking a ticked box leaves both unticked
  // and still moves the focus.
  QObject::connect(r.startInName1, &QCheckBox::clicked, r.panel, [r] {
    r.startInName3->setChecked(false);
    r.name1->setFocus();
  });
  QObject::connect(r.startInName3, &QCheckBox::clicked, r.panel, [r] {
    r.startInName1->setChecked(false);
    r.name3->setFocus();
  });
  return r;
}

BarcodeRow BuildBarcodeRow(QWidget* parent, const QString& panelName, const QString& codeName, const QString& backName,
                           QColor colour) {
  BarcodeRow r;
  r.panel = Frame(parent, panelName);
  auto* h = new QHBoxLayout(r.panel);
  r.code = Field(r.panel, codeName, colour);
  r.back = Button(r.panel, backName, QStringLiteral("F12 بدون بارکد"));
  h->addWidget(r.code, 1);
  h->addWidget(r.back);
  // A widget hidden explicitly stays hidden when its parent is shown, so the row waits until the
  // screen shows it.
  r.panel->hide();
  return r;
}

LanguageChoice BuildLanguageChoice(QWidget* parent, const QString& panelName, const QString& englishName,
                                   const QString& persianName, const QString& backName) {
  LanguageChoice c;
  c.panel = Frame(parent, panelName);
  // The panel lies over other controls when raised; without a filled background they would show
  // through.
  c.panel->setAutoFillBackground(true);
  auto* h = new QHBoxLayout(c.panel);
  c.english = new QRadioButton(QStringLiteral("انگليسي"), c.panel);
  c.english->setObjectName(englishName);
  c.persian = new QRadioButton(QStringLiteral("فارسي"), c.panel);
  c.persian->setObjectName(persianName);
  c.english->setChecked(true);
  c.back = Button(c.panel, backName, QStringLiteral("F9 بازگشت"));
  h->addWidget(c.english);
  h->addWidget(c.persian);
  h->addWidget(c.back);
  QObject::connect(c.back, &QPushButton::clicked, c.panel, &QWidget::hide);
  // The arrows change the choice: Left and Right as a row of choices does, and Up and Down
  // too (the two stand side by side, so Up and Down would otherwise find no other choice).
  for (QRadioButton* from : {c.english, c.persian}) {
    QRadioButton* to = from == c.english ? c.persian : c.english;
    new EventHook(from, [to](QEvent* e) {
      if (e->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
      // Radio buttons with the same parent exclude each other by default, so ticking one unticks
      // the other.
      to->setChecked(true);
      to->setFocus();
      return true;
    });
  }
  c.panel->hide();
  return c;
}

// Only the focus goes to English; the tick stays where it was. After Persian was chosen once, the
// panel opens again with Persian still ticked until the user changes it.
void ShowLanguageChoice(const LanguageChoice& choice) {
  choice.panel->show();
  choice.panel->raise();
  choice.english->setFocus();
}

EditInfo BuildEditInfo(QWidget* parent) {
  EditInfo e;
  e.panel = Frame(parent, QStringLiteral("Panel40"));
  auto* h = new QHBoxLayout(e.panel);
  e.label = new QLabel(e.panel);
  h->addWidget(e.label);
  // A frame takes no focus by default. The panel needs it, because losing the focus is one of the
  // ways it gets hidden.
  e.panel->setFocusPolicy(Qt::StrongFocus);
  e.panel->hide();
  QFrame* panel = e.panel;
  // A press on the label hides the panel too: the label leaves the press unhandled, and Qt passes
  // it on to the parent. Hiding a focused panel brings a FocusOut of its own, and the second
  // hide() then does nothing.
  new EventHook(panel, [panel](QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonDblClick ||
        ev->type() == QEvent::FocusOut)
      panel->hide();
    return false;
  });
  return e;
}

void EditInfo::show(const QString& editedBy, const QString& editDate, const QString& editTime) const {
  // The three values go into one arg() call, which replaces all places in a single pass, so an
  // operator's name containing "%2" is shown as it is and does not take in the date.
  label->setText(QStringLiteral("نام اپراتور: %1    تاريخ ثبت ويرايش: %2    ساعت ثبت ويرايش: %3")
                     .arg(editedBy, editDate, editTime));
  panel->show();
  panel->setFocus();
}

// Shows an empty line rather than no panel, and takes the focus so that it goes away the same way
// as a filled one.
void EditInfo::showNothing() const {
  label->clear();
  panel->show();
  panel->setFocus();
}

ArchiveRangeRow BuildArchiveRangeRow(QWidget* archive, const QStringList& marks, const QString& countName,
                                     QColor fieldColour, QColor countColour) {
  ArchiveRangeRow r;
  // The layout has no parent yet; the caller adds it to the archive's own layout. The fields and
  // labels are already children of the archive.
  r.layout = new QHBoxLayout;
  r.from = Field(archive, QStringLiteral("MaskEdit37"), fieldColour);
  r.to = Field(archive, QStringLiteral("MaskEdit38"), fieldColour);
  // This is Qt's own mask notation, not that of ApplyEditMask: here 9 stands for a required digit,
  // and "_" after the semicolon marks an empty place. Qt leaves the marks out of text() but keeps
  // the slashes, so an untouched field reads "//", not an empty string.
  for (QLineEdit* e : {r.from, r.to}) e->setInputMask(QStringLiteral("9999/99/99;_"));
  r.editMark = new QComboBox(archive);
  r.editMark->setObjectName(QStringLiteral("ComboBox10"));
  r.editMark->setEditable(true);
  // By default Enter would add a typed text to the items; this keeps the list to the marks given.
  r.editMark->setInsertPolicy(QComboBox::NoInsert);
  r.editMark->addItems(marks);
  // Adding items to an empty combo box chooses the first one, so the choice is taken back here.
  r.editMark->setCurrentIndex(-1);
  r.count = Field(archive, countName, countColour);
  r.count->setReadOnly(true);
  r.layout->addWidget(Label(archive, QStringLiteral(":ازتاريخ")));
  r.layout->addWidget(r.from);
  r.layout->addWidget(Label(archive, QStringLiteral(":تا تاريخ")));
  r.layout->addWidget(r.to);
  r.layout->addWidget(Label(archive, QStringLiteral(":ويرايش")));
  r.layout->addWidget(r.editMark);
  r.layout->addWidget(Label(archive, QStringLiteral(":تعدادفاکتور")));
  r.layout->addWidget(r.count);
  return r;
}

namespace {

// The narrowest part of a column a filter is shown over: room for a digit or two.
constexpr int kLeastFilterWidth = 16;

// Places its filter fields over the list's columns whenever the row or the columns move.
class FilterRow : public QWidget {
 public:
  // Takes the fields and sort keys over as children. Either may be null here, but place() needs a
  // field for each column that shows, while the sort key stays optional.
  FilterRow(QWidget* parent, QTableView* list, std::vector<ColumnFilter> perColumn)
      : QWidget(parent), list_(list), columns_(std::move(perColumn)) {
    setObjectName(QStringLiteral("FilterRow"));
    int height = 0;
    for (const ColumnFilter& c : columns_)
      for (QWidget* w : {c.field, c.sortKey})
        if (w) {
          // setParent() also hides the widget; place() shows it again once its column's position
          // is known.
          w->setParent(this);
          height = std::max(height, w->sizeHint().height());
        }
    setFixedHeight(height);
    QHeaderView* header = list_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &FilterRow::place);
    connect(header, &QHeaderView::sectionMoved, this, &FilterRow::place);
    connect(header, &QHeaderView::geometriesChanged, this, &FilterRow::place);
    connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterRow::place);
    // This hook and the next belong to the list but call into the row, so the row has to live as
    // long as the list does.
    new EventHook(list_, [this](QEvent* e) {
      if (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::Move) place();
      return false;
    });
    // The list's viewport takes its new width after the list's own resize.
    new EventHook(list_->viewport(), [this](QEvent* e) {
      if (e->type() == QEvent::Resize) place();
      return false;
    });
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    place();
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    place();
  }

 private:
  // Works out each filter's place from the header. In a left-to-right list 300 wide, a column 50
  // wide starting at 280 runs to 330 and is cut at 300, so its filter gets 20. Starting at 290 it
  // would get 10, less than kLeastFilterWidth, and be hidden.
  void place() {
    QHeaderView* header = list_->horizontalHeader();
    // Measured on the list's own viewport: a hidden header is not resized with the list
    // (its resize waits for a show), so its viewport can be of a width long gone.
    QWidget* view = list_->viewport();
    const bool reverse = list_->isRightToLeft();
    // c is the logical column, which stays the same when the user drags columns about, so a filter
    // follows its own column.
    for (int c = 0; c < int(columns_.size()); ++c) {
      const ColumnFilter& f = columns_[c];
      // Filters beyond the header's columns are hidden; with no columns in the model yet, that
      // means every one of them.
      const bool shown = c < header->count() && !header->isSectionHidden(c);
      const int shownWidth = shown ? header->sectionSize(c) : 0;
      const int along = shown ? header->sectionPosition(c) - header->offset() : 0;
      // Header positions count from the leading edge. In a right-to-left list 300 wide, the first
      // column, 50 wide and not scrolled, has its left edge at 300 - 0 - 50 = 250.
      int at = reverse ? view->width() - along - shownWidth : along;
      // A column scrolled partly out of the list's sight: its filter covers what shows of
      // it, never past the list's edge (and none when too little shows to type in).
      int width = shownWidth;
      if (width > 0) {
        const int from = std::max(at, 0), to = std::min(at + width, view->width());
        width = to - from >= kLeastFilterWidth ? to - from : 0;
        at = from;
      }
      for (QWidget* w : {f.field, f.sortKey})
        if (w) w->setVisible(width > 0);
      if (width <= 0) continue;
      // The section's left edge in the row's coordinates (the header lies in the list,
      // a sibling of the row or one of its ancestors' children).
      const int left = mapFromGlobal(view->mapToGlobal(QPoint(at, 0))).x();
      int fieldLeft = left, fieldWidth = width;
      if (f.sortKey) {
        // The key gets at most a third of the column. With 90 to share, a size hint of 40 and a
        // maximum of 28, it gets 28 and the field 62. Right to left, the field starts at left and
        // the key at left + 62; otherwise the key comes first and the field starts at left + 28.
        const int keyWidth = std::min({f.sortKey->sizeHint().width(), f.sortKey->maximumWidth(), width / 3});
        const bool leadingRight = layoutDirection() == Qt::RightToLeft;
        f.sortKey->setGeometry(leadingRight ? left + width - keyWidth : left, 0, keyWidth, height());
        fieldWidth = width - keyWidth;
        if (!leadingRight) fieldLeft = left + keyWidth;
      }
      f.field->setGeometry(fieldLeft, 0, fieldWidth, height());
    }
  }

  QTableView* list_;
  std::vector<ColumnFilter> columns_;
};

}  // namespace

// The row keeps its own copy of perColumn, so later changes to the caller's vector have no effect.
// The fields are destroyed with the row.
QWidget* FiltersOverColumns(QWidget* archive, QTableView* list, const std::vector<ColumnFilter>& perColumn) {
  return new FilterRow(archive, list, perColumn);
}

std::vector<QPushButton*> SortKeys(QWidget* archive, const QStringList& names, std::function<void(int)> sort) {
  std::vector<QPushButton*> keys;
  for (int i = 0; i < names.size(); ++i) {
    QPushButton* key = Button(archive, names[i], QStringLiteral("S"));
    // Without focus, a press on the key leaves the keyboard in the filter field being typed in.
    key->setFocusPolicy(Qt::NoFocus);
    // A fixed width also sets maximumWidth(), which FilterRow::place() reads when it shares out a
    // column.
    key->setFixedWidth(key->fontMetrics().horizontalAdvance(QStringLiteral("SS")) * 2);
    QObject::connect(key, &QPushButton::clicked, archive, [sort, i] { sort(i); });
    keys.push_back(key);
  }
  return keys;
}

// The captions only name the function keys: neither they nor the clicks are connected here, so the
// screen has to do both. The order of the list in the loop below is the order in the row.
ArchiveKeys BuildArchiveKeys(QWidget* archive, const QString& reportName, const QString& languageName) {
  ArchiveKeys k;
  k.layout = new QHBoxLayout;
  k.back = Button(archive, QStringLiteral("Button10"), QStringLiteral("F9 بازگشت"));
  k.review = Button(archive, QStringLiteral("Button13"), QStringLiteral("F8 بازبيني فاکتور"));
  k.edit = Button(archive, QStringLiteral("Button15"), QStringLiteral("F7 ويرايش فاکتور"));
  k.remove = Button(archive, QStringLiteral("Button11"), QStringLiteral("F3 حذف فاکتور"));
  k.report = Button(archive, reportName, QStringLiteral("F2 گزارش"));
  k.language = Button(archive, languageName, QStringLiteral("F4"));
  k.editInfo = Button(archive, QStringLiteral("Button44"), QStringLiteral("F6 نام وتاريخ"));
  for (QPushButton* b : {k.back, k.review, k.edit, k.remove, k.report, k.language, k.editInfo}) k.layout->addWidget(b);
  return k;
}

void ChainFilterFields(const std::vector<QWidget*>& chain, QWidget* wrapTo, QPushButton* escTo) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // For fields a, b, c, Enter goes a to b, b to c and c to wrapTo; a single field goes straight
    // to wrapTo.
    QWidget* next = i + 1 < chain.size() ? chain[i + 1] : wrapTo;
    OnEnter(chain[i], [next] { next->setFocus(); }, [] { return true; });
    OnEsc(chain[i], [escTo] {
      // Asked at each Esc, not when the chain is set up, so the key may be enabled or disabled
      // later.
      if (escTo->isEnabled()) escTo->setFocus();
    });
  }
}

void EscRing(const std::vector<QPushButton*>& ring) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // The remainder closes the ring: of three keys, the last (2 + 1) % 3 leads back to 0. An empty
    // ring never enters the loop, so there is no division by zero. A disabled next key is not
    // skipped over; Esc then does nothing.
    QPushButton* next = ring[(i + 1) % ring.size()];
    OnEsc(ring[i], [next] {
      if (next->isEnabled()) next->setFocus();
    });
  }
}

void EscToLastShown(QWidget* field, const std::vector<QPushButton*>& keys) {
  OnEsc(field, [keys] {
    QPushButton* to = nullptr;
    for (QPushButton* b : keys)
      if (b->isVisible()) to = b;
    if (to) to->setFocus();
  });
}

void ClearQuietly(const std::vector<QWidget*>& fields) {
  for (QWidget* w : fields) {
    // The block lasts for one pass of the loop and then restores the widget's earlier state. A
    // null entry or another kind of widget passes through unchanged.
    const QSignalBlocker block(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->clear();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // Emptying the text alone would leave the old item chosen, with currentIndex() still
      // pointing at it.
      c->setCurrentIndex(-1);
      c->setEditText(QString());
    }
  }
}

void OpenList(db::Dataset* list, const QString& sql, const QList<QPair<QString, QVariant>>& values) {
  list->close();
  // The previous statement's values are cleared before the new ones are bound, so none of them
  // carries over into the new list.
  list->clearBindings();
  list->setSql(sql);
  for (const auto& [name, value] : values) list->bind(name, value);
  list->open();
}

QLineEdit* TextField(QWidget* parent, const QString& name, const QString& text) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

// The kind only sets the direction here; unlike Field, this does not call InstallField.
QLineEdit* ReadOnly(QWidget* parent, const QString& name, const QString& text, bool focusable, FieldKind kind) {
  QLineEdit* e = TextField(parent, name, text);
  e->setReadOnly(true);
  if (!focusable) e->setFocusPolicy(Qt::NoFocus);
  if (kind == FieldKind::Latin) e->setLayoutDirection(Qt::LeftToRight);
  if (kind == FieldKind::Persian) e->setLayoutDirection(Qt::RightToLeft);
  return e;
}

// Returns the same field, so it can be wrapped around the call that builds it.
QLineEdit* ReadOnly(QLineEdit* field) {
  field->setReadOnly(true);
  return field;
}

QPushButton* UnfocusedButton(QWidget* parent, const QString& name, const QString& caption) {
  QPushButton* b = Button(parent, name, caption);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QPushButton* EnterButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // click() does nothing on a disabled button and otherwise emits clicked, so Enter and the mouse
  // run the same handler.
  OnEnter(b, [b] { b->click(); }, [] { return true; });
  return b;
}

QComboBox* Picker(QWidget* parent, const QString& name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->addItems(items);
  c->setCurrentIndex(-1);
  c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 30);
  return c;
}

// Adding the buttons to the box's layout makes them children of the box, so the two exclude each
// other and stay apart from other radio buttons on the screen.
QGroupBox* Pair(QWidget* parent, QRadioButton* first, QRadioButton* second, const QString& name) {
  auto* box = new QGroupBox(parent);
  if (!name.isEmpty()) box->setObjectName(name);
  auto* h = new QHBoxLayout(box);
  h->addWidget(first);
  h->addWidget(second);
  return box;
}

}  // namespace common::parts
