// The guide's usual journeys, key by key, on the demonstration pharmacy: each step a key
// or a typed text, then the window that must be active and the control that must have the
// focus; each journey ends with the stored result its page promises.  A page's numbered
// steps are written from its row here.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRadioButton>

#include "app/core/app_schema.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform8.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "goods/tform2.h"
#include "platform/clock.h"
#include "platform/computer_name.h"
#include "returns/tform19.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "tests/support/settle.h"
#include "till/core/terminal_settings.h"
#include "transfers/tform15.h"

namespace {

// One step: a key (text empty) or a typed text, then the active window's and the focused
// control's object names; or, where the page says a box comes up, the box's sentence.
struct Step {
  // Zero means that the step presses no key. Otherwise it is the Qt key with its modifiers in one
  // number, which send() takes apart again.
  int key = 0;
  // The text fields default to empty strings and not to null, because the checks read their first
  // character to see whether they are set.
  const char* text = "";
  // May stay empty only in a step that expects a box; the other steps compare the active window
  // without testing for that.
  const char* window = "";
  // Empty leaves the focus unchecked, as after F9 back to the main window.
  const char* focus = "";
  // Empty also has a meaning: no message window may be on screen after the step.
  const char* message = "";
  // As long as this is 0, the step gets the usual kKeyWorkMs.
  int waitMs = 0;  // no key: the time an outside service takes to answer
};
// A key with Shift held, as one step's key.
int WithShift(Qt::Key key) { return QKeyCombination(Qt::ShiftModifier, key).toCombined(); }
// The values fill Step by position, so the order of its fields must not change without these
// builders. Fields left out keep their defaults.
Step Key(int key, const char* window, const char* focus) { return {key, "", window, focus}; }
// The 0 in the key's place is what makes the journey loop send the text instead. Window and focus
// are those expected after the last character.
Step Type(const char* text, const char* window, const char* focus) { return {0, text, window, focus}; }
// Window and focus stay empty, so the sentence alone is checked.
Step KeyToBox(int key, const char* sentence) { return {key, "", "", "", sentence}; }
// No key: the screen waits for an answer, then the window and the focus are checked.
Step WaitFor(int ms, const char* window, const char* focus) { return {0, "", window, focus, "", ms}; }
// A box whose own window and button must have the focus.
Step KeyToBoxAt(int key, const char* window, const char* focus, const char* sentence) {
  return {key, "", window, focus, sentence};
}

// The sum of one stock column over all goods (the columns hold text on both databases).
double StockSum(db::Connection& conn, const char* column) {
  // A column name cannot be bound as a parameter, so it goes into the statement's text; the
  // callers here pass literals.
  db::Query q(conn, QStringLiteral("SELECT \"%1\" FROM \"D\"").arg(QLatin1String(column)));
  q.exec();
  double sum = 0;
  while (q.next()) sum += q.value(0).toString().toDouble();
  return sum;
}

// The sentences of the message windows on screen.
QStringList ShownMessages() {
  // More than one box can be up at a time, so the sentences are gathered in a list. A box that
  // still exists but is hidden does not count.
  QStringList sentences;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) sentences << m->Label1->text();
  return sentences;
}

// A journey is data for one loop: before() reads a figure, the steps run, and promise() compares
// the database with that figure. Comparing with a figure read beforehand keeps the stock checks
// independent of the amounts in the demonstration data.
struct Journey {
  // Page and name serve the failure messages; the page is not opened.
  const char* page;
  const char* name;
  std::vector<Step> steps;
  // Read before the first key; the promise checked after the last, given what was read.
  std::function<double(db::Connection&)> before;
  // An ASSERT that fails in here leaves this function alone. The loop then goes on to the next
  // journey and stops after its login, where HasFatalFailure() sees the earlier failure. A failed
  // EXPECT lets the later journeys run.
  std::function<void(db::Connection&, double before)> promise;
};

