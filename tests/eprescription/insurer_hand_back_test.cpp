// The health insurer's hand-back: the items written for the dispensing screen from the
// work lines, the sale lines' tracking code and instructions, a failure half-way, and the
// dispensing screen that takes it over with the insurer's sale type.
#include <gtest/gtest.h>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QHeaderView>
#include <QPlainTextEdit>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/core/service_shares.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/tform29.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "returns/core/return_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace {

namespace ins = eprescription::insurer;

TEST(InsurerHandBack, ItemsFromLines) {
  struct Case {
    const char* what;
    ins::HandBackLine line;
    qint64 deliver;
    const char* status;
  };
  auto line = [](QString a7, QString a9, QString a12, QString namber = QStringLiteral("3")) {
    ins::HandBackLine l;
    l.cod1 = "41";
    l.prescribed = namber;
    l.covered = a7;
    l.organisationShare = a9;
    l.freeLine = a12;
    l.unitPrice = "12000";
    return l;
  };
  const Case cases[] = {
      {"covered", line("2", "16800", ""), 2, "0"},
      {"nothing for the insurer", line("2", "0", ""), 0, "0"},
      {"nothing for the insurer, not covered", line("0", "0", ""), 0, "1"},
      {"not covered: the prescribed count", line("0", "5000", ""), 3, "1"},
      {"not checked yet", line("", "", ""), 3, "1"},
      {"free line", line("2", "16800", "true"), 2, "2"},
      {"free line in capitals is not", line("2", "16800", "TRUE"), 2, "0"},
      {"free line not covered", line("0", "16800", "true"), 3, "1"},
      {"a share with decimals is not 0", line("2", "0.4", ""), 2, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ins::HandedBackItem item = ins::ItemFromLine(c.line);
    EXPECT_EQ(item.deliver, c.deliver);
    EXPECT_EQ(item.status, QLatin1String(c.status));
    EXPECT_EQ(item.prescribed, c.line.prescribed);
    EXPECT_EQ(item.unitPrice, 12000);
  }
  // Texts wider than the items' columns are cut to them.
  ins::HandBackLine wide = line("1", "1", "");
  wide.name = QString(300, QChar(0x0628));
  wide.genericCode = "100010000000";
  const ins::HandedBackItem item = ins::ItemFromLine(wide);
  EXPECT_EQ(item.name, wide.name.left(200));
  EXPECT_EQ(item.genericCode, "1000100000");
}

TEST(InsurerHandBack, FrequencyTextsAndInstruction) {
  const std::pair<const char*, const char*> cases[] = {
      {"Once a day", "روزي يکعدد"},         {"Twice a day", "دو بار در روز"},   {"Every hour", "هر ساعت"},
      {"Every twelve hours", "هر12ساعت"}, {"As needed", "درصورت نياز"},      {"Every twenty eight days", "هر 28 روز"},
      {"once a day", ""},                  {"Once a day ", ""},                {"", ""}};
  for (const auto& [phrase, persian] : cases)
    EXPECT_EQ(ins::HandBackFrequencyText(QString::fromUtf8(phrase)), QString::fromUtf8(persian)) << phrase;
  ins::HandBackLine l;
  l.frequency = "Twice a day";
  l.amount = "1";
  l.periods = "10";
  EXPECT_EQ(ins::ItemFromLine(l).instruction, QStringLiteral("دو بار در روز 1 10"));
  l.frequency = "Unknown";
  EXPECT_EQ(ins::ItemFromLine(l).instruction, QStringLiteral(" 1 10"));
  EXPECT_EQ(ins::EightDigitDate("1403/05/10"), "14030510");
  EXPECT_EQ(ins::EightDigitDate("1403/05"), "140305");
  EXPECT_EQ(ins::EightDigitDate(""), "");
  // A paper prescription's visit date reaches the dispensing screen as eight digits, from
  // either form the window holds.
  for (const char* date : {"14050910", "1405/09/10"}) {
    ins::HandBackIdentity id;
    id.paperRoute = true;
    id.visitDate = date;
    EXPECT_EQ(ins::HandBackToDispensing(id, {}).identity->date, QStringLiteral("14050910")) << date;
  }
}

class InsurerHandBackDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 returns::ReturnMigrations(), eprescription::social_security::EprescriptionMigrations(),
                                 eprescription::journal::JournalMigrations(), eprescription::insurer::InsurerMigrations()});
  }
  struct Line {
    qint64 cod1;
    const char* cod5;
    const char* namber;
    QVariant a7, a9;
    qint64 sale1;
    const char* b5;
  };
  void workLine(const ins::Owner& o, const Line& l) {
    db::InsertRow(conn(), "CINTERNET",
                  {{"OPRATO", o.name}, {"OPRUID", o.userId}, {"COD1", l.cod1}, {"COD5", l.cod5},
                   {"NAME1", QStringLiteral("DRUG ") + l.cod5}, {"NAMBER", l.namber}, {"a7", l.a7}, {"a9", l.a9},
                   {"SALE1", l.sale1}, {"b5", l.b5}, {"a3", "1"}, {"TEDADROZE", "10"}, {"b2", 0}});
  }
  // The health insurer's price list covering the generic code 10001 at 90 %.
  void coverAt90() {
    db::InsertRow(conn(), "AA", {{"NAME3", "10001"}, {"NAME1", "Acetaminophen"}, {"FORM", "-"},
                                 {"SALE", 42750}, {"SALTOT", 42750}, {"DOZ", "1"}, {"DR1", 90}, {"DR2", 0}});
  }
  qint64 goods(const QString& name, const QString& cod5, qint64 sale1) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"COD5", cod5}, {"SALE1", sale1}, {"SALE", QString::number(sale1)},
                          {"ARTICL", "-"}, {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")},
                          {"SUPDRU", 10}},
                         "COD1")
        .toLongLong();
  }
  void saleLine(qint64 cod1, const QString& count, const ins::Owner& o) {
    db::InsertRow(conn(), "C",
                  {{"COD1", cod1}, {"NAME1", "x"}, {"NAMBER", count}, {"SALE1", "12000"}, {"ARTICL", "-"},
                   {"RADEF", db::NextLineNumber(conn(), "C", o.userId)}, {"OPRATO", o.name}, {"OPRUID", o.userId}});
  }
  QStringList table(const QString& sql, int columns) {
    db::Query q(conn(), sql);
    q.exec();
    QStringList out;
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < columns; ++i) row << q.value(i).toString();
      out << row.join('|');
    }
    return out;
  }
  QStringList items() {
    return table("SELECT \"ADRES1\", \"ADRES3\", \"ADRES4\", \"ADRES5\", \"ADRES6\", \"ADRES7\", \"ADRES8\", "
                 "\"ADRES9\", \"OPRUID\" FROM \"PADRES\" ORDER BY \"OPRUID\", \"ADRES\"",
                 9);
  }
  QStringList sales() { return table("SELECT \"COD1\", \"DOZ1\", \"FORM1\", \"OPRUID\" FROM \"C\" ORDER BY \"RID\"", 4); }

  ins::Owner alice{7, testsupport::kLongOperatorName};
  ins::Owner bob{8, testsupport::kLongOperatorName};  // the same display name, another user
};

TEST_P(InsurerHandBackDb, ItemsTrackingCodeAndInstructionsOfTheOwnerOnly) {
  const qint64 a = goods("A", "10001", 12000), b = goods("B", "10038", 9000);
  workLine(alice, {a, "10001", "3", 2, 16800, 12000, "Twice a day"});
  workLine(alice, {b, "10038", "1", 0, 0, 9000, "Every night"});  // not covered
  workLine(alice, {0, "10075", "2", 1, 5000, 0, "As needed"});  // no price: not summed
  workLine(bob, {a, "10001", "3", 3, 25200, 12000, "Once a day"});
  saleLine(a, "2", alice);
  saleLine(a, "1", alice);
  saleLine(b, "1", alice);
  saleLine(a, "3", bob);
  db::InsertRow(conn(), "PADRES", {{"ADRES1", "old"}, {"OPRUID", alice.userId}});
  db::InsertRow(conn(), "PADRES", {{"ADRES1", "bob's"}, {"ADRES4", 5}, {"ADRES5", 6}, {"OPRUID", bob.userId}});

  const ins::HandBackResult r = ins::WriteHandBack(conn(), alice, "TR-55 '; --");
  EXPECT_EQ(r.items, 3);
  EXPECT_EQ(r.organisationShare, 16800);
  const QString name = alice.name;
  EXPECT_EQ(items(), (QStringList{QString("%1|10001|2|12000|%2|0|دو بار در روز 1 10|3|7").arg(a).arg(name),
                                  QString("%1|10038|0|9000|%2|1|هر شب 1 10|1|7").arg(b).arg(name),
                                  QString("0|10075|1|0|%1|0|درصورت نياز 1 10|2|7").arg(name), "bob's||5|6|||||8"}));
  EXPECT_EQ(sales(), (QStringList{QString("%1|TR-55 '; --|دو بار در روز    1|7").arg(a),
                                  QString("%1|TR-55 '; --|دو بار در روز    1|7").arg(a),
                                  QString("%1|TR-55 '; --|هر شب    1|7").arg(b), QString("%1|||8").arg(a)}));

  // Another prescription over the lines priced from this one: refused, naming it, nothing written.
  const ins::HandBackResult other = ins::WriteHandBack(conn(), alice, "TR-56");
  EXPECT_EQ(other.refusal, dispensing::kAnotherPrescriptionOnLines.arg("TR-55 '; --"));
  EXPECT_EQ(other.items, 0);
  EXPECT_EQ(sales()[0], QString("%1|TR-55 '; --|دو بار در روز    1|7").arg(a));
  // The same again after the insurer's count of the first line changed: the share summed now.
  conn().exec("UPDATE \"CINTERNET\" SET \"a7\" = 3, \"a9\" = 25200 WHERE \"OPRUID\" = ? AND \"COD1\" = ?",
              {alice.userId, a});
  EXPECT_EQ(ins::WriteHandBack(conn(), alice, "TR-55 '; --").organisationShare, 25200);
  EXPECT_EQ(items().size(), 4);
}

