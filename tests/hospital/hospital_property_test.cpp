// The hospital's sheets driven by sequences of a pharmacist's actions at two workstations:
// admissions; sheets of every group (ordinary, operating room, single prescription,
// consumables) with lines at either location, and their returns; edits of every shape (a
// count up or down, a line deleted, added, deleted and entered again, nothing changed);
// deletions; price, fee and stock-keeping changes; discharges; an edit registered through
// the screen with the archive read after its F1; a return printed; a window lost in the
// middle of an edit.  After every action the stock of every location, what each stay (and
// the consumables list) is charged less credited for each item, every sheet's fee and every
// discharged stay's bill are compared with the model, and the books are audited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <memory>
#include <set>
#include <sstream>

#include "app/modules.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/document_edit_hold.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock_documents.h"
#include "hospital/admission/core/stays.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/lists/core/lists.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/print_options_panel.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/line_maintenance.h"
#include "hospital/sheet/core/price_changes.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/tform38.h"
#include "hospital/sheet/totals_panel.h"
#include "printing/report_renderer.h"
#include "printing/report_viewer.h"
#include "tests/hospital/hospital_property_model.h"
#include "tests/hospital/hospital_property_replay.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/property.h"

namespace hospitalprop {
namespace {

using testsupport::prop::Acting;

const QString kToday = QStringLiteral("1405/09/19");
const QString kTodayDigits = QStringLiteral("14050919");
const QString kWard = QStringLiteral("بخش داخلي");
const QString kTheatre = QStringLiteral("اتاق عمل 1");
const QString kList = QStringLiteral("کالاي مصرفي بخش داخلي");
const QString kInsurer = QStringLiteral("تامين اجتماعي");
const QString kSingle = QStringLiteral("تک نسخه اي");
const QString kPlaceNames[kPlaces] = {QStringLiteral("داروخانه"), QStringLiteral("داروخانه فرعي1")};
const char* const kPlaceColumns[kPlaces] = {"SUPDRU", "DR1"};
const char* const kItemNames[kItems] = {"AMOXICILLIN 500MG CAPSULE", "IBUPROFEN 400MG TABLET", "CEFIXIME 400MG CAPSULE"};
constexpr qint64 kFirstItem = 101;
qint64 Cod1(int item) { return kFirstItem + item; }

// The flat technical fee: the same amount by day and by night, whatever the drug total,
// with no limit of sheets a day.
dispensing::header::FeeSettings FlatFee(Rials fee) {
  using dispensing::header::FeeSetting;
  dispensing::header::FeeSettings s;
  const QString amount = QString::number(fee);
  const std::pair<FeeSetting, QString> values[] = {
      {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kKAMTAR, amount}, {FeeSetting::kBESHTA, amount},
      {FeeSetting::k1MEGHD, "100000"}, {FeeSetting::k1KAMTA, amount}, {FeeSetting::k1BESHT, amount},
      {FeeSetting::kCAHGFN, "0"},      {FeeSetting::kASSAAT, "8"},    {FeeSetting::kTASAAT, "20:00:00"},
      {FeeSetting::kDRGSTO, QStringLiteral("عادي")}};
  for (const auto& [k, v] : values) s.set(k, v);
  return s;
}

// Every module's schema: the audit reads the whole of the books.
std::vector<db::Migration> Migrations() { return app::AllMigrations(); }

// The two workstations' users.
const testsupport::prop::SiteUser kUsers[2] = {
    {QStringLiteral("8101"), testsupport::kLongOperatorGiven, testsupport::kLongOperatorFamily},
    {QStringLiteral("8102"), QStringLiteral("مريم"), QStringLiteral("احمدي")}};

// What every sequence starts from: the three items (500 at each location), the ward, the
// operating room, the consumables list, the fee and stock keeping on.
testsupport::Seed StartingBooks() {
  return {QStringLiteral("hospital-property-2"), [](db::Connection& conn) {
            hospital::SeedHospitalDemo(conn);
            for (const testsupport::prop::SiteUser& u : kUsers) testsupport::prop::AddSiteUser(conn, u);
            for (int i = 0; i < kItems; ++i)
              testsupport::InsertGoods(conn, {{"COD1", Cod1(i)},
                                              {"NAME1", QString::fromLatin1(kItemNames[i])},
                                              {"FORM", "CAP"},
                                              {"DOZ", "500MG"},
                                              {"GROHKA", QStringLiteral("دارو")},
                                              {"USABLE", QStringLiteral("دارد")},
                                              {"SALE1", Model{}.approved[i]},
                                              {"SALE", QString::number(Model{}.sale[i])},
                                              {"SUPDRU", "500"},
                                              {"DR1", "500"}});
            const QString refused = dispensing::header::StoreFeeSettings(conn, FlatFee(Model{}.fee));
            if (!refused.isEmpty()) throw std::runtime_error(refused.toStdString());
            dispensing::StoreStockKeepingOption(conn, dispensing::kYes);
          }};
}

// ---- The program under test ---------------------------------------------------------

struct HospSut {
  explicit HospSut(db::Dialect::Kind kind) : db(kind, Migrations(), StartingBooks()) {
    const QString names[2] = {testsupport::kLongWorkstation, testsupport::kLongSecondWorkstation};
    for (int w = 0; w < 2; ++w) {
      ws[w].name = names[w];
      ws[w].conn = db.connect();
      testsupport::prop::LogIn(ws[w], *ws[w].conn, kUsers[w].code);
    }
    common::Session().today = kToday;
  }
  ~HospSut() {
    testsupport::prop::EndSequence();
    for (auto& f : forms) f.reset();
    testsupport::prop::Drain();
  }

  testsupport::prop::Workstation& at(int w) { return ws[w]; }
  db::Connection& conn(int w) { return *ws[w].conn; }
  goods::WorkOwner owner(int w) { return {ws[w].userId, ws[w].operatorName}; }
  qint64 stay(int s) const { return stays[std::size_t(s)]; }
  qint64 number(int s) const { return numbers[std::size_t(s)]; }
  // The workstation's sheet screen, opened as the main window opens it.
  hospital::TForm38& form(int w) {
    if (!forms[w]) {
      forms[w] = std::make_unique<hospital::TForm38>(&conn(w));
      forms[w]->openFromMainWindow();
    }
    QApplication::setActiveWindow(forms[w].get());
    QApplication::processEvents();
    return *forms[w];
  }

