/*
 * Builds six small question windows of the line entry and carries each answer back to the
 * dispensing screen Form29. A window is shown without blocking, and its button handlers hide it
 * and then call the matching Form29 method or enable the screen directly. Closing without a button
 * runs through LeaveUnanswered, which hides the question and calls the function chosen for that
 * window. The windows live in the globals below, which CreateLineDialogs fills and
 * DestroyLineDialogs empties. Button handlers and leaving functions test Form29 before using it,
 * so an answer does nothing to the screen when there is none.
 */
#include "dispensing/line_dialogs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "common/window_place.h"
#include "dispensing/tform29.h"

TForm33* Form33 = nullptr;
TForm34* Form34 = nullptr;
TForm92* Form92 = nullptr;
TForm113* Form113 = nullptr;
TForm112* Form112 = nullptr;
TForm36* Form36 = nullptr;

namespace {

// Each question of the line entry opens centred over the dispensing screen, whoever
// shows it, never at the screen's corner where nobody placed it.
class CentredOnShow : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast holds because frame() installs this filter on widgets only. Returning false lets
    // the show event go on to the window as usual.
    if (event->type() == QEvent::Show) common::CentreOver(static_cast<QWidget*>(watched), Form29);
    return false;
  }
};

// A message window of the line entry: a tool window's border without title-bar buttons.
void frame(QWidget* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  // CustomizeWindowHint drops the default title-bar hints and WindowTitleHint brings back the
  // title alone. Qt::Tool makes the widget a window of its own even when it has a parent.
  w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  common::ApplyFormStyle(w);
  // The filter is a child of the window it watches, so Qt deletes the two together.
  w->installEventFilter(new CentredOnShow(w));
}

// A question closed without an answer: gone from the screen, then the screen is given
// back as the question leaves it unanswered.  Its leaving path, whichever way the close
// came: never through close() again, which a close from outside is still running.
void LeaveUnanswered(QWidget* question, void (*unanswered)()) {
  // Both the leaving path and closeEvent end here, so one close can arrive twice. The first pass
  // hides the window and the second stops at this test, which keeps the unanswered action to a
  // single run. A window already hidden by one of its buttons is stopped here too, so an answered
  // question is not also counted as unanswered.
  if (!question->isVisible()) return;
  question->hide();
  unanswered();
}
void LeavesUnanswered(QWidget* question, void (*unanswered)()) {
  // The path captures the raw window pointer and a plain function, so the function has to reach
  // the screen through the globals.
  common::SetLeavingPath(question, [question, unanswered] { LeaveUnanswered(question, unanswered); });
}

// What each question leaves when unanswered.
void LineUnanswered() {
  if (Form29) Form29->lineQuestionUnanswered();
}
void StockUnanswered() {
  // The trade name is emptied as Button1 does it, so the next question does not open with the last
  // item's name.
  Form113->Edit1->clear();
  LineUnanswered();
}
void CountCeilingUnanswered() {
  // Closing has the same effect as pressing Button1 of Form112.
  if (Form29) Form29->countCeilingContinue();  // the count stays, nothing is added
}
void RialCeilingUnanswered() {
  // Closing has its own method on the screen, apart from the one Button1 of Form36 calls.
  if (Form29) Form29->rialCeilingUnanswered();
}

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// Scaled like every window, and as large as its sentences and buttons need: not the
// size a window gets when nobody sized it.
void fitToText(QWidget* w) {
  // The size is taken from the layout's hint, so a constructor calls this after its last widget is
  // in place.
  common::ScaleFormToScreen(w);
  w->adjustSize();
}

QLineEdit* shown(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // Read-only: the operator reads the value, and only code changes it.
  e->setReadOnly(true);
  return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  // Enter goes through click(), so the keyboard and the mouse run the same connected handler.
  common::OnEnter(b, [b] { b->click(); }, [] { return true; });
  return b;
}

}  // namespace

TForm33::TForm33(QWidget* parent) : QWidget(parent) {
  LeavesUnanswered(this, LineUnanswered);
  frame(this, "Form33");
  Label1 = label(this, QString());
  Label1->setObjectName(QStringLiteral("Label1"));
  BitBtn1 = button(this, "BitBtn1", QStringLiteral("بيمه اي حساب گردد"));
  BitBtn2 = button(this, "BitBtn2", QStringLiteral("آزادحساب گردد"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(label(this, QStringLiteral(":تعهدبيمه")));
  top->addWidget(Label1, 1);
  v->addLayout(top);
  auto* h = new QHBoxLayout;
  h->addWidget(BitBtn1);
  h->addWidget(BitBtn2);
  v->addLayout(h);
  fitToText(this);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    // Hidden before the answer goes out: a close arriving while the screen acts on it finds the
    // window invisible and adds no second outcome. The other windows' answering buttons keep the
    // same order.
    hide();
    if (Form29) Form29->coverageAnswered(true);
  });
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->coverageAnswered(false);
  });
}