// The goods item a fetched line names, which the item handed back carries: by the IRC
// the goods row keeps, else by name, form and strength; never a guess among several.
TEST_P(InsurerHandBackDb, AFetchedLineNamesItsGoodsItemOnlyWhenOneAnswersToIt) {
  auto drug = [this](const char* name, const char* form, const char* doz, const char* cod5, const char* irc) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"FORM", form}, {"DOZ", doz}, {"COD5", cod5}, {"BARCOD9", irc},
                          {"SALE1", 1000}, {"SALE", "1000"}, {"GROHKA", QStringLiteral("دارو")}},
                         "COD1")
        .toString();
  };
  const QString a500 = drug("AMOXICILLIN", "CAP", "500MG", "10001", "");
  const QString a250 = drug("AMOXICILLIN", "CAP", "250MG", "10001", "IRC100012");
  drug("Amoxicillin", "-", "", "10001", "");
  drug("Amoxicillin", "-", "", "10001", "");
  const QString other = drug("IBUPROFEN", "TAB", "400MG", "10038", "IRC100381");
  drug("SERUM", "SET", "", "66661", "IRC6");
  drug("SERUM", "SET", "", "66661", "IRC6");
  struct Case {
    const char* what;
    const char* cod5;
    const char* name;
    const char* irc;
    QString expected;
  };
  const Case cases[] = {
      {"by name, form and strength", "10001", "AMOXICILLIN CAP 500MG", "IRC999", a500},
      {"by name, blanks and case aside", "10001", "  amoxicillin  cap 500mg", "", a500},
      {"by IRC before the name", "10001", "AMOXICILLIN CAP 500MG", "IRC100012", a250},
      {"a form of \"-\" is no part of the name, two answer", "10001", "Amoxicillin", "", ""},
      {"another code's drug is not taken", "10001", "IBUPROFEN TAB 400MG", "IRC100381", ""},
      {"the only drug of its code, by IRC", "10038", "Ibuprofen", "IRC100381", other},
      {"two with one IRC", "66661", "x", "IRC6", ""},
      {"no generic code", "", "AMOXICILLIN CAP 500MG", "", ""},
      {"nothing answers", "10001", "AMOXICILLIN SYRUP", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ins::HandBackLine l;
    l.cod1 = "0";
    l.genericCode = c.cod5;
    l.name = c.name;
    l.irc = c.irc;
    EXPECT_EQ(ins::GoodsCodeOfLine(conn(), l), c.expected);
  }

  // The item written for a line whose goods were not chosen carries the goods code found;
  // a line with its goods chosen keeps its own.
  db::InsertRow(conn(), "CINTERNET",
                {{"OPRATO", alice.name}, {"OPRUID", alice.userId}, {"COD1", 0}, {"COD5", "10001"},
                 {"NAME1", "AMOXICILLIN CAP 250MG"}, {"NAMBER", "2"}, {"a7", 2}, {"a9", 100}, {"SALE1", 1000},
                 {"a2", ""}});
  db::InsertRow(conn(), "CINTERNET",
                {{"OPRATO", alice.name}, {"OPRUID", alice.userId}, {"COD1", a500}, {"COD5", "10001"},
                 {"NAME1", "AMOXICILLIN CAP 250MG"}, {"NAMBER", "1"}, {"a7", 1}, {"a9", 100}, {"SALE1", 1000},
                 {"a2", "IRC100012"}});
  ins::WriteHandBack(conn(), alice, "HI1");
  EXPECT_EQ(table("SELECT \"ADRES1\" FROM \"PADRES\" ORDER BY \"ADRES\"", 1), QStringList({a250, a500}));
}

TEST_P(InsurerHandBackDb, AFailureHalfWayLeavesItemsAndSaleLinesAsTheyWere) {
  const qint64 a = goods("A", "10001", 12000);
  workLine(alice, {a, "10001", "3", 2, 16800, 12000, "Twice a day"});
  saleLine(a, "2", alice);
  ins::WriteHandBack(conn(), alice, "TR-1");
  const QStringList itemsBefore = items(), salesBefore = sales();
  conn().exec("UPDATE \"CINTERNET\" SET \"a7\" = 0 WHERE \"OPRUID\" = ?", {alice.userId});
  ins::SetHandBackHookForTesting([](db::Connection&) { throw db::DbError(QStringLiteral("injected")); });
  EXPECT_THROW(ins::WriteHandBack(conn(), alice, "TR-1"), db::DbError);
  ins::SetHandBackHookForTesting(nullptr);
  EXPECT_EQ(items(), itemsBefore);
  EXPECT_EQ(sales(), salesBefore);
  EXPECT_EQ(conn().transactionDepth(), 0);
}