  void checkAfter(const Model& m);
  // The books against the model.
  void compare(const Model& m);

  testsupport::prop::SequenceDatabase db;
  testsupport::prop::Workstation ws[2];
  std::vector<qint64> stays;    // the model's stays, by their "COD"
  std::vector<qint64> numbers;  // the model's sheets, by their "NUMFA"
  std::unique_ptr<hospital::TForm38> forms[2];
};

QString Figure(const QVariant& v) {
  const auto q = goods::Quantity::FromVariant(v);
  return q ? q->toString() : v.toString();
}

void HospSut::checkAfter(const Model& m) {
  testsupport::prop::Checked([&] { compare(m); });
  testsupport::prop::Audit(db);
}

void HospSut::compare(const Model& m) {
  db::Connection& c = conn(0);
  // The stock of every location.
  for (int i = 0; i < kItems; ++i)
    for (int p = 0; p < kPlaces; ++p)
      EXPECT_EQ(Figure(c.scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(kPlaceColumns[p]), {Cod1(i)}))
                    .toStdString(),
                std::to_string(m.stock[i][p]))
          << kItemNames[i] << " at " << kPlaceNames[p].toStdString();
  // What each stay and the consumables list is charged less credited, per item: the units
  // it holds at what they were charged.
  for (int h = kListHolder; h < int(m.stays.size()); ++h)
    for (int i = 0; i < kItems; ++i) {
      const hospital::Holder holder = h == kListHolder ? hospital::Holder::ConsumablesList(kList)
                                                       : hospital::Holder::Stay(stay(h));
      db::Query q(c, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN h.\"MARJOO\" = ? THEN -l.\"SALTOT\" ELSE l.\"SALTOT\" END), 0), "
                                    "COALESCE(SUM(CASE WHEN h.\"MARJOO\" = ? THEN -l.\"AHKTELAF\" ELSE l.\"AHKTELAF\" END), 0) "
                                    "FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"COD1\" = ? AND %1")
                            .arg(holder.condition(QStringLiteral("l"), QStringLiteral("h"))));
      q.add(hospital::kReturnSheet).add(hospital::kReturnSheet).add(Cod1(i));
      for (const QVariant& v : holder.values()) q.add(v);
      q.exec();
      ASSERT_TRUE(q.next());
      const Unit held = Replay(m, h, i).value();
      EXPECT_EQ(q.value(0).toLongLong(), held.price) << "charged less credited: " << kItemNames[i] << ", holder " << h;
      EXPECT_EQ(q.value(1).toLongLong(), held.diff) << "price differences: " << kItemNames[i] << ", holder " << h;
    }
  // Every sheet there is, with its fee; none that was deleted.
  for (std::size_t s = 0; s < m.sheets.size(); ++s) {
    const QVariant fee = c.scalar(QStringLiteral("SELECT \"HAGHFA\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {numbers[s]});
    if (!m.sheets[s].alive) {
      EXPECT_FALSE(fee.isValid() && !fee.isNull()) << "sheet " << numbers[s] << " was deleted";
      continue;
    }
    EXPECT_EQ(fee.toLongLong(), m.sheets[s].fee) << "the fee of sheet " << numbers[s];
  }
  // A discharged stay's bill.
  for (std::size_t s = 0; s < m.stays.size(); ++s)
    if (m.stays[s].discharged)
      EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"TOTAL\" FROM \"A\" WHERE \"COD\" = ?"), {stays[s]}).toLongLong(),
                m.stays[s].total)
          << "the bill of stay " << s;
}

using HospCommand = testsupport::prop::Command<Model, HospSut>;

QString Count(int n) { return QString::number(n); }

// A line as chosen: an item, a count and where it is given.
struct Chosen {
  int item = 0, count = 0, place = 0;
};

// The workstations' sheets: the number the model gives each, shown as the program numbered it.
std::string Ws(int w) { return "workstation " + std::to_string(w + 1); }
std::string HolderName(int holder) { return holder == kListHolder ? "the consumables list" : "stay " + std::to_string(holder); }

// Lines chosen for a new sheet: one to three items, each once.
rc::Gen<std::vector<Chosen>> NewLines(int maxCount, std::vector<int> items = {0, 1, 2}) {
  return rc::gen::exec([maxCount, items] {
    std::vector<int> pool = items;
    const int n = *rc::gen::inRange<int>(1, int(pool.size()) + 1);
    std::vector<Chosen> lines;
    for (int i = 0; i < n; ++i) {
      const std::size_t pick = std::size_t(*rc::gen::inRange<int>(0, int(pool.size())));
      lines.push_back({pool[pick], *rc::gen::inRange(1, maxCount + 1), *rc::gen::inRange(0, kPlaces)});
      pool.erase(pool.begin() + long(pick));
    }
    return lines;
  });
}

// The holders that may take a sheet now: admitted stays, and the consumables list.
std::vector<int> OpenHolders(const Model& m) {
  std::vector<int> h{kListHolder};
  for (int s = 0; s < int(m.stays.size()); ++s)
    if (!m.stays[std::size_t(s)].discharged) h.push_back(s);
  return h;
}

// The sheets that may be changed now: registered, not deleted, their stay not discharged.
std::vector<int> OpenSheets(const Model& m, bool returnsOnly = false) {
  std::vector<int> out;
  for (int s = 0; s < int(m.sheets.size()); ++s) {
    const Sheet& sh = m.sheets[std::size_t(s)];
    if (sh.alive && IsOpen(m, sh.holder) && (!returnsOnly || sh.returned)) out.push_back(s);
  }
  return out;
}

// ---- The outcome of a change of registered sheets -------------------------------------

