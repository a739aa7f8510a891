#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/core/typed_text.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "platform/keyboard_layout.h"
#include "tests/support/test_db.h"

namespace {

TEST(ScaleFormToScreen, ScalesPositionsSizesAndFontsByTheIntegerRatio) {
  struct Case {
    int designWidth, screenWidth, m;
  };
  const Case cases[] = {{800, 800, 800}, {800, 1280, 1280}, {790, 1024, 1011}, {800, 1024, 1024}, {400, 1366, 683}};
  for (const Case& c : cases) {
    EXPECT_EQ(common::ScaleFactor(c.designWidth, c.screenWidth).first, c.m) << c.designWidth << "@" << c.screenWidth;
    QWidget form;
    form.setGeometry(10, 20, c.designWidth, 400);
    QFont f = form.font();
    f.setPointSize(10);
    form.setFont(f);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(100, 50, 200, 20);
    common::ScaleFormToScreen(&form, c.screenWidth);
    EXPECT_EQ(form.width(), c.designWidth * c.m / c.designWidth);
    EXPECT_EQ(edit->geometry(), QRect(100 * c.m / c.designWidth, 50 * c.m / c.designWidth, 200 * c.m / c.designWidth,
                                      20 * c.m / c.designWidth));
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 10.0 * c.m / c.designWidth);
  }
}

// A window nobody placed is only resized, so that the window manager places it with its
// title bar on the screen; a placed one keeps its scaled place.
TEST(ScaleFormToScreen, AWindowNobodyPlacedGetsNoPosition) {
  QWidget unplaced;
  unplaced.resize(800, 600);
  common::ScaleFormToScreen(&unplaced, 1366, 736);
  EXPECT_FALSE(unplaced.testAttribute(Qt::WA_Moved));
  EXPECT_EQ(unplaced.size(), QSize(981, 735));
  QWidget placed;
  placed.setGeometry(100, 80, 800, 600);
  common::ScaleFormToScreen(&placed, 1366, 736);
  EXPECT_EQ(placed.geometry(), QRect(122, 98, 981, 735));
}

// On a wide screen the height decides: a window designed for 800 × 600 must fit.
TEST(ScaleFormToScreen, TheSmallerOfTheWidthAndHeightRatiosDecides) {
  struct Case {
    int designWidth, screenWidth, screenHeight, m;
  };
  const Case cases[] = {
      {800, 1366, 736, 981},   // 1366 × 768 less a title bar: 736/600, not 1366/800
      {800, 1600, 968, 1290},  // 1600 × 1000
      {800, 1024, 736, 981},
      {800, 1280, 992, 1280},  // 1280 × 1024: the width decides
      {800, 800, 568, 800},    // a screen smaller than the design never shrinks a window
      {600, 1366, 736, 736},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::ScaleFactor(c.designWidth, c.screenWidth, c.screenHeight).first, c.m)
        << c.designWidth << "@" << c.screenWidth << "x" << c.screenHeight;
    QWidget form;
    form.setGeometry(0, 0, c.designWidth, c.designWidth * 3 / 4);
    common::ScaleFormToScreen(&form, c.screenWidth, c.screenHeight);
    EXPECT_LE(form.height(), qMax(c.screenHeight, c.designWidth * 3 / 4));
  }
}

