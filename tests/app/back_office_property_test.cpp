// The back office's property: sequences of a pharmacist's back-office actions at two
// workstations, generated and shrunk by RapidCheck (tests/support/property.h), each action
// checked against a small model of what was chosen and typed, and against the books' audit.
//
// The actions: a purchase (its lines with a bonus, the last one possibly typed and not
// entered, a line's count changed in the count panel and left by F1, Enter or Tab, its
// discount and levies) and its correction and deletion; a return to a supplier (its lines,
// the last one possibly typed and not entered, a count of nought and a unit price typed
// past its length refused on the way); a transfer sheet from the pharmacy to the first
// store or back, its correction and its deletion; a hand correction of a stock; the stock
// control's write-back of the stock its documents give; a supplier added, renamed or
// deleted with either keyboard's yeh and kaf; a ledger entry or a bank deposit of any
// length; a field of a panel typed past its length and left by Enter, Tab, F1, F9, a click
// elsewhere or the title bar.  The model: each goods item's stock per location (a bonus
// received as stock, at no cost) and its last purchase price, the documents that moved
// it, each supplier (by its name as either keyboard types it) and its balance.  After
// every action: what is stored is what the fields showed, or a Persian refusal stored
// nothing; each supplier is one row and its ledger balance the model's; every listing
// opens; the audit finds nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

#include "app/core/app_schema.h"
#include "app/core/users.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/query.h"
#include "dispensing/claims/sale_types_panel.h"
#include "dispensing/core/dispensing_demo.h"
#include "goods/core/goods_item.h"
#include "goods/core/stock_correction.h"
#include "goods/tform126.h"
#include "platform/clock.h"
#include "purchases/core/invoice_browser.h"
#include "purchases/invoice_browser_panel.h"
#include "purchases/tform5.h"
#include "returns/tform19.h"
#include "tests/support/long_names.h"
#include "tests/support/property.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/bank.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"
#include "till/accounts/tform71.h"
#include "transfers/core/locations.h"
#include "transfers/tform15.h"

namespace {

namespace prop = testsupport::prop;
using common::Rials;

// ---- The model --------------------------------------------------------------------

constexpr int kBoGoods = 3;             // the goods the sequences buy and correct
constexpr int kBoLocations = 4;         // the pharmacy and the three stores: their digits 0..3
constexpr qint64 kBoOpeningStock = 40;  // each goods item's stock in each location at the start
const char* const kBoStockColumns[kBoLocations] = {"SUPDRU", "STO1", "STO2", "STO3"};

// A supplier's name as either keyboard types it, read as one: the model's own reading
// (both yeh and alef maksura one letter, both kafs one, a joiner a blank; blanks around
// and letter case aside).
QString BoFold(const QString& name) {
  QString f = name;
  for (QChar& c : f) {
    switch (c.unicode()) {
      case 0x06CC:
      case 0x0649: c = QChar(0x064A); break;
      case 0x0643: c = QChar(0x06A9); break;
      case 0x200C: c = QLatin1Char(' '); break;
      default: break;
    }
  }
  return f.trimmed().toLower();
}

// The suppliers of the list at the start, as the demonstration spells them.
const char* const kBoListed[] = {"پخش البرز", "پخش دارويي سپهر", "پخش مهتاب", "پخش کيميا", "تجهيزات پزشکي نوين"};

// The names the sequences type: each spelt as one keyboard and as another types it.
const char* const kBoSpellings[][2] = {
    {"پخش کيميا", "پخش کیمیا"},            // Arabic yeh, Persian yeh
    {"پخش البرز", "پخش البرز"},
    {"داروپخش کاسپين", "داروپخش كاسپين"},  // Persian kaf, Arabic kaf
    {"پخش نوين", "پخش‌نوين"},              // a blank, a joiner
};
constexpr int kBoNames = 4;
QString BoSpelt(int name, int spelling) { return QString::fromUtf8(kBoSpellings[name][spelling]); }

struct BoSupplier {
  QString name;       // as the list spells it
  Rials balance = 0;  // its entries' credit less their debit
};

struct BoLine {
  int goods = 0;
  qint64 count = 1;
  qint64 bonus = 0;  // free goods received with the line: a line of its own at price 0
  Rials price = 100;
  int dest = 0;      // the location's digit
};

struct BoInvoice {
  QString supplier;  // folded
  std::vector<BoLine> lines;
  Rials discount = 0, levies = 0;
  bool deleted = false;
  Rials total() const {
    Rials sum = 0;
    for (const BoLine& l : lines) sum += l.count * l.price;
    return sum - discount + levies;
  }
};

// A line sent back to a supplier: its count leaves the location named by its digit.
struct BoReturnLine {
  int goods = 0;
  qint64 count = 1;
  Rials price = 100;
  int from = 0;
};

struct BoReturn {
  QString supplier;  // folded
  std::vector<BoReturnLine> lines;
  Rials total() const {
    Rials sum = 0;
    for (const BoReturnLine& l : lines) sum += l.count * l.price;
    return sum;
  }
};

// A transfer sheet: every line from one place to the other, the pharmacy (0) and the first
// store (1), the two the screen offers.
struct BoTransferLine {
  int goods = 0;
  qint64 count = 1;
};

struct BoTransfer {
  int from = 0;
  std::vector<BoTransferLine> lines;
  bool deleted = false;
  int to() const { return 1 - from; }
  bool holds(int goods) const {
    for (const BoTransferLine& l : lines)
      if (l.goods == goods) return true;
    return false;
  }
};

struct BackOfficeModel {
  std::array<std::array<qint64, kBoLocations>, kBoGoods> stock{};
  std::map<QString, BoSupplier> suppliers;  // by folded name
  std::vector<BoInvoice> invoices;          // registered purchases, in order
  std::vector<BoReturn> returns;            // registered returns to suppliers
  std::vector<BoTransfer> transfers;        // registered transfer sheets
  std::array<Rials, 2> bank{};              // each workstation's free bank: its deposits
  // Each goods item's last purchase price, once a purchase set it: a bought line's price,
  // never a bonus line's 0 (a correction writes its invoice's prices again, a deletion
  // leaves it).
  std::array<std::optional<Rials>, kBoGoods> buy{};