enum class Outcome { kDone, kBeyondReceived, kBeyondCharge, kCreditChanged };

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::kDone: return "stored";
    case Outcome::kBeyondReceived: return "refused: more returned than received";
    case Outcome::kBeyondCharge: return "refused: returns would credit other than their units' charge";
    case Outcome::kCreditChanged: return "refused: a return's credit changed";
  }
  return "";
}

Outcome OutcomeOf(hospital::SheetChangeStatus s) {
  using S = hospital::SheetChangeStatus;
  switch (s) {
    case S::kDone: return Outcome::kDone;
    case S::kBeyondReceived: return Outcome::kBeyondReceived;
    case S::kBeyondCharge: return Outcome::kBeyondCharge;
    case S::kReturnCreditChanged: return Outcome::kCreditChanged;
    default: break;
  }
  RC_FAIL("an outcome the model never gives: " + std::to_string(int(s)));
}

// What the program refuses of a change that turned `before` into `after` for the holder's
// items, in the order it asks: an item held below nothing where it was not already; the
// returns of an item crediting further from what the units they give back were charged, or
// putting on the shelf more units other than those of theirs that left it.
bool HoldingRefused(const Model& before, const Model& after, int holder, const std::set<int>& items) {
  for (int i : items) {
    const int now = Holding(after, holder, i), was = Holding(before, holder, i);
    if (now < 0 && now < was) return true;
  }
  return false;
}
bool ChargeRefused(const Model& before, const Model& after, int holder, const std::set<int>& items) {
  const auto away = [](Rials now, Rials was) { return (now > 0 && now > was) || (now < 0 && now < was); };
  for (int i : items) {
    const Replayed b = Replay(before, holder, i), a = Replay(after, holder, i);
    if (away(a.imbalance(), b.imbalance()) || away(a.diffImbalance(), b.diffImbalance()) || a.shelfOff > b.shelfOff)
      return true;
  }
  return false;
}

// Takes `count` units off the line's newest lots.
void TakeNewest(Line& l, int count) {
  while (count > 0 && !l.lots.empty()) {
    Lot& lot = l.lots.back();
    const int n = std::min(count, lot.count);
    lot.count -= n;
    count -= n;
    if (lot.count == 0) l.lots.pop_back();
  }
  l.count = 0;
  for (const Lot& lot : l.lots) l.count += lot.count;
}

// What a sheet moved: an ordinary one its lines' counts when it moved stock; a return the
// units it gave back that left the shelf, whatever the option said at the return.
void MoveStock(Model& m, const Sheet& s, int sign) {
  for (const Line& l : s.lines)
    if (s.returned) m.stock[l.item][l.place] += sign * l.moved;
    else if (s.moved) m.stock[l.item][l.place] -= sign * l.count;
}

// ---- Commands -----------------------------------------------------------------------

struct HospAdmit : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  void checkPreconditions(const Model& m) const override { RC_PRE(m.stays.size() < 3u); }
  void apply(Model& m) const override { m.stays.push_back({}); }
  void act(const Model& m, HospSut& sut) const override {
    Acting as(sut.at(ws));
    hospital::AdmissionDraft d;
    d.nk = testsupport::kLongPatientFamily;
    d.n = testsupport::kLongPatientGiven;
    d.p = QStringLiteral("5%1").arg(m.stays.size());
    d.nb = kInsurer;
    d.b = kWard;
    d.t = Count(int(m.stays.size()) + 1);
    d.tb = QStringLiteral("1405/09/10");
    d.sb = QStringLiteral("08:30:00");
    d.np = sut.at(ws).operatorName;
    const hospital::AdmissionResult r = hospital::Admit(sut.conn(ws), d, kToday);
    RC_ASSERT(r.status == hospital::AdmissionResult::kAdmitted);
    sut.stays.push_back(r.cod);
  }
  void show(std::ostream& os) const override { os << Ws(ws) << ": Shift+F4, a patient admitted to the ward"; }
};

// A sheet of lines entered at the screen and F1: the holder's kind, group and lines.
struct HospRegister : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int holder;
  char kind;
  bool single;
  std::vector<Chosen> lines = *NewLines(4);
  explicit HospRegister(const Model& m) {
    holder = *rc::gen::elementOf(OpenHolders(m));
    kind = holder == kListHolder ? 'C' : *rc::gen::element('A', 'B');
    single = kind != 'C' && *rc::gen::inRange(0, 4) == 0;
  }
  void checkPreconditions(const Model& m) const override { RC_PRE(IsOpen(m, holder)); }
  void apply(Model& m) const override {
    Sheet s;
    s.holder = holder;
    s.kind = kind;
    s.single = single;
    s.moved = m.stockKept;
    s.number = ++m.counter;
    s.fee = kind == 'C' ? 0 : m.fee;
    for (const Chosen& c : lines) s.lines.push_back({c.item, c.count, c.place, {{c.count, Today(m, c.item), s.number, 0, ++m.serial}}, {}});
    MoveStock(m, s, 1);
    m.sheets.push_back(std::move(s));
  }
  void act(const Model& m, HospSut& sut) const override;
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": a " << (kind == 'A' ? "ward" : kind == 'B' ? "operating-room" : "consumables") << " sheet"
       << (single ? " («تک نسخه اي»)" : "") << " of " << HolderName(holder) << ":";
    for (const Chosen& c : lines) os << " " << kItemNames[c.item] << " ×" << c.count << " at " << kPlaceNames[c.place].toStdString() << ";";
    os << " F1";
  }
};

// The line context of a new sheet as the sheet screen builds it.
hospital::SheetLineContext NewSheetContext(HospSut& sut, int ws, int holder, char kind, bool returned, bool single) {
  hospital::SheetLineContext c;
  c.owner = sut.owner(ws);
  c.kind = QString(QChar::fromLatin1(kind));
  c.target = kind == 'A' ? kWard : kind == 'B' ? kTheatre : kList;
  if (holder != kListHolder) c.stay = hospital::ReadStay(sut.conn(ws), sut.stay(holder));
  c.returnSheet = returned;
  c.group = single ? kSingle : QString();
  c.stockKept = dispensing::ReadStockKeepingOption(sut.conn(ws)) != dispensing::kNo;
  return c;
}

