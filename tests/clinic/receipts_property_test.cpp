// The reception's money driven by sequences of a receptionist's actions at two
// workstations on one working day: patients admitted; an amount typed for a work group
// (F6, the amount, Enter, the group, Enter) on any admission of the day at either window:
// a figure, a figure after "-", nothing, text that is no whole number, characters the
// field drops, a digit past the field's length; a fee row removed with «حذف رديف» from
// the receipts panel (F7), the panel read afresh or as it was listed before the other
// window changed the row; the panel opened and closed.  After every action each
// admission's total and each of its work groups' rows equal what was typed and taken,
// with nothing stored of a refusal and the amendment and removal logs as long as the
// additions and removals; then the books are audited.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <array>
#include <map>
#include <memory>
#include <optional>

#include "app/modules.h"
#include "clinic/core/admissions.h"
#include "clinic/core/fee_rows.h"
#include "clinic/core/schema.h"
#include "clinic/tform97.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "tests/clinic/clinic_fixture.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/property.h"
#include "tests/support/screen_driver.h"

namespace clinicreceiptsprop {
namespace {

namespace prop = testsupport::prop;
using common::Rials;

using clinictest::kToday;
// The work groups amounts are typed for: the laboratory; the emergency, whose rows only job
// code "1" removes; the physician's own group, whose added row stands beside the
// registration's; the pharmacy.
constexpr int kGroups = 4;
const QString kGroupNames[kGroups] = {QStringLiteral("آزمايشگاه"), QStringLiteral("اورژانس"),
                                      QStringLiteral("پزشک عمومي"), QStringLiteral("داروخانه")};
constexpr int kEmergency = 1;
constexpr int kRegistrationRow = -1;  // a removal aimed at the registration's own row
// The amount field's length.
constexpr int kAmountLength = 15;
// The workstations' users: the manager (job code "1") and a receptionist.
const QString kJobCodes[2] = {QStringLiteral("1"), QStringLiteral("2")};
const QString kUserCodes[2] = {QStringLiteral("1001"), QStringLiteral("1002")};
// What the demonstration clinic starts the day with: two admissions of 100,000 each.
constexpr int kDemoAdmissions = 2;
constexpr Rials kDemoAmount = 100000;

// ---- The model --------------------------------------------------------------------------

// A work group's row of amounts added at the reception; `serial` tells a row removed and
// made again from the one before it.
struct GroupRow {
  int serial = 0;
  Rials amount = 0;
  bool operator==(const GroupRow&) const = default;
};
using GroupRows = std::array<std::optional<GroupRow>, kGroups>;

struct Admitted {
  Rials registered = 0;  // the registration's row
  Rials total = 0;       // MABLAGHKOL
  GroupRows rows;
};

// A window as the receptionist sees it: the admissions its day list holds (it lists the
// day again only when opened), the current one, and its receipts panel as last listed.
struct Window {
  int listed = kDemoAdmissions;
  int current = kDemoAdmissions - 1;
  std::optional<GroupRows> panel;
};

struct Model {
  std::vector<Admitted> admissions = std::vector<Admitted>(kDemoAdmissions, {kDemoAmount, kDemoAmount, {}});
  std::array<Window, 2> windows;
  int serial = 0;
  int amended = 0;  // rows logged before an amount was added to them
  int removed = 0;  // rows logged as they were removed