  BackOfficeModel() {
    for (auto& g : stock) g.fill(kBoOpeningStock);
    for (const char* n : kBoListed) suppliers[BoFold(QString::fromUtf8(n))] = {QString::fromUtf8(n), 0};
  }
  // The supplier a typed name is: the listed one it reads as, or a new one as typed.
  BoSupplier& supplier(const QString& typed) {
    return suppliers.try_emplace(BoFold(typed), BoSupplier{typed.trimmed(), 0}).first->second;
  }
  bool live(int invoice) const {
    return invoice >= 0 && invoice < int(invoices.size()) && !invoices[size_t(invoice)].deleted;
  }
  // Whether a registered document names the supplier: the list keeps it then.
  bool named(const QString& key) const {
    for (const BoInvoice& inv : invoices)
      if (!inv.deleted && inv.supplier == key) return true;
    for (const BoReturn& r : returns)
      if (r.supplier == key) return true;
    return false;
  }
  void bought(const BoInvoice& inv) {
    for (const BoLine& l : inv.lines) buy[size_t(l.goods)] = l.price;
  }
  bool liveTransfer(int sheet) const {
    return sheet >= 0 && sheet < int(transfers.size()) && !transfers[size_t(sheet)].deleted;
  }
  void move(const BoTransfer& t, const BoTransferLine& l, int sign) {
    stock[size_t(l.goods)][size_t(t.from)] -= sign * l.count;
    stock[size_t(l.goods)][size_t(t.to())] += sign * l.count;
  }
  // Whether a purchase or a return names the goods item: only such an item's stock is
  // rebuilt from the documents.
  bool documentsName(int goods) const {
    for (const BoInvoice& inv : invoices)
      for (const BoLine& l : inv.lines)
        if (!inv.deleted && l.goods == goods) return true;
    for (const BoReturn& r : returns)
      for (const BoReturnLine& l : r.lines)
        if (l.goods == goods) return true;
    return false;
  }
  // The goods item's stock per location as its documents give it, with or without the
  // transfers.
  std::array<qint64, kBoLocations> documented(int goods, bool withTransfers) const {
    std::array<qint64, kBoLocations> at{};
    for (const BoInvoice& inv : invoices)
      for (const BoLine& l : inv.lines)
        if (!inv.deleted && l.goods == goods) at[size_t(l.dest)] += l.count + l.bonus;
    for (const BoReturn& r : returns)
      for (const BoReturnLine& l : r.lines)
        if (l.goods == goods) at[size_t(l.from)] -= l.count;
    if (withTransfers)
      for (const BoTransfer& t : transfers)
        for (const BoTransferLine& l : t.lines)
          if (!t.deleted && l.goods == goods) {
            at[size_t(t.from)] -= l.count;
            at[size_t(t.to())] += l.count;
          }
    return at;
  }
};

// ---- The system: two workstations, each with its own windows -----------------------

// The site: two users of the longest names, the demonstration's suppliers and sale types,
// and three goods with the opening stock in every location (each figure a recorded change).
testsupport::Seed BoSeed() {
  return {QStringLiteral("back office: two users, the suppliers, the sale types, three goods"), [](db::Connection& c) {
            app::SeedAppDemo(c);
            app::CreateUser(c, {-1, testsupport::kLongOperatorGiven, testsupport::kLongOperatorFamily, "BO1", "1"},
                            QStringLiteral("1234"));
            app::CreateUser(c, {-1, testsupport::LongName(60, QStringLiteral("فاطمه زهرا")),
                                testsupport::LongName(60, QStringLiteral("موسوي اصفهاني")), "BO2", "1"},
                            QStringLiteral("1234"));
            dispensing::SeedSaleTypes(c, QStringLiteral("1234"));
            accounts::SeedAccountsDemo(c);
            const qint64 manager = c.scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"u\"")).toLongLong();
            for (int g = 0; g < kBoGoods; ++g) {
              goods::NewGoodsItem item;
              item.name1 = QStringLiteral("BO GOODS %1").arg(g);
              item.grohka = QStringLiteral("دارو");
              item.articl = QStringLiteral("غيربيمه اي");
              item.sale1 = QStringLiteral("1000");
              item.sale = QStringLiteral("1000");
              const qint64 cod1 = goods::RegisterNewGoods(c, item).cod1;
              for (const char* column : kBoStockColumns)
                goods::CorrectStock(c, cod1, QLatin1String(column), QStringLiteral("0"), QString::number(kBoOpeningStock),
                                    manager);
            }
          }};
}

struct BackOfficeSut {
  explicit BackOfficeSut(db::Dialect::Kind kind) : database(kind, app::AllMigrations(), BoSeed()), conn(database.connect()) {
    const QString names[] = {testsupport::kLongWorkstation, testsupport::kLongSecondWorkstation};
    for (int i = 0; i < 2; ++i) {
      prop::Workstation& w = ws[size_t(i)];
      const QString code = QStringLiteral("BO%1").arg(i + 1);
      db::Query q(*conn, QStringLiteral("SELECT \"id\", \"family\", \"name\" FROM \"u\" WHERE \"username\" = ?"));
      q.add(code).exec();
      q.next();
      w = {names[i], q.value(0).toLongLong(), code, q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString(),
           QStringLiteral("1"), database.connect()};
      prop::Acting as(w);
      common::Session().pharmacyName = QStringLiteral("داروخانه شفا");
      common::Session().today = common::NormalizeShamsiDate(common::ShamsiToday());
      purchase[size_t(i)] = std::make_unique<TForm5>(w.conn.get());
      supplierReturn[size_t(i)] = std::make_unique<TForm19>(w.conn.get());
      transfer[size_t(i)] = std::make_unique<TForm15>(w.conn.get());
      control[size_t(i)] = std::make_unique<TForm126>(w.conn.get());
      accounts[size_t(i)] = std::make_unique<TForm71>(w.conn.get(), nullptr);
      accounts[size_t(i)]->clock = [] { return QStringLiteral("10:00:00"); };
      saleTypesHost[size_t(i)] = std::make_unique<QWidget>();
      saleTypes[size_t(i)] = new SaleTypesPanel(w.conn.get(), saleTypesHost[size_t(i)].get());
    }
    db::Query q(*conn, QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" LIKE 'BO GOODS %' ORDER BY \"NAME1\""));
    q.exec();
    for (int g = 0; g < kBoGoods && q.next(); ++g) cod1[size_t(g)] = q.value(0).toLongLong();
    returnsAtStart = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"BA2\"")).toLongLong();
    sheetsAtStart = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"M2\"")).toLongLong();
  }
  ~BackOfficeSut() {
    prop::EndSequence();
    for (auto& f : purchase) f.reset();
    for (auto& f : supplierReturn) f.reset();
    for (auto& f : transfer) f.reset();
    for (auto& f : control) f.reset();
    for (auto& f : accounts) f.reset();
    for (auto& h : saleTypesHost) h.reset();
    prop::Drain();
  }

  // After every action: stock, suppliers and their balances, the listings, the audit.
  void checkAfter(const BackOfficeModel& m);

  // A day of its own for every run: a sequence replays whatever day it runs.
  platform::FixedClock clock{QDateTime(QDate(2024, 8, 1), QTime(10, 0, 0))};
  platform::ScopedClock useClock{&clock};
  prop::SequenceDatabase database;
  std::unique_ptr<db::Connection> conn;  // the check's own
  std::array<prop::Workstation, 2> ws;
  std::array<std::unique_ptr<TForm5>, 2> purchase;
  std::array<std::unique_ptr<TForm19>, 2> supplierReturn;
  std::array<std::unique_ptr<TForm15>, 2> transfer;
  std::array<std::unique_ptr<TForm126>, 2> control;
  std::array<std::unique_ptr<TForm71>, 2> accounts;
  std::array<std::unique_ptr<QWidget>, 2> saleTypesHost;
  std::array<SaleTypesPanel*, 2> saleTypes{};
  std::array<qint64, kBoGoods> cod1{};
  std::vector<qint64> invoiceNumbers;  // the program's number of each model invoice
  std::vector<qint64> sheetNumbers;    // the program's number of each model transfer sheet
  qint64 returnsAtStart = 0, sheetsAtStart = 0;  // the demonstration's own documents
  QStringList told;                    // what the last action told, in order
};

void BackOfficeSut::checkAfter(const BackOfficeModel& m) {
  for (int g = 0; g < kBoGoods; ++g)
    for (int l = 0; l < kBoLocations; ++l) {
      const double stored =
          conn->scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(kBoStockColumns[l])),
                       {cod1[size_t(g)]})
              .toString()
              .toDouble();
      RC_ASSERT(stored == double(m.stock[size_t(g)][size_t(l)]));
    }
  for (int g = 0; g < kBoGoods; ++g)
    if (const std::optional<Rials> buy = m.buy[size_t(g)])
      RC_ASSERT(conn->scalar(QStringLiteral("SELECT \"BUY\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1[size_t(g)]})
                    .toString()
                    .toLongLong() == *buy);
  // Each supplier one row, whichever keyboard typed it; its balance the model's, over the
  // entries that name it in either spelling.
  std::map<QString, int> rows;
  for (const accounts::Supplier& s : accounts::Suppliers(*conn)) ++rows[BoFold(s.name)];
  for (const auto& [key, n] : rows) {
    RC_ASSERT(n == 1);
    RC_ASSERT(m.suppliers.count(key) == 1u);
  }
  std::map<QString, Rials> balances;
  db::Query q(*conn, QStringLiteral("SELECT \"NUMEFR\", COALESCE(\"BESTAN\", 0) - COALESCE(\"BEDHKR\", 0) FROM \"HESAAB\""));
  q.exec();
  while (q.next()) balances[BoFold(q.value(0).toString())] += q.value(1).toLongLong();
  for (const auto& [key, s] : m.suppliers) {
    RC_ASSERT(rows.count(key) == 1u);
    RC_ASSERT(balances[key] == s.balance);
  }
  // The documents the model holds, and no more.
  RC_ASSERT(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"BA2\"")).toLongLong() ==
            returnsAtStart + qint64(m.returns.size()));
  qint64 sheets = 0;
  for (const BoTransfer& t : m.transfers) sheets += t.deleted ? 0 : 1;
  RC_ASSERT(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"M2\"")).toLongLong() == sheetsAtStart + sheets);
  // Every listing opens.
  accounts::LedgerBalance(*conn, {});
  for (const accounts::BankAccount& b : accounts::Banks()) accounts::BankBalance(*conn, b.value);
  purchases::SumInvoices(*conn, {});
  prop::Audit(database);
}