// The shares the dispensing screen reads for a handed-back item are those the hand-back
// recorded for the item's own work line: two items of one generic code each have theirs;
// an item written before the items named their line falls back to the first line of its
// code.  A social-security item is priced by no line's own figures: the last hand-back was
// the health insurer's, and taminc2's figures are no registration.
TEST_P(InsurerHandBackDb, TheServicesSharesOfAHandedBackItemAreThoseOfItsOwnLine) {
  const qint64 a = goods("A", "10001", 12000);
  workLine(alice, {a, "10001", "20", 20, 700000, 50000, "Twice a day"});
  workLine(alice, {a, "10001", "30", 10, 420000, 50000, "Once a day"});
  workLine(alice, {a, "10038", "1", 1, QVariant(), 9000, "Once a day"});  // not priced yet
  workLine(bob, {a, "10001", "20", 20, 1, 50000, "Twice a day"});
  conn().exec("UPDATE \"CINTERNET\" SET \"CONTOROL2\" = 300000, \"CONTOROL1\" = 1000000 WHERE \"a9\" = 700000");
  conn().exec("UPDATE \"CINTERNET\" SET \"CONTOROL2\" = 80000, \"CONTOROL1\" = 500000 WHERE \"a9\" = 420000");
  conn().exec("UPDATE \"CINTERNET\" SET \"CONTOROL2\" = 2, \"CONTOROL1\" = 3 WHERE \"OPRUID\" = ?", {bob.userId});
  ASSERT_EQ(ins::WriteHandBack(conn(), alice, "HI1001").items, 3);
  // Two social-security lines of one code.
  for (const int drtota : {175000, 90000})
    db::InsertRow(conn(), "taminc2",
                  {{"COD5", "10001"}, {"DRTOTA", drtota}, {"SAHMBE", 5}, {"SALTOT", drtota + 5}, {"OPRUID", alice.userId}});
  std::vector<qint64> itemLines;
  {
    db::Query q(conn(), "SELECT \"LINEKEY\" FROM \"PADRES\" WHERE \"OPRUID\" = ? ORDER BY \"ADRES\"");
    q.add(alice.userId).exec();
    while (q.next()) itemLines.push_back(q.value(0).toLongLong());
  }
  ASSERT_EQ(itemLines.size(), 3u);
  const QVariant secondSocial =
      conn().scalar("SELECT MAX(\"PRIMAR\") FROM \"taminc2\" WHERE \"OPRUID\" = ?", {alice.userId});
  const qint64 bobsLine =
      conn().scalar("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ?", {bob.userId}).toLongLong();

  struct Case {
    const char* what;
    bool health;
    qint64 line;
    std::optional<dispensing::ServiceShares> shares;
  };
  using S = dispensing::ServiceShares;
  const Case cases[] = {
      {"the first item of 10001", true, itemLines[0], S{"700000", "300000", "1000000"}},
      {"the second item of 10001 has its own", true, itemLines[1], S{"420000", "80000", "500000"}},
      {"a line the insurer has not priced", true, itemLines[2], std::nullopt},
      {"another user's line is not read", true, bobsLine, std::nullopt},
      {"no line named: the first of the code", true, 0, S{"700000", "300000", "1000000"}},
      {"a line gone since", true, itemLines[2] + 1000, std::nullopt},
      {"social security: the second line of the code", false, secondSocial.toLongLong(), std::nullopt},
      {"social security, no line named: the first of the code", false, 0, std::nullopt},
  };
  dispensing::DbServiceShareLookup lookup(conn(), alice.userId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dispensing::PrescribedItem item;
    item.origin = c.health ? "K" : "T";
    item.adres3 = "10001";
    item.line = c.line;
    const std::optional<dispensing::ServiceShares> s = c.health ? lookup.healthInsurer(item) : lookup.socialSecurity(item);
    ASSERT_EQ(s.has_value(), c.shares.has_value());
    if (!s) continue;
    EXPECT_EQ(s->organisation, c.shares->organisation);
    EXPECT_EQ(s->insured, c.shares->insured);
    EXPECT_EQ(s->approved, c.shares->approved);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerHandBackDb, testsupport::AllBackends(), testsupport::BackendName);

// The dispensing screen takes the handed-back prescription over: the health insurer's sale
// type, the national code, the page and on to the physician, with no key pressed; F1 then
// registers the sale with the tracking code on its lines.
class InsurerHandBackScreen : public InsurerHandBackDb {
 protected:
  void SetUp() override {
    InsurerHandBackDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    common::Session().userId = alice.userId;
    common::Session().operatorName = alice.name;
    const std::pair<QString, int> saleTypes[] = {{dispensing::sale_type::kOtc, 1},
                                                 {dispensing::sale_type::kFreePrescription, 2},
                                                 {dispensing::sale_type::kHealthEmployees, 11}};
    for (const auto& [name, code] : saleTypes)
      db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", "بيمه شده"},
                                       {"CODBET", "104"}, {"CODAKH", code}});
    using namespace dispensing::header;
    FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"},
        {FeeSetting::kB3, "30000"},      {FeeSetting::kB6, "40000"},   {FeeSetting::kB9, "50000"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), fees), QString());
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    DestroyDispensingWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    ins::SetHandBackHookForTesting(nullptr);
  }
  void settle() {
    for (int round = 0; round < 20; ++round) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QStringList answerMessages() {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        texts << m->Label1->text();
        m->BitBtn1->click();
      }
    settle();
    return texts;
  }
  // The insurer's window started for this dispensing screen, handing back to it.
  void startWindow(ins::TForm131& window) {
    window.context = [this] { return ins::DispensingContext{form->lineOwner(), QString(), QString()}; };
    window.onHandBack = [](const dispensing::HandedBackPrescription& h) {
      QApplication::setActiveWindow(Form29);
      Form29->receiveHandBack(h);
    };
    window.start();
  }
  // The window started and the demonstration prescription fetched in it (the fetch the
  // wait window of "فراخواني نسخه الکترونيک" presses); each line checked when asked.
  void fetch(ins::TForm131& window, const ins::DemoPrescription& p, bool check) {
    startWindow(window);
    window.Edit27->setText(p.nationalCode);
    window.Edit70->setText(p.trackingCode);
    window.Button84Click();
    for (int row = 0; check && row < p.lines; ++row) {
      window.DBGrid1->dataset()->moveTo(row);
      window.checkCurrentLine();
    }
  }
  // The demonstration prescription fetched, each line checked (with no message when
  // quiet), confirmed and handed back to the dispensing screen with F1.
  void handBack(ins::TForm131& window, const ins::DemoPrescription& p, bool quiet) {
    ins::ProgramSessions() = ins::Sessions{};
    fetch(window, p, true);
    const QStringList checked = answerMessages();
    if (quiet) ASSERT_TRUE(checked.isEmpty()) << checked.join(QLatin1Char('\n')).toStdString();
    window.Button43Click();
    window.F1Pressed();
    answerMessages();
    ASSERT_TRUE(window.Panel6->isVisibleTo(&window));
    window.F1Pressed();
    settle();
    answerMessages();
    ASSERT_EQ(form->ADOQuery100->recordCount(), p.lines);
  }
  std::string focusName() const {
    QWidget* f = form->focusWidget();
    return f ? f->objectName().toStdString() : "(none)";
  }
  // A key as the keyboard gives it to a widget: Enter with its "\r", a letter with its text.
  static void pressKey(QWidget* w, int k, const QString& text = QString()) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : text);
    QApplication::sendEvent(w, &e);
  }
  // The first handed-back item dispensed from the keyboard, count as given: Tab from the
  // goods search to the items, Enter, the goods item taken, the count and Enter.
  void dispenseFirstItem(qint64 drug, const QString& count) {
    for (QWidget* w : {form->Panel1, form->Panel3, form->Panel19}) w->setEnabled(true);
    form->Edit7->setFocus();
    pressKey(form->Edit7, Qt::Key_Tab);
    ASSERT_EQ(focusName(), "DBGrid27");
    pressKey(form->DBGrid27, Qt::Key_Return);
    settle();
    if (focusName() == "DBGrid1") pressKey(form->DBGrid1, Qt::Key_Return);
    settle();
    ASSERT_EQ(form->DBEdit1->text().toLongLong(), drug);
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(count);
    pressKey(form->MaskEdit3, Qt::Key_Return);
    settle();
  }
  TForm29* form = nullptr;
};

TEST_P(InsurerHandBackScreen, QuickCodeElevenSequenceNumberAndTheShareSummedAtTheHandBack) {
  const qint64 a = goods("Acetaminophen", "10001", 12000), b = goods("Amoxicillin", "10038", 9000);
  saleLine(a, "2", alice);
  saleLine(b, "1", alice);
  workLine(alice, {a, "10001", "2", 2, 16800, 12000, "Twice a day"});
  workLine(alice, {b, "10038", "1", 1, 6300, 9000, "Every night"});
  // The window's totals showed 23,100; then the second line's count went to 0 at the
  // insurer's re-check.
  conn().exec("UPDATE \"CINTERNET\" SET \"a7\" = 0 WHERE \"COD1\" = ?", {b});

  ins::HandBackIdentity id;
  id.nationalCode = "0012345679";
  id.councilNumber = "12345";
  id.trackingCode = "TR1001";
  id.sequenceNumber = "SEQ-77";
  id.visitDate = "1403/05/10";
  id.firstName = QStringLiteral("سارا");
  id.lastName = QStringLiteral("احمدي");
  form->Edit214->setFocus();
  form->receiveHandBack(ins::HandBackToDispensing(id, ins::WriteHandBack(conn(), alice, id.trackingCode)));
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());

  EXPECT_EQ(form->Edit214->text(), "11");
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kHealthEmployees);
  ASSERT_TRUE(form->Panel73->isVisible());
  EXPECT_EQ(form->ADOQuery100->recordCount(), 2);
  EXPECT_EQ(form->Label295->text(), "SEQ-77");
  EXPECT_EQ(form->Label294->text(), "16800");
  EXPECT_EQ(form->Label289->text(), "TR1001");
  EXPECT_EQ(form->Label287->text(), "");  // a fetched prescription shows no visit date
  EXPECT_EQ(form->Edit381->text(), "K");
  EXPECT_EQ(form->MaskEdit18->text(), "0012345679");
  EXPECT_EQ(form->MaskEdit19->text(), "1");
  EXPECT_EQ(form->MaskEdit20->text(), "12345");
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("سارا"));
  EXPECT_EQ(form->Edit54->text(), QStringLiteral("احمدي"));
  EXPECT_EQ(form->Edit380->text(), "0");
  EXPECT_EQ(focusName(), "MaskEdit20");

  // The hand-back was written here without the confirmation the insurer's window keeps in
  // the journal, so the insurer confirmed neither insured line: F1 refuses the sale, naming
  // the first, and writes nothing.
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  EXPECT_EQ(answerMessages(), QStringList{dispensing::kLineNotInConfirmation.arg(QStringLiteral("x"),
                                                                                QStringLiteral("TR1001"))});
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C22\"").toInt(), 0);
  EXPECT_TRUE(dispensing::HandedBackPrescriptionInHand(conn(), alice.userId));
}

