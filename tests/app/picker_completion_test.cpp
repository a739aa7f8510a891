// A box the operator types into never fills itself with one of its items: a text that
// matches nothing must stay what was typed (and be refused), not become the first item
// of the list.  Qt gives every editable combo box an inline completer, which does just
// that; the boxes that name a location, a supplier, an insurer or a ward remove it.
// The walk below visits every window of the program and lists each editable box that
// still completes itself; each must be in the table with its reason.  A new one fails
// until it drops its completer or is listed; a listed one that is gone fails too, so the
// table stays the program's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QVBoxLayout>
#include <vector>

#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "dispensing/claims/tform139.h"
#include "dispensing/tform132.h"
#include "dispensing/tform29.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

// The boxes allowed to complete what is typed, by where they are, with why.  None of
// them picks a location, a supplier, an insurer or a ward.
#define FREE_TEXT "a free answer offered suggestions: what is typed is stored as typed, a completion only saves keys"
#define YES_NO "a yes/no setting of the screen itself"
#define EDIT_MARK "the archive's filter on the edited mark, among its two marks"
#define DATE_PART "a part of a date (day, month, year), checked as a date when the row is left"
#define CONDITION "a goods item's coverage condition (ARTICL) among the program's fixed words, not an insurer"
#define GOODS_WORD "a goods item's form or usability among the program's fixed words"

const struct {
  const char* where;
  std::vector<const char*> boxes;
  const char* reason;
} kCompletingBoxes[] = {
    {"Form119.Panel1", {"ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox9",
                        "ComboBox10", "ComboBox11", "ComboBox12", "ComboBox13", "ComboBox14", "ComboBox15",
                        "ComboBox16", "ComboBox17", "ComboBox18", "ComboBox19", "ComboBox20"}, FREE_TEXT},
    {"Form119.Panel59", {"ComboBox1", "ComboBox2", "ComboBox21"}, FREE_TEXT},
    {"Form15.Panel8", {"ComboBox10"}, EDIT_MARK},
    {"Form19.Panel8", {"ComboBox10"}, EDIT_MARK},
    {"Form29.Panel8.Panel31", {"ComboBox10"}, EDIT_MARK},
    {"Form2.Panel1", {"ComboBox2", "DBComboBox2"}, CONDITION},
    {"Form2.Panel1", {"ComboBox3", "ComboBox7"}, GOODS_WORD},
    {"Form29.Panel18", {"ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7"}, DATE_PART},
    {"Form29.Panel24", {"DBComboBox1", "DBComboBox2"}, YES_NO},
    {"Form29.Panel49.Panel47", {"ComboBox16"}, CONDITION},
    {"Form29.Panel49.Panel48", {"DBComboBox5"}, CONDITION},
    {"Form139", {"ComboBox2"}, DATE_PART},
};
#undef FREE_TEXT
#undef YES_NO
#undef EDIT_MARK
#undef DATE_PART
#undef CONDITION
#undef GOODS_WORD

// Where a box is, by the names of the widgets that hold it, from its window down.
QString PickerPath(const QWidget* w) {
  QStringList names;
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (!p->objectName().isEmpty() || p->isWindow())
      names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    if (p->isWindow()) break;
  }
  return names.join(QLatin1Char('.'));
}

// True when typing into the box can fill it with one of its items by itself.
bool CompletesItself(const QComboBox* c) {
  // A box whose text cannot be typed (it shows a stored value) completes nothing.
  if (!c->isEditable() || !c->lineEdit() || c->lineEdit()->isReadOnly()) return false;
  const QCompleter* completer = c->completer();
  return completer && completer->completionMode() == QCompleter::InlineCompletion;
}

// Every editable box under the given widgets that completes itself, by its path.
QStringList SelfCompletingPickers(const QList<QWidget*>& roots) {
  QStringList found;
  for (QWidget* root : roots) {
    QList<QComboBox*> boxes = root->findChildren<QComboBox*>();
    if (auto* c = qobject_cast<QComboBox*>(root)) boxes.prepend(c);
    for (QComboBox* c : boxes)
      if (CompletesItself(c)) found << PickerPath(c);
  }
  found.removeDuplicates();
  found.sort();
  return found;
}