TEST(Fields, FocusColourAndKeyboardLayoutFollowTheField) {
  QWidget form;
  auto* persian = new QLineEdit(&form);
  auto* persian2 = new QLineEdit(&form);
  auto* code = new QLineEdit(&form);
  const QColor design(231, 238, 245);
  common::InstallField(persian, common::FieldKind::Persian, design);
  common::InstallField(persian2, common::FieldKind::Persian, design);
  common::InstallField(code, common::FieldKind::Latin, design);
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QApplication::sendEvent(persian, &in);
  EXPECT_EQ(persian->palette().color(QPalette::Base), common::kFocusColour);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000429");
  // From one Persian field to another: exit switches to English, entry back to Persian.
  QApplication::sendEvent(persian, &out);
  EXPECT_EQ(persian->palette().color(QPalette::Base), design);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000409");
  QApplication::sendEvent(persian2, &in);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000429");
  QApplication::sendEvent(persian2, &out);
  QApplication::sendEvent(code, &in);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000409");
  EXPECT_EQ(code->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(persian->layoutDirection(), Qt::RightToLeft);
}

// A field left with the focus colour when its window went behind another (or was hidden)
// loses it when the window comes back with its focus moved on to another field.
TEST(Fields, TheFocusColourGoesWhenTheWindowComesBackWithTheFocusElsewhere) {
  QWidget form;
  auto* first = new QLineEdit(&form);
  auto* second = new QLineEdit(&form);
  const QColor design(231, 238, 245);
  common::InstallField(first, common::FieldKind::Latin, design);
  common::InstallField(second, common::FieldKind::Latin, design);
  QFocusEvent in(QEvent::FocusIn), away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(first, &in);
  QApplication::sendEvent(first, &away);  // another window came up
  EXPECT_EQ(first->palette().color(QPalette::Base), common::kFocusColour);
  QEvent back(QEvent::WindowActivate);
  QApplication::sendEvent(first, &back);  // `first` has no focus any more
  EXPECT_EQ(first->palette().color(QPalette::Base), design);
  // A field coloured by its screen keeps that colour.
  QPalette p = second->palette();
  p.setColor(QPalette::Base, QColor(0, 128, 128));
  second->setPalette(p);
  QApplication::sendEvent(second, &back);
  EXPECT_EQ(second->palette().color(QPalette::Base), QColor(0, 128, 128));
}

namespace {
double Luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// A field shown disabled (a reviewed document's header, an archive behind a question) keeps
// its value readable on each of the screens' field colours.
TEST(Fields, ADisabledFieldsValueStaysReadable) {
  const QColor colours[] = {QColor(173, 197, 220), common::kDocumentFieldColour, QColor(228, 241, 224),
                            common::kFocusColour, QColor(Qt::white)};
  for (const QColor& design : colours) {
    SCOPED_TRACE(design.name().toStdString());
    QWidget form;
    auto* field = new QLineEdit(QStringLiteral("1405/09/22"), &form);
    common::InstallField(field, common::FieldKind::Latin, design);
    form.setEnabled(false);
    const QPalette p = field->palette();
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), design);
    EXPECT_GE(Contrast(p.color(QPalette::Disabled, QPalette::Text), design), 3.0)
        << p.color(QPalette::Disabled, QPalette::Text).name().toStdString();
  }
}

TEST(Fields, EnterMovesOnlyFromAFilledFieldAndEscGoesBack) {
  QWidget form;
  auto* a = new QLineEdit(&form);
  auto* b = new QLineEdit(&form);
  form.show();
  common::EnterMovesTo(a, b);
  int escs = 0;
  common::OnEsc(b, [&] { ++escs; });
  a->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(a, &enter);
  EXPECT_EQ(form.focusWidget(), a) << "empty field: stay";
  a->setText("12");
  QApplication::sendEvent(a, &enter);
  EXPECT_EQ(form.focusWidget(), b);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(b, &esc);
  EXPECT_EQ(escs, 1);
}

TEST(FunctionKeys, TopMostVisibleOverlayWinsThenTheFirstVisibleButton) {
  QWidget form;
  auto* overlayA = new QFrame(&form);
  auto* overlayB = new QFrame(&form);
  auto* mainHidden = new QPushButton("F1 hidden", &form);
  auto* mainButton = new QPushButton("F1", &form);
  auto* aButton = new QPushButton("F1 a", overlayA);
  auto* bButton = new QPushButton("F1 b", overlayB);
  form.show();
  QStringList clicks;
  for (auto* b : {mainHidden, mainButton, aButton, bButton})
    QObject::connect(b, &QPushButton::clicked, [&clicks, b] { clicks << b->text(); });
  common::FunctionKeys keys(&form);
  keys.bind(Qt::Key_F1, {{overlayA, aButton}, {overlayB, bButton}, {nullptr, mainHidden}, {nullptr, mainButton}});
  mainHidden->hide();
  overlayA->hide();
  overlayB->show();
  keys.press(Qt::Key_F1);
  overlayB->hide();
  keys.press(Qt::Key_F1);
  overlayA->show();
  overlayB->show();
  keys.press(Qt::Key_F1);
  // A disabled button still runs its handler when its key is pressed.
  overlayA->hide();
  overlayB->hide();
  mainButton->setEnabled(false);
  keys.press(Qt::Key_F1);
  EXPECT_EQ(clicks, QStringList({"F1 b", "F1", "F1 a", "F1"}));
  bool allowed = false;
  keys.setGuard([&] { return allowed; });
  EXPECT_FALSE(keys.press(Qt::Key_F1)) << "the guard stops every key";
}