  // The admission made current at a window: opened again when its list lacks it; a panel
  // shown follows the current admission.
  void select(int w, int a) {
    Window& win = windows[std::size_t(w)];
    if (a >= win.listed) {
      win.listed = int(admissions.size());
      win.current = win.listed - 1;
      win.panel.reset();
    }
    if (win.current != a) {
      win.current = a;
      if (win.panel) win.panel = admissions[std::size_t(a)].rows;
    }
  }
  // A panel shown lists the current admission's rows again.
  void relist(int w) {
    Window& win = windows[std::size_t(w)];
    if (win.panel) win.panel = admissions[std::size_t(win.current)].rows;
  }
};

// What the amount field holds after the characters typed, as its rules leave it: any
// character but the digits, the point, the blank and "-" is dropped; a digit past the
// field's length is refused and told (`tooLong`); any other character past it is dropped.
struct Field {
  QString text;
  bool tooLong = false;
};
Field Typed(const QString& typed) {
  Field f;
  for (QChar c : typed) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digit && c != QLatin1Char('.') && c != QLatin1Char(' ') && c != QLatin1Char('-')) continue;
    if (f.text.size() == kAmountLength) {
      if (digit) {
        f.tooLong = true;
        return f;
      }
      continue;
    }
    f.text += c;
  }
  return f;
}

enum class Answer { kNothing, kTooLong, kNoWholeNumber, kBelowZero, kAdded };

const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::kNothing: return "nothing added";
    case Answer::kTooLong: return "the digit past the length refused";
    case Answer::kNoWholeNumber: return "refused: no whole number";
    case Answer::kBelowZero: return "refused: below zero";
    case Answer::kAdded: return "added";
  }
  return "";
}

// The amount typed for group g of admission a: what the reception makes of it.  "-" lowers
// what was taken, never below nothing: neither the group's row nor the admission's total
// goes below zero, and a group's first amount is no negative one.
struct Amount {
  Answer answer = Answer::kNothing;
  Rials value = 0;
};
Amount AmountOf(const Model& m, int a, int g, const QString& typed) {
  const Field f = Typed(typed);
  if (f.tooLong) return {Answer::kTooLong};
  const QString text = f.text.trimmed();
  if (text.isEmpty()) return {Answer::kNothing};
  const QString digits = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
  if (digits.isEmpty()) return {Answer::kNoWholeNumber};
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {Answer::kNoWholeNumber};
  const Rials value = text.toLongLong();
  const Admitted& ad = m.admissions[std::size_t(a)];
  const std::optional<GroupRow>& row = ad.rows[std::size_t(g)];
  if (ad.total + value < 0 || (row ? row->amount + value < 0 : value < 0)) return {Answer::kBelowZero, value};
  return {Answer::kAdded, value};
}

enum class Removal { kNothing, kGone, kChangedElsewhere, kRemoved };

const char* RemovalName(Removal r) {
  switch (r) {
    case Removal::kNothing: return "nothing removed";
    case Removal::kGone: return "refused: the row is gone";
    case Removal::kChangedElsewhere: return "refused: the row changed elsewhere";
    case Removal::kRemoved: return "removed";
  }
  return "";
}

// «حذف رديف» on the row the panel lists for target at window w, the admission current.
Removal RemovalOf(const Model& m, int w, int target) {
  if (target == kRegistrationRow) return Removal::kNothing;
  const Window& win = m.windows[std::size_t(w)];
  const std::optional<GroupRow>& listed = (*win.panel)[std::size_t(target)];
  const std::optional<GroupRow>& now = m.admissions[std::size_t(win.current)].rows[std::size_t(target)];
  if (!now || now->serial != listed->serial) return Removal::kGone;
  if (target == kEmergency && kJobCodes[w] != QLatin1String("1")) return Removal::kNothing;
  if (now->amount != listed->amount) return Removal::kChangedElsewhere;
  return Removal::kRemoved;
}

// ---- The program under test ---------------------------------------------------------

std::vector<db::Migration> Migrations() { return app::AllMigrations(); }

// The demonstration clinic and the two workstations' users, with the longest names.
testsupport::Seed StartingBooks() {
  return {QStringLiteral("clinic-receipts-property-1"), [](db::Connection& conn) {
            clinic::SeedClinicDemo(conn, kToday);
            const QString given[2] = {testsupport::kLongOperatorGiven, testsupport::LongName(60, QStringLiteral("زهرا"))};
            const QString family[2] = {testsupport::kLongOperatorFamily, testsupport::LongName(60, QStringLiteral("کريمي"))};
            for (int w = 0; w < 2; ++w) prop::AddSiteUser(conn, {kUserCodes[w], given[w], family[w], kJobCodes[w]});
          }};
}