// The window end to end on the simulator: the fetch, Enter on each line, the totals, F1
// confirming once and F1 on the result panel handing back, never both.
TEST_P(InsurerHandBackScreen, TheWindowFetchesChecksConfirmsOnceAndHandsBackWithF1) {
  ins::SeedInsurerDemo(conn());
  ins::Simulator sim;
  ins::ProgramSessions() = ins::Sessions{};
  ins::TForm131 window(&conn(), &sim);
  startWindow(window);
  ASSERT_FALSE(ins::ProgramSessions().user.sessionId.isEmpty());
  EXPECT_FALSE(window.windowTitle().isEmpty());

  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  window.Edit27->setText(p.nationalCode);
  window.Edit70->setText(p.trackingCode);
  window.Button84Click();  // the fetch that the wait window of "فراخواني نسخه الکترونيک" presses
  EXPECT_TRUE(answerMessages().isEmpty());
  const QString ownerLines = QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ?");
  ASSERT_EQ(conn().scalar(ownerLines, {alice.userId}).toInt(), p.lines);
  ASSERT_EQ(window.DBGrid1->model()->rowCount(), p.lines);
  EXPECT_EQ(window.Edit77->text(), p.lastName);

  // A tracking code the insurer does not know: said in Persian, the lines kept.
  window.Edit70->setText(QStringLiteral("HI9999"));
  window.Button84Click();
  const QStringList refused = answerMessages();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused[0], ins::kFetchRefused.arg(ins::kUnknownPrescription));
  EXPECT_EQ(conn().scalar(ownerLines, {alice.userId}).toInt(), p.lines);
  window.Edit70->setText(p.trackingCode);

  for (int row = 0; row < p.lines; ++row) {
    window.DBGrid1->dataset()->moveTo(row);
    window.checkCurrentLine();
  }
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_EQ(conn().scalar(ownerLines + QStringLiteral(" AND \"a7\" IS NULL"), {alice.userId}).toInt(), 0);
  window.Button43Click();
  EXPECT_GT(window.DBEdit1->text().toLongLong(), 0);

  window.F1Pressed();
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_TRUE(window.Panel6->isVisibleTo(&window));
  EXPECT_EQ(sim.calls(ins::Operation::kConfirm), 1);
  EXPECT_EQ(window.Edit26->text(), p.trackingCode);
  EXPECT_GT(window.Edit19->text().toLongLong(), 0);
  EXPECT_NE(form->Edit214->text(), "11");

  // A hand-back the database refuses: said, the result panel stays for F1 to try again.
  ins::SetHandBackHookForTesting([](db::Connection&) { throw db::DbError(QStringLiteral("injected")); });
  const int errorBoxes = common::ErrorBoxesShown();
  window.F1Pressed();
  ins::SetHandBackHookForTesting(nullptr);
  EXPECT_EQ(common::ErrorBoxesShown(), errorBoxes + 1);
  EXPECT_TRUE(window.Panel6->isVisibleTo(&window));
  EXPECT_NE(form->Edit214->text(), "11");

  window.F1Pressed();
  settle();
  answerMessages();
  EXPECT_EQ(sim.calls(ins::Operation::kConfirm), 1);  // the hand-back confirmed nothing again
  EXPECT_FALSE(window.Panel6->isVisibleTo(&window));
  EXPECT_EQ(form->Edit214->text(), "11");
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kHealthEmployees);
  EXPECT_EQ(form->Label295->text(), window.Edit19->text());
  EXPECT_EQ(form->Label289->text(), p.trackingCode);
  EXPECT_EQ(form->ADOQuery100->recordCount(), p.lines);
  // F1 pressed the line panel's "انتقال به ژولان"; the identity went with the prescription.
  EXPECT_EQ(window.Button77->parentWidget(), window.Panel9);
  EXPECT_EQ(window.Button77->text(), QStringLiteral("انتقال به ژولان"));
  for (QLineEdit* e : {window.Edit68, window.Edit28, window.Edit40, window.Edit29, window.Edit27})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
}

// A fetched prescription goes back to the dispensing screen only with the insurer's
// confirmation for this user, and only once: unconfirmed it is refused; after the counter
// stopped between the confirmation and the hand-back, its sequence number and tracking
// code come from the journal onto the prescription panel and the sale lines; once its sale
// is registered it is refused.
TEST_P(InsurerHandBackScreen, OnlyAConfirmedPrescriptionGoesBackOnceWithItsIdentityAfterARestart) {
  ins::SeedInsurerDemo(conn());
  saleLine(goods("Acetaminophen", "10001", 12000), "1", alice);
  ins::Simulator sim;
  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  ins::ProgramSessions() = ins::Sessions{};
  auto window = std::make_unique<ins::TForm131>(&conn(), &sim);
  const auto fetchAndCheck = [&] {
    fetch(*window, p, true);
    answerMessages();
    window->Button43Click();
  };
  const QString padres = QStringLiteral("SELECT COUNT(*) FROM \"PADRES\" WHERE \"OPRUID\" = ?");
  fetchAndCheck();
  EXPECT_FALSE(window->Button77Click());
  EXPECT_EQ(answerMessages(), QStringList{ins::kHandBackNotConfirmed});
  EXPECT_EQ(conn().scalar(padres, {alice.userId}).toInt(), 0);
  EXPECT_NE(form->Edit214->text(), "11");

  window->F1Pressed();
  answerMessages();
  ASSERT_TRUE(window->Panel6->isVisibleTo(window.get()));
  const QString sequence = window->Edit19->text();
  ASSERT_GT(sequence.toLongLong(), 0);
  // The counter stops here; the window opened anew fetches the prescription again.  Its
  // confirmation is held by the one already applied: F1 says where and when it went, and
  // asks the insurer nothing.
  window = std::make_unique<ins::TForm131>(&conn(), &sim);
  fetchAndCheck();
  window->F1Pressed();
  const QStringList said = answerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.first().contains(QStringLiteral("فرستاده و پذيرفته شده است؛ دوباره فرستاده نمي شود")))
      << said.first().toStdString();
  EXPECT_EQ(sim.calls(ins::Operation::kConfirm), 1);

  ASSERT_TRUE(window->Button77Click());
  settle();
  answerMessages();
  EXPECT_EQ(form->Edit214->text(), "11");
  EXPECT_EQ(form->Label295->text(), sequence);
  EXPECT_EQ(form->Label289->text(), p.trackingCode);
  EXPECT_EQ(table("SELECT DISTINCT \"DOZ1\" FROM \"C\"", 1), QStringList{p.trackingCode});
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1);
  EXPECT_EQ(table("SELECT DISTINCT \"DOZ1\" FROM \"C22\"", 1), QStringList{p.trackingCode});

  // Its sale registered: the same confirmation goes back no more.
  fetchAndCheck();
  EXPECT_FALSE(window->Button77Click());
  EXPECT_EQ(answerMessages(), QStringList{ins::kHandBackAlreadySold.arg(
                                  p.trackingCode, conn().scalar("SELECT \"NUMFA\" FROM \"C2\"").toString())});
}

// The counter stops after the insurer's confirmation; the window opened anew fetches the
// prescription again and hands it back without checking its lines (the insurer holds them
// confirmed).  Each item goes back with the count and share the insurer confirmed, not 0
// and red: the dispensing screen's count is the one confirmed before the stop.
TEST_P(InsurerHandBackScreen, AfterARestartTheItemsGoBackWithTheCountsTheInsurerConfirmed) {
  ins::SeedInsurerDemo(conn());
  ins::Simulator sim;
  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  ins::ProgramSessions() = ins::Sessions{};
  auto window = std::make_unique<ins::TForm131>(&conn(), &sim);
  const auto fetchAgain = [&](bool check) {
    fetch(*window, p, check);
    answerMessages();
    window->Button43Click();
  };
  const QString confirmedLines = QStringLiteral(
      "SELECT \"COD5\", \"a7\" FROM \"CINTERNET\" WHERE \"OPRUID\" = %1 AND \"a7\" IS NOT NULL AND \"a7\" <> 0 "
      "ORDER BY \"PRIMAR\"").arg(alice.userId);
  fetchAgain(true);
  const QStringList confirmed = table(confirmedLines, 2);
  ASSERT_FALSE(confirmed.isEmpty());
  window->F1Pressed();
  answerMessages();
  ASSERT_TRUE(window->Panel6->isVisibleTo(window.get()));
  // Handed back before the stop, for comparison, then the dispensing screen's panel cleared.
  ASSERT_TRUE(window->Button77Click());
  settle();
  answerMessages();
  const QStringList before = table("SELECT \"ADRES3\", \"ADRES4\", \"ADRES7\" FROM \"PADRES\" ORDER BY \"ADRES\"", 3);
  const QString shareBefore = form->Label294->text();
  ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const QString& l) { return l.section('|', 1, 1) != "0"; }))
      << before.join(' ').toStdString();

  window = std::make_unique<ins::TForm131>(&conn(), &sim);
  fetchAgain(false);
  ASSERT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"a7\" IS NULL"),
                          {alice.userId}).toInt(), p.lines);
  window->F1Pressed();  // held by the confirmation applied: said, nothing sent
  answerMessages();
  EXPECT_EQ(sim.calls(ins::Operation::kConfirm), 1);
  ASSERT_TRUE(window->Button77Click());
  settle();
  answerMessages();
  const QStringList after = table("SELECT \"ADRES3\", \"ADRES4\", \"ADRES7\" FROM \"PADRES\" ORDER BY \"ADRES\"", 3);
  EXPECT_EQ(after, before);
  EXPECT_EQ(form->Label294->text(), shareBefore);
  EXPECT_EQ(form->ADOQuery100->recordCount(), p.lines);
  EXPECT_EQ(form->ADOQuery100->text(QStringLiteral("ADRES4")), before.first().section('|', 1, 1));
}