// F1 on a window enters the line being typed there first: its action runs after the line
// was entered, not at all when the line was refused, and as ever when no line is typed.
// Other keys never enter it.
TEST(FunctionKeys, F1EntersTheLineBeingTypedFirst) {
  QWidget form;
  form.show();
  QStringList happened;
  bool typed = false, enters = false;
  common::DeclareTypedLine(&form, {[&] { return typed; },
                                   [&] {
                                     happened << QStringLiteral("line");
                                     typed = !enters;
                                     return enters;
                                   }});
  common::FunctionKeys keys(&form);
  keys.bindAction(Qt::Key_F1, [&] { happened << QStringLiteral("F1"); });
  keys.bindAction(Qt::Key_F9, [&] { happened << QStringLiteral("F9"); });
  const struct {
    bool typed, enters;
    int key;
    QStringList happens;
  } cases[] = {
      {false, true, Qt::Key_F1, {"F1"}},
      {true, true, Qt::Key_F1, {"line", "F1"}},
      {true, false, Qt::Key_F1, {"line"}},
      {true, true, Qt::Key_F9, {"F9"}},
  };
  for (const auto& c : cases) {
    happened.clear();
    typed = c.typed;
    enters = c.enters;
    keys.press(c.key);
    EXPECT_EQ(happened, c.happens) << c.typed << c.enters << c.key;
  }
  EXPECT_TRUE(common::DeclaresTypedLine(&form));
  QWidget lineless;
  EXPECT_FALSE(common::DeclaresTypedLine(&lineless));
  common::DeclareNoTypedLine(&lineless);
  EXPECT_TRUE(common::DeclaresTypedLine(&lineless));
  EXPECT_TRUE(common::EnterTypedLine(&lineless));
}

TEST(MessageWindow, EveryButtonEnablesTheCallerAgain) {
  QWidget caller;
  caller.show();
  int confirmed = 0;
  for (int button = 0; button < 2; ++button) {
    common::MessageWindow w(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), QStringLiteral("بله"), QStringLiteral("خير"));
    w.onFirst([&] { ++confirmed; });
    w.showFor(&caller);
    EXPECT_FALSE(caller.isEnabled());
    (button == 0 ? w.BitBtn1 : w.BitBtn2)->click();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_FALSE(w.isVisible());
  }
  EXPECT_EQ(confirmed, 1) << "only the confirming button acts";
}

// A long sentence shows whole: the window grows to the lines it needs; a short one keeps
// the window's size.
TEST(MessageWindow, ALongSentenceShowsWhole) {
  QWidget caller;
  caller.show();
  const QString shortOne = QStringLiteral("تعداد درست نيست.");
  const QString longOne = QStringLiteral(
      "نسخه با شماره SIM-R-3 نزد بيمه ثبت شده ولي سهم ها و نسخه ذخيره شده آن هنوز نوشته نشده است.\n"
      "ابتدا با F1 آن را ذخيره کنيد (نسخه دوباره به بيمه فرستاده نمي شود) يا با «حذف نسخه» آن را نزد بيمه حذف کنيد.");
  int shortHeight = 0;
  for (const QString& sentence : {shortOne, longOne}) {
    common::MessageWindow w(sentence, QStringLiteral("ادامه"));
    w.showFor(&caller);
    QApplication::processEvents();
    EXPECT_GE(w.Label1->height(), w.Label1->heightForWidth(w.Label1->width())) << sentence.toStdString();
    if (sentence == shortOne) shortHeight = w.height();
    else EXPECT_GT(w.height(), shortHeight);
    w.BitBtn1->click();
  }
}