// Keys and characters go to the control with the focus of the window acting.
struct ReceptionSut : protected testsupport::ScreenDriver {
  using ScreenDriver::key;
  using ScreenDriver::type;
  explicit ReceptionSut(db::Dialect::Kind kind) : db(kind, Migrations(), StartingBooks()) {
    const QString names[2] = {testsupport::kLongWorkstation, testsupport::kLongSecondWorkstation};
    common::Session().today = kToday;
    for (int w = 0; w < 2; ++w) {
      prop::Workstation& s = ws[w];
      s.name = names[w];
      s.conn = db.connect();
      prop::LogIn(s, *s.conn, kUserCodes[w]);
    }
    db::Query q(conn(0), QStringLiteral("SELECT \"PRIMAR\" FROM \"PPDARMANGAH\" ORDER BY \"PRIMAR\""));
    q.exec();
    while (q.next()) keys.push_back(q.value(0).toLongLong());
    if (keys.size() != std::size_t(kDemoAdmissions)) RC_FAIL("the demonstration day holds other admissions");
    // Each workstation's reception, opened as the main window opens it.
    for (int w = 0; w < 2; ++w) {
      prop::Acting as(ws[w]);
      forms[w] = std::make_unique<clinic::TForm97>(&conn(w));
      forms[w]->accessCode = [] { return QStringLiteral("4321"); };
      forms[w]->printDocument = [](clinic::ReceptionPrint, qint64, const clinic::ReceptionPrintHeader&, QString*) {
        return true;
      };
      forms[w]->showReception();
    }
  }
  ~ReceptionSut() {
    prop::EndSequence();
    for (auto& f : forms) f.reset();
    prop::Drain();
  }

  db::Connection& conn(int w) { return *ws[w].conn; }
  clinic::TForm97& form(int w) {
    screen_ = forms[w].get();
    QApplication::setActiveWindow(forms[w].get());
    QApplication::processEvents();
    return *forms[w];
  }
  // The admission made current at window w as Model::select makes it.
  clinic::TForm97& select(int w, const Model& before, int a) {
    clinic::TForm97& f = form(w);
    if (a >= before.windows[std::size_t(w)].listed) {
      f.showReception();
      form(w);
    }
    int row = -1;
    for (int r = 0; r < int(f.listed().size()); ++r)
      if (f.listed()[std::size_t(r)].key == keys[std::size_t(a)]) row = r;
    RC_ASSERT(row >= 0);
    f.DBGrid4->setCurrentCell(row, 0);
    QApplication::processEvents();
    return f;
  }

  void checkAfter(const Model& m) {
    prop::Checked([&] { compare(m); });
    prop::Audit(db);
  }
  void compare(const Model& m);

  prop::SequenceDatabase db;
  prop::Workstation ws[2];
  std::vector<qint64> keys;  // the model's admissions by PRIMAR
  std::unique_ptr<clinic::TForm97> forms[2];
};

int Count(db::Connection& c, const char* table) {
  return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toInt();
}