// The test fills: a double click on the age field shows and hides the small panel, whose
// buttons (and the three under the message memo) write a ten-digit national code and a
// five-digit tracking code.
TEST_P(InsurerHandBackScreen, TheAgeFieldsDoubleClickShowsTheTestFills) {
  ins::SeedInsurerDemo(conn());
  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  window.show();
  ASSERT_FALSE(window.Panel20->isVisible());
  const auto doubleClick = [&] {
    const QPoint at = window.Edit76->rect().center();
    QMouseEvent e(QEvent::MouseButtonDblClick, at, window.Edit76->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(window.Edit76, &e);
  };
  doubleClick();
  ASSERT_TRUE(window.Panel20->isVisible());
  QSet<QString> tracking;
  for (QPushButton* b : {window.Button100, window.Button103, window.Button93, window.Button98, window.Button99}) {
    window.Edit27->clear();
    window.Edit70->clear();
    b->click();
    EXPECT_EQ(window.Edit27->text().size(), 10) << b->objectName().toStdString();
    EXPECT_EQ(window.Edit70->text().size(), 5) << b->objectName().toStdString();
    tracking.insert(window.Edit70->text());
  }
  EXPECT_EQ(tracking.size(), 5);
  EXPECT_FALSE(window.Button93->isVisible());
  doubleClick();
  EXPECT_FALSE(window.Panel20->isVisible());
}

// The demonstration prescription fetched, checked, confirmed and handed back; its two
// items of one generic code dispensed from the keyboard (Tab from the goods search to the
// items, Down, Enter) and registered: each sale line carries the shares, the approved
// total and the total the insurer computed for its own line, not the price list's.
TEST_P(InsurerHandBackScreen, HandedBackItemsAreDispensedFromTheKeyboardWithTheInsurersShares) {
  ins::SeedInsurerDemo(conn());
  const qint64 first = goods("Acetaminophen 325", "10001", 40000);
  const qint64 second = goods("Acetaminophen 500", "10001", 60000);
  // The health insurer's price list covers the code, at 90 % (the family formula would
  // give other shares than the insurer's).
  coverAt90();
  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  handBack(window, p, true);
  if (HasFatalFailure()) return;

  struct Shares {
    qint64 organisation, insured, approved, count;
  };
  std::vector<Shares> insurer;
  {
    db::Query q(conn(), "SELECT \"a9\", \"CONTOROL2\", \"CONTOROL1\", \"a7\" FROM \"CINTERNET\" "
                        "WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"");
    q.add(alice.userId).exec();
    while (q.next())
      insurer.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                         q.value(3).toLongLong()});
  }
  ASSERT_GE(insurer.size(), 2u);
  ASSERT_NE(insurer[0].organisation, insurer[1].organisation);

  auto press = [](QWidget* w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
  };
  // The header's physician settled (as the other screens' tests do): the goods search open.
  for (QWidget* w : {form->Panel1, form->Panel3, form->Panel19}) w->setEnabled(true);
  for (int item = 0; item < 2; ++item) {
    SCOPED_TRACE(item);
    form->Edit7->setFocus();
    press(form->Edit7, Qt::Key_Tab);
    ASSERT_EQ(focusName(), "DBGrid27");
    for (int i = 0; i < item; ++i) press(form->DBGrid27, Qt::Key_Down);
    ASSERT_EQ(form->ADOQuery100->recNo(), item);
    press(form->DBGrid27, Qt::Key_Return);
    settle();
    EXPECT_EQ(form->Edit7->text(), "10001");
    // Neither goods item is named as the insurer names its drug: the list of both stays
    // open for the dispenser to choose, at full height, and Enter takes the chosen one.
    ASSERT_EQ(focusName(), "DBGrid1");
    EXPECT_EQ(form->ADOQuery1->recordCount(), 2);
    EXPECT_GT(form->DBGrid1->height(), 3 * form->DBGrid1->verticalHeader()->defaultSectionSize());
    for (int i = 0; i < item; ++i) press(form->DBGrid1, Qt::Key_Down);
    ASSERT_EQ(form->DBEdit1->text().toLongLong(), item == 0 ? first : second);
    // The insurer's unit price stays on the row chosen.
    EXPECT_EQ(form->DBEdit64->text(), form->ADOQuery100->text("ADRES5"));
    press(form->DBGrid1, Qt::Key_Return);
    settle();
    EXPECT_EQ(form->DBEdit1->text().toLongLong(), item == 0 ? first : second);
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(QString::number(insurer[item].count));
    press(form->MaskEdit3, Qt::Key_Return);
    settle();
    EXPECT_TRUE(answerMessages().isEmpty());
  }
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toInt(), 2);
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  const QStringList said = answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString() << focusName();
  db::Query q(conn(), "SELECT \"COD1\", \"SAHMSA\", \"SAHMBE\", \"SALE1T\", \"SALTOT\", \"AKHTEL\" FROM \"C22\" "
                      "ORDER BY \"COD1\"");
  q.exec();
  for (int item = 0; item < 2; ++item) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), item == 0 ? first : second);
    EXPECT_EQ(q.value(1).toLongLong(), insurer[item].organisation);
    EXPECT_EQ(q.value(2).toLongLong(), insurer[item].insured);
    EXPECT_EQ(q.value(3).toLongLong(), insurer[item].approved);
    EXPECT_EQ(q.value(4).toLongLong(), insurer[item].approved);
    EXPECT_EQ(q.value(5).toLongLong(), 0);  // the goods not priced above the insurer
  }
}

// A handed-back prescription, its item dispensed with the insurer's shares: a tracking
// code typed over it on the code panel (Enter on the row number) is refused in words that
// name the insurer's code, the keyboard stays in the code field and the lines keep the
// insurer's code; the insurer's code itself is taken, and F1 sells the prescription under
// it with the shares the insurer confirmed and claims it.
TEST_P(InsurerHandBackScreen, ACodeTypedOverTheHandedBackPrescriptionIsRefusedAndTheSaleClaimsItsOwn) {
  ins::SeedInsurerDemo(conn());
  const qint64 drug = goods("Acetaminophen 325", "10001", 40000);
  coverAt90();
  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  handBack(window, p, true);
  if (HasFatalFailure()) return;
  const qint64 confirmedShare =
      conn()
          .scalar("SELECT \"a9\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001' ORDER BY \"PRIMAR\"",
                  {alice.userId})
          .toLongLong();
  const qint64 confirmedCount =
      conn()
          .scalar("SELECT \"a7\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001' ORDER BY \"PRIMAR\"",
                  {alice.userId})
          .toLongLong();
  ASSERT_GT(confirmedShare, 0);

  // The first item dispensed from the keyboard.
  dispenseFirstItem(drug, QString::number(confirmedCount));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(answerMessages().isEmpty());
  const auto codes = [this] {
    return table(QStringLiteral("SELECT \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = %1").arg(alice.userId), 1);
  };
  ASSERT_EQ(codes(), QStringList{p.trackingCode});

  // Another code on the panel: refused, nothing written, the keyboard back in the code field.
  form->Edit245->setFocus();
  pressKey(form->Edit245, Qt::Key_Return);
  ASSERT_TRUE(form->Panel75->isVisible());
  ASSERT_EQ(focusName(), "Edit385");
  for (const QChar ch : QStringLiteral("PAPER-77")) pressKey(form->Edit385, 0, ch);
  ASSERT_EQ(form->Edit385->text(), "PAPER-77");
  pressKey(form->Edit385, Qt::Key_Return);
  settle();
  EXPECT_EQ(answerMessages(), QStringList{dispensing::kHandedBackCodeRefused.arg(p.trackingCode, "PAPER-77")});
  EXPECT_EQ(focusName(), "Edit385");
  EXPECT_TRUE(form->Panel75->isVisible());
  EXPECT_EQ(codes(), QStringList{p.trackingCode});
  EXPECT_NE(form->Label296->text(), "PAPER-77");

  // The insurer's own code is taken and the panel closes.
  form->Edit385->clear();
  for (const QChar ch : p.trackingCode) pressKey(form->Edit385, 0, ch);
  pressKey(form->Edit385, Qt::Key_Return);
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_FALSE(form->Panel75->isVisible());
  EXPECT_EQ(codes(), QStringList{p.trackingCode});

  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  const QStringList said = answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString();
  EXPECT_EQ(table("SELECT \"DOZ1\", \"SAHMSA\" FROM \"C22\"", 2),
            QStringList{p.trackingCode + "|" + QString::number(confirmedShare)});
  EXPECT_EQ(table("SELECT c.\"SERVICE\", c.\"IDENTIFIER\" FROM \"SALE_CLAIM\" c JOIN \"C2\" h ON h.\"NUMFA\" = c.\"NUMFA\"", 2),
            QStringList{"health_insurer|" + p.trackingCode});
}

// A paper prescription's code typed on the code panel, then the insurer's prescription
// handed back over it: the items dispensed after the hand-back carry the insurer's code,
// not the earlier prescription's, and F1 sells and claims it without a word.
TEST_P(InsurerHandBackScreen, ACodeTypedBeforeTheHandBackIsNotCarriedOntoTheInsurersLines) {
  ins::SeedInsurerDemo(conn());
  const qint64 drug = goods("Acetaminophen 325", "10001", 40000);
  coverAt90();
  // The code of the prescription on the counter before the insurer's screen was opened.
  form->Edit245->setFocus();
  pressKey(form->Edit245, Qt::Key_Return);
  ASSERT_EQ(focusName(), "Edit385");
  for (const QChar ch : QStringLiteral("PAPER-77")) pressKey(form->Edit385, 0, ch);
  pressKey(form->Edit385, Qt::Key_Return);
  settle();
  ASSERT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(form->Label296->text(), "PAPER-77");

  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  handBack(window, p, true);
  if (HasFatalFailure()) return;
  EXPECT_NE(form->Label296->text(), "PAPER-77");

  dispenseFirstItem(drug, conn()
                              .scalar("SELECT \"a7\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001' "
                                      "ORDER BY \"PRIMAR\"",
                                      {alice.userId})
                              .toString());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(answerMessages().isEmpty());
  EXPECT_EQ(table(QStringLiteral("SELECT \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = %1").arg(alice.userId), 1),
            QStringList{p.trackingCode});

  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  const QStringList said = answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString();
  EXPECT_EQ(table("SELECT \"DOZ1\" FROM \"C22\"", 1), QStringList{p.trackingCode});
  EXPECT_EQ(table("SELECT \"SERVICE\", \"IDENTIFIER\" FROM \"SALE_CLAIM\"", 2),
            QStringList{"health_insurer|" + p.trackingCode});
}