// ---- Driving a window ---------------------------------------------------------------

// Keys and typing to the control with the keyboard in the window (the window itself when
// none has it).
struct BoKeys {
  QWidget* window;
  QWidget* target() const {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == window ? f : window;
  }
  void key(int k, const QString& text = {}) const {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(target(), &release);
    QApplication::processEvents();
  }
  void enter() const { key(Qt::Key_Return, QStringLiteral("\r")); }
  void type(const QString& text) const {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target(), &press);
    }
    QApplication::processEvents();
  }
  void typeInto(QLineEdit* field, const QString& text) const {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    type(text);
  }
  // Closed as the window manager closes a window.
  void closeByTitleBar() const {
    if (!window->windowHandle()) return;
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
    QApplication::processEvents();
  }
};

// The message showing answered by its button that reads as given (its first when none
// does), its sentence kept; false when none shows.
bool BoAnswer(BackOfficeSut& sut, const QString& button = {}) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* m = qobject_cast<common::MessageWindow*>(w);
    if (!m || !m->isVisible()) continue;
    sut.told << m->Label1->text();
    QAbstractButton* chosen = m->BitBtn1;
    for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
      if (!button.isEmpty() && b->isVisible() && b->text().contains(button)) chosen = b;
    chosen->click();
    QApplication::processEvents();
    return true;
  }
  return false;
}
void BoAnswerAll(BackOfficeSut& sut, const QString& button = {}) {
  for (int i = 0; i < 8 && BoAnswer(sut, button); ++i) {
  }
}

// A sentence for the people at the counter: Persian, never a program's English.
bool BoPersian(const QString& s) {
  for (QChar c : s)
    if (c.isLetter() && c.unicode() < 0x0600) return false;
  return !s.trimmed().isEmpty();
}
void BoToldInPersian(const BackOfficeSut& sut) {
  for (const QString& s : sut.told) EXPECT_TRUE(BoPersian(s)) << s.toStdString();
}

// ---- The commands -----------------------------------------------------------------

// One line per goods item, the first typed of each: a second line of an item is refused by
// every document window.
template <class Line>
std::vector<Line> BoDistinct(const std::vector<Line>& lines) {
  std::vector<Line> out;
  for (const Line& l : lines) {
    bool seen = false;
    for (const Line& o : out) seen |= o.goods == l.goods;
    if (!seen) out.push_back(l);
  }
  return out;
}

using BoCommand = prop::Command<BackOfficeModel, BackOfficeSut>;

// A purchase at one workstation: the supplier typed as one keyboard types it; its lines,
// each perhaps with a bonus typed once its goods item is found (Enter in the bonus goes on
// to the count), the last one perhaps typed and not entered; a line's count changed in the
// count panel and left by F1, Enter or Tab; the discount and levies; F1.
// A supplier the list does not hold is added when F1 asks.
struct BoPurchase : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int name = *rc::gen::inRange(0, kBoNames);
  int spelling = *rc::gen::inRange(0, 2);
  std::vector<BoLine> lines = *rc::gen::container<std::vector<BoLine>>(
      size_t(*rc::gen::inRange(1, 4)),
      rc::gen::build<BoLine>(rc::gen::set(&BoLine::goods, rc::gen::inRange(0, kBoGoods)),
                             rc::gen::set(&BoLine::count, rc::gen::inRange<qint64>(1, 30)),
                             rc::gen::set(&BoLine::bonus, rc::gen::oneOf(rc::gen::just<qint64>(0),
                                                                         rc::gen::inRange<qint64>(1, 20))),
                             rc::gen::set(&BoLine::price, rc::gen::inRange<Rials>(100, 90000)),
                             rc::gen::set(&BoLine::dest, rc::gen::inRange(0, kBoLocations))));
  bool lastTypedOnly = *rc::gen::arbitrary<bool>();
  // The count panel: whether it is used, on which line, its new count, and the key that
  // leaves it (F1, Enter, Tab).
  bool countEdit = *rc::gen::arbitrary<bool>();
  int editLine = *rc::gen::inRange(0, 3);
  qint64 newCount = *rc::gen::inRange<qint64>(1, 30);
  int leaveBy = *rc::gen::inRange(0, 3);
  Rials discount = *rc::gen::inRange<Rials>(0, 50);
  Rials levies = *rc::gen::inRange<Rials>(0, 50);

  QString typed() const { return BoSpelt(name, spelling); }
  std::vector<BoLine> distinct() const { return BoDistinct(lines); }
  // The discount and levies go on an invoice with an entered line; the count panel edits
  // an entered line.
  bool typedOnlyLine() const { return lastTypedOnly; }
  bool totalsTyped() const { return !lastTypedOnly; }
  std::optional<int> editedLine() const {
    if (!countEdit || lastTypedOnly) return std::nullopt;
    return editLine % int(distinct().size());
  }
  // The invoice F1 stores: every line the fields show, the count panel's count on its
  // line, the totals typed.
  BoInvoice stored() const {
    BoInvoice inv;
    inv.supplier = BoFold(typed());
    inv.lines = distinct();
    if (const auto at = editedLine()) inv.lines[size_t(*at)].count = newCount;
    if (totalsTyped()) {
      inv.discount = discount;
      inv.levies = levies;
    }
    return inv;
  }
  void apply(BackOfficeModel& m) const override {
    const BoInvoice inv = stored();
    for (const BoLine& l : inv.lines) m.stock[size_t(l.goods)][size_t(l.dest)] += l.count + l.bonus;
    m.supplier(typed()).balance += inv.total();
    m.bought(inv);
    m.invoices.push_back(inv);
  }
  void act(const BackOfficeModel&, BackOfficeSut& sut) const override;
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F3, supplier «" << typed().toStdString() << "»";
    const auto ls = distinct();
    for (size_t i = 0; i < ls.size(); ++i)
      os << ", [goods " << ls[i].goods << " bonus " << ls[i].bonus << " count " << ls[i].count << " at " << ls[i].price
         << " to " << ls[i].dest << (lastTypedOnly && i + 1 == ls.size() ? ", not entered]" : "]");
    if (totalsTyped()) os << ", discount " << discount << " levies " << levies;
    if (const auto at = editedLine()) {
      const char* leave[] = {"F1", "Enter", "Tab"};
      os << ", F11 line " << *at << " new count " << newCount << " left by " << leave[leaveBy];
    }
    os << ", F1";
  }
};