void ReceptionSut::compare(const Model& m) {
  db::Connection& c = conn(0);
  for (std::size_t a = 0; a < m.admissions.size(); ++a) {
    const Admitted& ad = m.admissions[a];
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"MABLAGHKOL\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"), {keys[a]})
                  .toLongLong(),
              ad.total)
        << "the total of admission #" << a;
    std::map<std::string, std::vector<Rials>> stored;
    std::vector<Rials> registration;
    for (const clinic::FeeRow& f : clinic::FeeRowsOf(c, keys[a])) {
      if (f.kind == clinic::FeeRowKind::kAdmission) registration.push_back(f.amount);
      else stored[f.workGroup.toStdString()].push_back(f.amount);
    }
    EXPECT_EQ(registration, std::vector<Rials>{ad.registered}) << "the registration's row of admission #" << a;
    std::map<std::string, std::vector<Rials>> expected;
    for (int g = 0; g < kGroups; ++g)
      if (ad.rows[std::size_t(g)]) expected[kGroupNames[g].toStdString()].push_back(ad.rows[std::size_t(g)]->amount);
    EXPECT_EQ(stored, expected) << "the work groups' rows of admission #" << a;
  }
  EXPECT_EQ(Count(c, "ZPDARMANGAH1"), m.amended) << "rows logged before an amount was added";
  EXPECT_EQ(Count(c, "ZPDARMANGAH"), m.removed) << "rows logged as they were removed";
}

using ReceptionCommand = prop::Command<Model, ReceptionSut>;

std::string Ws(int w) { return "workstation " + std::to_string(w + 1); }
std::string Group(int g) { return g == kRegistrationRow ? "the registration's row" : "«" + kGroupNames[g].toStdString() + "»"; }

// A sentence a receptionist can read: Persian letters, no Latin ones.
bool PersianSentence(const QString& s) {
  bool letters = false;
  for (QChar c : s) {
    if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) letters = true;
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) return false;
  }
  return letters;
}
// What the window said of an action: one Persian sentence when `told`, else nothing.
void ExpectSaid(const QStringList& said, bool told, const char* what) {
  EXPECT_EQ(said.size(), told ? 1 : 0) << what << ": " << said.join(QStringLiteral(" | ")).toStdString();
  for (const QString& s : said) EXPECT_TRUE(PersianSentence(s)) << what << ": " << s.toStdString();
}

// What is typed into the amount field.
rc::Gen<QString> AmountText() {
  return rc::gen::exec([] {
    // Figures that meet each other: a row lowered to nothing, just below it, just above.
    const Rials figure = *rc::gen::element<Rials>(1, 1000, 20000, 30000, 50000, 100000, 120000);
    switch (*rc::gen::inRange(0, 9)) {
      case 0:
      case 1: return QString::number(figure);
      case 2:
      case 3: return QStringLiteral("-") + QString::number(figure);
      case 4: return QString::number(*rc::gen::inRange<Rials>(-250000, 250000));
      case 5: return QString::fromUtf8(*rc::gen::element<const char*>("0", "-0", "-1", "007", " 3000 ", "-100000", ""));
      // No whole number.
      case 6: return QString::fromUtf8(*rc::gen::element<const char*>("12.5", "50 000", "5-5", "--3", "-", "1.", "- 5", "."));
      // Characters the field drops.
      case 7: return QString::fromUtf8(*rc::gen::element<const char*>("abc", "1,000", "2x5", "-۵0", "ریال"));
      default: {
        // The field's length: whole, and a digit past it.
        const bool past = *rc::gen::arbitrary<bool>();
        const bool negative = *rc::gen::arbitrary<bool>();
        QString digits(kAmountLength + (past ? 1 : 0) - (negative ? 1 : 0), QLatin1Char('9'));
        digits[0] = QLatin1Char('1');
        return (negative ? QStringLiteral("-") : QString()) + digits;
      }
    }
  });
}

// A patient admitted at the reception of a workstation, with the amount received.
struct Admit : ReceptionCommand {
  int ws = *rc::gen::inRange(0, 2);
  // An amount taken back at the desk starts the admission below zero.
  Rials amount = *rc::gen::element<Rials>(0, 20000, 100000, 250000, -20000);
  void checkPreconditions(const Model& m) const override { RC_PRE(m.admissions.size() < 8u); }
  void apply(Model& m) const override { m.admissions.push_back({amount, amount, {}}); }
  void act(const Model& m, ReceptionSut& sut) const override {
    prop::Acting as(sut.ws[ws]);
    clinic::AdmissionDraft d = clinictest::TodaysDraft();
    d.booklet = QString::number(2000 + m.admissions.size());
    d.firstName = testsupport::LongName(50, QStringLiteral("سيده فاطمه"));
    d.lastName = testsupport::LongName(50, QStringLiteral("موسوي خوانساري"));
    d.amount = QString::number(amount);
    d.date = kToday;
    d.admittedBy = sut.ws[ws].operatorName;
    const clinic::RegistrationResult r = clinic::RegisterAdmission(sut.conn(ws), d);
    RC_ASSERT(r.ok());
    sut.keys.push_back(r.key);
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": a patient admitted, " << amount << " received";
  }
};