// The message answered with Enter: the focus is back in the field that had it.
TEST(MessageWindow, EnterAnswersAndTheFocusGoesBackToTheField) {
  QWidget caller;
  common::ApplyFormStyle(&caller);
  auto* first = new QLineEdit(&caller);
  auto* count = new QLineEdit(&caller);
  common::InstallField(count, common::FieldKind::Latin, QColor(231, 238, 245));
  caller.show();
  caller.activateWindow();
  QApplication::processEvents();
  count->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), count);
  count->setText(QStringLiteral("a"));
  int answered = 0;
  common::MessageWindow* w = common::ShowMessage(&caller, QStringLiteral("تعداد درست نيست."), QStringLiteral("ادامه"),
                                                 [&] { ++answered; });
  QApplication::processEvents();
  EXPECT_FALSE(caller.isEnabled());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w->BitBtn1, &enter);
  QApplication::processEvents();
  EXPECT_EQ(answered, 1) << "Enter presses the window's button";
  EXPECT_TRUE(caller.isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), count);
  EXPECT_EQ(count->palette().color(QPalette::Base), common::kFocusColour) << "the field shows it has the focus";
  // The wrong text is typed over, also when the window comes back active only later.
  EXPECT_EQ(count->selectedText(), "a");
  QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
  QApplication::sendEvent(count, &two);
  EXPECT_EQ(count->text(), "2");
  (void)first;
}

// A message closed by the window manager (its close button, Alt+F4) is answered as by
// its last button: the caller is enabled again and the focus is back; "no" is not "yes".
TEST(MessageWindow, ClosedByTheWindowManagerItLeavesTheCallerWorking) {
  QWidget caller;
  common::ApplyFormStyle(&caller);
  auto* count = new QLineEdit(QStringLiteral("a"), &caller);
  caller.show();
  caller.activateWindow();
  QApplication::processEvents();
  count->setFocus();
  int answered = 0;
  common::MessageWindow* one = common::ShowMessage(&caller, QStringLiteral("تعداد درست نيست."), QStringLiteral("ادامه"),
                                                   [&] { ++answered; });
  QApplication::processEvents();
  ASSERT_FALSE(caller.isEnabled());
  one->close();
  QApplication::processEvents();
  EXPECT_TRUE(caller.isEnabled());
  EXPECT_EQ(answered, 1) << "the only button's action runs";
  EXPECT_EQ(QApplication::focusWidget(), count);

  common::MessageWindow two(QStringLiteral("مطمئن هستيد؟"), QStringLiteral("بله"), QStringLiteral("خير"));
  int yes = 0, no = 0;
  two.onFirst([&] { ++yes; });
  two.onSecond([&] { ++no; });
  for (int round = 1; round <= 2; ++round) {  // a window kept for the whole run answers every time
    two.showFor(&caller);
    QApplication::processEvents();
    ASSERT_FALSE(caller.isEnabled());
    two.close();
    QApplication::processEvents();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, round);
  }
}