// What the table does not allow, and what it lists that is gone.
QStringList UnlistedAndGone(const QStringList& found) {
  QStringList out;
  QStringList listed;
  for (const auto& k : kCompletingBoxes)
    for (const char* box : k.boxes) listed << QStringLiteral("%1.%2").arg(QLatin1String(k.where), QLatin1String(box));
  for (const QString& f : found)
    if (!listed.contains(f)) out << QStringLiteral("completes itself and is not listed: %1").arg(f);
  for (const QString& l : listed)
    if (!found.contains(l)) out << QStringLiteral("listed but no longer completes itself (or is gone): %1").arg(l);
  return out;
}

// A small window with a location picker as Qt makes it: editable, its completer left on.
struct CompletingLocationWindow {
  QWidget window;
  QComboBox* box = new QComboBox(&window);
  explicit CompletingLocationWindow(bool withoutCompleter) {
    window.setObjectName(QStringLiteral("LocationFixture"));
    box->setObjectName(QStringLiteral("ComboBox1"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems({QStringLiteral("داروخانه"), QStringLiteral("انبار1"), QStringLiteral("انبار2")});
    box->setCurrentIndex(-1);
    if (withoutCompleter) box->setCompleter(nullptr);
    auto* l = new QVBoxLayout(&window);
    l->addWidget(box);
  }
  // Keys typed into the box as the operator types them.
  QString typed(const QString& text) {
    window.show();
    box->setFocus();
    QApplication::processEvents();
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box->lineEdit(), &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box->lineEdit(), &release);
    }
    QApplication::processEvents();
    return box->currentText();
  }
};

// The check sees the fault it is for: a picker that fills itself is found, by its path,
// and is refused while unlisted; the same picker without its completer keeps what was
// typed and is not found.
TEST(PickerCompletionCheck, FindsAPickerThatFillsItselfAndPassesOneThatDoesNot) {
  {
    CompletingLocationWindow w(false);
    // The fault itself: "د" typed becomes the pharmacy.
    EXPECT_EQ(w.typed(QStringLiteral("د")), QStringLiteral("داروخانه"));
    const QStringList found = SelfCompletingPickers({&w.window});
    EXPECT_EQ(found, QStringList{QStringLiteral("LocationFixture.ComboBox1")});
    const QStringList refused = UnlistedAndGone(found);
    EXPECT_TRUE(refused.filter(QStringLiteral("not listed: LocationFixture.ComboBox1")).size() == 1)
        << refused.join('\n').toStdString();
  }
  {
    CompletingLocationWindow w(true);
    EXPECT_EQ(w.typed(QStringLiteral("د")), QStringLiteral("د"));
    EXPECT_TRUE(SelfCompletingPickers({&w.window}).isEmpty());
  }
}

class PickerCompletion : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (created_) app::DestroyAllWindows();
  }
  bool created_ = false;
};

// Every window of the program: no editable box completes itself unless the table allows
// it, and the table lists no box that no longer does.
TEST_P(PickerCompletion, NoBoxOfAnyWindowFillsItselfUnlessListed) {
  app::SeedDemo(conn());
  app::CreateAllWindows(&conn());
  created_ = true;
  // Windows opened on demand: the goods sales card and the insurer's claim sheet.
  ASSERT_NE(OpenGoodsSalesCard(&conn(), Form29), nullptr);
  std::unique_ptr<TForm139> claimSheet(new TForm139(&conn(), Form29));
  QList<QWidget*> windows;
  int editable = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    windows << w;
    for (QComboBox* c : w->findChildren<QComboBox*>()) editable += c->isEditable() ? 1 : 0;
  }
  // The walk sees the program's editable pickers, the return's and the transfer's
  // locations among them.
  EXPECT_GT(editable, 20);
  int locations = 0;
  for (QWidget* w : windows) {
    if (w->objectName() != QLatin1String("Form19") && w->objectName() != QLatin1String("Form15")) continue;
    for (QComboBox* c : w->findChildren<QComboBox*>())
      if (c->isEditable() && c->findText(QStringLiteral("داروخانه")) >= 0) {
        ++locations;
        EXPECT_FALSE(CompletesItself(c)) << PickerPath(c).toStdString();
      }
  }
  EXPECT_GE(locations, 3);
  const QStringList found = SelfCompletingPickers(windows);
  const QStringList wrong = UnlistedAndGone(found);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString() << "\n\nfound:\n" << found.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, PickerCompletion, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