// F6, the amount typed, Enter into the work groups, the group, Enter.
struct TypeAmount : ReceptionCommand {
  int ws = *rc::gen::inRange(0, 2);
  int admission;
  int group = *rc::gen::inRange(0, kGroups);
  QString typed = *AmountText();
  explicit TypeAmount(const Model& m) : admission(*rc::gen::inRange(0, int(m.admissions.size()))) {}
  void checkPreconditions(const Model& m) const override { RC_PRE(admission < int(m.admissions.size())); }
  void apply(Model& m) const override {
    m.select(ws, admission);
    const Amount a = AmountOf(m, admission, group, typed);
    if (a.answer == Answer::kAdded) {
      Admitted& ad = m.admissions[std::size_t(admission)];
      std::optional<GroupRow>& row = ad.rows[std::size_t(group)];
      ad.total += a.value;
      if (row) {
        row->amount += a.value;
        ++m.amended;
      } else {
        row = GroupRow{++m.serial, a.value};
      }
    }
    if (a.answer == Answer::kAdded || a.answer == Answer::kNothing) m.relist(ws);
  }
  void act(const Model& m, ReceptionSut& sut) const override {
    prop::Acting as(sut.ws[ws]);
    clinic::TForm97& f = sut.select(ws, m, admission);
    Model at = m;
    at.select(ws, admission);
    const Answer expected = AmountOf(at, admission, group, typed).answer;
    if (f.DBGrid6->isVisible()) f.Edit15->setFocus(Qt::MouseFocusReason);
    else sut.key(Qt::Key_F6);
    RC_ASSERT(f.DBGrid6->isVisible());
    RC_ASSERT(QApplication::focusWidget() == f.Edit15);
    f.Edit15->selectAll();
    sut.key(Qt::Key_Backspace);
    sut.type(typed);
    QStringList said = testsupport::AnswerMessages();
    ExpectSaid(said, expected == Answer::kTooLong, "typing");
    if (expected == Answer::kTooLong) return;
    sut.key(Qt::Key_Return);
    RC_ASSERT(QApplication::focusWidget() == f.DBGrid6);
    sut.key(Qt::Key_Home, Qt::ControlModifier);
    for (int n = 0; n < f.DBGrid6->rowCount() && f.DBGrid6->currentItem() &&
                    f.DBGrid6->currentItem()->text() != kGroupNames[group];
         ++n)
      sut.key(Qt::Key_Down);
    RC_ASSERT(f.DBGrid6->currentItem() != nullptr);
    RC_ASSERT(f.DBGrid6->currentItem()->text() == kGroupNames[group]);
    sut.key(Qt::Key_Return);
    said = testsupport::AnswerMessages();
    ExpectSaid(said, expected == Answer::kNoWholeNumber || expected == Answer::kBelowZero, AnswerName(expected));
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": admission #" << admission << " current, F6, «" << typed.toStdString() << "» typed, Enter, "
       << Group(group) << ", Enter";
  }
};