// The demonstration pharmacy as a new user finds it: the insurer's demonstration
// prescription fetched, checked, confirmed and handed back, each of its items dispensed
// from the keyboard with the first goods of its generic code, named as the insurer names
// it, and registered: every sale line stores the shares the insurer computed for its line.
TEST_P(InsurerHandBackScreen, TheDemonstrationPrescriptionRegistersEveryLineWithTheInsurersShares) {
  conn().exec("DELETE FROM \"CNOEFR\"");  // the demonstration's own sale types
  goods::SeedGoodsDemo(conn());
  dispensing::SeedDispensingDemo(conn());
  ins::SeedInsurerDemo(conn());
  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
  handBack(window, p, false);
  if (HasFatalFailure()) return;

  struct InsurerLine {
    QString name, generic;
    qint64 organisation, insured, approved, count;
  };
  std::vector<InsurerLine> insurer;
  {
    db::Query q(conn(), "SELECT k.\"NAME1\", k.\"COD5\", k.\"a9\", k.\"CONTOROL2\", k.\"CONTOROL1\", p.\"ADRES4\", "
                        "p.\"ADRES9\" "
                        "FROM \"CINTERNET\" k JOIN \"PADRES\" p ON p.\"LINEKEY\" = k.\"PRIMAR\" "
                        "WHERE k.\"OPRUID\" = ? ORDER BY p.\"ADRES\"");
    q.add(alice.userId).exec();
    while (q.next())
      insurer.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(),
                         q.value(3).toLongLong(), q.value(4).toLongLong(),
                         // nothing for the insurer to deliver: the prescribed count, as the patient pays
                         q.value(5).toLongLong() > 0 ? q.value(5).toLongLong() : q.value(6).toLongLong()});
  }
  ASSERT_EQ(int(insurer.size()), p.lines);

  auto press = [](QWidget* w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
  };
  for (QWidget* w : {form->Panel1, form->Panel3, form->Panel19}) w->setEnabled(true);
  std::vector<qint64> dispensed;
  for (int item = 0; item < p.lines; ++item) {
    SCOPED_TRACE(item);
    form->Edit7->setFocus();
    press(form->Edit7, Qt::Key_Tab);
    ASSERT_EQ(focusName(), "DBGrid27");
    // Up or Down to the item, from wherever the panel stands.
    for (int i = 0; i < p.lines && form->ADOQuery100->recNo() != item; ++i)
      press(form->DBGrid27, form->ADOQuery100->recNo() < item ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(form->ADOQuery100->recNo(), item);
    press(form->DBGrid27, Qt::Key_Return);
    settle();
    // Each item names the goods item whose name it bears; the second item of a code is
    // the catalogue's second goods item of it, found by its own goods code.
    const qint64 itemGoods = form->ADOQuery100->text("ADRES1").toLongLong();
    if (itemGoods > 0) EXPECT_EQ(form->Edit1->text().toLongLong(), itemGoods);
    else EXPECT_EQ(form->Edit7->text(), insurer[item].generic);
    const qint64 cod1 = form->DBEdit1->text().toLongLong();
    ASSERT_GT(cod1, 0);
    dispensed.push_back(cod1);
    // The goods found are the drug the insurer names.
    db::Query named(conn(), "SELECT \"NAME1\", \"FORM\", \"DOZ\" FROM \"D\" WHERE \"COD1\" = ?");
    named.add(cod1).exec();
    ASSERT_TRUE(named.next());
    EXPECT_EQ(QStringList({named.value(0).toString(), named.value(1).toString(), named.value(2).toString()}).join(' '),
              insurer[item].name);
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(QString::number(insurer[item].count));
    press(form->MaskEdit3, Qt::Key_Return);
    settle();
    EXPECT_TRUE(answerMessages().isEmpty());
  }
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toInt(), p.lines);
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  const QStringList said = answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString();
  db::Query q(conn(), "SELECT \"COD1\", \"SAHMSA\", \"SAHMBE\", \"SALE1T\", \"SALTOT\", \"AKHTEL\", \"ARTICL\" "
                      "FROM \"C22\" ORDER BY \"RADEF\"");
  q.exec();
  for (int item = 0; item < p.lines; ++item) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), dispensed[item]);
    EXPECT_EQ(q.value(1).toLongLong(), insurer[item].organisation);
    if (insurer[item].organisation == 0) {
      // The line the insurer does not cover: sold outside insurance, the patient pays it all.
      EXPECT_EQ(q.value(6).toString(), dispensing::kNonInsured);
      continue;
    }
    EXPECT_EQ(q.value(2).toLongLong(), insurer[item].insured);
    EXPECT_EQ(q.value(3).toLongLong(), insurer[item].approved);
    EXPECT_EQ(q.value(4).toLongLong(), insurer[item].approved);
    EXPECT_EQ(q.value(5).toLongLong(), 0);  // the insurer prices the goods at their own price
    EXPECT_NE(q.value(6).toString(), dispensing::kNonInsured);
  }
}
// A count edit (F11) of a handed-back line while the list of items stands on another item:
// the line keeps its own item's confirmation, for the count now dispensed (n of the c units
// confirmed: n/c of the approved total and of the organisation's share, rounded half to
// even), never the figures of the item the list shows nor the formula.
TEST_P(InsurerHandBackScreen, ACountEditPricesALineByItsOwnItemWhereverTheListStands) {
  conn().exec("DELETE FROM \"CNOEFR\"");  // the demonstration's own sale types
  goods::SeedGoodsDemo(conn());
  dispensing::SeedDispensingDemo(conn());
  ins::SeedInsurerDemo(conn());
  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  handBack(window, ins::DemoPrescriptions()[0], false);
  if (HasFatalFailure()) return;

  struct Confirmed {
    qint64 organisation, insured, approved, count, unitPrice;
  };
  std::vector<Confirmed> insurer;
  {
    db::Query q(conn(), "SELECT k.\"a9\", k.\"CONTOROL2\", k.\"CONTOROL1\", p.\"ADRES4\", p.\"ADRES5\" FROM "
                        "\"CINTERNET\" k JOIN \"PADRES\" p ON p.\"LINEKEY\" = k.\"PRIMAR\" WHERE k.\"OPRUID\" = ? "
                        "ORDER BY p.\"ADRES\"");
    q.add(alice.userId).exec();
    while (q.next())
      insurer.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                         q.value(3).toLongLong(), q.value(4).toLongLong()});
  }
  ASSERT_GE(insurer.size(), 2u);
  ASSERT_NE(insurer[0].approved, insurer[1].approved);
  ASSERT_NE(insurer[0].unitPrice, insurer[1].unitPrice);
  ASSERT_NE(insurer[0].organisation, insurer[1].organisation);
  ASSERT_GT(insurer[0].count, 2);
  ASSERT_GT(insurer[0].organisation, 0);

  auto press = [](QWidget* w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
  };
  // The list of items moved to item, from the goods search.
  auto listTo = [&](int item) {
    form->Edit7->setFocus();
    press(form->Edit7, Qt::Key_Tab);
    ASSERT_EQ(focusName(), "DBGrid27");
    for (int i = 0; i < int(insurer.size()) && form->ADOQuery100->recNo() != item; ++i)
      press(form->DBGrid27, form->ADOQuery100->recNo() < item ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(form->ADOQuery100->recNo(), item);
  };
  for (QWidget* w : {form->Panel1, form->Panel3, form->Panel19}) w->setEnabled(true);
  std::vector<qint64> dispensed;
  for (int item = 0; item < 2; ++item) {
    SCOPED_TRACE(item);
    listTo(item);
    if (HasFatalFailure()) return;
    press(form->DBGrid27, Qt::Key_Return);
    settle();
    dispensed.push_back(form->DBEdit1->text().toLongLong());
    ASSERT_GT(dispensed.back(), 0);
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(QString::number(insurer[item].count));
    press(form->MaskEdit3, Qt::Key_Return);
    settle();
    EXPECT_TRUE(answerMessages().isEmpty());
  }
  ASSERT_NE(dispensed[0], dispensed[1]);

  // The list on the second item; F11 on the first item's line, to fewer units than confirmed.
  listTo(1);
  if (HasFatalFailure()) return;
  form->reopenLines();
  form->ADOQuery24->first();
  ASSERT_EQ(form->ADOQuery24->value("COD1").toLongLong(), dispensed[0]);
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_EQ(focusName(), "Edit286");
  const qint64 n = 3, c = insurer[0].count;
  form->Edit286->setText(QString::number(n));
  press(form->Edit286, Qt::Key_Return);
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_EQ(form->ADOQuery100->recNo(), 1) << "the list stays where the dispenser left it";

  // n/c of the confirmed figures, an exact half to the even rial.
  auto share = [&](qint64 amount) {
    const qint64 whole = amount * n / c, rest = amount * n % c;
    return whole + (2 * rest > c || (2 * rest == c && whole % 2 != 0) ? 1 : 0);
  };
  const qint64 total = share(insurer[0].approved), organisation = share(insurer[0].organisation);
  auto expectLines = [&](const char* table, const char* where, const QVariant& owner) {
    SCOPED_TRACE(table);
    db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"SALTOT\", \"SAHMSA\", \"SAHMBE\", \"SALE1\" FROM \"%1\" "
                                       "WHERE %2 ORDER BY \"RADEF\"")
                            .arg(QLatin1String(table), QLatin1String(where)));
    q.add(owner).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), dispensed[0]);
    EXPECT_EQ(q.value(1).toDouble(), double(n));
    EXPECT_EQ(q.value(2).toLongLong(), total);
    EXPECT_EQ(q.value(3).toLongLong(), organisation);
    EXPECT_EQ(q.value(4).toLongLong(), total - organisation);
    EXPECT_EQ(q.value(5).toLongLong(), insurer[0].unitPrice) << "the insurer's price of the line's own item";
    // The second item's line keeps its own confirmed figures.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), dispensed[1]);
    EXPECT_EQ(q.value(2).toLongLong(), insurer[1].approved);
    EXPECT_EQ(q.value(3).toLongLong(), insurer[1].organisation);
    EXPECT_EQ(q.value(4).toLongLong(), insurer[1].insured);
  };
  expectLines("C", "\"OPRUID\" = ?", alice.userId);
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  const QStringList said = answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString();
  expectLines("C22", "\"NUMFA\" = ?", conn().scalar("SELECT \"NUMFA\" FROM \"C2\""));
}