// The journeys run in this order on one database, and what one stores is still there for the next.
// Some promises count whole tables, so a journey added or moved can change what a later one finds:
// the cash journey, for example, expects a single row in "C2" and must come before the insured
// one.
const std::vector<Journey>& Journeys() {
  static const std::vector<Journey> journeys = {
      {"docs/purchases.md",
       "a purchase into store 2",
       {Key(Qt::Key_F3, "Form5", "Edit10"),
        Type("R-77", "Form5", "Edit10"),
        Key(Qt::Key_Return, "Form5", "Edit58"),
        Type("1", "Form5", "Edit58"),
        Key(Qt::Key_Return, "Form5", "Edit9"),
        Key(Qt::Key_Return, "Form5", "Edit2"),
        Type("AMOXICILLIN", "Form5", "Edit2"),
        Key(Qt::Key_Return, "Form5", "MaskEdit2"),
        Type("5", "Form5", "MaskEdit2"),
        Key(Qt::Key_Return, "Form5", "MaskEdit3"),
        Type("1000", "Form5", "MaskEdit3"),
        Key(Qt::Key_Return, "Form5", "MaskEdit4"),
        Type("1500", "Form5", "MaskEdit4"),
        Key(Qt::Key_Return, "Form5", "ComboBox1"),
        Type("2", "Form5", "ComboBox1"),
        Key(Qt::Key_Return, "Form5", "Edit2"),
        Key(Qt::Key_F1, "Form5", "Edit10")},
       [](db::Connection& c) { return StockSum(c, "STO2"); },
       [](db::Connection& c, double before) {
         // The number typed in the second step finds the invoice, so other invoices in the table
         // do not matter here.
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"FA2\" WHERE \"NUMFAM\" = 'R-77'").toInt(), 1);
         // Five at 1000 each make 5000; the 1500 typed after it has no part in this total.
         EXPECT_EQ(c.scalar("SELECT \"JAMTOT\" FROM \"FA2\" WHERE \"NUMFAM\" = 'R-77'").toLongLong(), 5000);
         // The sum runs over the whole goods table, so a quantity booked on the wrong item would
         // not show here, but one booked into another store would.
         EXPECT_DOUBLE_EQ(StockSum(c, "STO2"), before + 5) << "store 2 takes the five bought";
       }},
      {"docs/returns-and-transfers.md",
       "a purchase return against the supplier's invoice 5501",
       {Key(Qt::Key_F4, "Form19", "Edit10"),
        Type("5501", "Form19", "Edit10"),
        Key(Qt::Key_Return, "Form19", "MaskEdit4"),
        Key(Qt::Key_Return, "Form19", "Edit57"),
        Key(Qt::Key_Return, "Form19", "Edit9"),
        Key(Qt::Key_Return, "Form19", "DBGrid4"),
        Key(Qt::Key_Return, "Form19", "MaskEdit2"),
        Type("2", "Form19", "MaskEdit2"),
        Key(Qt::Key_Return, "Form19", "ComboBox1"),
        Type("1", "Form19", "ComboBox1"),
        Key(Qt::Key_Return, "Form19", "DBGrid4"),
        Key(Qt::Key_F1, "Form19", "Edit10")},
       [](db::Connection& c) { return StockSum(c, "STO1"); },
       [](db::Connection& c, double before) {
         // Counted without a condition, so this holds only while the demonstration data and the
         // journeys before it store no return.
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"BA2\"").toInt(), 1);
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"BA2-2\"").toInt(), 1) << "the return's one line";
         // Two were typed as the quantity, so a sum of 100 before must be 98 now.
         EXPECT_DOUBLE_EQ(StockSum(c, "STO1"), before - 2) << "store 1 gives the two returned";
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"NOEFAC\" = ?", {QStringLiteral("برگشت ازخريد")})
                       .toInt(),
                   1)
             << "the supplier's ledger takes the return";
       }},
      {"docs/returns-and-transfers.md",
       "a transfer sheet from store 1 to the pharmacy",
       {Key(Qt::Key_F5, "Form15", "Edit10"),
        Type("12", "Form15", "Edit10"),
        Key(Qt::Key_Return, "Form15", "Edit2"),
        Type("AMOXICILLIN", "Form15", "Edit2"),
        Key(Qt::Key_Return, "Form15", "MaskEdit2"),
        Type("3", "Form15", "MaskEdit2"),
        Key(Qt::Key_Return, "Form15", "ComboBox1"),
        Key(Qt::Key_Down, "Form15", "ComboBox1"),
        Key(Qt::Key_Down, "Form15", "ComboBox1"),
        Key(Qt::Key_Return, "Form15", "Edit2"),
        Key(Qt::Key_F1, "Form15", "Edit10")},
       [](db::Connection& c) { return StockSum(c, "STO1"); },
       [](db::Connection& c, double before) {
         // One header and one line, again over the whole tables: a sheet registered twice would
         // show as 2.
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"M2\"").toInt(), 1);
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"M22\"").toInt(), 1);
         // Only the giving side is compared; the quantity typed was 3.
         EXPECT_DOUBLE_EQ(StockSum(c, "STO1"), before - 3) << "the three leave store 1";
       }},
      {"docs/till-and-accounts.md",
       "a prescription without insurance dispensed and received in cash at the till",
       {Key(Qt::Key_F1, "Form29", "Edit214"),
        Type("1", "Form29", "Edit214"),
        Key(Qt::Key_Return, "Form29", "Edit2"),
        Type("AMOXICILLIN", "Form29", "Edit2"),
        Key(Qt::Key_Return, "Form29", "MaskEdit3"),
        Type("2", "Form29", "MaskEdit3"),
        Key(Qt::Key_Return, "Form29", "Edit2"),
        Key(Qt::Key_F1, "Form29", "Edit214"),
        Key(Qt::Key_F9, "Form1", ""),
        Key(Qt::Key_F6, "Form53", "DBGrid3"),
        // The list opens on the latest prescription; a key books only one the cashier chose.
        Key(Qt::Key_Up, "Form53", "DBGrid3"),
        // "چاپ اتوماتيك" is ticked and the workstation has no printer: the box says so.
        KeyToBox(Qt::Key_F1, "چاپ نشد"),
        Key(Qt::Key_Return, "Form53", "DBGrid3")},
       [](db::Connection& c) { return StockSum(c, "SUPDRU"); },
       [](db::Connection& c, double before) {
         // With a single row in the table, the query for "DRYFT" below needs no condition to reach
         // this prescription.
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1);
         // Cash leaves "$" in this column, whereas the card payment of the next journey leaves
         // "N".
         EXPECT_EQ(c.scalar("SELECT \"DRYFT\" FROM \"C2\"").toString(), "$") << "the till row received";
         EXPECT_DOUBLE_EQ(StockSum(c, "SUPDRU"), before - 2) << "the pharmacy's stock gives the two sold";
       }},
      {"docs/dispensing.md",
       "an insured prescription of social security registered, then paid by card at the till",
       {Key(Qt::Key_F1, "Form29", "Edit214"),
        Type("5", "Form29", "Edit214"),
        Key(Qt::Key_Return, "Form29", "MaskEdit18"),
        Type("0012345679", "Form29", "MaskEdit18"),
        Key(Qt::Key_Return, "Form29", "MaskEdit19"),
        Type("1", "Form29", "MaskEdit19"),
        // The visit date's day, then the validity date's year, month and day, today in each.
        Key(Qt::Key_Return, "Form29", "ComboBox4"),
        Key(Qt::Key_Return, "Form29", "ComboBox5"),
        Key(Qt::Key_Return, "Form29", "ComboBox6"),
        Key(Qt::Key_Return, "Form29", "ComboBox7"),
        // The physician's council number; Enter on it empty goes to his code.
        Key(Qt::Key_Return, "Form29", "MaskEdit20"),
        Key(Qt::Key_Return, "Form29", "MaskEdit21"),
        Type("01", "Form29", "MaskEdit21"),
        Key(Qt::Key_Return, "Form29", "Edit2"),
        Type("AMOXICILLIN", "Form29", "Edit2"),
        Key(Qt::Key_Return, "Form29", "MaskEdit3"),
        Type("2", "Form29", "MaskEdit3"),
        Key(Qt::Key_Return, "Form29", "Edit2"),
        Key(Qt::Key_F1, "Form29", "Edit214"),
        Key(Qt::Key_F9, "Form1", ""),
        Key(Qt::Key_F6, "Form53", "DBGrid3"),
        Key(Qt::Key_Up, "Form53", "DBGrid3"),
        // Esc sends the payable to the terminal; the simulator answers after a second and a half.
        Key(Qt::Key_Escape, "frmPosInterface", "Button1"),
        WaitFor(3000, "Form53", "Edit9")},
       [](db::Connection& c) { return StockSum(c, "SUPDRU"); },
       [](db::Connection& c, double before) {
         // The cash journey's prescription is in the table too, so the highest NUMFA comes first
         // to reach the one just registered. The checks below read the columns by position, from 0
         // for NOEFRO to 9 for SHOMAR; a column added in the middle would shift them.
         db::Query h(c, "SELECT \"NOEFRO\", \"NUMBEM\", \"NUNZAM\", \"SAHMSA\", \"SAHMBE\", \"HAGHFA\", "
                        "\"GHABEL\", \"DRYFT\", \"NUMFA\", \"SHOMAR\" FROM \"C2\" ORDER BY \"NUMFA\" DESC");
         h.exec();
         // An ASSERT, because the values read below need a current row.
         ASSERT_TRUE(h.next()) << "the prescription is registered";
         // Kept to find the prescription's lines in "C22" further down.
         const qint64 number = h.value(8).toLongLong();
         EXPECT_EQ(h.value(0).toString(), QStringLiteral("تامين اجتماعي-بيماران عادي"));
         EXPECT_EQ(h.value(1).toString(), "0012345679") << "the serial number";
         EXPECT_EQ(h.value(2).toString(), "12345") << "physician 01's council number";
         EXPECT_EQ(h.value(7).toString(), "N") << "the till row received, not in cash";
         // No condition is needed: the earlier journeys pay nothing by card, and the second next()
         // below proves that there is one payment and no more.
         db::Query pos(c, "SELECT \"AMOUNT\", \"BOOKED\" FROM \"POSPAYMENT\"");
         pos.exec();
         ASSERT_TRUE(pos.next()) << "the card payment is kept";
         // Value 6 is GHABEL, the amount that the checks below split into the patient's share and
         // the fee.
         EXPECT_EQ(pos.value(0).toLongLong(), h.value(6).toLongLong()) << "the card pays the payable";
         // The payment points to the prescription by SHOMAR and not by NUMFA, the number that
         // links the lines.
         EXPECT_EQ(pos.value(1).toString(), h.value(9).toString()) << "and books this prescription";
         EXPECT_FALSE(pos.next());
         // Taken from the header here and compared with the line further down; with a single line
         // the two must agree.
         const qint64 organisation = h.value(3).toLongLong(), patient = h.value(4).toLongLong();
         EXPECT_EQ(h.value(6).toLongLong(), patient + h.value(5).toLongLong())
             << "the patient pays his share and the technical fee";
         db::Query l(c, "SELECT \"COD1\", \"NAMBER\", \"SALTOT\", \"SAHMSA\", \"SAHMBE\" FROM \"C22\" WHERE \"NUMFA\" = ?");
         l.add(number).exec();
         ASSERT_TRUE(l.next()) << "the line is stored";
         // The price is read from the goods table and not written here, so the demonstration price
         // may change. It must be the price at the time of dispensing, which holds because no step
         // in between alters it.
         const qint64 price = c.scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {l.value(0)}).toLongLong();
         EXPECT_EQ(c.scalar("SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?", {l.value(0)}).toString(), "AMOXICILLIN");
         EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 2);
         EXPECT_EQ(l.value(2).toLongLong(), 2 * price);
         // The multiplication must come before the division, since 70 / 100 in whole numbers is 0.
         // At a price of 1000 the total is 2000, this share 2000 * 70 / 100 = 1400 and the
         // patient's 600.
         EXPECT_EQ(l.value(3).toLongLong(), 2 * price * 70 / 100) << "social security's 70 percent";
         EXPECT_EQ(l.value(4).toLongLong(), 2 * price * 30 / 100) << "the patient's 30 percent";
         // Ties the line to the header: the shares worked out for the line are the ones the header
         // carries.
         EXPECT_EQ(l.value(3).toLongLong(), organisation);
         EXPECT_EQ(l.value(4).toLongLong(), patient);
         EXPECT_FALSE(l.next()) << "one line";
         // The quantity typed was 2. The figure before was read after the cash journey, so its two
         // pieces are not counted again.
         EXPECT_DOUBLE_EQ(StockSum(c, "SUPDRU"), before - 2) << "the pharmacy's stock gives the two dispensed";
       }},
      {"docs/hospital-sheets.md",
       "a patient admitted, then a ward sheet of his bed registered",
       {Key(WithShift(Qt::Key_F1), "Form38", "Button33"),
        Key(WithShift(Qt::Key_F4), "Form38", "Edit9"),
        Type("کريمي", "Form38", "Edit9"),
        Key(Qt::Key_Return, "Form38", "Edit84"),
        Type("رضا", "Form38", "Edit84"),
        Key(Qt::Key_Return, "Form38", "Edit85"),
        Type("7001", "Form38", "Edit85"),
        Key(Qt::Key_Return, "Form38", "Edit82"),
        Type("12", "Form38", "Edit82"),
        // The physician, the insurer and the ward, each from its list.
        Key(Qt::Key_Return, "Form38", "Edit83"),
        Key(Qt::Key_Return, "Form38", "DBGrid23"),
        Key(Qt::Key_Return, "Form38", "Edit47"),
        Key(Qt::Key_Return, "Form38", "DBGrid10"),
        Key(Qt::Key_Return, "Form38", "Edit80"),
        Key(Qt::Key_Return, "Form38", "DBGrid11"),
        Key(Qt::Key_Return, "Form38", "Edit80"),
        Key(Qt::Key_F1, "Form38", "Edit9"),
        Key(Qt::Key_F9, "Form38", "Button33"),
        // The ward sheet: the ward from its list, then the bed.
        Key(WithShift(Qt::Key_F3), "Form38", "DBGrid6"),
        Key(Qt::Key_Return, "Form38", "Edit181"),
        Type("12", "Form38", "Edit181"),
        Key(Qt::Key_Return, "Form38", "Edit7"),
        Key(Qt::Key_Tab, "Form38", "Edit2"),
        Type("AMOXICILLIN", "Form38", "Edit2"),
        Key(Qt::Key_Return, "Form38", "MaskEdit3"),
        Type("3", "Form38", "MaskEdit3"),
        Key(Qt::Key_Return, "Form38", "Edit7"),
        Key(Qt::Key_F1, "Form38", "Edit29")},
       [](db::Connection& c) { return StockSum(c, "SUPDRU"); },
       [](db::Connection& c, double before) {
         // Read without a condition; the next() after the comparison shows that the admission
         // stored one row and that no other stay is in the table.
         db::Query a(c, "SELECT \"COD\", \"NK\", \"N\", \"P\", \"T\", \"PZ\", \"NB\", \"B\", \"STAR\" FROM \"A\"");
         a.exec();
         ASSERT_TRUE(a.next()) << "the patient is admitted";
         // Gathered in one list, so that a failure prints the whole stay instead of one column.
         // The order follows the query, with COD left out because the program gives it.
         const QStringList stay = {a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                                   a.value(4).toString(), a.value(5).toString(), a.value(6).toString(),
                                   a.value(7).toString(), a.value(8).toString()};
         EXPECT_EQ(stay, QStringList({"کريمي", "رضا", "7001", "12", "دکتر احمدي", "تامين اجتماعي", "بخش داخلي", "*"}));
         // Kept to prove that the ward sheet, which was given just the ward and the bed, found
         // this stay.
         const qint64 cod = a.value(0).toLongLong();
         EXPECT_FALSE(a.next());
         db::Query h(c, "SELECT \"NUMFA\", \"COD\", \"NBKHSH\", \"STKMOV\" FROM \"AA2\"");
         h.exec();
         ASSERT_TRUE(h.next()) << "the sheet is registered";
         // The steps type no patient on the sheet, so this match shows that ward and bed led to
         // the right one.
         EXPECT_EQ(h.value(1).toLongLong(), cod) << "on the patient's stay";
         EXPECT_EQ(h.value(2).toString(), QStringLiteral("بخش داخلي"));
         EXPECT_EQ(h.value(3).toInt(), 1) << "the sheet moved stock";
         const qint64 number = h.value(0).toLongLong();
         EXPECT_FALSE(h.next());
         // The lines hang on the sheet by NUMFA, so the number is taken from the header just read.
         db::Query l(c, "SELECT \"COD1\", \"NAMBER\", \"ANTGAL\" FROM \"AA22\" WHERE \"NUMFA\" = ?");
         l.add(number).exec();
         ASSERT_TRUE(l.next()) << "the sheet's line is stored";
         EXPECT_EQ(c.scalar("SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?", {l.value(0)}).toString(), "AMOXICILLIN");
         EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 3);
         EXPECT_EQ(l.value(2).toString(), QStringLiteral("داروخانه")) << "dispensed from the pharmacy";
         EXPECT_FALSE(l.next());
         // Rows with an OPRUID are work in progress of some user; once the sheet is registered,
         // none may remain.
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" IS NOT NULL").toInt(), 0)
             << "the work rows are gone";
         // Three were typed, and the three must leave the pharmacy's column once: a second booking
         // would give before - 6.
         EXPECT_DOUBLE_EQ(StockSum(c, "SUPDRU"), before - 3) << "the pharmacy's stock gives the three";
       }},
      {"docs/goods.md",
       "a new item registered",
       {Key(Qt::Key_F10, "Form2", "Edit17"),
        Key(Qt::Key_F5, "Form2", "Edit3"),
        Type("250MG", "Form2", "Edit3"),
        Key(Qt::Key_Return, "Form2", "ComboBox7"),
        Type("TAB", "Form2", "ComboBox7"),
        Key(Qt::Key_Return, "Form2", "Edit1"),
        Type("NEWCILLIN", "Form2", "Edit1"),
        Key(Qt::Key_Return, "Form2", "Edit4"),
        Type("NEWBRAND", "Form2", "Edit4"),
        Key(Qt::Key_Return, "Form2", "Edit5"),
        Type("نيوسيلين", "Form2", "Edit5"),
        Key(Qt::Key_Return, "Form2", "ComboBox1"),
        Key(Qt::Key_Down, "Form2", "ComboBox1"),
        Key(Qt::Key_Return, "Form2", "ComboBox2"),
        Key(Qt::Key_Down, "Form2", "ComboBox2"),
        Key(Qt::Key_Return, "Form2", "Edit9"),
        Key(Qt::Key_Return, "Form2", "ComboBox3"),
        Key(Qt::Key_Return, "Form2", "Edit11"),
        Key(Qt::Key_Return, "Form2", "Edit12"),
        Key(Qt::Key_Return, "Form2", "Edit13"),
        Key(Qt::Key_Return, "Form2", "MaskEdit1"),
        Key(Qt::Key_Return, "Form2", "MaskEdit2"),
        Key(Qt::Key_Return, "Form2", "MaskEdit3"),
        Key(Qt::Key_Return, "Form2", "MaskEdit4"),
        Key(Qt::Key_Return, "Form2", "MaskEdit5"),
        // The purchase price is left to the purchases; the expiry date's three parts.
        Key(Qt::Key_Return, "Form2", "MaskEdit6"),
        Key(Qt::Key_Return, "Form2", "ComboBox4"),
        Key(Qt::Key_Return, "Form2", "ComboBox5"),
        Key(Qt::Key_Return, "Form2", "ComboBox6"),
        Key(Qt::Key_Return, "Form2", "MaskEdit7"),
        Type("12000", "Form2", "MaskEdit7"),
        KeyToBoxAt(Qt::Key_F1, "Form4", "BitBtn1", "آيابراي ثبت مطمئن هستيد؟"),
        KeyToBoxAt(Qt::Key_Tab, "Form4", "BitBtn2", "آيابراي ثبت مطمئن هستيد؟"),
        Key(Qt::Key_Return, "Form2", "Edit17")},
       [](db::Connection& c) { return c.scalar("SELECT COUNT(*) FROM \"D\"").toDouble(); },
       [](db::Connection& c, double before) {
         // Here the figure read before is the number of items and not a stock sum.
         EXPECT_DOUBLE_EQ(c.scalar("SELECT COUNT(*) FROM \"D\"").toDouble(), before + 1) << "one item more";
         // The name typed in the journey finds the row, so it must not occur in the demonstration
         // goods.
         db::Query d(c, "SELECT \"COD1\", \"NAME1\", \"NAME2\", \"NAME3\", \"FORM\", \"DOZ\", \"GROHKA\", \"ARTICL\", "
                        "\"USABLE\", \"BUY\", \"SALE1\" FROM \"D\" WHERE \"NAME1\" = 'NEWCILLIN'");
         d.exec();
         ASSERT_TRUE(d.next()) << "the item is stored";
         QStringList item;
         // Takes NAME1 to USABLE. Position 0 is the code, which the program gives, and SALE1 at
         // position 10 is compared as a number below.
         for (int i = 1; i <= 8; ++i) item << d.value(i).toString();
         EXPECT_EQ(item, QStringList({"NEWCILLIN", "NEWBRAND", "نيوسيلين", "TAB", "250MG", "دارو", "به شرط توليد",
                                      "دارد"}))
             << "the names, form, dose, group and condition as typed and chosen, usable";
         EXPECT_EQ(d.value(10).toLongLong(), 12000) << "the approved price";
         const qint64 cod1 = d.value(0).toLongLong();
         // Registering an item brings no stock with it. An empty column would also read as 0.
         EXPECT_DOUBLE_EQ(c.scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}).toDouble(), 0);
         // The list shows every item with the new one current, last.
         ASSERT_TRUE(Form2->ADOQuery1->isOpen());
         // The window can still be asked here, because a journey's windows are destroyed when the
         // next one starts or at tear-down, not at its last step.
         EXPECT_EQ(Form2->ADOQuery1->value(QStringLiteral("COD1")).toLongLong(), cod1);
         EXPECT_EQ(Form2->ADOQuery1->recordCount(), int(before) + 1);
         // recNo() counts from 0: with 10 items before, the list holds 11 and the last is number
         // 10.
         EXPECT_EQ(Form2->ADOQuery1->recNo(), Form2->ADOQuery1->recordCount() - 1);
       }},
      {"docs/goods.md",
       "an item found by its generic name and its approved price changed",
       {Key(Qt::Key_F10, "Form2", "Edit17"),
        Key(Qt::Key_F5, "Form2", "Edit3"),
        Key(Qt::Key_Return, "Form2", "ComboBox7"),
        Key(Qt::Key_Return, "Form2", "Edit1"),
        Type("AMOXICILLIN", "Form2", "Edit1"),
        // F6 edits the first item found, field by field from its form to its approved price.
        Key(Qt::Key_F6, "Form2", "DBComboBox7"),
        Key(Qt::Key_Return, "Form2", "DBEdit5"),
        Key(Qt::Key_Return, "Form2", "DBEdit6"),
        Key(Qt::Key_Return, "Form2", "DBEdit7"),
        Key(Qt::Key_Return, "Form2", "DBComboBox1"),
        Key(Qt::Key_Return, "Form2", "DBComboBox2"),
        Key(Qt::Key_Return, "Form2", "DBEdit9"),
        Key(Qt::Key_Return, "Form2", "DBComboBox3"),
        Key(Qt::Key_Return, "Form2", "DBEdit11"),
        Key(Qt::Key_Return, "Form2", "DBEdit12"),
        Key(Qt::Key_Return, "Form2", "DBEdit13"),
        Key(Qt::Key_Return, "Form2", "DBEdit14"),
        Key(Qt::Key_Return, "Form2", "DBEdit4"),
        Key(Qt::Key_Return, "Form2", "DBEdit16"),
        Key(Qt::Key_Return, "Form2", "DBEdit17"),
        Key(Qt::Key_Return, "Form2", "DBEdit18"),
        Key(Qt::Key_Return, "Form2", "DBEdit71"),
        Key(Qt::Key_Return, "Form2", "DBEdit15"),
        Type("450000", "Form2", "DBEdit15"),
        Key(Qt::Key_F1, "Form2", "Edit17")},
       [](db::Connection& c) {
         // More than one item may have this name. The sort puts the lowest code first, the item
         // that F6 is expected to edit.
         return c.scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"NAME1\" = 'AMOXICILLIN' ORDER BY \"COD1\"").toDouble();
       },
       [](db::Connection& c, double before) {
         // Were the price 450000 already, the checks below would pass without the journey having
         // changed anything.
         ASSERT_NE(before, 450000);
         // The code comes from the window's current row, so the checks cover both the place in the
         // list and the stored price.
         const qint64 cod1 = Form2->ADOQuery1->value(QStringLiteral("COD1")).toLongLong();
         EXPECT_EQ(cod1, c.scalar("SELECT MIN(\"COD1\") FROM \"D\" WHERE \"NAME1\" = 'AMOXICILLIN'").toLongLong())
             << "the list stays on the item edited, the first found";
         EXPECT_EQ(c.scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}).toLongLong(), 450000)
             << "the new approved price is stored";
         // Counted over the whole table, so an update that also reached other items of the same
         // name would fail here. No demonstration item may have this price.
         EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"D\" WHERE \"SALE1\" = 450000").toInt(), 1) << "on that item alone";
       }},
      {"docs/administration-and-backup.md",
       "a new user: code, password, job code, then the names",
       {Key(Qt::Key_F7, "Form54", "DBGrid1"),
        Key(Qt::Key_F7, "Form54", "Edit3"),
        Type("44", "Form54", "Edit3"),
        Key(Qt::Key_Return, "Form54", "Edit2"),
        Type("5678", "Form54", "Edit2"),
        Key(Qt::Key_Return, "Form54", "Edit1"),
        Type("2", "Form54", "Edit1"),
        Key(Qt::Key_Return, "Form54", "Edit4"),
        Type("محمدرضا", "Form54", "Edit4"),
        Key(Qt::Key_Return, "Form54", "Edit5"),
        Type("حسيني نژاد", "Form54", "Edit5"),
        Key(Qt::Key_F1, "Form54", "")},
       [](db::Connection& c) { return c.scalar("SELECT COUNT(*) FROM \"u\"").toDouble(); },
       [](db::Connection& c, double before) {
         // Exactly one more: the two F7 presses, one to open the window and one to begin the
         // entry, must not leave an extra user.
         EXPECT_DOUBLE_EQ(c.scalar("SELECT COUNT(*) FROM \"u\"").toDouble(), before + 1) << "one user more";
         // The column titles mislead: "family" takes what was typed first, in Edit4, and "name"
         // what was typed second, in Edit5. Matching the checks to the titles would break them.
         db::Query u(c, "SELECT \"family\", \"name\", \"user_type\" FROM \"u\" WHERE \"username\" = '44'");
         u.exec();
         ASSERT_TRUE(u.next()) << "the user is stored under the code typed first";
         EXPECT_EQ(u.value(0).toString(), QStringLiteral("محمدرضا")) << "the given name";
         EXPECT_EQ(u.value(1).toString(), QStringLiteral("حسيني نژاد")) << "the family name";
         EXPECT_EQ(u.value(2).toString(), QStringLiteral("2")) << "the job code";
       }},
  };
  return journeys;
}