void BoPurchase::act(const BackOfficeModel&, BackOfficeSut& sut) const {
  prop::Acting as(sut.ws[size_t(ws)]);
  sut.told.clear();
  TForm5& f = *sut.purchase[size_t(ws)];
  const BoKeys k{&f};
  f.openFromMainWindow();
  QApplication::setActiveWindow(&f);
  // The header as the keys go through it: the reference, Enter, the supplier's name, Enter.
  k.typeInto(f.Edit10, QStringLiteral("BO-R"));
  k.enter();
  k.typeInto(f.Edit9, typed());
  k.enter();
  BoAnswerAll(sut);
  const std::vector<BoLine> ls = distinct();
  for (size_t i = 0; i < ls.size(); ++i) {
    const BoLine& l = ls[i];
    const bool last = i + 1 == ls.size();
    k.typeInto(f.Edit1, QString::number(sut.cod1[size_t(l.goods)]));
    k.enter();
    ASSERT_TRUE(f.MaskEdit2->hasFocus()) << "the goods item found by its code";
    if (l.bonus > 0) {
      // The bonus beside the goods item, clicked into; Enter goes on to the count.
      f.Edit65->setFocus(Qt::MouseFocusReason);
      k.type(QString::number(l.bonus));
      k.enter();
      ASSERT_TRUE(f.MaskEdit2->hasFocus()) << "Enter in the bonus goes on to the count";
    }
    k.typeInto(f.MaskEdit2, QString::number(l.count));
    k.enter();
    k.typeInto(f.MaskEdit3, QString::number(l.price));
    k.enter();
    BoAnswerAll(sut);  // a price above the last one bought is told
    k.enter();  // the sale price as the goods item has it
    ASSERT_TRUE(f.ComboBox1->hasFocus() || f.ComboBox1->lineEdit()->hasFocus());
    f.ComboBox1->lineEdit()->clear();
    k.type(QString::number(l.dest));
    if (!(last && lastTypedOnly)) k.enter();
    BoAnswerAll(sut);
  }
  if (totalsTyped() && !lastTypedOnly) {
    k.typeInto(f.MaskEdit7, discount ? QString::number(discount) : QString());
    k.typeInto(f.MaskEdit6, levies ? QString::number(levies) : QString());
  }
  if (const auto at = editedLine()) {
    // The count panel on the line picked (its bought line, a bonus line after it): F11, the
    // new count, then the key that leaves it.
    const qint64 item = sut.cod1[size_t(ls[size_t(*at)].goods)];
    for (bool ok = f.ADOQuery3->first(); ok; ok = f.ADOQuery3->next())
      if (f.ADOQuery3->value(QStringLiteral("COD1")).toLongLong() == item &&
          f.ADOQuery3->value(QStringLiteral("BUYUNI")).toLongLong() > 0)
        break;
    k.key(Qt::Key_F11);
    EXPECT_TRUE(f.Panel61->isVisible());
    k.typeInto(f.Edit286, QString::number(newCount));
    if (leaveBy == 1) k.enter();
    if (leaveBy == 2) k.key(Qt::Key_Tab, QStringLiteral("\t"));
    BoAnswerAll(sut);
  }
  k.key(Qt::Key_F1);
  // A supplier not listed yet: "بله" adds it with the invoice.
  BoAnswerAll(sut, QStringLiteral("بله"));
  BoToldInPersian(sut);
  const qint64 number = sut.conn->scalar(QStringLiteral("SELECT MAX(\"NUMFA\") FROM \"FA2\"")).toLongLong();
  sut.invoiceNumbers.push_back(number);
  // Stored as the fields showed: each goods item's count and bonus on the new invoice.
  db::Query q(*sut.conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\" FROM \"FA2-2\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  std::map<qint64, double> got, shown;
  while (q.next()) got[q.value(0).toLongLong()] += q.value(1).toString().toDouble();
  for (const BoLine& l : stored().lines) shown[sut.cod1[size_t(l.goods)]] += double(l.count + l.bonus);
  EXPECT_EQ(got, shown) << "the counts the invoice's fields showed";
}

// The purchase screen opened from the main window, F5, and the registered invoice
// `number` picked in the browser.
void BoPickInvoice(const BoKeys& k, TForm5& f, qint64 number) {
  f.openFromMainWindow();
  QApplication::setActiveWindow(&f);
  k.key(Qt::Key_F5);
  QTableWidget* grid = f.Panel8->DBGrid3;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0) && grid->item(r, 0)->text() == QString::number(number)) grid->setCurrentCell(r, 0);
  ASSERT_EQ(f.Panel8->DBEdit75->text(), QString::number(number));
}

// A registered purchase corrected at one workstation: picked in the browser, F7, a line's
// count changed in the count panel, F1 with the keyboard still there or after Enter.
struct BoPurchaseCorrection : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int invoice = *rc::gen::inRange(0, 8);
  int line = *rc::gen::inRange(0, 3);
  qint64 count = *rc::gen::inRange<qint64>(1, 30);
  bool enterFirst = *rc::gen::arbitrary<bool>();

  void checkPreconditions(const BackOfficeModel& m) const override { RC_PRE(m.live(invoice)); }
  void apply(BackOfficeModel& m) const override {
    BoInvoice& inv = m.invoices[size_t(invoice)];
    BoLine& l = inv.lines[size_t(line) % inv.lines.size()];
    const Rials before = inv.total();
    m.stock[size_t(l.goods)][size_t(l.dest)] += count - l.count;
    l.count = count;
    m.suppliers[inv.supplier].balance += inv.total() - before;
    m.bought(inv);
  }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    TForm5& f = *sut.purchase[size_t(ws)];
    const BoKeys k{&f};
    ASSERT_NO_FATAL_FAILURE(BoPickInvoice(k, f, sut.invoiceNumbers[size_t(invoice)]));
    k.key(Qt::Key_F7);
    BoAnswerAll(sut);
    // The line by its goods item (the stored lines of a bonus come after their line).
    const BoInvoice& inv = before.invoices[size_t(invoice)];
    const qint64 item = sut.cod1[size_t(inv.lines[size_t(line) % inv.lines.size()].goods)];
    for (bool ok = f.ADOQuery3->first(); ok; ok = f.ADOQuery3->next())
      if (f.ADOQuery3->value(QStringLiteral("COD1")).toLongLong() == item &&
          f.ADOQuery3->value(QStringLiteral("BUYUNI")).toLongLong() > 0)
        break;
    k.key(Qt::Key_F11);
    k.typeInto(f.Edit286, QString::number(count));
    if (enterFirst) k.enter();
    k.key(Qt::Key_F1);
    BoAnswerAll(sut, QStringLiteral("بله"));
    BoToldInPersian(sut);
    k.key(Qt::Key_F9);
    BoAnswerAll(sut);
  }
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F3 F5 invoice " << invoice << " F7, line " << line << " F11 new count " << count
       << (enterFirst ? " Enter" : "") << " F1";
  }
};

// A registered purchase deleted at one workstation: picked in the browser, F3, "بله".
struct BoPurchaseDeletion : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int invoice = *rc::gen::inRange(0, 8);

  void checkPreconditions(const BackOfficeModel& m) const override { RC_PRE(m.live(invoice)); }
  void apply(BackOfficeModel& m) const override {
    BoInvoice& inv = m.invoices[size_t(invoice)];
    for (const BoLine& l : inv.lines) m.stock[size_t(l.goods)][size_t(l.dest)] -= l.count + l.bonus;
    m.suppliers[inv.supplier].balance -= inv.total();
    inv.deleted = true;
  }
  void act(const BackOfficeModel&, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    TForm5& f = *sut.purchase[size_t(ws)];
    const BoKeys k{&f};
    ASSERT_NO_FATAL_FAILURE(BoPickInvoice(k, f, sut.invoiceNumbers[size_t(invoice)]));
    k.key(Qt::Key_F3);
    BoAnswer(sut, QStringLiteral("بله"));
    BoAnswerAll(sut);
    BoToldInPersian(sut);
    k.key(Qt::Key_F9);
    BoAnswerAll(sut);
  }
  void show(std::ostream& os) const override { os << "ws" << ws << " F3 F5 invoice " << invoice << " F3 بله"; }
};

// A hand correction of one location's stock at one workstation, as the goods screen's
// details store it.
struct BoHandCorrection : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int goods = *rc::gen::inRange(0, kBoGoods);
  int location = *rc::gen::inRange(0, kBoLocations);
  qint64 figure = *rc::gen::inRange<qint64>(0, 100);

  void apply(BackOfficeModel& m) const override { m.stock[size_t(goods)][size_t(location)] = figure; }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    const QString shown = QString::number(before.stock[size_t(goods)][size_t(location)]);
    const goods::CorrectionResult r =
        goods::CorrectStock(*sut.ws[size_t(ws)].conn, sut.cod1[size_t(goods)], QLatin1String(kBoStockColumns[location]),
                            shown, QString::number(figure), sut.ws[size_t(ws)].userId);
    EXPECT_TRUE(r.applied) << r.message.toStdString();
  }
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F10 F4 goods " << goods << " " << kBoStockColumns[location] << " = " << figure;
  }
};