// Lines entered one by one, each at its location, and F1.
qint64 EnterAndRegister(HospSut& sut, int ws, int holder, char kind, bool returned, bool single,
                        const std::vector<Chosen>& lines) {
  db::Connection& conn = sut.conn(ws);
  // The sheet-kind key starts the sheet from no lines.
  goods::ClearWork(conn, {QStringLiteral("AA")}, sut.owner(ws).id);
  hospital::SheetLineContext c = NewSheetContext(sut, ws, holder, kind, returned, single);
  for (const Chosen& l : lines) {
    c.location = kPlaceNames[l.place];
    const hospital::LineResult r = hospital::AddSheetLine(conn, c, Cod1(l.item), Count(l.count));
    RC_ASSERT(r.written());
  }
  hospital::SheetHeaderInput h;
  h.kind = c.kind;
  h.target = c.target;
  h.stay = holder == kListHolder ? 0 : sut.stay(holder);
  h.date = kToday;
  h.dateDigits = kTodayDigits;
  h.time = QStringLiteral("10:00:00");
  h.operatorName = sut.at(ws).operatorName;
  h.returnBox = returned ? hospital::kReturnSheet : QString();
  h.groupBox = c.group;
  const hospital::SheetRegistration r = hospital::RegisterSheet(conn, sut.owner(ws), h);
  RC_ASSERT(r.registered());
  return r.number;
}

void HospRegister::act(const Model&, HospSut& sut) const {
  Acting as(sut.at(ws));
  sut.numbers.push_back(EnterAndRegister(sut, ws, holder, kind, false, single, lines));
}

// A return sheet: items the holder holds, each at most what it holds.
struct HospReturn : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int holder;
  char kind;
  bool single;
  std::vector<Chosen> lines;
  explicit HospReturn(const Model& m) {
    std::vector<int> holders;
    for (int h : OpenHolders(m))
      for (int i = 0; i < kItems; ++i)
        if (Holding(m, h, i) > 0) {
          holders.push_back(h);
          break;
        }
    RC_PRE(!holders.empty());
    holder = *rc::gen::elementOf(holders);
    kind = holder == kListHolder ? 'C' : *rc::gen::element('A', 'B');
    single = kind != 'C' && *rc::gen::inRange(0, 4) == 0;
    std::vector<int> items;
    for (int i = 0; i < kItems; ++i)
      if (Holding(m, holder, i) > 0) items.push_back(i);
    lines = *NewLines(4, items);
    for (Chosen& c : lines) c.count = std::min(c.count, Holding(m, holder, c.item));
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(IsOpen(m, holder));
    for (const Chosen& c : lines) RC_PRE(c.count <= Holding(m, holder, c.item));
  }
  void apply(Model& m) const override {
    Sheet s;
    s.holder = holder;
    s.kind = kind;
    s.single = single;
    s.returned = true;
    s.moved = m.stockKept;
    s.number = ++m.counter;
    for (const Chosen& c : lines) {
      Line l{c.item, c.count, c.place, {}, {}};
      l.credit = Replay(m, holder, c.item, std::pair{s.number, c.count}).took[-1];
      l.moved = l.credit.moved;
      s.lines.push_back(l);
    }
    MoveStock(m, s, 1);
    m.sheets.push_back(std::move(s));
  }
  void act(const Model& m, HospSut& sut) const override {
    Acting as(sut.at(ws));
    const qint64 number = EnterAndRegister(sut, ws, holder, kind, true, single, lines);
    sut.numbers.push_back(number);
    // Each line credits the newest units the holder held, at what they were charged.
    for (const Chosen& c : lines) {
      const Unit expected = Replay(m, holder, c.item, std::pair{m.counter + 1, c.count}).took[-1];
      db::Query q(sut.conn(ws), QStringLiteral("SELECT \"SALTOT\", \"AHKTELAF\" FROM \"AA22\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?"));
      q.add(number).add(Cod1(c.item)).exec();
      RC_ASSERT(q.next());
      RC_ASSERT(q.value(0).toLongLong() == expected.price);
      RC_ASSERT(q.value(1).toLongLong() == expected.diff);
    }
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": a return («مرجوعي»)" << (single ? " «تک نسخه اي»" : "") << " of " << HolderName(holder) << ":";
    for (const Chosen& c : lines) os << " " << kItemNames[c.item] << " ×" << c.count << " back to " << kPlaceNames[c.place].toStdString() << ";";
    os << " F1";
  }
};

// What an edit does to one line, or a line it adds.
struct Change {
  enum What { kKeep, kCount, kDelete, kReEnter, kAdd } what = kKeep;
  int item = 0, count = 0;
};

// The sheet as an edit leaves it in the model, and what the program is to answer.
struct Edited {
  Model after;
  Outcome outcome = Outcome::kDone;
  bool linesChanged = false;
};