// The program's question: Enter as it opens gives the default answer the caller chose, Esc
// always "خير" (a question that deletes or discards defaults to "خير").
TEST(Question, EnterGivesTheChosenDefaultAndEscSaysNo) {
  struct Case {
    common::DefaultAnswer answer;
    int key;
    bool yes;
  };
  const Case cases[] = {{common::DefaultAnswer::No, Qt::Key_Return, false},
                        {common::DefaultAnswer::No, Qt::Key_Enter, false},
                        {common::DefaultAnswer::No, Qt::Key_Escape, false},
                        {common::DefaultAnswer::Yes, Qt::Key_Return, true},
                        {common::DefaultAnswer::Yes, Qt::Key_Escape, false}};
  QWidget caller;
  caller.show();
  for (const Case& c : cases) {
    int yes = 0, no = 0;
    common::MessageWindow* w = common::AskYesNo(&caller, QStringLiteral("حذف شود؟"), c.answer, [&] { ++yes; },
                                                [&] { ++no; });
    QApplication::processEvents();
    EXPECT_EQ(w->BitBtn1->text(), QStringLiteral("بله"));
    EXPECT_EQ(w->BitBtn2->text(), QStringLiteral("خير"));
    EXPECT_FALSE(caller.isEnabled());
    QKeyEvent k(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w->defaultButton(), &k);
    QApplication::processEvents();
    EXPECT_EQ(yes, c.yes ? 1 : 0) << int(c.answer) << " key " << c.key;
    EXPECT_EQ(no, c.yes ? 0 : 1) << int(c.answer) << " key " << c.key;
    EXPECT_TRUE(caller.isEnabled());
  }
}

// A message over a modal dialog belongs to it (a window blocked by the dialog could not be
// answered), and one over a screen stays above that screen; no title-bar buttons.
TEST(MessageWindow, BelongsToTheWindowItIsShownFor) {
  QWidget screen;
  screen.show();
  QDialog dialog(&screen);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  QApplication::processEvents();
  common::MessageWindow* over = common::ShowMessage(&dialog, QStringLiteral("بروزرساني انجام نشد."));
  QApplication::processEvents();
  ASSERT_NE(over->windowHandle(), nullptr);
  EXPECT_EQ(over->windowHandle()->transientParent(), dialog.windowHandle());
  EXPECT_TRUE(over->isEnabled()) << "the disabled caller does not disable it";
  EXPECT_FALSE(over->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(over->BitBtn1, &enter);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isEnabled());
  dialog.close();

  common::MessageWindow* above = common::ShowMessage(&screen, QStringLiteral("تعداد درست نيست."));
  QApplication::processEvents();
  EXPECT_EQ(above->windowHandle()->transientParent(), screen.windowHandle());
  above->BitBtn1->click();
}

// A click on the disabled screen under a question activates that screen; the question
// takes the keyboard back, so that Esc (and Enter) still answer it with "خير".
TEST(MessageWindow, KeepsTheKeyboardWhenItsScreenIsClicked) {
  QWidget screen;
  auto* field = new QLineEdit(&screen);
  screen.show();
  screen.activateWindow();
  field->setFocus();
  QApplication::processEvents();
  int yes = 0, no = 0;
  common::MessageWindow* w = common::AskYesNo(&screen, QStringLiteral("آيا براي حذف مطمئن هستيد؟"),
                                              common::DefaultAnswer::No, [&] { ++yes; }, [&] { ++no; });
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), w);
  screen.activateWindow();  // the click
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), w);
  QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_NE(to, nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(to, &esc);
  QApplication::processEvents();
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
  EXPECT_TRUE(screen.isEnabled());
  // Answered, it no longer pulls the keyboard off its screen.
  screen.activateWindow();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &screen);
}

// A message quoting a 2,000-character text is never wider than the screen, and what is
// quoted of typed text is one short line.
TEST(MessageWindow, NeverWiderThanTheScreen) {
  QWidget caller;
  caller.show();
  const QString typed(2000, QLatin1Char('9'));
  for (const QString& sentence : {QStringLiteral("\"%1\" عدد نيست.").arg(typed),
                                  QStringLiteral("\"%1\" عدد نيست.").arg(common::QuotedInput(typed))}) {
    common::MessageWindow* w = common::ShowMessage(&caller, sentence);
    QApplication::processEvents();
    EXPECT_LE(w->frameGeometry().width(), common::ScreenRoom().width());
    EXPECT_LE(w->Label1->width(), common::ScreenRoom().width());
    w->BitBtn1->click();
  }
  struct Case {
    QString typed, quoted;
  };
  const Case cases[] = {{QStringLiteral("12a"), QStringLiteral("12a")},
                        {QStringLiteral("  12a "), QStringLiteral("12a")},
                        {QString(41, QLatin1Char('x')), QString(40, QLatin1Char('x')) + QChar(0x2026)},
                        {QStringLiteral("12\n34"), QStringLiteral("12") + QChar(0x2026)},
                        {QString(), QString()}};
  for (const Case& c : cases) EXPECT_EQ(common::QuotedInput(c.typed), c.quoted) << c.typed.toStdString();
}