void TForm33::ask(const QString& condition) {
  Label1->setText(condition);
  show();
  raise();
  activateWindow();  // the keys go to the question, the screen behind is disabled
  // With the focus here, a bare Enter answers "free", which reaches the screen as
  // coverageAnswered(false).
  BitBtn2->setFocus();
}

TForm34::TForm34(QWidget* parent) : QWidget(parent) {
  LeavesUnanswered(this, LineUnanswered);
  frame(this, "Form34");
  BitBtn1 = button(this, "BitBtn1", QStringLiteral("ادامه"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(label(this, QStringLiteral("نام اين کالا قبلا ثبت گرديده است.")));
  v->addWidget(BitBtn1);
  fitToText(this);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->duplicateClosed();
  });
}

TForm92::TForm92(QWidget* parent) : QWidget(parent) {
  LeavesUnanswered(this, LineUnanswered);
  frame(this, "Form92");
  BitBtn1 = button(this, "BitBtn1", QStringLiteral("بازگشت"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(label(this, QStringLiteral("براي كالاي مورد نظر قيمت فروش ثبت نگرديده امكان ثبت نمي باشد.")));
  v->addWidget(BitBtn1);
  fitToText(this);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->priceRefusalClosed();
  });
}

TForm113::TForm113(QWidget* parent) : QWidget(parent) {
  LeavesUnanswered(this, StockUnanswered);
  frame(this, "Form113");
  // The selector uses the object name set by frame(), so the red is meant for the window alone and
  // its fields and buttons do not match it.
  setStyleSheet(QStringLiteral("QWidget#Form113 { background: rgb(255, 0, 0); }"));
  Edit1 = shown(this, "Edit1");
  Button1 = button(this, "Button1", QStringLiteral("ادامه"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(label(this, QStringLiteral("موجودي کالا صفر مي شود")));
  v->addWidget(label(this, QStringLiteral("ابتدا درقسمت فاکتور هاي خريد براي کالاي مورد نظرفاکتورخريد صادرکنيد")));
  v->addWidget(Edit1);
  v->addWidget(Button1);
  fitToText(this);
  // No answer method of the screen is called here: the handler clears the name, enables the screen
  // and hides the window itself, while a close goes through lineQuestionUnanswered.
  connect(Button1, &QPushButton::clicked, this, [this] {
    Edit1->clear();
    if (Form29) Form29->setEnabled(true);
    hide();
  });
}

TForm112::TForm112(QWidget* parent) : QWidget(parent) {
  LeavesUnanswered(this, CountCeilingUnanswered);
  frame(this, "Form112");
  Edit1 = shown(this, "Edit1");
  Edit2 = shown(this, "Edit2");
  Edit3 = shown(this, "Edit3");
  Button1 = button(this, "Button1", QStringLiteral("ادامه"));
  Button2 = button(this, "Button2", QStringLiteral("مازاد غير بيمه اي حساب گردد"));
  // Three columns: count, ">" and ceiling stand side by side in row 2, while the sentence and the
  // trade name span the full width.
  auto* g = new QGridLayout(this);
  g->addWidget(label(this, QStringLiteral("مقدار درخواست از سقف  تجويز بيشتر است")), 0, 0, 1, 3);
  g->addWidget(label(this, QStringLiteral("مقداردرخواست")), 1, 0);
  g->addWidget(label(this, QStringLiteral("سقف تجويز")), 1, 2);
  g->addWidget(Edit1, 2, 0);
  g->addWidget(label(this, QStringLiteral(">")), 2, 1);
  g->addWidget(Edit2, 2, 2);
  g->addWidget(Edit3, 3, 0, 1, 3);
  g->addWidget(Button1, 4, 0);
  g->addWidget(Button2, 4, 2);
  fitToText(this);
  // Button1 lets the count stand; Button2 asks the screen to split off the part above the ceiling.
  connect(Button1, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->countCeilingContinue();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->countCeilingSplit();
  });
}

TForm36::TForm36(QWidget* parent) : QWidget(parent) {
  LeavesUnanswered(this, RialCeilingUnanswered);
  frame(this, "Form36");
  MaskEdit1 = shown(this, "MaskEdit1");
  MaskEdit2 = shown(this, "MaskEdit2");
  MaskEdit3 = shown(this, "MaskEdit3");
  MaskEdit4 = shown(this, "MaskEdit4");
  MaskEdit5 = shown(this, "MaskEdit5");
  MaskEdit6 = shown(this, "MaskEdit6");
  const char* work[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"};
  // Addresses of the members, so that the loop can store each new field in the member itself. The
  // order must match the names in work: index 3 creates "Edit4" and stores it in Edit4.
  QLineEdit** fields[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8};
  // The work fields join no layout and are hidden explicitly, so showing the window does not bring
  // them up. They only carry values as text.
  for (int i = 0; i < 8; ++i) {
    *fields[i] = shown(this, work[i]);
    (*fields[i])->hide();
  }
  BitBtn1 = button(this, "BitBtn1", QStringLiteral("ادامه"));
  Button1 = button(this, "Button1", QStringLiteral("انصراف"));
  Button2 = button(this, "Button2", QStringLiteral("مازاد غير بيمه اي ثبت گردد"));
  auto* g = new QGridLayout(this);
  g->addWidget(label(this, QStringLiteral(":توجه")), 0, 0);
  auto* sentence = new QHBoxLayout;
  sentence->addWidget(label(this, QStringLiteral(" بهاي نسخه ازمرز ريالي پزشک")));
  sentence->addWidget(MaskEdit1);
  sentence->addWidget(label(this, QStringLiteral(".بيشتراست")));
  g->addLayout(sentence, 0, 1);
  g->addWidget(label(this, QStringLiteral(":طرف قرارداد")), 1, 0);
  g->addWidget(MaskEdit6, 1, 1);
  const QString captions[] = {QStringLiteral(":مرز ريالي جمع نسخه دندان پزشک"), QStringLiteral(":مرز ريالي جمع نسخه پزشک ماما"),
                              QStringLiteral(":مرز ريالي جمع نسخه پزشک عمومي"), QStringLiteral(":مرز ريالي جمع نسخه پزشک متخصص")};
  // Paired with captions by index, so both lists must keep one order. Index 0 puts the dentist
  // caption and MaskEdit2 in row 2, index 3 the specialist's and MaskEdit5 in row 5; the buttons
  // follow in row 6.
  QLineEdit* ceilings[] = {MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5};
  for (int i = 0; i < 4; ++i) {
    g->addWidget(label(this, captions[i]), 2 + i, 0);
    g->addWidget(ceilings[i], 2 + i, 1);
  }
  auto* h = new QHBoxLayout;
  h->addWidget(BitBtn1);
  h->addWidget(Button1);
  h->addWidget(Button2);
  g->addLayout(h, 6, 0, 1, 2);
  fitToText(this);
  // hide() runs hideEvent before the screen is called, so by then the MaskEdit fields are empty.
  // The split's figures must come from the work fields Edit1 to Edit8, which keep their text.
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->rialCeilingContinue();
  });
  connect(Button1, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->rialCeilingCancel();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    hide();
    if (Form29) Form29->rialCeilingSplit();
  });
}