Edited EditSheet(const Model& m, int index, const std::vector<Change>& changes) {
  Edited e{m};
  const Sheet& was = m.sheets[std::size_t(index)];
  Sheet& s = e.after.sheets[std::size_t(index)];
  // The location every line entered in the edit goes to: that of the stored sheet's last line.
  const int preset = was.lines.back().place;
  std::vector<Line> kept, entered;
  std::set<int> items, untouched;
  for (const Change& c : changes) {
    items.insert(c.item);
    const Line* old = was.line(c.item);
    if (c.what == Change::kKeep) {
      kept.push_back(*old);
      untouched.insert(c.item);
      continue;
    }
    if (c.what == Change::kDelete) continue;
    // Units the sheet held keep their charge however they were entered again; units
    // beyond them are a lot of today's price, after every sheet registered so far.
    Line l = old ? *old : Line{c.item, 0, preset, {}, {}};
    if (c.what != Change::kCount) l.place = preset;
    if (!was.returned) {
      if (c.count < l.count) TakeNewest(l, l.count - c.count);
      else if (c.count > l.count) l.lots.push_back({c.count - l.count, Today(m, c.item), m.counter, 1, ++e.after.serial});
    }
    l.count = c.count;
    (c.what == Change::kCount ? kept : entered).push_back(l);
  }
  kept.insert(kept.end(), entered.begin(), entered.end());
  s.lines = kept;
  // The fee follows the lines only when they changed.
  std::map<int, int> before, after;
  for (const Line& l : was.lines) before[l.item] = l.count;
  for (const Line& l : s.lines) after[l.item] = l.count;
  e.linesChanged = before != after;
  if (e.linesChanged && !was.returned && was.kind != 'C') s.fee = m.fee;
  // A return credits, line by line, the units it takes at its place; a line left as
  // stored that no longer would is credited anew and the edit waits.
  bool creditChanged = false;
  if (was.returned)
    for (Line& l : s.lines) {
      const Unit took = Replay(e.after, was.holder, l.item).took[index];
      creditChanged = creditChanged || (untouched.count(l.item) && !(took == l.credit));
      l.credit = took;
      l.moved = took.moved;
    }
  if (HoldingRefused(m, e.after, was.holder, items)) e.outcome = Outcome::kBeyondReceived;
  else if (creditChanged) e.outcome = Outcome::kCreditChanged;
  else if (ChargeRefused(m, e.after, was.holder, items)) e.outcome = Outcome::kBeyondCharge;
  // Stock moves by what the sheet's registration did, never by today's option.
  MoveStock(e.after, was, -1);
  MoveStock(e.after, s, 1);
  return e;
}

// An edit's changes, one per line of the sheet, and perhaps an item added.
rc::Gen<std::vector<Change>> EditChanges(const Model& model, int index, bool oneCount = false) {
  // The model as it stands now: a shrink generates the changes again from it.
  return rc::gen::exec([m = model, index, oneCount] {
    const Sheet& s = m.sheets[std::size_t(index)];
    std::vector<Change> changes;
    const int most = s.returned ? 0 : 5;
    const auto countFor = [&](int item) {
      if (!s.returned) return *rc::gen::inRange(1, most + 1);
      const int held = Holding(m, s.holder, item, index);
      return held > 0 ? *rc::gen::inRange(1, held + 1) : 0;
    };
    const std::size_t touched = oneCount ? std::size_t(*rc::gen::inRange<int>(0, int(s.lines.size()))) : s.lines.size();
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      Change c{Change::kKeep, s.lines[i].item, s.lines[i].count};
      if (oneCount) {
        if (i == touched) c = {Change::kCount, c.item, countFor(c.item)};
      } else {
        c.what = *rc::gen::element(Change::kKeep, Change::kCount, Change::kDelete, Change::kReEnter);
        if (c.what == Change::kCount || c.what == Change::kReEnter) c.count = countFor(c.item);
      }
      if (c.count == 0) c = {Change::kKeep, c.item, s.lines[i].count};
      changes.push_back(c);
    }
    if (!oneCount && *rc::gen::inRange(0, 3) == 0)
      for (int i = 0; i < kItems; ++i)
        if (!s.line(i)) {
          const int n = countFor(i);
          if (n > 0) changes.push_back({Change::kAdd, i, n});
          break;
        }
    return changes;
  });
}

void ShowChanges(std::ostream& os, const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    os << " " << kItemNames[c.item] << ": ";
    switch (c.what) {
      case Change::kKeep: os << "left"; break;
      case Change::kCount: os << "«ويرايش تعداد» " << c.count; break;
      case Change::kDelete: os << "F3 «ثبت حذف»"; break;
      case Change::kReEnter: os << "F3 «ثبت حذف», entered again ×" << c.count; break;
      case Change::kAdd: os << "added ×" << c.count; break;
    }
    os << ";";
  }
}

// The sheet may be changed now: registered, not deleted, its stay not discharged.  (A
// condition is told whole to RC_PRE, which reads every part of an expression it is given.)
bool SheetOpen(const Model& m, int sheet, bool returnOnly = false, bool ordinaryOnly = false) {
  if (sheet < 0 || sheet >= int(m.sheets.size())) return false;
  const Sheet& s = m.sheets[std::size_t(sheet)];
  return s.alive && IsOpen(m, s.holder) && (!returnOnly || s.returned) && (!ordinaryOnly || !s.returned);
}

bool EditAllowed(const Model& m, int sheet, const std::vector<Change>& changes) {
  if (sheet < 0 || sheet >= int(m.sheets.size())) return false;
  const Sheet& s = m.sheets[std::size_t(sheet)];
  if (!s.alive || !IsOpen(m, s.holder)) return false;
  // A line is left on the sheet, every change names a line of it (or an item it lacks).
  bool left = false;
  for (const Change& c : changes) {
    if ((c.what == Change::kAdd) == (s.line(c.item) != nullptr)) return false;
    left = left || c.what != Change::kDelete;
    if (s.returned && c.what != Change::kKeep && c.what != Change::kDelete && c.count > Holding(m, s.holder, c.item, sheet))
      return false;
  }
  // Every line of the sheet as it stands has its change, once.
  std::set<int> named;
  for (const Change& c : changes)
    if (!named.insert(c.item).second) return false;
  for (const Line& l : s.lines)
    if (!named.count(l.item)) return false;
  if (!left) return false;
  // A return is edited while no return of its holder was registered after it (whose
  // credit the edit would move).
  if (s.returned)
    for (const Sheet& o : m.sheets)
      if (o.alive && o.returned && o.holder == s.holder && o.number > s.number) return false;
  return true;
}