// Enter on a button that has the focus presses it in every window, dialog or not; a field's
// own Enter action and a button's own Enter action are kept.
TEST(Buttons, EnterPressesTheFocusedButton) {
  common::InstallAppConventions();
  QWidget screen;
  auto* panel = new QFrame(&screen);
  auto* plain = new QPushButton(QStringLiteral("ثبت رديف"), panel);
  plain->setAutoDefault(false);
  auto* own = new QPushButton(QStringLiteral("F1"), &screen);
  auto* field = new QLineEdit(QStringLiteral("1"), &screen);
  int pressed = 0, ownPressed = 0, ownEnter = 0, fieldEnter = 0;
  QObject::connect(plain, &QPushButton::clicked, [&] { ++pressed; });
  QObject::connect(own, &QPushButton::clicked, [&] { ++ownPressed; });
  common::OnEnter(own, [&] { ++ownEnter; }, [] { return true; });
  common::OnEnter(field, [&] { ++fieldEnter; });
  screen.show();
  screen.activateWindow();
  QApplication::processEvents();
  auto enter = [](QWidget* w, int key = Qt::Key_Return) {
    w->setFocus();
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
  };
  enter(plain);
  enter(plain, Qt::Key_Enter);
  EXPECT_EQ(pressed, 2);
  enter(own);
  EXPECT_EQ(ownEnter, 1);
  EXPECT_EQ(ownPressed, 0) << "the button's own Enter action decides";
  enter(field);
  EXPECT_EQ(fieldEnter, 1);
  EXPECT_EQ(pressed, 2);
  plain->setFocus();
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  QApplication::sendEvent(plain, &ctrl);
  EXPECT_EQ(pressed, 2) << "Ctrl+Enter is not Enter";
}

// Enter on a two-button window presses the button with the focus; a window that opens and
// closes gives the focus back to the control that had it before.
TEST(Windows, AClosedWindowGivesTheFocusBack) {
  QWidget screen;
  common::ApplyFormStyle(&screen);
  auto* a = new QLineEdit(&screen);
  auto* b = new QLineEdit(&screen);
  screen.show();
  screen.activateWindow();
  QApplication::processEvents();
  b->setFocus();
  QWidget viewer;
  common::ApplyFormStyle(&viewer);
  auto* search = new QLineEdit(&viewer);
  viewer.show();
  viewer.activateWindow();
  QApplication::processEvents();
  search->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), search);
  viewer.close();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_TRUE(screen.isActiveWindow());

  int yes = 0, no = 0;
  common::MessageWindow* m = new common::MessageWindow(QStringLiteral("مطمئن هستيد؟"), QStringLiteral("بله"), QStringLiteral("خير"));
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->onFirst([&] { ++yes; });
  m->onSecond([&] { ++no; });
  m->showFor(&screen);
  QApplication::processEvents();
  m->BitBtn2->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(m->BitBtn2, &enter);
  QApplication::processEvents();
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(QApplication::focusWidget(), b);
  (void)a;
}