// Runs the real windows on a seeded database under a fixed clock. Steps with an expected screen go
// through send() or sendText() and then settleFor(); the login and the arrow test use press() and
// typeText(), which wait without looking at the screen.
class GuideJourneysTest : public testsupport::DatabaseTest {
 protected:
  // The journeys pass through many modules and CreateAllWindows() opens the windows of the whole
  // program, so the full schema is needed.
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void SetUp() override {
    // Set before the database is built, so that the schema and the demonstration data already see
    // this date. The journeys that accept today's date with Enter depend on it as well.
    clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
    testsupport::DatabaseTest::SetUp();
    // A failure or skip in the base set-up does not end this function by itself; without this line
    // the seeding would go on with no usable database.
    if (HasFailure() || IsSkipped()) return;
    app::SeedDemo(conn());
    // The demonstration's set-up gives its workstation the card terminal's simulator.
    till::SeedDemoTerminal(conn(), platform::ComputerName());
    app::CreateAllWindows(&conn());
    // Set last, so that TearDown() leaves the windows alone when the set-up ended early.
    created_ = true;
  }
  void TearDown() override {
    // A failed step can leave a box open; it goes first, before the windows it came from.
    testsupport::DropMessageWindows();
    if (created_) app::DestroyAllWindows();
  }