// The sheet loaded for an edit (F7) and its line context, as the sheet screen builds it.
struct EditAt {
  hospital::SheetEditLoad load;
  hospital::SheetLineContext context;
};
EditAt LoadForEdit(HospSut& sut, int ws, qint64 number, db::Connection* over = nullptr) {
  db::Connection& conn = over ? *over : sut.conn(ws);
  EditAt e;
  e.load = hospital::LoadSheetForEdit(conn, sut.owner(ws), number);
  RC_ASSERT(e.load.loaded());
  const QVariantMap& h = e.load.sheet.header;
  hospital::SheetLineContext& c = e.context;
  c.owner = sut.owner(ws);
  c.kind = h.value("BB").toString();
  c.target = h.value("NBKHSH").toString();
  if (const qint64 cod = h.value("COD").toLongLong(); cod > 0) {
    c.stay = hospital::ReadStay(conn, cod);
    if (c.stay && !e.load.sheet.lastInsurer.isEmpty()) c.stay->nb = e.load.sheet.lastInsurer;
  }
  c.returnSheet = h.value("MARJOO").toString() == hospital::kReturnSheet;
  c.group = h.value("TAKNOS").toString() == kSingle ? kSingle : QString();
  c.location = e.load.sheet.lastLocation;
  c.editedSheet = number;
  c.stockKept = hospital::LinesMoveStock(conn, &e.load.sheet);
  return e;
}

qint64 WorkRowOf(db::Connection& conn, qint64 owner, int item) {
  return conn
      .scalar(QStringLiteral("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?"), {owner, Cod1(item)})
      .toLongLong();
}

// The changes made on the loaded lines through line entry, the quantity edit and F3.
void MakeChanges(db::Connection& conn, const hospital::SheetLineContext& c, const std::vector<Change>& changes) {
  for (const Change& ch : changes) {
    const qint64 row = WorkRowOf(conn, c.owner.id, ch.item);
    switch (ch.what) {
      case Change::kKeep: break;
      case Change::kCount: RC_ASSERT(hospital::RewriteSheetLine(conn, c, row, Count(ch.count)).written()); break;
      case Change::kDelete: RC_ASSERT(hospital::DeleteSheetLine(conn, c.owner.id, row)); break;
      case Change::kReEnter: RC_ASSERT(hospital::DeleteSheetLine(conn, c.owner.id, row)); [[fallthrough]];
      case Change::kAdd: RC_ASSERT(hospital::AddSheetLine(conn, c, Cod1(ch.item), Count(ch.count)).written()); break;
    }
  }
}

hospital::SheetEditInput EditInput(const hospital::StoredSheet& s, const QString& editor) {
  hospital::SheetEditInput in;
  in.number = s.number;
  in.edition = s.edition;
  in.date = s.header.value("TARIKS").toString();
  in.time = s.header.value("SAATSA").toString();
  in.operatorName = s.header.value("NUMEOP").toString();
  in.editor = editor;
  in.editDate = kToday;
  in.editTime = QStringLiteral("11:00:00");
  return in;
}

// F7 on a sheet of the archive, its lines changed, F1.
struct HospEdit : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet;
  std::vector<Change> changes;
  explicit HospEdit(const Model& m) {
    const std::vector<int> open = OpenSheets(m);
    RC_PRE(!open.empty());
    sheet = *rc::gen::elementOf(open);
    changes = *EditChanges(m, sheet);
  }
  void checkPreconditions(const Model& m) const override { RC_PRE(EditAllowed(m, sheet, changes)); }
  void apply(Model& m) const override {
    Edited e = EditSheet(m, sheet, changes);
    if (e.outcome == Outcome::kDone) m = std::move(e.after);
  }
  void act(const Model& m, HospSut& sut) const override {
    Acting as(sut.at(ws));
    db::Connection& conn = sut.conn(ws);
    const EditAt e = LoadForEdit(sut, ws, sut.number(sheet));
    MakeChanges(conn, e.context, changes);
    hospital::SheetEditInput in = EditInput(e.load.sheet, sut.at(ws).operatorName);
    // The payable the screen shows.
    in.shownPayable = hospital::EditedSheetTotals(conn, sut.owner(ws), in).payable;
    const hospital::SheetChange r = hospital::ReRegisterSheet(conn, sut.owner(ws), in);
    const Outcome expected = EditSheet(m, sheet, changes).outcome;
    RC_ASSERT(std::string(OutcomeName(OutcomeOf(r.status))) == std::string(OutcomeName(expected)));
    if (!r.done()) hospital::LeaveStoredSheet(conn, sut.owner(ws));
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": F5, sheet #" << sheet << " chosen, F7;";
    ShowChanges(os, changes);
    os << " F1";
  }
};

// F3 on a sheet of the archive, «بله».
struct HospDelete : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet;
  explicit HospDelete(const Model& m) {
    const std::vector<int> open = OpenSheets(m);
    RC_PRE(!open.empty());
    sheet = *rc::gen::elementOf(open);
  }
  static Edited Deleted(const Model& m, int sheet) {
    Edited e{m};
    const Sheet& s = m.sheets[std::size_t(sheet)];
    e.after.sheets[std::size_t(sheet)].alive = false;
    std::set<int> items;
    for (const Line& l : s.lines) items.insert(l.item);
    if (!s.returned && HoldingRefused(m, e.after, s.holder, items)) e.outcome = Outcome::kBeyondReceived;
    else if (ChargeRefused(m, e.after, s.holder, items)) e.outcome = Outcome::kBeyondCharge;
    MoveStock(e.after, s, -1);
    return e;
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(SheetOpen(m, sheet));
  }
  void apply(Model& m) const override {
    Edited e = Deleted(m, sheet);
    if (e.outcome == Outcome::kDone) m = std::move(e.after);
  }
  void act(const Model& m, HospSut& sut) const override {
    Acting as(sut.at(ws));
    db::Connection& conn = sut.conn(ws);
    const qint64 number = sut.number(sheet);
    const qint64 edition = conn.scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {number}).toLongLong();
    const hospital::SheetChange r = hospital::DeleteSheet(conn, sut.owner(ws), number, edition,
                                                          {sut.at(ws).operatorName, kToday, QStringLiteral("12:00:00")});
    RC_ASSERT(std::string(OutcomeName(OutcomeOf(r.status))) == std::string(OutcomeName(Deleted(m, sheet).outcome)));
  }
  void show(std::ostream& os) const override { os << Ws(ws) << ": F5, sheet #" << sheet << " chosen, F3, «بله»"; }
};