// A field reached by Enter selects its content: typing replaces it ("6" then 6 is "6").
TEST(Fields, AFieldReachedByEnterIsReplacedByTyping) {
  QWidget form;
  common::ApplyFormStyle(&form);
  auto* start = new QLineEdit(QStringLiteral("1403"), &form);
  auto* day = new QLineEdit(QStringLiteral("09"), &form);
  auto* type = new QLineEdit(QStringLiteral("6"), &form);
  auto* combo = new QComboBox(&form);
  combo->setEditable(true);
  combo->setEditText(QStringLiteral("12"));
  common::EnterMovesTo(start, day);
  common::EnterMovesTo(day, type);
  common::EnterMovesTo(type, combo);
  form.show();
  form.activateWindow();
  QApplication::processEvents();
  start->setFocus();
  QKeyEvent toDay(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(start, &toDay);
  QApplication::processEvents();
  ASSERT_TRUE(day->hasFocus());
  auto typeKeys = [](QWidget* w, const QString& text) {
    for (QChar c : text) {
      QKeyEvent k(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &k);
    }
  };
  typeKeys(day, QStringLiteral("10"));
  EXPECT_EQ(day->text(), "10") << "not 0910";
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(day, &enter);
  QApplication::processEvents();
  ASSERT_TRUE(type->hasFocus());
  typeKeys(type, QStringLiteral("6"));
  EXPECT_EQ(type->text(), "6") << "not 66";
  QApplication::sendEvent(type, &enter);
  QApplication::processEvents();
  typeKeys(combo->lineEdit(), QStringLiteral("3"));
  EXPECT_EQ(combo->currentText(), "3");
}

// Right-to-left captions that begin with a colon show it after the words.
TEST(Captions, ALeadingColonGoesAfterTheWords) {
  EXPECT_EQ(common::RightToLeftCaption(QStringLiteral(":نام بيمار")), QStringLiteral("نام بيمار:"));
  EXPECT_EQ(common::RightToLeftCaption(QStringLiteral(":شماره سريال ")), QStringLiteral("شماره سريال:"));
  EXPECT_EQ(common::RightToLeftCaption(QStringLiteral("فروش قبل:")), QStringLiteral("فروش قبل:"));
  EXPECT_EQ(common::RightToLeftCaption(QStringLiteral(":")), QStringLiteral(":"));
  QWidget form;
  common::ApplyFormStyle(&form);
  auto* label = new QLabel(QStringLiteral(":جمع"), &form);
  auto* latin = new QLabel(QStringLiteral(":x"), &form);
  latin->setLayoutDirection(Qt::LeftToRight);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(label->text(), QStringLiteral("جمع:"));
  EXPECT_EQ(latin->text(), ":x") << "left-to-right labels keep their text";
  // A path in Persian text stays one left-to-right piece: an isolate, which the text around
  // it cannot turn round.
  EXPECT_EQ(common::PathForDisplay("/tmp/a/report.pdf"), QString(QChar(0x2066)) + "/tmp/a/report.pdf" + QChar(0x2069));
}

// A failure with an English message reaches the user as one Persian sentence.
TEST(ErrorBox, AnEnglishFailureShowsAPersianSentence) {
  static QStringList shown;
  shown.clear();
  QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { shown << m; });
  QWidget w;
  EXPECT_FALSE(common::Guarded(&w, [] { throw std::runtime_error("'a' is not a valid number"); }));
  EXPECT_FALSE(common::Guarded(&w, [] { throw std::runtime_error("قالب گزارش پيدا نشد."); }));
  qInstallMessageHandler(old);
  ASSERT_EQ(shown.size(), 3);  // the English detail for the log, then the two boxes
  EXPECT_EQ(shown[1], QString::fromUtf8(common::kUnexpectedFailure));
  EXPECT_EQ(shown[2], QStringLiteral("قالب گزارش پيدا نشد."));
}