  static QWidget* focused() { return QApplication::focusWidget(); }
  // A key (with its Shift or Ctrl) goes where the user's key goes: to the focused control,
  // else the active window.
  static void press(int k) {
    // Sends and then waits the fixed time, for callers that have no Step to wait for.
    send(k);
    settle();
  }
  static void typeText(const QString& text) {
    sendText(text);
    settle();
  }
  static void send(int k) {
    // Looked up at the moment of sending, since the key before may have moved the focus. A failed
    // ASSERT leaves just this function, so the journey loop asks HasFatalFailure() afterwards.
    QWidget* to = focused() ? focused() : QApplication::activeWindow();
    ASSERT_NE(to, nullptr);
    // Splits the combined number: Shift+F1 is 0x03000030, of which 0x01000030 is the key F1 and
    // 0x02000000 is Shift. The event carries no text, so characters to be typed must go through
    // sendText().
    QKeyEvent e(QEvent::KeyPress, k & ~Qt::KeyboardModifierMask, Qt::KeyboardModifiers(k & Qt::KeyboardModifierMask));
    // sendEvent() delivers at once and does not take ownership, so the event may live on the
    // stack.
    QApplication::sendEvent(to, &e);
  }
  static void sendText(const QString& text) {
    for (QChar c : text) {
      // Asked again for each character, because a character may itself move the focus, and the
      // rest must follow it as a user's typing would.
      QWidget* to = focused() ? focused() : QApplication::activeWindow();
      ASSERT_NE(to, nullptr);
      // Key code 0 with the character as text, so Persian letters need no key of their own. A
      // control that acts on key codes will not react to this.
      QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(to, &e);
    }
  }
  // What a key started is done: past the search fields' typing pause, the window manager's
  // activation and the focus moved after a window went (timers of a few hundred
  // milliseconds at most).
  static constexpr int kKeyWorkMs = 400;
  // Waits out the full time, with no condition that could end it sooner.
  static void settle() { testsupport::Settle(kKeyWorkMs); }
  // The same, and the screen shows what the step expects; an outside service's answer is
  // waited for as long as the step says it may take.
  static void settleFor(const Step& s) {
    // The wait ends as soon as the screen is right, and the time is the upper limit: 400 ms for a
    // key, 3000 ms for the terminal step, whose simulator needs about 1500. Running out of time is
    // reported by the loop's own checks, which name what differs.
    testsupport::SettleUntil([&] { return shows(s); }, s.waitMs ? s.waitMs : kKeyWorkMs);
  }
  // The condition for the wait: it repeats the loop's checks without failing, since the screen may
  // be wrong for a moment while focus and windows change.
  static bool shows(const Step& s) {
    const QStringList messages = ShownMessages();
    // With a sentence expected, it is enough that a box contains it. With none expected, an open
    // box makes the screen wrong, whatever the window and the focus.
    if (*s.message ? !messages.join(" ").contains(QString::fromUtf8(s.message)) : !messages.isEmpty()) return false;
    // An empty name matches whatever is there.
    return (!*s.window || activeName() == QLatin1String(s.window)) && (!*s.focus || focusName() == QLatin1String(s.focus));
  }
  // Gives "(none)" when no window is active, so that a failed comparison prints something
  // readable.
  static QString activeName() {
    QWidget* w = QApplication::activeWindow();
    return w ? w->objectName() : QStringLiteral("(none)");
  }
  static QString focusName() {
    QWidget* w = focused();
    return w ? w->objectName() : QStringLiteral("(none)");
  }