// The counter stops after the insurer's confirmation, or between the insurer's answer and
// the write it calls for (the journal holds the answer accepted, not applied).  The
// program started again (a new connection) fetches the prescription anew, so that its
// lines hold no check and no share; stopped before the write, the hand-back waits for F1,
// which writes the answer the journal kept and sends nothing.  It hands the prescription
// back with "انتقال به ژولان", and every item is dispensed from the keyboard and
// registered: each sale line claims the organisation's share the insurer confirmed for
// its line, as the journal keeps it, never the formula's; the insurer received one
// confirmation.
enum class StopAt { kAfterTheConfirmation, kBeforeItsWrite };
class InsurerRestart : public InsurerHandBackScreen {
 protected:
  void sellAfterARestart(StopAt stop) {
    conn().exec("DELETE FROM \"CNOEFR\"");  // the demonstration's own sale types
    goods::SeedGoodsDemo(conn());
    dispensing::SeedDispensingDemo(conn());
    ins::SeedInsurerDemo(conn());
    ins::Simulator sim;
    const ins::DemoPrescription& p = ins::DemoPrescriptions()[0];
    {
      // The first run of the program: fetched, every line checked, confirmed; then it stops.
      auto first = testdb_->connect();
      ins::Sessions s;
      ASSERT_TRUE(ins::StartSessions(sim, ins::ReadSettings(*first), {}, s).ok());
      ASSERT_TRUE(ins::FetchPrescription(*first, sim, {}, s, alice, p.nationalCode, p.trackingCode).replaced);
      std::vector<qint64> lines;
      db::Query q(*first, "SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"");
      q.add(alice.userId).exec();
      while (q.next()) lines.push_back(q.value(0).toLongLong());
      for (qint64 l : lines) ASSERT_EQ(ins::CheckLine(*first, sim, {}, s, alice, l), QString());
      // Stopped before the write: the database takes the insurer's answer, not the write.
      if (stop == StopAt::kBeforeItsWrite)
        eprescription::journal::SetApplyHookForTesting(
            [](db::Connection&, qint64) { throw db::DbError(QStringLiteral("stopped")); });
      const ins::ConfirmResult confirmed = ins::ConfirmPrescription(*first, sim, {}, s, alice);
      eprescription::journal::SetApplyHookForTesting({});
      ASSERT_TRUE(confirmed.confirmed);
      ASSERT_EQ(confirmed.applyError.isEmpty(), stop == StopAt::kAfterTheConfirmation);
    }
    // The confirmed lines as the journal keeps them, by IRC.
    QHash<QString, qint64> confirmedShare;
    {
      const std::optional<eprescription::journal::Entry> e =
          eprescription::journal::Holder(conn(), ins::kJournalService, ins::kJournalConfirmation, p.trackingCode);
      ASSERT_TRUE(e);
      ASSERT_EQ(e->state, stop == StopAt::kAfterTheConfirmation ? eprescription::journal::State::kApplied
                                                                 : eprescription::journal::State::kAccepted);
      for (const QJsonValue& v : QJsonDocument::fromJson(e->answer.toUtf8()).object().value("lines").toArray())
        confirmedShare.insert(v.toObject().value("irc").toString(),
                              qint64(v.toObject().value("organisationShare").toString().toDouble()));
    }
    ASSERT_FALSE(confirmedShare.isEmpty());

    ins::ProgramSessions() = ins::Sessions{};
    ins::TForm131 window(&conn(), &sim);
    fetch(window, p, false);
    answerMessages();
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"a7\" IS NULL AND "
                            "\"a9\" IS NULL",
                            {alice.userId})
                  .toInt(),
              p.lines);
    if (stop == StopAt::kBeforeItsWrite) {
      // Not confirmed here yet: the hand-back is refused until F1 writes the answer kept.
      EXPECT_FALSE(window.Button77Click());
      EXPECT_EQ(answerMessages(), QStringList{ins::kHandBackNotConfirmed});
      window.Button56Click();
      answerMessages();
      EXPECT_EQ(eprescription::journal::Holder(conn(), ins::kJournalService, ins::kJournalConfirmation, p.trackingCode)
                    ->state,
                eprescription::journal::State::kApplied);
    }
    ASSERT_TRUE(window.Button77Click());
    settle();
    answerMessages();
    ASSERT_EQ(form->ADOQuery100->recordCount(), p.lines);

    // Each item's IRC and the count to dispense: the confirmed count, else the prescribed one.
    struct Item {
      QString irc;
      qint64 count;
    };
    std::vector<Item> items;
    {
      db::Query q(conn(), "SELECT k.\"a2\", p.\"ADRES4\", p.\"ADRES9\" FROM \"PADRES\" p JOIN \"CINTERNET\" k ON "
                          "k.\"PRIMAR\" = p.\"LINEKEY\" WHERE p.\"OPRUID\" = ? ORDER BY p.\"ADRES\"");
      q.add(alice.userId).exec();
      while (q.next())
        items.push_back({q.value(0).toString(), q.value(1).toLongLong() > 0 ? q.value(1).toLongLong() : q.value(2).toLongLong()});
    }
    auto press = [](QWidget* w, int k) {
      QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
      QApplication::sendEvent(w, &e);
    };
    for (QWidget* w : {form->Panel1, form->Panel3, form->Panel19}) w->setEnabled(true);
    for (int item = 0; item < p.lines; ++item) {
      SCOPED_TRACE(item);
      form->Edit7->setFocus();
      press(form->Edit7, Qt::Key_Tab);
      ASSERT_EQ(focusName(), "DBGrid27");
      for (int i = 0; i < p.lines && form->ADOQuery100->recNo() != item; ++i)
        press(form->DBGrid27, form->ADOQuery100->recNo() < item ? Qt::Key_Down : Qt::Key_Up);
      press(form->DBGrid27, Qt::Key_Return);
      settle();
      ASSERT_GT(form->DBEdit1->text().toLongLong(), 0);
      form->MaskEdit3->setFocus();
      if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
      form->MaskEdit3->setText(QString::number(items[size_t(item)].count));
      press(form->MaskEdit3, Qt::Key_Return);
      settle();
      EXPECT_TRUE(answerMessages().isEmpty());
    }
    form->recomputeTotals();
    EXPECT_TRUE(form->pressKey(Qt::Key_F1));
    settle();
    const QStringList said = answerMessages();
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString();
    db::Query q(conn(), "SELECT \"SAHMSA\" FROM \"C22\" ORDER BY \"RADEF\"");
    q.exec();
    qint64 claimed = 0;
    for (int item = 0; item < p.lines; ++item) {
      SCOPED_TRACE(items[size_t(item)].irc.toStdString());
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toLongLong(), confirmedShare.value(items[size_t(item)].irc, 0));
      claimed += q.value(0).toLongLong();
    }
    qint64 confirmedTotal = 0;
    for (qint64 share : confirmedShare) confirmedTotal += share;
    EXPECT_EQ(claimed, confirmedTotal);
    EXPECT_EQ(conn().scalar("SELECT \"SAHMSA\" FROM \"C2\"").toLongLong(), confirmedTotal);
    EXPECT_EQ(sim.calls(ins::Operation::kConfirm), 1);
  }
};
TEST_P(InsurerRestart, StoppedAfterTheConfirmationEachSaleLineClaimsTheShareTheInsurerConfirmed) {
  sellAfterARestart(StopAt::kAfterTheConfirmation);
}
TEST_P(InsurerRestart, StoppedBeforeTheConfirmationsWriteEachSaleLineClaimsTheShareTheInsurerConfirmed) {
  sellAfterARestart(StopAt::kBeforeItsWrite);
}
INSTANTIATE_TEST_SUITE_P(Backends, InsurerRestart, testsupport::AllBackends(), testsupport::BackendName);