// «V» over the approved price, a new price, «بله».
struct HospPrice : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int item = *rc::gen::inRange(0, kItems);
  Rials price = *rc::gen::element<Rials>(900, 1000, 1300, 1500, 1800, 2000, 2500);
  void apply(Model& m) const override { m.approved[item] = price; }
  void act(const Model&, HospSut& sut) const override {
    Acting as(sut.at(ws));
    const hospital::GoodsChangeResult r = hospital::ChangeApprovedPrice(sut.conn(ws), Cod1(item), QString::number(price));
    RC_ASSERT(r.outcome == hospital::GoodsChangeOutcome::kStored || r.outcome == hospital::GoodsChangeOutcome::kUnchanged);
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": «V» on " << kItemNames[item] << ", " << price << ", «بله»";
  }
};

// The technical fee's table changed: the same amount by day and by night.
struct HospFee : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  Rials fee = *rc::gen::element<Rials>(3000, 5000, 8000);
  void apply(Model& m) const override { m.fee = fee; }
  void act(const Model&, HospSut& sut) const override {
    Acting as(sut.at(ws));
    RC_ASSERT(dispensing::header::StoreFeeSettings(sut.conn(ws), FlatFee(fee)).isEmpty());
  }
  void show(std::ostream& os) const override { os << Ws(ws) << ": the technical fee set to " << fee; }
};

// «انبارداري انجام گردد؟» answered.
struct HospStockOption : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  bool kept = *rc::gen::arbitrary<bool>();
  void apply(Model& m) const override { m.stockKept = kept; }
  void act(const Model&, HospSut& sut) const override {
    Acting as(sut.at(ws));
    dispensing::StoreStockKeepingOption(sut.conn(ws), kept ? dispensing::kYes : dispensing::kNo);
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": «انبارداري انجام گردد؟» «" << (kept ? dispensing::kYes : dispensing::kNo).toStdString() << "»";
  }
};

// A stay discharged: its bill stored.
struct HospDischarge : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int stay;
  explicit HospDischarge(const Model& m) {
    std::vector<int> open = OpenHolders(m);
    open.erase(open.begin());
    RC_PRE(!open.empty());
    stay = *rc::gen::elementOf(open);
  }
  void checkPreconditions(const Model& m) const override {
    const bool admitted = stay < int(m.stays.size()) && !m.stays[std::size_t(stay)].discharged;
    RC_PRE(admitted);
  }
  void apply(Model& m) const override { m.stays[std::size_t(stay)] = {true, Bill(m, stay)}; }
  void act(const Model&, HospSut& sut) const override {
    Acting as(sut.at(ws));
    const hospital::DischargeResult r = hospital::Discharge(sut.conn(ws), sut.stay(stay), kToday, QStringLiteral("13:00:00"), kToday);
    RC_ASSERT(r.status == hospital::DischargeResult::kDischarged);
  }
  void show(std::ostream& os) const override { os << Ws(ws) << ": stay " << stay << " discharged («ترخيص»)"; }
};

// The edit through the sheet screen's keys: F5, the sheet's number typed into the
// archive's number filter, F7, one count changed in the quantity edit (or none), F1; then
// the archive it returns to lists what its kind box reads.
struct HospScreenEdit : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet;
  std::vector<Change> changes;
  explicit HospScreenEdit(const Model& m) {
    const std::vector<int> open = OpenSheets(m);
    RC_PRE(!open.empty());
    sheet = *rc::gen::elementOf(open);
    changes = *EditChanges(m, sheet, true);
    if (*rc::gen::inRange(0, 3) == 0)
      for (Change& c : changes) c = {Change::kKeep, c.item, m.sheets[std::size_t(sheet)].line(c.item)->count};
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(EditAllowed(m, sheet, changes));
    // Through the screen only what is stored: a refusal's message is the other commands'.
    RC_PRE(EditSheet(m, sheet, changes).outcome == Outcome::kDone);
  }
  void apply(Model& m) const override { m = EditSheet(m, sheet, changes).after; }
  void act(const Model& m, HospSut& sut) const override;
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": on the screen F5, sheet #" << sheet << " typed into «شماره نسخه», F7;";
    ShowChanges(os, changes);
    os << " F1, the archive read";
  }
};

// Keys to the focused control of the screen.
void Key(int k) {
  QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  RC_ASSERT(w != nullptr);
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
  QApplication::processEvents();
}
void Type(const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  QApplication::processEvents();
}

// F5, the discharge-date filter emptied and the sheet's number typed into the number
// filter: the sheet selected.
void Pick(hospital::TForm38& form, qint64 number, bool returned) {
  if (form.mode() != hospital::SheetMode::kArchive) Key(Qt::Key_F5);
  RC_ASSERT(form.mode() == hospital::SheetMode::kArchive);
  hospital::ArchivePanel* archive = form.Panel8;
  // The discharge-date filter emptied: a consumables sheet's "TT" is no "-".
  archive->MaskEdit40->setFocus(Qt::TabFocusReason);
  archive->MaskEdit40->selectAll();
  Key(Qt::Key_Backspace);
  // A return is listed under the document type «مرجوعي».
  if (returned) {
    archive->ComboBox11->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Down);
  }
  archive->Edit164->setFocus(Qt::TabFocusReason);
  archive->Edit164->selectAll();
  Type(QString::number(number));
  const auto selected = archive->selected();
  if (!selected || selected->number != number)
    RC_FAIL(QStringLiteral("sheet %1 is not listed: «%2» «%3» «%4»")
                .arg(number)
                .arg(archive->MaskEdit40->text(), archive->Edit116->text(), archive->Edit164->text())
                .toStdString());
}

// Back from the archive to an empty sheet.
void LeaveArchive(hospital::TForm38& form) {
  if (form.mode() == hospital::SheetMode::kArchive) Key(Qt::Key_F9);
  RC_ASSERT(form.mode() == hospital::SheetMode::kIdle);
}