// A supplier added, renamed or deleted in the supplier list at one workstation, its name
// typed with one keyboard's letters.
struct BoSupplierEdit : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int what = *rc::gen::inRange(0, 3);  // add, rename, delete
  int name = *rc::gen::inRange(0, kBoNames);
  int spelling = *rc::gen::inRange(0, 2);
  int to = *rc::gen::inRange(0, kBoNames);
  int toSpelling = *rc::gen::inRange(0, 2);

  void checkPreconditions(const BackOfficeModel& m) const override {
    if (what != 0) RC_PRE(m.suppliers.count(BoFold(BoSpelt(name, spelling))) == 1u);
  }
  void apply(BackOfficeModel& m) const override {
    const QString key = BoFold(BoSpelt(name, spelling));
    if (what == 0) {
      m.supplier(BoSpelt(name, spelling));
    } else if (what == 2) {
      if (!m.named(key)) m.suppliers.erase(key);
    } else {
      // Another supplier's name, in either spelling, is refused; its own respelt is not.
      const QString newKey = BoFold(BoSpelt(to, toSpelling));
      if (newKey != key && m.suppliers.count(newKey)) return;
      BoSupplier s = m.suppliers[key];
      s.name = BoSpelt(to, toSpelling);
      m.suppliers.erase(key);
      m.suppliers[newKey] = s;
      for (BoInvoice& inv : m.invoices)
        if (inv.supplier == key) inv.supplier = newKey;
      for (BoReturn& r : m.returns)
        if (r.supplier == key) r.supplier = newKey;
    }
  }
  void act(const BackOfficeModel&, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    db::Connection& c = *sut.ws[size_t(ws)].conn;
    // The row the list shows for the name typed, as the list reads its names.
    std::optional<accounts::Supplier> listed;
    for (const accounts::Supplier& s : accounts::Suppliers(c))
      if (BoFold(s.name) == BoFold(BoSpelt(name, spelling)) && !listed) listed = s;
    if (what == 0) accounts::AddSupplier(c, QString(), BoSpelt(name, spelling));
    else if (listed && what == 1) accounts::ChangeSupplier(c, *listed, listed->code, BoSpelt(to, toSpelling));
    else if (listed) accounts::RemoveSupplier(c, *listed);
  }
  void show(std::ostream& os) const override {
    const char* verbs[] = {"adds", "renames", "deletes"};
    os << "ws" << ws << " supplier list " << verbs[what] << " «" << BoSpelt(name, spelling).toStdString() << "»";
    if (what == 1) os << " to «" << BoSpelt(to, toSpelling).toStdString() << "»";
  }
};

// An expense typed into the ledger or a deposit into a free bank at the accounts window,
// its amount of any length: stored whole, or refused as it is typed.
struct BoBooks : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  bool bank = *rc::gen::arbitrary<bool>();
  int digits = *rc::gen::inRange(1, 21);
  int lead = *rc::gen::inRange(1, 10);

  QString figure() const { return QString::number(lead) + QString(digits - 1, QLatin1Char('9')); }
  // The figure typed whole (the books' eighteen digits), and a deposit that keeps its bank's
  // balance within them: stored; else refused with nothing stored.
  static constexpr Rials kMost = 999'999'999'999'999'999;
  bool typedWhole() const { return figure().size() <= 18; }
  bool stores(const BackOfficeModel& m) const {
    return typedWhole() && (!bank || m.bank[size_t(ws)] <= kMost - figure().toLongLong());
  }
  void apply(BackOfficeModel& m) const override {
    if (bank && stores(m)) m.bank[size_t(ws)] += figure().toLongLong();
  }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    TForm71& f = *sut.accounts[size_t(ws)];
    const BoKeys k{&f};
    f.openFromMainWindow();
    QApplication::setActiveWindow(&f);
    const QString table = bank ? QStringLiteral("HBANK") : QStringLiteral("HESAAB");
    const auto rows = [&] { return sut.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong(); };
    const qint64 rowsBefore = rows();
    QLineEdit* field = nullptr;
    if (bank) {
      k.key(Qt::Key_F12);
      f.RadioButton5->click();
      // Each workstation its bank: a deposit never takes another's balance past the bound.
      f.bankButtons[size_t(ws)]->click();
      field = f.Edit31;
    } else {
      k.key(Qt::Key_F8);
      f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(accounts::entry_kind::kExpense));
      k.typeInto(f.Edit3, QStringLiteral("1403/05/10"));
      field = f.Edit4;
    }
    field->setFocus(Qt::TabFocusReason);
    QString kept;
    bool refused = false;
    for (QChar d : figure()) {
      k.type(QString(d));
      if (BoAnswer(sut)) {
        refused = true;
        break;
      }
      kept += d;
      EXPECT_EQ(field->text(), kept) << "the whole figure typed";
    }
    if (bank) {
      field->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < 3; ++i) {
        k.enter();
        k.key(Qt::Key_Down);
      }
      k.key(Qt::Key_F5);
    } else {
      k.key(Qt::Key_F1);
    }
    BoAnswerAll(sut);
    BoToldInPersian(sut);
    // Stored whole, or refused at the digit past the books' eighteen, or a deposit past
    // them on its bank's balance refused, with nothing stored.
    EXPECT_EQ(refused, !typedWhole());
    const qint64 after = rows();
    if (stores(before)) EXPECT_EQ(after, rowsBefore + 1) << "the figure stored";
    else EXPECT_EQ(after, rowsBefore) << "nothing stored";
    k.key(Qt::Key_F9);
    k.key(Qt::Key_F9);
    BoAnswerAll(sut);
  }
  void show(std::ostream& os) const override {
    os << "ws" << ws << (bank ? " F12 free bank deposit of " : " F8 expense of ") << figure().toStdString();
  }
};

// A field of the sale types' panel, an amount or a count, typed digit by digit past its
// length, then left by a key: at each digit the field shows the whole figure typed, or a
// Persian refusal puts back what it held.
struct BoPanelField : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int field = *rc::gen::inRange(0, 5);  // the organisation's share, the four ceilings
  int digits = *rc::gen::inRange(1, 12);
  int leave = *rc::gen::inRange(0, 6);  // Enter, Tab, F1, F9, a click elsewhere, the title bar

  void apply(BackOfficeModel&) const override {}
  void act(const BackOfficeModel&, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    SaleTypesPanel& p = *sut.saleTypes[size_t(ws)];
    QWidget* host = sut.saleTypesHost[size_t(ws)].get();
    host->show();
    QApplication::setActiveWindow(host);
    p.open();
    QLineEdit* e = field == 0 ? p.MaskEdit4 : p.Ceilings[size_t(field - 1)];
    const BoKeys k{host};
    e->setFocus(Qt::TabFocusReason);
    e->clear();
    QString typed;
    for (int i = 0; i < digits; ++i) {
      const QString d = QString::number((i + 1) % 10);
      k.type(d);
      if (BoAnswer(sut)) {
        EXPECT_TRUE(e->text().isEmpty() || e->text() == typed) << "what it held before the refused digit";
        break;
      }
      typed += d;
      EXPECT_EQ(e->text(), typed) << "no digit dropped without a word";
    }
    switch (leave) {
      case 0: k.enter(); break;
      case 1: k.key(Qt::Key_Tab, QStringLiteral("\t")); break;
      case 2: k.key(Qt::Key_F1); break;
      case 3: k.key(Qt::Key_F9); break;
      case 4: p.Edit50->setFocus(Qt::MouseFocusReason); break;
      default: k.closeByTitleBar(); break;
    }
    BoAnswerAll(sut);
    BoToldInPersian(sut);
    p.close();
    host->hide();
  }
  void show(std::ostream& os) const override {
    const char* leaves[] = {"Enter", "Tab", "F1", "F9", "a click elsewhere", "the title bar"};
    const char* fields[] = {"درصد سهم سازمان", "مرز ريالي دندان پزشک", "مرز ريالي ماما", "مرز ريالي عمومي", "مرز ريالي متخصص"};
    os << "ws" << ws << " #, «" << fields[field] << "» " << digits << " digits, " << leaves[leave];
  }
};