// Qt's own dialogs and buttons speak Persian.
TEST(Translations, QtsOwnTextsArePersian) {
  ASSERT_TRUE(common::LoadPersianQtTranslations()) << "qt6-translations-l10n: qtbase_fa";
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "OK"), "OK");
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(DataAwareControls, EditAndGridFollowTheDataset) {
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, {{"t", 1, {"CREATE TABLE \"u\" (\"id\" {ID}, \"family\" TEXT)"}, {}}});
  for (const char* n : {"الف", "ب", "پ"}) conn->exec("INSERT INTO \"u\" (\"family\") VALUES (?)", {QString::fromUtf8(n)});
  db::Dataset ds(conn.get());
  ds.setSql("SELECT * FROM \"u\" ORDER BY \"id\"");
  ds.setKeyTable("u", "id");
  ds.setWritable(true);
  ds.open();
  common::DBEdit edit;
  edit.setDataSource(&ds, "family");
  common::DBGrid grid;
  grid.setDataSource(&ds, {{"family", QStringLiteral("نام")}});
  EXPECT_EQ(edit.text(), QStringLiteral("الف"));
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("نام"));
  grid.selectRow(2);
  EXPECT_EQ(ds.recNo(), 2);
  EXPECT_EQ(edit.text(), QStringLiteral("پ"));
  // Typing into the edit puts the row into edit; posting stores it.
  edit.setText(QString());
  edit.insert(QStringLiteral("ت"));
  emit edit.textEdited(edit.text());
  EXPECT_EQ(ds.state(), db::Dataset::Edit);
  ds.post();
  EXPECT_EQ(conn->scalar("SELECT \"family\" FROM \"u\" WHERE \"id\" = 3").toString(), QStringLiteral("ت"));
  EXPECT_EQ(grid.model()->data(grid.model()->index(2, 0)).toString(), QStringLiteral("ت"));
}

// The navigator row: its move buttons step an open list only, and only while allowed; its
// edit buttons come in their fixed order, those without an action left out; its buttons
// leave the focus on the list unless the row asks to be reached by Tab.
TEST(NavigatorBar, MovesAnOpenListAndKeepsItsButtonsOrderAndFocus) {
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, {{"t", 1, {"CREATE TABLE \"u\" (\"id\" {ID})"}, {}}});
  for (int i = 0; i < 3; ++i) conn->exec("INSERT INTO \"u\" DEFAULT VALUES");
  QWidget screen;
  db::Dataset ds(conn.get());
  ds.setSql("SELECT * FROM \"u\" ORDER BY \"id\"");
  bool allowed = true;
  QFrame* bar = common::NavigatorBar(&screen, "DBNavigator1", common::MoveButtons(&screen, "Nav", &ds, [&] { return allowed; }));
  auto press = [&](const char* name) { common::NavigatorBarButton(bar, QLatin1String(name))->click(); };
  press("NavLast");  // a closed list: nothing happens
  ds.open();
  const struct {
    const char* button;
    bool allowed;
    int row;
  } steps[] = {{"NavLast", true, 2}, {"NavPrior", true, 1}, {"NavFirst", false, 1}, {"NavFirst", true, 0},
               {"NavPrior", true, 0}, {"NavNext", true, 1}};
  for (const auto& step : steps) {
    allowed = step.allowed;
    press(step.button);
    EXPECT_EQ(ds.recNo(), step.row) << step.button;
  }

  int edited = 0;
  const std::vector<common::NavigatorButton> edits =
      common::EditButtons("Nav", {.remove = {[] {}}, .edit = {[&] { ++edited; }, QStringLiteral("اصلاح (F2)")},
                                  .refresh = {[] {}}});
  QStringList names, captions, tips;
  for (const common::NavigatorButton& b : edits) {
    names << b.name;
    captions << b.caption;
    tips << b.tip;
  }
  EXPECT_EQ(names, QStringList({"NavDelete", "NavEdit", "NavRefresh"}));
  EXPECT_EQ(captions, QStringList({"-", "^", QStringLiteral("\u21bb")}));
  EXPECT_EQ(tips, QStringList({QStringLiteral("حذف رديف"), QStringLiteral("اصلاح (F2)"), QStringLiteral("خواندن دوباره")}));

  auto* field = new QLineEdit(&screen);
  QFrame* reached = common::NavigatorBar(&screen, "DBNavigator2", edits, common::NavigatorFocus::kTabStops);
  for (QPushButton* b : bar->findChildren<QPushButton*>()) EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  screen.show();
  screen.activateWindow();
  QApplication::processEvents();
  field->setFocus();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(field, &tab);
  EXPECT_EQ(QApplication::focusWidget(), common::NavigatorBarButton(reached, "NavDelete"));
  common::NavigatorBarButton(reached, "NavEdit")->click();
  EXPECT_EQ(edited, 1);
}

}  // namespace