  // The main window up, user 1 logged in by the login window's keys.
  void logIn() {
    // The main window comes first and gets time to settle before the login window is made active.
    Form1->show();
    settle();
    // Activated by hand, so that the keys do not depend on a window manager giving the login
    // window the focus.
    QApplication::setActiveWindow(Form8);
    settle();
    // Checked before typing: with the focus elsewhere, the code and the password would go into
    // another control.
    ASSERT_EQ(focusName(), "Edit1");
    typeText("1");
    press(Qt::Key_Tab);
    typeText("1234");
    press(Qt::Key_Return);
    // Both checks are needed: the login must be finished and the main window active, since the
    // journeys' first key goes there. On failure this returns to the caller, which must test
    // HasFatalFailure().
    ASSERT_FALSE(LoginPending);
    ASSERT_EQ(activeName(), "Form1");
  }

  // Must stand before useClock_, which takes its address; members are built in this order and
  // destroyed in reverse.
  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};
  // Tells TearDown() whether there are windows to destroy.
  bool created_ = false;
};

TEST_P(GuideJourneysTest, EachPageJourneyKeyByKeyEndsWithWhatThePagePromises) {
  for (const Journey& j : Journeys()) {
    SCOPED_TRACE(std::string(j.page) + ": " + j.name);
    // New windows, so that no text, focus or open sheet is left from the journey before. The
    // database is not renewed.
    app::DestroyAllWindows();
    app::CreateAllWindows(&conn());
    logIn();
    // An ASSERT inside logIn() does not end this test by itself.
    if (HasFatalFailure()) return;
    // Read after the login and before the first key, so whatever the login writes is not taken for
    // the journey's work.
    const double before = j.before(conn());
    int n = 0;
    for (const Step& s : j.steps) {
      // Steps are counted from 1 in the failure messages.
      ++n;
      // Built before the step runs, since the checks below all put it in their messages. It names
      // the key, the wait or the typed text.
      const std::string step = std::string(j.page) + " step " + std::to_string(n) + " (" +
                               (s.key      ? QKeySequence(s.key).toString().toStdString()
                                : s.waitMs ? "wait " + std::to_string(s.waitMs) + " ms"
                                           : std::string("type ") + s.text) + ")";
      // Calls send() and not press(), because settleFor() below may end the wait early. A step
      // with neither key nor text only waits.
      if (s.key) send(s.key);
      else if (!s.waitMs) sendText(QString::fromUtf8(s.text));
      // Set when send() or sendText() found no window to take the event; checking the screen would
      // then hide the real cause.
      if (HasFatalFailure()) return;
      settleFor(s);
      // settleFor() gives no verdict, so the sentence is checked again here, and a failure lists
      // the boxes that are up.
      if (*s.message) {
        ASSERT_TRUE(ShownMessages().join(" ").contains(QString::fromUtf8(s.message)))
            << step << ": the box \"" << s.message << "\" is not up: " << ShownMessages().join(" | ").toStdString();
        // Only a step made by KeyToBoxAt names a window and a control for its box.
        if (*s.window) ASSERT_EQ(activeName().toStdString(), s.window) << step;
        if (*s.focus) ASSERT_EQ(focusName().toStdString(), s.focus) << step;
        // The checks below demand that no box is up, which would be wrong for this step.
        continue;
      }
      // Comes before the window check, because an unexpected box usually explains why the wrong
      // window is active, and its sentence tells more.
      ASSERT_TRUE(ShownMessages().isEmpty())
          << step << ": a message came up: " << ShownMessages().join(" | ").toStdString();
      // Compared without a test for empty, so a step without a box must name its window.
      ASSERT_EQ(activeName().toStdString(), s.window) << step;
      // The picker's text in the message is that of the transfer window, whichever journey failed;
      // it helps where the arrow keys choose in a list.
      if (*s.focus)
        ASSERT_EQ(focusName().toStdString(), s.focus)
            << step << "; the picker shows \"" << (Form15 ? Form15->ComboBox1->currentText().toStdString() : "") << "\"";
    }
    j.promise(conn(), before);
  }
}