void TForm36::closeEvent(QCloseEvent* e) {
  // The hide inside this call also triggers hideEvent, so a close empties the displayed fields as
  // a button does.
  LeaveUnanswered(this, RialCeilingUnanswered);
  QWidget::closeEvent(e);
}

void TForm36::hideEvent(QHideEvent* e) {
  // Runs for each way the window is hidden, so the fields have to be filled again before every
  // showing. Edit1 to Edit8 are left out on purpose of the list: they outlast the hide.
  for (QLineEdit* f : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6}) f->clear();
  QWidget::hideEvent(e);
}

void TForm33::closeEvent(QCloseEvent* e) {
  LeaveUnanswered(this, LineUnanswered);
  QWidget::closeEvent(e);
}

void TForm34::closeEvent(QCloseEvent* e) {
  LeaveUnanswered(this, LineUnanswered);
  QWidget::closeEvent(e);
}

void TForm92::closeEvent(QCloseEvent* e) {
  LeaveUnanswered(this, LineUnanswered);
  QWidget::closeEvent(e);
}

void TForm113::closeEvent(QCloseEvent* e) {
  // Uses StockUnanswered rather than the plain line version, so the trade name is cleared as well.
  // It must stay the same function the constructor registers.
  LeaveUnanswered(this, StockUnanswered);
  QWidget::closeEvent(e);
}

void TForm112::closeEvent(QCloseEvent* e) {
  LeaveUnanswered(this, CountCeilingUnanswered);
  QWidget::closeEvent(e);
}

void CreateLineDialogs(QWidget* parent) {
  // An existing window is kept, so a repeated call changes nothing and its parent argument counts
  // only for windows still to be created.
  if (!Form33) Form33 = new TForm33(parent);
  if (!Form34) Form34 = new TForm34(parent);
  if (!Form92) Form92 = new TForm92(parent);
  if (!Form113) Form113 = new TForm113(parent);
  if (!Form112) Form112 = new TForm112(parent);
  if (!Form36) Form36 = new TForm36(parent);
}

void DestroyLineDialogs() {
  // Deleting a null pointer is harmless, so this may run before any creation or twice. Resetting
  // each pointer lets CreateLineDialogs build the windows anew. If they were given a parent, call
  // this before the parent is destroyed, since Qt deletes children with it and the globals would
  // still point at them.
  delete Form33;
  Form33 = nullptr;
  delete Form34;
  Form34 = nullptr;
  delete Form92;
  Form92 = nullptr;
  delete Form113;
  Form113 = nullptr;
  delete Form112;
  Form112 = nullptr;
  delete Form36;
  Form36 = nullptr;
}