// The digits a Persian keyboard types for the Latin ones of a code.
QString BoPersianDigits(const QString& latin) {
  QString out;
  for (QChar c : latin) out += c.isDigit() ? QChar(0x06F0 + c.digitValue()) : c;
  return out;
}

// A return to a supplier at one workstation, without a reference invoice: the reference
// and its date, the supplier typed as one keyboard types it, its lines (each goods item
// found by its code, its unit price, its count and the place it leaves), F1.  On the way
// the first line's unit price may be typed past its length (the ninth digit refused and
// the field emptied) and its count typed as nought (refused); the last line may be typed
// and not entered, with its place (F1 enters it) or without (F1 says what it lacks and
// stores nothing).  A supplier the list does not hold is added when F1 asks.
struct BoSupplierReturn : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int name = *rc::gen::inRange(0, kBoNames);
  int spelling = *rc::gen::inRange(0, 2);
  std::vector<BoReturnLine> lines = *rc::gen::container<std::vector<BoReturnLine>>(
      size_t(*rc::gen::inRange(1, 4)),
      rc::gen::build<BoReturnLine>(rc::gen::set(&BoReturnLine::goods, rc::gen::inRange(0, kBoGoods)),
                                   rc::gen::set(&BoReturnLine::count, rc::gen::inRange<qint64>(1, 30)),
                                   rc::gen::set(&BoReturnLine::price, rc::gen::inRange<Rials>(100, 90000)),
                                   rc::gen::set(&BoReturnLine::from, rc::gen::inRange(0, kBoLocations))));
  int last = *rc::gen::inRange(0, 3);  // entered; typed, F1; typed without its place, F1
  bool priceTooLong = *rc::gen::arbitrary<bool>();
  bool noughtFirst = *rc::gen::arbitrary<bool>();

  QString typed() const { return BoSpelt(name, spelling); }
  std::vector<BoReturnLine> distinct() const { return BoDistinct(lines); }
  // A line without its place stops F1: nothing is stored.
  bool stores() const { return last != 2; }
  void apply(BackOfficeModel& m) const override {
    if (!stores()) return;
    BoReturn r;
    r.supplier = BoFold(typed());
    r.lines = distinct();
    for (const BoReturnLine& l : r.lines) m.stock[size_t(l.goods)][size_t(l.from)] -= l.count;
    m.supplier(typed()).balance -= r.total();
    m.returns.push_back(r);
  }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override;
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F4, supplier «" << typed().toStdString() << "»";
    const auto ls = distinct();
    for (size_t i = 0; i < ls.size(); ++i) {
      os << ", [goods " << ls[i].goods;
      if (i == 0 && priceTooLong) os << " price 123456789 refused";
      if (i == 0 && noughtFirst) os << " count 0 refused";
      os << " count " << ls[i].count << " at " << ls[i].price;
      if (i + 1 < ls.size() || last == 0) os << " from " << ls[i].from << "]";
      else if (last == 1) os << " from " << ls[i].from << ", not entered]";
      else os << ", no place, not entered]";
    }
    os << ", F1";
  }
};

void BoSupplierReturn::act(const BackOfficeModel&, BackOfficeSut& sut) const {
  prop::Acting as(sut.ws[size_t(ws)]);
  sut.told.clear();
  TForm19& f = *sut.supplierReturn[size_t(ws)];
  const BoKeys k{&f};
  const auto count = [&](const char* table) {
    return sut.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toLongLong();
  };
  const qint64 returnsBefore = count("BA2");
  f.openFromMainWindow();
  QApplication::setActiveWindow(&f);
  // The header: the reference (no purchase has it: told), its date, the supplier.
  k.typeInto(f.Edit10, QStringLiteral("909"));
  k.enter();
  BoAnswerAll(sut);
  k.typeInto(f.MaskEdit4, QStringLiteral("1403/05/10"));
  k.enter();
  k.typeInto(f.Edit9, typed());
  k.enter();
  BoAnswerAll(sut);
  ASSERT_TRUE(f.Panel3->isEnabled()) << "the header confirmed";
  if (f.Panel14->isVisible()) f.Button28->click();  // without a reference invoice
  const std::vector<BoReturnLine> ls = distinct();
  for (size_t i = 0; i < ls.size(); ++i) {
    const BoReturnLine& l = ls[i];
    const bool isLast = i + 1 == ls.size();
    k.typeInto(f.Edit1, QString::number(sut.cod1[size_t(l.goods)]));
    k.enter();
    ASSERT_TRUE(f.MaskEdit2->hasFocus()) << "the goods item found by its code";
    if (i == 0 && priceTooLong) {
      // Eight digits are a unit price; the ninth is refused, told, and empties the field.
      f.MaskEdit3->setFocus(Qt::TabFocusReason);
      f.MaskEdit3->selectAll();
      QString kept;
      bool refused = false;
      for (QChar d : QStringLiteral("123456789")) {
        k.type(QString(d));
        if (BoAnswer(sut)) {
          refused = true;
          EXPECT_TRUE(f.MaskEdit3->text().isEmpty()) << "the unit price emptied";
          break;
        }
        kept += d;
        EXPECT_EQ(f.MaskEdit3->text(), kept) << "no digit dropped without a word";
      }
      EXPECT_TRUE(refused) << "the ninth digit of a unit price";
    }
    k.typeInto(f.MaskEdit3, QString::number(l.price));
    if (i == 0 && noughtFirst) {
      k.typeInto(f.MaskEdit2, QStringLiteral("0"));
      k.enter();
      EXPECT_TRUE(BoAnswer(sut)) << "a count of nought refused";
    }
    k.typeInto(f.MaskEdit2, QString::number(l.count));
    k.enter();
    BoAnswerAll(sut);
    ASSERT_TRUE(f.ComboBox1->hasFocus() || f.ComboBox1->lineEdit()->hasFocus()) << "on to the place";
    f.ComboBox1->lineEdit()->clear();
    if (!(isLast && last == 2)) k.type(QString::number(l.from));
    if (!(isLast && last != 0)) k.enter();
    BoAnswerAll(sut);
  }
  k.key(Qt::Key_F1);
  // A supplier not listed yet: "بله" adds it with the return.
  BoAnswerAll(sut, QStringLiteral("بله"));
  BoToldInPersian(sut);
  if (!stores()) {
    EXPECT_EQ(count("BA2"), returnsBefore) << "nothing stored";
    EXPECT_FALSE(sut.told.isEmpty()) << "F1 told what the line lacks";
    return;
  }
  ASSERT_EQ(count("BA2"), returnsBefore + 1) << "the return stored";
  // Stored as the fields showed: each goods item's count, unit price and place.
  const qint64 key = sut.conn->scalar(QStringLiteral("SELECT MAX(\"NUMFA\") FROM \"BA2\"")).toLongLong();
  db::Query q(*sut.conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"BUYUNI\", \"ANTGAL\" FROM \"BA2-2\" WHERE \"NUMFA\" = ?"));
  q.add(key).exec();
  std::map<qint64, std::tuple<double, Rials, QString>> got, shown;
  while (q.next())
    got[q.value(0).toLongLong()] = {q.value(1).toString().toDouble(), q.value(2).toLongLong(), q.value(3).toString().trimmed()};
  for (const BoReturnLine& l : ls)
    shown[sut.cod1[size_t(l.goods)]] = {double(l.count), l.price, returns::LocationFromTyped(QString::number(l.from))};
  EXPECT_EQ(got, shown) << "the lines the return's fields showed";
}