// The print-language choice of the return and the transfer: F4 gives it the focus on
// "انگليسي", chosen at start; the arrows choose "فارسي" and back; F9 closes it.
TEST_P(GuideJourneysTest, ThePrintLanguageIsChosenByTheArrows) {
  struct Screen {
    const char* page;
    int mainKey;
    const char* window;
    // Functions and not pointers, because the windows are built anew for each screen and a button
    // fetched earlier would be gone.
    std::function<QRadioButton*()> english, persian;
  };
  const Screen screens[] = {
      {"docs/returns-and-transfers.md (return)", Qt::Key_F4, "Form19", [] { return Form19->RadioButton5; },
       [] { return Form19->RadioButton6; }},
      {"docs/returns-and-transfers.md (transfer)", Qt::Key_F5, "Form15", [] { return Form15->RadioButton5; },
       [] { return Form15->RadioButton6; }},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.page);
    app::DestroyAllWindows();
    app::CreateAllWindows(&conn());
    logIn();
    if (HasFatalFailure()) return;
    // Opens the return or the transfer from the main window; only then do the buttons below belong
    // to the active window.
    press(s.mainKey);
    ASSERT_EQ(activeName(), QString::fromLatin1(s.window));
    QRadioButton* english = s.english();
    QRadioButton* persian = s.persian();
    EXPECT_TRUE(english->isChecked()) << "English at start";
    press(Qt::Key_F4);
    // The choice is hidden until F4, so this comes before the focus check, which a hidden button
    // could not pass.
    ASSERT_TRUE(english->isVisible());
    ASSERT_EQ(focused(), english) << "the choice takes the focus";
    // Which arrow leads to the Persian button depends on how the two are laid out, so Left is
    // tried first and Right only if Left did not choose it.
    for (int arrow : {Qt::Key_Left, Qt::Key_Right}) {
      press(arrow);
      if (persian->isChecked()) break;
    }
    EXPECT_TRUE(persian->isChecked()) << "an arrow chooses Persian";
    EXPECT_FALSE(english->isChecked());
    // If Left chose Persian and the focus went with it, Right leads back to English. If Right
    // chose it, this press may not, and the next line tries Left.
    press(focused() == persian ? Qt::Key_Right : Qt::Key_Left);
    if (!english->isChecked()) press(Qt::Key_Left);
    EXPECT_TRUE(english->isChecked()) << "and the other arrow English again";
    press(Qt::Key_F9);
    // F9 hides the button without destroying it, so the pointer taken above can still be asked.
    EXPECT_FALSE(english->isVisible()) << "F9 closes the choice";
  }
}

// Runs both tests once for each database backend, named after it in the results.
INSTANTIATE_TEST_SUITE_P(Backends, GuideJourneysTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