// «حذف رديف» on a row of the receipts panel: F7 first when the panel is not shown.
struct RemoveRow : ReceptionCommand {
  int ws = *rc::gen::inRange(0, 2);
  int admission;
  int target = *rc::gen::inRange(kRegistrationRow, kGroups);
  explicit RemoveRow(const Model& m) : admission(*rc::gen::inRange(0, int(m.admissions.size()))) {}
  static Model Opened(const Model& m, int w, int a) {
    Model at = m;
    at.select(w, a);
    Window& win = at.windows[std::size_t(w)];
    if (!win.panel) win.panel = at.admissions[std::size_t(a)].rows;
    return at;
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(admission < int(m.admissions.size()));
    if (target != kRegistrationRow) RC_PRE(bool((*Opened(m, ws, admission).windows[std::size_t(ws)].panel)[std::size_t(target)]));
  }
  void apply(Model& m) const override {
    m = Opened(m, ws, admission);
    const Removal r = RemovalOf(m, ws, target);
    if (r == Removal::kRemoved) {
      Admitted& ad = m.admissions[std::size_t(admission)];
      ad.total -= ad.rows[std::size_t(target)]->amount;
      ad.rows[std::size_t(target)].reset();
      ++m.removed;
    }
    if (r != Removal::kNothing) m.relist(ws);
  }
  void act(const Model& m, ReceptionSut& sut) const override {
    prop::Acting as(sut.ws[ws]);
    clinic::TForm97& f = sut.select(ws, m, admission);
    const Model at = Opened(m, ws, admission);
    const Removal expected = RemovalOf(at, ws, target);
    if (!f.Panel8->isVisible()) sut.key(Qt::Key_F7);
    RC_ASSERT(f.Panel8->isVisible());
    int row = -1;
    for (int r = 0; r < int(f.feeRows().size()); ++r) {
      const clinic::FeeRow& fee = f.feeRows()[std::size_t(r)];
      if (target == kRegistrationRow ? fee.kind == clinic::FeeRowKind::kAdmission
                                     : fee.kind == clinic::FeeRowKind::kWorkGroup && fee.workGroup == kGroupNames[target])
        row = r;
    }
    RC_ASSERT(row >= 0);
    f.DBGrid7->setCurrentCell(row, 0);
    f.Button20->click();
    QApplication::processEvents();
    const QStringList said = testsupport::AnswerMessages();
    ExpectSaid(said, expected == Removal::kGone || expected == Removal::kChangedElsewhere, RemovalName(expected));
  }
  void show(std::ostream& os) const override {
    os << Ws(ws) << ": admission #" << admission << " current, F7 unless shown, " << Group(target) << ", «حذف رديف»";
  }
};

// F7: the receipts panel shown with the current admission's rows, or hidden.
struct ReceiptsKey : ReceptionCommand {
  int ws = *rc::gen::inRange(0, 2);
  void apply(Model& m) const override {
    Window& win = m.windows[std::size_t(ws)];
    if (win.panel) win.panel.reset();
    else win.panel = m.admissions[std::size_t(win.current)].rows;
  }
  void act(const Model& m, ReceptionSut& sut) const override {
    prop::Acting as(sut.ws[ws]);
    clinic::TForm97& f = sut.form(ws);
    sut.key(Qt::Key_F7);
    RC_ASSERT(f.Panel8->isVisible() == !m.windows[std::size_t(ws)].panel.has_value());
  }
  void show(std::ostream& os) const override { os << Ws(ws) << ": F7"; }
};

// The normal run's share: a few sequences per database.
const prop::Budget kReceiptsBudget{.sequences = 8, .length = 25};

class ReceptionReceiptsProperty : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(ReceptionReceiptsProperty, SequencesOfTheReceptionistsActions) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  prop::Check(
      [kind = GetParam()] {
        Model model;
        ReceptionSut sut(kind);
        prop::Sequences(model, sut,
                        rc::state::gen::execOneOfWithArgs<Admit, TypeAmount, TypeAmount, TypeAmount, TypeAmount,
                                                          RemoveRow, RemoveRow, ReceiptsKey>());
      },
      kReceiptsBudget);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionReceiptsProperty, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace clinicreceiptsprop