// A transfer sheet at one workstation: its manual number, its lines (each goods item found
// by its code and its count; the first names the two places), F1; the last line perhaps
// typed and not entered.  A count from the first store above what it holds is refused, and
// the line is not entered; when it is the last, F1 tries it again and stores nothing.
struct BoTransferSheet : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int from = *rc::gen::inRange(0, 2);  // the pharmacy to the first store, or back
  std::vector<BoTransferLine> lines = *rc::gen::container<std::vector<BoTransferLine>>(
      size_t(*rc::gen::inRange(1, 4)),
      rc::gen::build<BoTransferLine>(rc::gen::set(&BoTransferLine::goods, rc::gen::inRange(0, kBoGoods)),
                                     rc::gen::set(&BoTransferLine::count, rc::gen::inRange<qint64>(1, 60))));
  bool lastTypedOnly = *rc::gen::arbitrary<bool>();

  std::vector<BoTransferLine> distinct() const { return BoDistinct(lines); }
  static bool refused(const BackOfficeModel& m, int from, const BoTransferLine& l) {
    return from == 1 && m.stock[size_t(l.goods)][1] < l.count;
  }
  // The sheet F1 stores: the lines entered, unless the last is refused.
  std::optional<BoTransfer> stored(const BackOfficeModel& m) const {
    BoTransfer t;
    t.from = from;
    const auto ls = distinct();
    for (const BoTransferLine& l : ls)
      if (!refused(m, from, l)) t.lines.push_back(l);
    if (refused(m, from, ls.back())) return std::nullopt;
    return t;
  }
  void apply(BackOfficeModel& m) const override {
    const auto t = stored(m);
    if (!t) return;
    for (const BoTransferLine& l : t->lines) m.move(*t, l, 1);
    m.transfers.push_back(*t);
  }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override;
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F5, " << (from == 0 ? "pharmacy to store 1" : "store 1 to pharmacy");
    const auto ls = distinct();
    for (size_t i = 0; i < ls.size(); ++i)
      os << ", [goods " << ls[i].goods << " count " << ls[i].count
         << (lastTypedOnly && i + 1 == ls.size() ? ", not entered]" : "]");
    os << ", F1";
  }
};

// A line typed on the transfer screen: the goods item by its code, its count, and unless
// it stays typed only, entered (the sheet's first line through its two places, a further
// one by «ثبت رديف»).
void BoTransferLineTyped(const BoKeys& k, BackOfficeSut& sut, TForm15& f, qint64 cod1, qint64 count, int from,
                         bool typedOnly) {
  k.typeInto(f.Edit1, QString::number(cod1));
  k.enter();
  ASSERT_TRUE(f.MaskEdit2->hasFocus()) << "the goods item found by its code";
  k.typeInto(f.MaskEdit2, QString::number(count));
  if (f.ComboBox1->isEnabled()) {
    if (!typedOnly) {
      k.enter();
      ASSERT_TRUE(f.ComboBox1->hasFocus() || f.ComboBox1->lineEdit()->hasFocus()) << "on to the places";
    }
    f.ComboBox1->setCurrentIndex(from);
    if (!typedOnly) k.enter();
  } else if (!typedOnly) {
    k.enter();
    ASSERT_TRUE(f.Button21->isVisible() && f.Button21->isEnabled()) << "«ثبت رديف» ready";
    f.Button21->click();
    QApplication::processEvents();
  }
  BoAnswerAll(sut);
}

void BoTransferSheet::act(const BackOfficeModel& before, BackOfficeSut& sut) const {
  prop::Acting as(sut.ws[size_t(ws)]);
  sut.told.clear();
  TForm15& f = *sut.transfer[size_t(ws)];
  const BoKeys k{&f};
  const qint64 sheetsBefore = sut.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"M2\"")).toLongLong();
  f.openFromMainWindow();
  QApplication::setActiveWindow(&f);
  k.typeInto(f.Edit10, QStringLiteral("808"));
  k.enter();
  const std::vector<BoTransferLine> ls = distinct();
  for (size_t i = 0; i < ls.size(); ++i) {
    const bool typedOnly = lastTypedOnly && i + 1 == ls.size();
    ASSERT_NO_FATAL_FAILURE(
        BoTransferLineTyped(k, sut, f, sut.cod1[size_t(ls[i].goods)], ls[i].count, from, typedOnly));
  }
  k.key(Qt::Key_F1);
  BoAnswerAll(sut);
  BoToldInPersian(sut);
  const qint64 sheetsAfter = sut.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"M2\"")).toLongLong();
  const auto t = stored(before);
  if (!t) {
    EXPECT_EQ(sheetsAfter, sheetsBefore) << "nothing stored";
    EXPECT_FALSE(sut.told.isEmpty()) << "the refusal told";
    return;
  }
  ASSERT_EQ(sheetsAfter, sheetsBefore + 1) << "the sheet stored";
  const qint64 number = sut.conn->scalar(QStringLiteral("SELECT MAX(\"NUMFA\") FROM \"M2\"")).toLongLong();
  sut.sheetNumbers.push_back(number);
  db::Query q(*sut.conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"ANTGAL\", \"1ANTGA\" FROM \"M22\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  const QStringList places = transfers::PickerLocations();
  std::map<qint64, std::tuple<double, QString, QString>> got, shown;
  while (q.next())
    got[q.value(0).toLongLong()] = {q.value(1).toString().toDouble(), q.value(2).toString().trimmed(),
                                    q.value(3).toString().trimmed()};
  for (const BoTransferLine& l : t->lines)
    shown[sut.cod1[size_t(l.goods)]] = {double(l.count), places[from], places[1 - from]};
  EXPECT_EQ(got, shown) << "the lines the sheet's fields showed";
}

// The transfer screen opened from the main window, F5, and the registered sheet `number`
// made the archive's current one.
void BoPickSheet(const BoKeys& k, TForm15& f, qint64 number) {
  // The day the workstation logged in on: a sheet is corrected on its own day only.
  common::Session().today = common::NormalizeShamsiDate(common::ShamsiToday());
  f.openFromMainWindow();
  QApplication::setActiveWindow(&f);
  k.key(Qt::Key_F5);
  ASSERT_TRUE(f.Panel8->isVisible()) << "the archive open";
  for (bool ok = f.ADOQuery9->first(); ok; ok = f.ADOQuery9->next())
    if (f.ADOQuery9->value(QStringLiteral("NUMFA")).toLongLong() == number) break;
  ASSERT_EQ(f.DBEdit75->text(), QString::number(number));
}

// A registered transfer sheet corrected at one workstation: picked in the archive, F7, a
// line of another goods item typed (entered, or left typed for F1), F1.
struct BoTransferCorrection : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet = *rc::gen::inRange(0, 8);
  int goods = *rc::gen::inRange(0, kBoGoods);
  qint64 count = *rc::gen::inRange<qint64>(1, 60);
  bool typedOnly = *rc::gen::arbitrary<bool>();

  void checkPreconditions(const BackOfficeModel& m) const override {
    RC_PRE(m.liveTransfer(sheet));
    RC_PRE(!m.transfers[size_t(sheet)].holds(goods));
  }
  bool stores(const BackOfficeModel& m) const {
    return !BoTransferSheet::refused(m, m.transfers[size_t(sheet)].from, {goods, count});
  }
  void apply(BackOfficeModel& m) const override {
    if (!stores(m)) return;
    BoTransfer& t = m.transfers[size_t(sheet)];
    t.lines.push_back({goods, count});
    m.move(t, t.lines.back(), 1);
  }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    TForm15& f = *sut.transfer[size_t(ws)];
    const BoKeys k{&f};
    const qint64 number = sut.sheetNumbers[size_t(sheet)];
    ASSERT_NO_FATAL_FAILURE(BoPickSheet(k, f, number));
    k.key(Qt::Key_F7);
    BoAnswerAll(sut);
    ASSERT_TRUE(f.Button12->isVisible()) << "the sheet open for its correction";
    const int from = before.transfers[size_t(sheet)].from;
    ASSERT_NO_FATAL_FAILURE(BoTransferLineTyped(k, sut, f, sut.cod1[size_t(goods)], count, from, typedOnly));
    k.key(Qt::Key_F1);
    BoAnswerAll(sut);
    BoToldInPersian(sut);
    const qint64 lines =
        sut.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"M22\" WHERE \"NUMFA\" = ?"), {number}).toLongLong();
    const qint64 added =
        sut.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"M22\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?"),
                         {number, sut.cod1[size_t(goods)]})
            .toLongLong();
    const size_t had = before.transfers[size_t(sheet)].lines.size();
    if (stores(before)) {
      EXPECT_EQ(lines, qint64(had + 1)) << "the line the correction showed stored";
      EXPECT_EQ(added, 1);
    } else {
      EXPECT_EQ(lines, qint64(had)) << "nothing stored";
      EXPECT_FALSE(sut.told.isEmpty()) << "the refusal told";
    }
  }
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F5 F5 sheet " << sheet << " F7, [goods " << goods << " count " << count
       << (typedOnly ? ", not entered]" : "]") << ", F1";
  }
};