void HospScreenEdit::act(const Model& m, HospSut& sut) const {
  Acting as(sut.at(ws));
  hospital::TForm38& form = sut.form(ws);
  Pick(form, sut.number(sheet), m.sheets[std::size_t(sheet)].returned);
  Key(Qt::Key_F7);
  RC_ASSERT(form.mode() == hospital::SheetMode::kEditing);
  for (const Change& c : changes) {
    if (c.what != Change::kCount) continue;
    // The quantity edit: the line's row, Enter, the count, Enter.
    form.Panel4->Button116->click();
    RC_ASSERT(!form.Panel61->isHidden());
    db::Dataset* rows = form.Panel61->ADOQuery3;
    bool found = false;
    for (bool more = rows->first(); more; more = rows->next())
      if (rows->value(QStringLiteral("COD1")).toLongLong() == Cod1(c.item)) {
        found = true;
        break;
      }
    RC_ASSERT(found);
    Key(Qt::Key_Return);
    RC_ASSERT(QApplication::focusWidget() == form.Panel61->Edit286);
    Type(Count(c.count));
    Key(Qt::Key_Return);
  }
  Key(Qt::Key_F1);
  const QStringList said = testsupport::AnswerMessages();
  if (!said.isEmpty()) RC_FAIL("F1 of the edit said: " + said.join(QStringLiteral(" | ")).toStdString());
  RC_ASSERT(form.mode() == hospital::SheetMode::kArchive);
  // The archive lists what its kind box reads: no return under «عادي».
  hospital::ArchivePanel* archive = form.Panel8;
  RC_ASSERT(archive->ComboBox11->currentText() == QStringLiteral("عادي"));
  db::Dataset* listed = archive->ADOQuery9;
  for (bool more = listed->first(); more; more = listed->next())
    RC_ASSERT(listed->text(QStringLiteral("MARJOO")) != hospital::kReturnSheet);
  LeaveArchive(form);
}

// A return reviewed and printed: F5, the return chosen, F8, F4 «پيش نمايش», F2.
struct HospPrintReturn : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet;
  explicit HospPrintReturn(const Model& m) {
    const std::vector<int> returns = OpenSheets(m, true);
    RC_PRE(!returns.empty());
    sheet = *rc::gen::elementOf(returns);
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(SheetOpen(m, sheet, true));
  }
  void apply(Model&) const override {}
  void act(const Model& m, HospSut& sut) const override {
    Acting as(sut.at(ws));
    hospital::TForm38& form = sut.form(ws);
    Pick(form, sut.number(sheet), true);
    Key(Qt::Key_F8);
    RC_ASSERT(form.mode() == hospital::SheetMode::kReviewing);
    form.Panel16->RadioButton1->setChecked(true);  // «پيش نمايش»
    form.Panel16->RadioButton7->setChecked(true);  // «گزارش نسخه»
    Key(Qt::Key_F2);
    RC_ASSERT(Form63 != nullptr);
    RC_ASSERT(Form63->isVisible());
    const QStringList captions = Form63->document().texts(-1, printing::ReportText::FieldCaption);
    const QStringList values = Form63->document().texts(-1, printing::ReportText::FieldValue);
    Form63->hide();
    form.Panel16->RadioButton2->setChecked(true);
    QApplication::setActiveWindow(&form);
    Key(Qt::Key_F9);
    LeaveArchive(form);
    RC_ASSERT(values.contains(hospital::kReturnSheet));
    RC_ASSERT(!captions.contains(QStringLiteral("قابل پرداخت:")));
    Rials credit = 0;
    for (const Line& l : m.sheets[std::size_t(sheet)].lines) credit += l.credit.price + l.credit.diff;
    RC_ASSERT(values.contains(common::FormatRials(credit)));
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": F5, return #" << sheet << " chosen, F8, F4 «پيش نمايش», F2";
  }
};

// F7 and a count changed, then the workstation lost (its window killed): nothing stored
// changes and the sheet is free for the next edit.
struct HospKilledEdit : HospCommand {
  int ws = *rc::gen::inRange(0, 2);
  int sheet;
  explicit HospKilledEdit(const Model& m) {
    const std::vector<int> open = OpenSheets(m);
    RC_PRE(!open.empty());
    sheet = *rc::gen::elementOf(open);
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(SheetOpen(m, sheet, false, true));
  }
  void apply(Model&) const override {}
  void act(const Model& m, HospSut& sut) const override {
    Acting as(sut.at(ws));
    std::unique_ptr<db::Connection> lost = sut.db.connect();
    {
      goods::DocumentEditHold hold(*lost, hospital::SheetEditHoldKind());
      RC_ASSERT(hold.tryAcquire(sut.number(sheet)).isEmpty());
      const EditAt e = LoadForEdit(sut, ws, sut.number(sheet), lost.get());
      const Line& first = m.sheets[std::size_t(sheet)].lines.front();
      RC_ASSERT(hospital::RewriteSheetLine(*lost, e.context, WorkRowOf(*lost, sut.owner(ws).id, first.item),
                                           Count(first.count + 1))
                    .written());
    }
    lost.reset();
    // The hold died with its connection.
    goods::DocumentEditHold next(sut.conn(1 - ws), hospital::SheetEditHoldKind());
    RC_ASSERT(next.tryAcquire(sut.number(sheet)).isEmpty());
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": F5, sheet #" << sheet << " chosen, F7, a count raised, the window killed";
  }
};

// The normal run's share: a few sequences per database.
const testsupport::prop::Budget kHospBudget{.sequences = 10, .length = 25};

class HospitalProperty : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(HospitalProperty, SequencesOfThePharmacistsActions) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  testsupport::prop::Check(
      [kind = GetParam()] {
        Model model;
        HospSut sut(kind);
        testsupport::prop::Sequences(model, sut,
                         rc::state::gen::execOneOfWithArgs<HospAdmit, HospAdmit, HospRegister, HospRegister, HospRegister,
                                                           HospReturn, HospReturn, HospEdit, HospEdit, HospEdit, HospDelete,
                                                           HospPrice, HospFee, HospStockOption, HospDischarge,
                                                           HospScreenEdit, HospPrintReturn, HospKilledEdit>());
      },
      kHospBudget);
}

INSTANTIATE_TEST_SUITE_P(Backends, HospitalProperty, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitalprop
