// A database with the health insurer's tables, the simulator with both sessions open, and
// two operators; the simulator's product searches can be given a scripted answer.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <optional>

#include "common/message_window.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_schema.h"
#include "returns/core/return_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace insurer_test {

namespace hi = eprescription::insurer;

// The simulator's base price of a product (the demonstration catalogue's approved price).
inline qint64 BasePrice(const char* irc) { return hi::DemoProductOf(QString::fromLatin1(irc)).basePrice; }

// The simulator, answering the searches by generic code and by family with a scripted
// list when one is set.
class ScriptedSimulator : public hi::Simulator {
 public:
  // While these are unset the simulator's own answer stands. A list that is set but empty makes a
  // successful search return no products.
  std::optional<hi::TProducts> byGeneric, family;

  QString SearchIrcProductByGenericCode(const hi::THeader& h, const QString& userSession, const QString& citizen,
                                        const QString& genericCode, const hi::CallSwitches& sw,
                                        hi::TProducts& out) override {
    // The base class answers first, so a refusal comes back as it is and the scripted list
    // replaces only a successful answer.
    const QString m = hi::Simulator::SearchIrcProductByGenericCode(h, userSession, citizen, genericCode, sw, out);
    if (m.isEmpty() && byGeneric) out = *byGeneric;
    return m;
  }
  QString FetchIrcCofamilyByGeneric(const hi::THeader& h, const QString& userSession, const QString& citizen,
                                    const QString& genericCode, const hi::CallSwitches& sw,
                                    hi::TProducts& out) override {
    // Same order as in the search above. The two lists are independent, so a test can script one
    // search and leave the other to the simulator.
    const QString m = hi::Simulator::FetchIrcCofamilyByGeneric(h, userSession, citizen, genericCode, sw, out);
    if (m.isEmpty() && family) out = *family;
    return m;
  }
};

// The texts of the message windows showing, each answered with its first button (or the
// second where asked).
inline QStringList AnswerMessages(bool second = false) {
  QStringList texts;
  // topLevelWidgets() returns its list by value, so a window opened by one of these clicks is not
  // answered in this pass; it takes another call.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
      // The text is read before the click, since the click may close the window.
      texts << m->Label1->text();
      (second && m->BitBtn2 ? m->BitBtn2 : m->BitBtn1)->click();
    }
  QApplication::processEvents();
  return texts;
}
// The message window showing, if any.
inline common::MessageWindow* ShownMessage() {
  // Qt promises no order for this list, so with several messages showing, which one comes back is
  // not fixed.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// The name repeats the irc code, so a test can recognise the product by either; shape and
// basePrice keep their defaults.
inline hi::TProduct Product(const QString& generic, const QString& irc) {
  hi::TProduct p;
  p.genericCode = generic;
  p.ircCode = irc;
  p.fullName = irc;
  return p;
}

// A list of products "P1" ... of the given base prices.
inline hi::TProducts ProductsPriced(std::initializer_list<int> prices) {
  // For example {500, 700} gives P1 at 500 and P2 at 700, both under generic code 20001, so a list
  // differs only in code, name and price.
  hi::TProducts out;
  int n = 0;
  for (int price : prices) {
    hi::TProduct p;
    ++n;
    p.ircCode = QStringLiteral("P%1").arg(n);
    p.fullName = QStringLiteral("Product %1").arg(n);
    p.genericCode = QStringLiteral("20001");
    p.shape = QStringLiteral("TAB");
    p.basePrice = price;
    out.products.append(p);
  }
  return out;
}

class InsurerDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                 returns::ReturnMigrations(), eprescription::social_security::EprescriptionMigrations(),
                                 eprescription::journal::JournalMigrations(), hi::InsurerMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // asked for here before conn() is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Seeding comes first because the sessions below are opened with settings read from this
    // database.
    hi::SeedInsurerDemo(conn());
    ASSERT_TRUE(hi::StartSessions(sim, hi::ReadSettings(conn()), {}, sessions).ok());
    // The citizen session belongs to the patient of the first demonstration prescription; an empty
    // text means success.
    ASSERT_EQ(hi::OpenCitizen(sim, hi::DemoPrescriptions()[0].nationalCode, {}, sessions), QString());
  }
  // A line typed from paper.
  static qint64 addLine(db::Connection& c, const hi::Owner& o, const QString& cod5, const QString& a2, int count) {
    // a7 is not among the columns written: the insurer's answer is for a check to fill in. The
    // result is the new row's PRIMAR.
    return db::InsertRow(c, QStringLiteral("CINTERNET"),
                         {{"OPRATO", o.name},
                          {"OPRUID", o.userId},
                          {"COD1", 0},
                          {"COD5", cod5},
                          {"NAME1", a2},
                          {"NAMBER", count},
                          {"SALEINTERNET", count},
                          {"a1", QStringLiteral("T")},
                          {"a2", a2},
                          {"b5", QStringLiteral("Once a day")},
                          {"TEDADROZE", 5},
                          {"a12", QString()}},
                         QStringLiteral("PRIMAR"))
        .toLongLong();
  }
  qint64 addLine(const QString& cod5, const QString& a2, int count) { return addLine(conn(), alice, cod5, a2, count); }
  std::vector<qint64> keys(const hi::Owner& o) {
    // Tests address lines by position, keys(o)[0] being the first one written, so the ascending
    // order matters.
    db::Query q(conn(), QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(o.userId).exec();
    std::vector<qint64> out;
    while (q.next()) out.push_back(q.value(0).toLongLong());
    return out;
  }
  QVariant col(qint64 line, const char* column) {
    // A column name cannot be a bound parameter, so it is put into the text and only the key is
    // bound.
    return conn().scalar(
        QStringLiteral("SELECT \"%1\" FROM \"CINTERNET\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(column)), {line});
  }
  int count(const char* table, const hi::Owner& o) {
    return db::CountOperatorRows(conn(), QString::fromLatin1(table), o.userId);
  }

  // GoogleTest builds a new fixture object for each test, so call counters start afresh; the calls
  // made by SetUp are already in them.
  ScriptedSimulator sim;
  hi::Sessions sessions;
  // With equal names, only OPRUID tells the two operators' rows apart, so a statement that went by
  // OPRATO would mix them.
  hi::Owner alice{7, testsupport::kLongOperatorName};
  hi::Owner bob{8, testsupport::kLongOperatorName};  // the same display name, another user
};

}  // namespace insurer_test