// The demonstration prescription's second item is the catalogue's second drug of the
// first item's generic code.  Taken from the keyboard as a dispenser does (Tab, Down,
// Enter, Enter, Enter) and registered, the line is that drug at the insurer's price and
// shares, and only that drug's stock moves.
TEST_P(InsurerHandBackScreen, TheSecondDrugOfAGenericCodeIsDispensedAsItself) {
  conn().exec("DELETE FROM \"CNOEFR\"");  // the demonstration's own sale types
  goods::SeedGoodsDemo(conn());
  dispensing::SeedDispensingDemo(conn());
  ins::SeedInsurerDemo(conn());
  ins::Simulator sim;
  ins::TForm131 window(&conn(), &sim);
  handBack(window, ins::DemoPrescriptions()[0], false);
  if (HasFatalFailure()) return;

  // The goods item each of the first two items names, by the name it bears.
  std::vector<qint64> drugs;
  for (int item = 0; item < 2; ++item) {
    form->ADOQuery100->moveTo(item);
    db::Query q(conn(), "SELECT \"COD1\", \"NAME1\", \"FORM\", \"DOZ\" FROM \"D\" WHERE \"COD5\" = ?");
    q.add(form->ADOQuery100->text("ADRES3")).exec();
    while (q.next()) {
      QStringList name{q.value(1).toString()};
      if (q.value(2).toString() != "-") name << q.value(2).toString();
      if (!q.value(3).toString().isEmpty()) name << q.value(3).toString();
      if (name.join(' ') == form->ADOQuery100->text("ADRES2")) drugs.push_back(q.value(0).toLongLong());
    }
    ASSERT_EQ(int(drugs.size()), item + 1);
    EXPECT_EQ(form->ADOQuery100->text("ADRES1").toLongLong(), drugs[item]);
  }
  ASSERT_GE(conn().scalar("SELECT COUNT(*) FROM \"D\" WHERE \"COD5\" = ?", {form->ADOQuery100->text("ADRES3")}).toInt(), 2);
  form->ADOQuery100->moveTo(0);
  const qint64 unitPrice = form->ADOQuery100->value("ADRES5").toLongLong();
  form->ADOQuery100->moveTo(1);
  const qint64 secondPrice = form->ADOQuery100->value("ADRES5").toLongLong();
  const qint64 count = form->ADOQuery100->value("ADRES4").toLongLong();
  ASSERT_NE(unitPrice, secondPrice);
  ASSERT_GT(count, 0);
  form->ADOQuery100->moveTo(0);
  const goods::StockLevels firstBefore = goods::ReadStock(conn(), drugs[0]);
  const goods::StockLevels secondBefore = goods::ReadStock(conn(), drugs[1]);

  auto press = [this](int k) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
    settle();
  };
  for (QWidget* w : {form->Panel1, form->Panel3, form->Panel19}) w->setEnabled(true);
  form->Edit7->setFocus();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(form->Edit7, &tab);
  ASSERT_EQ(focusName(), "DBGrid27");
  press(Qt::Key_Down);
  ASSERT_EQ(form->ADOQuery100->recNo(), 1);
  press(Qt::Key_Return);
  EXPECT_EQ(form->DBEdit1->text().toLongLong(), drugs[1]);
  press(Qt::Key_Return);
  ASSERT_EQ(focusName(), "MaskEdit3");
  EXPECT_EQ(form->MaskEdit3->text().toLongLong(), count);
  press(Qt::Key_Return);
  EXPECT_TRUE(answerMessages().isEmpty());
  db::Query written(conn(), "SELECT \"COD1\", \"SALE1\" FROM \"C\"");
  written.exec();
  ASSERT_TRUE(written.next());
  EXPECT_EQ(written.value(0).toLongLong(), drugs[1]);
  EXPECT_EQ(written.value(1).toLongLong(), secondPrice);
  EXPECT_FALSE(written.next());

  form->ADOQuery100->moveTo(1);
  const qint64 organisationShare =
      conn().scalar("SELECT \"a9\" FROM \"CINTERNET\" WHERE \"PRIMAR\" = ?", {form->ADOQuery100->value("LINEKEY")})
          .toLongLong();
  ASSERT_GT(organisationShare, 0);
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  settle();
  const QStringList said = answerMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1) << said.join('|').toStdString();
  db::Query q(conn(), "SELECT \"COD1\", \"SALE1\", \"SAHMSA\" FROM \"C22\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), drugs[1]);
  EXPECT_EQ(q.value(1).toLongLong(), secondPrice);
  EXPECT_EQ(q.value(2).toLongLong(), organisationShare);
  EXPECT_FALSE(q.next());
  EXPECT_TRUE(goods::ReadStock(conn(), drugs[0]) == firstBefore);
  EXPECT_EQ(goods::ReadStock(conn(), drugs[1]).value("SUPDRU").units(),
            (secondBefore.value("SUPDRU") - common::Quantity::Whole(count)).units());
}

// The insurer's citizens here carry no booklet validity.
class NoBookletSimulator : public ins::Simulator {
 public:
  QString OpenCitizenSession(const ins::THeader& h, const QString& userSession, const QString& nationalCode,
                             const ins::CallSwitches& sw, ins::TCitizenSession& out) override {
    const QString m = ins::Simulator::OpenCitizenSession(h, userSession, nationalCode, sw, out);
    out.bookletValidity.clear();
    return m;
  }
};

// Esc in the serial number with the window closed: the token wait dialog's citizen goes
// into the dispensing screen (a missing booklet validity as 1420/11/11); with the window
// open, the citizen session stays in the window.
TEST_P(InsurerHandBackScreen, TheInquiryWritesThePatientIntoTheDispensingScreenOnlyWithTheWindowClosed) {
  ins::SeedInsurerDemo(conn());
  NoBookletSimulator sim;
  ins::ProgramSessions() = ins::Sessions{};
  ins::TForm131 window(&conn(), &sim);
  window.context = [this] { return ins::DispensingContext{form->lineOwner(), QString(), QString()}; };
  window.onCitizenForDispensing = [](const dispensing::HealthInsurerCitizen& c) {
    Form29->receiveHealthInsurerCitizen(c);
  };
  const ins::DemoPrescription& first = ins::DemoPrescriptions()[0];
  const ins::DemoPrescription& second = ins::DemoPrescriptions()[1];

  form->startHealthInsurerInquiry = [&window](const dispensing::HealthInsurerInquiry& q) {
    window.startInquiry(q.nationalCode);
  };
  form->Edit214->setFocus();
  form->Edit214->setText("11");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(form->Edit214, &enter);
  settle();
  answerMessages();
  ASSERT_EQ(form->Edit47->text(), dispensing::sale_type::kHealthEmployees);
  form->MaskEdit18->setFocus();
  form->MaskEdit18->setText(first.nationalCode);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form->MaskEdit18, &esc);
  ASSERT_TRUE(window.Form149->isVisible());
  QElapsedTimer waited;
  waited.start();
  while ((window.Form149->isVisible() || window.Form149->Timer1->isActive()) && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  settle();
  ASSERT_FALSE(window.Form149->isVisible());
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_EQ(form->ComboBox5->currentText(), "1420");
  EXPECT_EQ(form->ComboBox6->currentText(), "11");
  EXPECT_EQ(form->ComboBox7->currentText(), "11");
  EXPECT_EQ(form->MaskEdit34->text(), "14201111");
  EXPECT_EQ(form->MaskEdit23->text(), "1420/11/11");
  EXPECT_EQ(form->Edit9->text(), first.firstName);
  EXPECT_EQ(form->Edit54->text(), first.lastName);
  EXPECT_EQ(form->Memo2->toPlainText(), window.Memo4->toPlainText());
  EXPECT_TRUE(form->Memo2->toPlainText().contains(QStringLiteral("نام خانوادگي:  ") + first.lastName));
  EXPECT_TRUE(form->Panel71->isVisible());
  EXPECT_TRUE(form->Memo2->isVisible());
  EXPECT_EQ(focusName(), "MaskEdit18");

  // Esc in the council number: the window's look-up, as the program wires it; the list
  // takes the panel, the summary put away.
  form->lookUpHealthInsurerPhysicians = [&window](const dispensing::PhysicianLookupRequest& r) {
    window.Edit29->setText(r.councilNumber);
    window.Edit28->setText(r.visitDate);
    window.ComboBox4->setCurrentText(r.grade);
    window.Button7Click();
  };
  window.onPhysiciansFound = [this] { form->showHealthInsurerPhysicians(); };
  form->MaskEdit20->setFocus();
  form->MaskEdit20->setText(QString::number(ins::kDemoCouncilNumber));
  QKeyEvent escCouncil(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form->MaskEdit20, &escCouncil);
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_TRUE(window.Memo1->toPlainText().startsWith(QStringLiteral("name علي")));
  EXPECT_TRUE(form->Panel71->isVisible());
  EXPECT_TRUE(form->DBGrid26->isVisible());
  EXPECT_EQ(form->ADOQuery97->recordCount(), 1);
  EXPECT_FALSE(form->Memo2->isVisible());
  EXPECT_TRUE(form->Memo2->toPlainText().isEmpty());

  form->Panel71->hide();
  form->Edit9->clear();
  form->Edit54->clear();
  window.start();
  ASSERT_TRUE(window.open());
  window.Edit27->setText(second.nationalCode);
  ASSERT_TRUE(window.Button17Click());
  EXPECT_EQ(window.Edit77->text(), second.lastName);
  EXPECT_TRUE(form->Edit9->text().isEmpty());
  EXPECT_TRUE(form->Edit54->text().isEmpty());
  EXPECT_FALSE(form->Panel71->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerHandBackScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