// A registered transfer sheet deleted at one workstation: picked in the archive, F3, "بله".
struct BoTransferDeletion : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet = *rc::gen::inRange(0, 8);

  void checkPreconditions(const BackOfficeModel& m) const override { RC_PRE(m.liveTransfer(sheet)); }
  void apply(BackOfficeModel& m) const override {
    BoTransfer& t = m.transfers[size_t(sheet)];
    for (const BoTransferLine& l : t.lines) m.move(t, l, -1);
    t.deleted = true;
  }
  void act(const BackOfficeModel&, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    TForm15& f = *sut.transfer[size_t(ws)];
    const BoKeys k{&f};
    ASSERT_NO_FATAL_FAILURE(BoPickSheet(k, f, sut.sheetNumbers[size_t(sheet)]));
    k.key(Qt::Key_F3);
    BoAnswer(sut, QStringLiteral("بله"));
    BoAnswerAll(sut);
    BoToldInPersian(sut);
  }
  void show(std::ostream& os) const override { os << "ws" << ws << " F5 F5 sheet " << sheet << " F3 بله"; }
};

// The stock control's write-back at one workstation: the calculations window, «کنترل
// موجودي», the period from the year's start, perhaps one goods item's code (typed with
// either keyboard's digits) and a stock range from 1, «اصلاح موجودي» ticked, the report
// run and its question answered "بله".  Each goods item a purchase or a return names gets
// the stock its documents give, when their figures lie in the range.
struct BoWriteBack : BoCommand {
  int ws = *rc::gen::inRange(0, 2);
  int goods = *rc::gen::inRange(-1, kBoGoods);  // -1: every goods item
  bool persianDigits = *rc::gen::arbitrary<bool>();
  bool fromOne = *rc::gen::arbitrary<bool>();

  // The goods items whose stock the report rebuilds.
  std::vector<int> rebuilt(const BackOfficeModel& m) const {
    std::vector<int> out;
    const qint64 low = fromOne ? 1 : -1000000, high = 1000000;
    for (int g = 0; g < kBoGoods; ++g) {
      if ((goods >= 0 && g != goods) || !m.documentsName(g)) continue;
      // The range holds the documents' figures before the transfers.
      const auto d = m.documented(g, false);
      const qint64 stores = d[1] + d[2] + d[3];
      if (d[0] < low || d[0] > high || stores < low || stores > high) continue;
      out.push_back(g);
    }
    return out;
  }
  void apply(BackOfficeModel& m) const override {
    for (int g : rebuilt(m)) m.stock[size_t(g)] = m.documented(g, true);
  }
  void act(const BackOfficeModel& before, BackOfficeSut& sut) const override {
    prop::Acting as(sut.ws[size_t(ws)]);
    sut.told.clear();
    TForm126& f = *sut.control[size_t(ws)];
    const BoKeys k{&f};
    f.open(common::NormalizeShamsiDate(common::ShamsiToday()));
    QApplication::setActiveWindow(&f);
    f.Button4->click();
    ASSERT_TRUE(f.MaskEdit7->hasFocus());
    f.MaskEdit7->setText(QStringLiteral("1403/01/01"));
    const QString code = goods < 0 ? QString() : QString::number(sut.cod1[size_t(goods)]);
    f.Edit4->setFocus(Qt::TabFocusReason);
    f.Edit4->selectAll();
    k.key(Qt::Key_Delete);
    k.type(persianDigits ? BoPersianDigits(code) : code);
    k.typeInto(f.Edit2, fromOne ? QStringLiteral("1") : QStringLiteral("-1000000"));
    if (!f.CheckBox2->isChecked()) f.CheckBox2->click();
    // The report runs off the window's thread: its end is waited for (a stuck one fails
    // after two minutes rather than hanging the run).
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&f, &TForm126::stockControlFinished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    f.Button11->click();
    QApplication::processEvents();
    EXPECT_TRUE(BoAnswer(sut, QStringLiteral("بله"))) << "the write-back asked first";
    if (!finished && f.stockControlRunning()) loop.exec();
    ASSERT_TRUE(finished) << "the report finished; told: " << sut.told.join(QLatin1Char('|')).toStdString();
    BoAnswerAll(sut);
    BoToldInPersian(sut);
    // What the report showed of our goods is what it stored, and the goods it listed are
    // those the documents name within the range.
    int pharmacy = -1, stores = -1;
    for (int c = 0; c < f.DBGrid3->columnCount(); ++c) {
      const QString caption = f.DBGrid3->horizontalHeaderItem(c)->text();
      if (caption == QStringLiteral("موجودي داروخانه")) pharmacy = c;
      if (caption == QStringLiteral("موجودري انبار")) stores = c;
    }
    ASSERT_GE(pharmacy, 0);
    ASSERT_GE(stores, 0);
    std::vector<int> listed;
    for (int r = 0; r < f.DBGrid3->rowCount(); ++r) {
      const qint64 cod1 = f.DBGrid3->item(r, 0)->text().toLongLong();
      for (int g = 0; g < kBoGoods; ++g) {
        if (sut.cod1[size_t(g)] != cod1) continue;
        listed.push_back(g);
        db::Query q(*sut.conn, QStringLiteral("SELECT \"SUPDRU\", \"STO1\", \"STO2\", \"STO3\" FROM \"D\" WHERE \"COD1\" = ?"));
        q.add(cod1).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(f.DBGrid3->item(r, pharmacy)->text().toDouble(), q.value(0).toString().toDouble())
            << "goods " << g << ": the pharmacy's stock shown and stored";
        EXPECT_EQ(f.DBGrid3->item(r, stores)->text().toDouble(),
                  q.value(1).toString().toDouble() + q.value(2).toString().toDouble() + q.value(3).toString().toDouble())
            << "goods " << g << ": the stores' stock shown and stored";
      }
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, rebuilt(before)) << "the goods the report listed";
    f.hide();
  }
  void show(std::ostream& os) const override {
    os << "ws" << ws << " F2 «کنترل موجودي» from 1403/01/01";
    if (goods >= 0) os << ", goods " << goods << (persianDigits ? " in Persian digits" : "");
    if (fromOne) os << ", stock from 1";
    os << ", «اصلاح موجودي» بله";
  }
};

class BackOfficeProperty : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(BackOfficeProperty, SequencesOfTheBackOfficesActions) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  prop::Check(
      [kind = GetParam()] {
        BackOfficeSut sut(kind);
        prop::Sequences(BackOfficeModel{}, sut,
                        rc::state::gen::execOneOfWithArgs<
                            BoPurchase, BoPurchaseCorrection, BoPurchaseDeletion, BoSupplierReturn, BoTransferSheet,
                            BoTransferCorrection, BoTransferDeletion, BoHandCorrection, BoWriteBack, BoSupplierEdit,
                            BoBooks, BoPanelField>());
      },
      prop::Budget{.sequences = 6, .length = 12});
}

INSTANTIATE_TEST_SUITE_P(Backends, BackOfficeProperty, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
