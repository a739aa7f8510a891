#include "hospital/sheet/core/sheet_edit.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <variant>

#include "common/core/money.h"
#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/name_widths.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_options.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/lots.h"
#include "hospital/sheet/core/pricing.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/sheet_writing.h"

namespace hospital {
namespace {

using sheet_writing::Statement;
using sheet_writing::WorkRow;

const QString kHeaders = QStringLiteral("AA2");
const QString kLines = QStringLiteral("AA22");
const QString kWork = QStringLiteral("AA");
const QString kDeletionLog = QStringLiteral("ZAA2");

const QString kGoneMessage = QStringLiteral("اين نسخه در رايانه ديگري حذف شده است.");
const QString kChangedMessage =
    QStringLiteral("اين نسخه پس از باز شدن در رايانه ديگري تغيير کرده است؛ آن را دوباره باز کنيد.");
const QString kClosedMessage =
    QStringLiteral("بيمار اين نسخه ترخيص شده است؛ نسخه را نمي توان ويرايش يا حذف کرد.");
const QString kNoLinesMessage =
    QStringLiteral("همه رديف هاي نسخه حذف شده است؛ نسخه بدون رديف ثبت نمي شود.");
const QString kBadDateMessage =
    QStringLiteral("تاريخ نسخه درست نيست؛ آن را به صورت سال/ماه/روز مانند 1403/05/20 وارد کنيد.");
const QString kBadTimeMessage =
    QStringLiteral("ساعت نسخه درست نيست؛ آن را به صورت ساعت:دقيقه:ثانيه مانند 10:15:00 وارد کنيد.");
const QString kNoOperatorMessage = QStringLiteral("نام اپراتور نسخه خالي است.");
const QString kBadCountMessage = QStringLiteral("تعداد رديف %1 درست نيست؛ نسخه ثبت نشد.");
const QString kLineMessage = QStringLiteral("رديف %1: ");
const QString kPayableChangedMessage =
    QStringLiteral("مبلغ قابل پرداخت با رديف ها و تنظيمات کنوني تغيير کرده است؛ نسخه ثبت نشد، دوباره بررسي کنيد.");

// The line columns an edit copies from the stored lines into the work rows, besides the
// line number (renumbered) and the snapshot.
const QStringList& EditLineColumns() {
  static const QStringList c = {"COD1",   "NAME1", "NAME3",  "FORM",   "DOZ",    "FORM1", "DOZ1", "NAMBER",
                                "SALE",   "SALTOT", "GROHKA", "ARTICL", "ANTGAL", "TARKEB", "KHAREJ", "MARJOO",
                                "TAKNOS", "AHKTELAF", "COD",  "STAR",   "R",      "NK",    "N",    "P",
                                "NBKHSH", "NB",    "TB",     "SB"};
  return c;
}

// The columns the review shows in the lines grid, its line numbers as stored.
const QStringList& ReviewLineColumns() {
  static const QStringList c = {"RADEF", "COD1",  "NAME1",  "NAME3",  "FORM",   "DOZ",    "FORM1",  "DOZ1",  "NAMBER",
                                "SALE",  "SALTOT", "ANTGAL", "TARKEB", "KHAREJ", "MARJOO", "TAKNOS", "AHKTELAF"};
  return c;
}

QString Quoted(const QStringList& columns) {
  QStringList q;
  for (const QString& c : columns) q << db::Dialect::quote(c);
  return q.join(QStringLiteral(", "));
}

bool IsClockTime(const QString& text) {
  static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
  return time.match(text).hasMatch();
}

SheetChange Refused(SheetChangeStatus status, const QString& message) {
  SheetChange r;
  r.status = status;
  r.message = message;
  return r;
}

// The header as stored, with its number of lines and its last line's location and insurer,
// read in one statement; none when the sheet is gone.
std::optional<StoredSheet> ReadStoredSheet(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT h.*, (SELECT COUNT(*) FROM \"AA22\" c WHERE c.\"NUMFA\" = h.\"NUMFA\") AS \"LINES_\", "
                                   "(SELECT l.\"ANTGAL\" FROM \"AA22\" l WHERE l.\"NUMFA\" = h.\"NUMFA\" "
                                   "ORDER BY l.\"RADEF\" DESC, l.\"PRIMAR\" DESC LIMIT 1) AS \"LASTANTGAL_\", "
                                   "(SELECT l.\"NB\" FROM \"AA22\" l WHERE l.\"NUMFA\" = h.\"NUMFA\" "
                                   "ORDER BY l.\"RADEF\" DESC, l.\"PRIMAR\" DESC LIMIT 1) AS \"LASTNB_\" "
                                   "FROM \"AA2\" h WHERE h.\"NUMFA\" = ?"));
  q.add(number).exec();
  if (!q.next()) return std::nullopt;
  const QSqlRecord record = q.raw().record();
  StoredSheet s;
  for (int i = 0; i < record.count(); ++i) s.header.insert(record.fieldName(i), q.value(i));
  s.lineCount = s.header.take(QStringLiteral("LINES_")).toInt();
  s.lastLocation = s.header.take(QStringLiteral("LASTANTGAL_")).toString();
  s.lastInsurer = s.header.take(QStringLiteral("LASTNB_")).toString();
  s.number = number;
  s.edition = s.header.value(QStringLiteral("EDITNO")).toLongLong();
  return s;
}

// What a change of the sheet reads of its header, under lock.
const QStringList& LockedColumns() {
  static const QStringList c = {"TT", "MARJOO", "STKMOV", "BB",     "NBKHSH", "COD",    "R",      "NK",    "N",
                                "P",  "NB",     "TB",     "SB",     "T",      "TARIKS", "HAGHFA", "GHABEL", "JAMBAH",
                                "AHKTELAF"};
  return c;
}

struct LockedSheet {
  QString tt, marjoo, kind, target, date;
  bool stockMoved = false;
  sheet_writing::Patient patient;
  qint64 fee = 0, payable = 0, goods = 0, difference = 0;
  bool returnSheet() const { return marjoo == kReturnSheet; }
};

LockedSheet LockedSheetFrom(const QVariantList& v) {
  LockedSheet s;
  s.tt = v.value(0).toString();
  s.marjoo = v.value(1).toString();
  // Only a registration that says it moved stock is given back.
  s.stockMoved = !v.value(2).isNull() && v.value(2).toInt() == 1;
  s.kind = v.value(3).toString();
  s.target = v.value(4).toString();
  s.patient.cod = v.value(5).toLongLong();
  s.patient.r = v.value(6).toString();
  s.patient.nk = v.value(7).toString();
  s.patient.n = v.value(8).toString();
  s.patient.p = v.value(9).toString();
  s.patient.nb = v.value(10).toString();
  s.patient.tb = v.value(11).toString();
  s.patient.sb = v.value(12).toString();
  s.patient.t = v.value(13).toString();
  s.date = v.value(14).toString();
  s.fee = v.value(15).toLongLong();
  s.payable = v.value(16).toLongLong();
  s.goods = v.value(17).toLongLong();
  s.difference = v.value(18).toLongLong();
  return s;
}

// The header locked for a change: refused when gone, written elsewhere since it was listed
// or loaded, or closed by the discharge (told apart from other changes, as the user can
// do nothing about it).
std::variant<LockedSheet, SheetChange> LockForChange(db::Connection& conn, qint64 number, qint64 edition) {
  const goods::LockedHeader h = goods::LockHeader(conn, kHeaders, number, edition, LockedColumns());
  switch (h.state) {
    case goods::LockedHeader::kGone:
      return Refused(SheetChangeStatus::kGone, kGoneMessage);
    case goods::LockedHeader::kChanged: {
      const QString tt = conn.scalar(QStringLiteral("SELECT \"TT\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {number}).toString();
      if (!SheetOpenForChange(tt)) return Refused(SheetChangeStatus::kClosed, kClosedMessage);
      return Refused(SheetChangeStatus::kChanged, kChangedMessage);
    }
    case goods::LockedHeader::kCurrent:
      break;
  }
  LockedSheet s = LockedSheetFrom(h.values);
  if (!SheetOpenForChange(s.tt)) return Refused(SheetChangeStatus::kClosed, kClosedMessage);
  return s;
}

// The sheets of the patient on the date other than this one (the fee's limit a day).
qint64 OtherSheetsThatDay(db::Connection& conn, qint64 number, const QString& date, const QString& recordNumber) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"TARIKS\" = ? AND \"P\" = ? AND \"NUMFA\" <> ?"),
              {date, recordNumber, number})
      .toLongLong();
}

// A line's goods item, count, amount and price difference, for telling whether an edit
// changed the sheet's lines.
using LineFigures = std::tuple<qint64, qint64, qint64, qint64>;
std::vector<LineFigures> ReadFigures(db::Query& q) {
  q.exec();
  std::vector<LineFigures> out;
  while (q.next())
    out.emplace_back(q.value(0).toLongLong(), goods::Quantity::FromVariant(q.value(1)).valueOr(goods::Quantity()).units(),
                     q.value(2).toLongLong(), q.value(3).toLongLong());
  std::sort(out.begin(), out.end());
  return out;
}
// Whether the owner's lines are the stored sheet's lines as they were registered: the
// same items, counts, amounts and price differences, however they were entered.
bool LinesAsStored(db::Connection& conn, qint64 owner, qint64 number) {
  db::Query work(conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"SALTOT\", COALESCE(\"AHKTELAF\", 0) FROM \"AA\" "
                                      "WHERE \"OPRUID\" = ?"));
  work.add(owner);
  db::Query stored(conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"SALTOT\", COALESCE(\"AHKTELAF\", 0) FROM \"AA22\" "
                                        "WHERE \"NUMFA\" = ?"));
  stored.add(number);
  return ReadFigures(work) == ReadFigures(stored);
}

// The totals of the edited sheet's lines: an edit that changed no line keeps the fee the
// sheet was charged, whatever the fee table says now; one that changed a line is charged
// the fee its lines are charged today (a return or consumables sheet keeps its fee).
SheetTotals EditTotals(db::Connection& conn, const std::vector<TotalsLine>& lines, qint64 number, const QString& kind,
                       bool returnSheet, const QString& recordNumber, qint64 storedFee, const SheetEditInput& input,
                       bool linesAsStored) {
  SheetContext c;
  c.feeKept = linesAsStored;
  c.kind = kind;
  c.returnSheet = returnSheet;
  c.recordNumber = recordNumber;
  c.sheetDate = input.date;
  c.sheetTime = input.time;
  c.nightFlag = input.nightFlag;
  c.keptFee = storedFee;
  return ComputeSheetTotals(lines, c, dispensing::header::LoadFeeSettings(conn),
                            OtherSheetsThatDay(conn, number, input.date, recordNumber));
}

// The stored lines' moves at their locations, × sign: what each moved at its registration
// (LockStoredLines), a return line the units it put back on the shelf ("STKNUM"), any
// other line its count when the sheet moved stock (`stockMoved`, its "STKMOV"); a line
// without a count or at a location that names none moved nothing and moves nothing now.
void AppendStoredMoves(std::vector<goods::LineMoves>& plan, const std::vector<goods::DocumentLine>& lines,
                       bool stockMoved, int sign, std::vector<goods::StockSnapshot>& scratch) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<goods::Location> location = SheetLocation(lines[i].values.value(0).toString());
    const QVariant toShelf = lines[i].values.value(1);
    const std::optional<goods::Quantity> moved =
        toShelf.isNull() ? (stockMoved ? lines[i].count : std::nullopt)
                         : std::optional(goods::Quantity::FromVariant(toShelf).valueOr(goods::Quantity()));
    if (!moved || moved->isZero() || !location) continue;
    goods::LineMoves m;
    m.cod1 = lines[i].cod1;
    m.moves.push_back(goods::StockMove::Add(*location, sign < 0 ? -*moved : *moved));
    m.snapshot = &scratch[i];
    plan.push_back(std::move(m));
  }
}

// The stay of a patient's sheet, locked before its header (the order of a registration and
// a discharge): its holdings of goods do not change under a re-registration or deletion.
// On PostgreSQL; SQLite has one writer anyway.
void LockStayOfSheet(db::Connection& conn, qint64 number) {
  if (!conn.dialect().isPostgres()) return;
  db::Query q(conn, QStringLiteral("SELECT a.\"COD\" FROM \"A\" a WHERE a.\"COD\" = "
                                   "(SELECT h.\"COD\" FROM \"AA2\" h WHERE h.\"NUMFA\" = ?)") +
                        conn.dialect().lockRowsSuffix());
  q.add(number).exec();
  // A consumables sheet's list, as its registration locks it: what the list holds is read
  // by one change at a time.
  db::Query list(conn, QStringLiteral("SELECT k.\"RID\" FROM \"AKALAM\" k WHERE k.\"KALAMS\" = "
                                      "(SELECT h.\"NBKHSH\" FROM \"AA2\" h WHERE h.\"NUMFA\" = ? AND h.\"BB\" = ?)") +
                           conn.dialect().lockRowsSuffix());
  list.add(number).add(kConsumablesSheet).exec();
}

// A goods item's count on the sheet's new lines, with its name.
struct NewCount {
  goods::Quantity count;
  QString name;
};

// The stay (or consumables list) never ends with more of a goods item returned than
// received: its holding of each item (ordinary sheets' counts less return sheets') with
// the sheet's stored lines replaced
// by `replacing` (each item's count, already signed: taken off on a return sheet; nothing
// for a deletion).  The first item whose holding the change takes below zero refuses it
// with the return check's message; a holding already below zero that the change does not
// lower passes.
std::optional<QString> HoldingBelowZero(db::Connection& conn, const Holder& holder, qint64 number,
                                        const std::map<qint64, NewCount>& replacing) {
  QString items = QStringLiteral("l.\"COD1\" IN (SELECT s.\"COD1\" FROM \"AA22\" s WHERE s.\"NUMFA\" = ?)");
  QVariantList values = holder.values();
  values << number;
  std::vector<qint64> codes;
  for (const auto& [cod1, n] : replacing) codes.push_back(cod1);
  constexpr std::size_t kBlock = 500;
  for (std::size_t first = 0; first < codes.size(); first += kBlock) {
    const std::size_t last = std::min(codes.size(), first + kBlock);
    items += QStringLiteral(" OR l.\"COD1\" IN (?%1)").arg(QStringLiteral(", ?").repeated(int(last - first - 1)));
    for (std::size_t i = first; i < last; ++i) values << codes[i];
  }
  db::Query q(conn, QStringLiteral("SELECT l.\"COD1\", l.\"NAMBER\", h.\"MARJOO\", "
                                   "l.\"NUMFA\", l.\"NAME1\" FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                   "WHERE %2 AND (%1)")
                        .arg(items, holder.condition(QStringLiteral("l"), QStringLiteral("h"))));
  for (const QVariant& v : values) q.add(v);
  q.exec();
  struct Holding {
    goods::Quantity others, stored;
    QString name;
  };
  std::map<qint64, Holding> held;
  while (q.next()) {
    const goods::Quantity n = common::SignedBySheetKind(
        q.value(2).toString(), goods::Quantity::FromVariant(q.value(1)).valueOr(goods::Quantity()));
    Holding& h = held[q.value(0).toLongLong()];
    (q.value(3).toLongLong() == number ? h.stored : h.others) += n;
    if (h.name.isEmpty()) h.name = q.value(4).toString().trimmed();
  }
  // An item of the new lines that no registered line of the stay holds any more (the
  // sheet that dispensed it deleted meanwhile) starts from nothing.
  for (const auto& [cod1, n] : replacing) held.try_emplace(cod1, Holding{{}, {}, n.name});
  for (const auto& [cod1, h] : held) {
    const auto it = replacing.find(cod1);
    const goods::Quantity after = h.others + (it != replacing.end() ? it->second.count : goods::Quantity());
    if (after < goods::Quantity() && after < h.others + h.stored) {
      const QString name = it != replacing.end() && !it->second.name.isEmpty() ? it->second.name : h.name;
      return QStringLiteral("%1: ").arg(name) + LineMessage(LineStatus::kBeyondReceived);
    }
  }
  return std::nullopt;
}

// Who holds what the stored sheet dispensed: its stay, or its consumables list.
std::optional<Holder> StoredHolder(const LockedSheet& stored) {
  std::optional<Stay> stay;
  if (stored.patient.cod > 0) {
    stay.emplace();
    stay->cod = stored.patient.cod;
  }
  return HolderOf(stored.kind, stay, stored.target);
}

// The goods items on the stored sheet (each is on it once).
std::set<qint64> StoredGoodsCodes(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"COD1\" FROM \"AA22\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  std::set<qint64> codes;
  while (q.next()) codes.insert(q.value(0).toLongLong());
  return codes;
}

// What the holder's returns of each goods item credit beyond the charge of the units they
// give back (ReturnsCreditedBeyondCharge), before a change is written.
std::map<qint64, CreditBeyondCharge> CreditedBeyondCharge(db::Connection& conn, const Holder& holder,
                                                          const std::set<qint64>& items) {
  std::map<qint64, CreditBeyondCharge> beyond;
  for (const qint64 cod1 : items) beyond[cod1] = ReturnsCreditedBeyondCharge(conn, holder, cod1);
  return beyond;
}

// The first goods item whose returns, after the change written in this transaction, credit
// the holder further from the charge of the units they give back than before it, beyond
// it or short of it, in amount or in price difference, or put back on the shelf more units
// other than those that left it: its refusal.  A difference older data already holds does
// not stop a change that keeps or lowers it.
std::optional<SheetChange> ReturnsBeyondCharge(db::Connection& conn, const Holder& holder,
                                               const std::map<qint64, CreditBeyondCharge>& before) {
  for (const auto& [cod1, was] : before) {
    const CreditBeyondCharge now = ReturnsCreditedBeyondCharge(conn, holder, cod1);
    const bool amount = now.amount > was.amount, difference = now.difference > was.difference;
    const bool amountShort = now.amountShort > was.amountShort;
    const bool differenceShort = now.differenceShort > was.differenceShort;
    if (!amount && !difference && !amountShort && !differenceShort && now.shelf <= was.shelf) continue;
    const QString name = conn.scalar(QStringLiteral("SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1}).toString();
    const QString item = name.isEmpty() ? QString::number(cod1) : name;
    SheetChange r;
    r.status = SheetChangeStatus::kBeyondCharge;
    if (amount || difference)
      r.message = (amount ? kReturnsBeyondChargeMessage : kReturnsDifferenceBeyondChargeMessage)
                      .arg(item, common::FormatRials(amount ? now.amount - was.amount : now.difference - was.difference));
    else if (amountShort || differenceShort)
      // The stay would be billed for units it gave back.
      r.message = (amountShort ? kReturnsBelowChargeMessage : kReturnsDifferenceBelowChargeMessage)
                      .arg(item, common::FormatRials(amountShort ? now.amountShort - was.amountShort
                                                                 : now.differenceShort - was.differenceShort));
    else
      // A sheet whose units a return put back on the shelf no longer took them off it (or
      // the other way round): the stock would keep units nobody has, or lose some.
      r.message = kReturnsShelfMessage.arg(item, (now.shelf - was.shelf).toString());
    return r;
  }
  return std::nullopt;
}

std::vector<goods::DocumentLine> LockStoredLines(db::Connection& conn, qint64 number) {
  return goods::ReadStoredLines(conn, kLines, number, {QStringLiteral("ANTGAL"), QStringLiteral("STKNUM")}, true);
}

Statement DeleteStoredLines(qint64 number) {
  return {QStringLiteral("DELETE FROM \"AA22\" WHERE \"NUMFA\" = ?"), {number}, -1};
}

// The header rewritten in place: the corrected date, time and operator, the totals of the
// lines, the remarks when typed, the edit stamp, one edition more.  Whether the sheet
// moves stock ("STKMOV") stays as its registration wrote it.
Statement UpdateHeader(const SheetEditInput& input, const SheetHeaderInput& h, const SheetTotals& t) {
  QVariantMap v = sheet_writing::HeaderStampAndTotals(h, t);
  if (!input.remarks.isEmpty()) v.insert(QStringLiteral("TOZHAT"), input.remarks);
  v.insert(QStringLiteral("VRAISH"), goods::kEditedMark);
  v.insert(QStringLiteral("NUMEOV"), goods::TextOrNull(input.editor));
  v.insert(QStringLiteral("SAATSV"), goods::TextOrNull(input.editTime));
  v.insert(QStringLiteral("TARIKV"), goods::TextOrNull(input.editDate));
  Statement s;
  QStringList sets;
  for (auto it = v.cbegin(); it != v.cend(); ++it) {
    sets << db::Dialect::quote(it.key()) + QStringLiteral(" = ?");
    s.values << it.value();
  }
  sets << QStringLiteral("\"EDITNO\" = \"EDITNO\" + 1");
  s.sql = QStringLiteral("UPDATE \"AA2\" SET %1 WHERE \"NUMFA\" = ? AND \"EDITNO\" = ?").arg(sets.join(QStringLiteral(", ")));
  s.values << input.number << input.edition;
  s.rows = 1;
  return s;
}

}  // namespace

bool LinesMoveStock(db::Connection& conn, const StoredSheet* edited) {
  // A sheet moves stock, or not, as the option stood at its first registration, through
  // every edit and its deletion; an older one that does not say moved none.
  if (edited) {
    const QVariant moved = edited->header.value(QStringLiteral("STKMOV"));
    return !moved.isNull() && moved.toInt() == 1;
  }
  return dispensing::ReadStockKeepingOption(conn) != dispensing::kNo;
}

bool SheetOpenForChange(const QString& tt) {
  return tt == QLatin1String("-") || tt == QLatin1String("0000/00/00");
}

const goods::EditHoldKind& SheetEditHoldKind() {
  static const goods::EditHoldKind kind{0x41413245 /* "AA2E" */, QStringLiteral(".hospital-sheets.lock"),
                                        QStringLiteral("اين نسخه در رايانه ديگري در حال ويرايش است.")};
  return kind;
}

std::vector<db::Migration> SheetEditMigrations() {
  QStringList c;
  c << "\"RID\" {ID}" << "\"SHOMAR\" BIGINT" << "\"TARIKS\" VARCHAR(10)" << "\"TARIK1\" VARCHAR(8)"
    << "\"SAATSA\" VARCHAR(8)" << "\"NUMEOP\" VARCHAR(100)" << "\"NBKHSH\" VARCHAR(300)" << "\"NB\" VARCHAR(300)"
    << "\"COD\" BIGINT" << "\"NK\" VARCHAR(300)" << "\"N\" VARCHAR(300)" << "\"P\" VARCHAR(300)" << "\"R\" VARCHAR(300)"
    << "\"TB\" VARCHAR(50)" << "\"TT\" VARCHAR(50)" << "\"SB\" VARCHAR(50)" << "\"GHABEL\" BIGINT"
    << "\"HAGHFA\" BIGINT" << "\"JAMBAH\" BIGINT" << "\"TOZHAT\" VARCHAR(500)" << "\"BB\" VARCHAR(10)"
    << "\"RNOSHK\" INTEGER" << "\"LEISTJ\" VARCHAR(50)" << "\"MARJOO\" VARCHAR(50)" << "\"TAKNOS\" VARCHAR(50)"
    << "\"OPRATO\" VARCHAR(100)" << "\"SAATSV\" VARCHAR(8)" << "\"TARIKV\" VARCHAR(10)";
  return {{"hospital_sheet_edit", 1,
           {QStringLiteral("CREATE TABLE \"ZAA2\" (%1)").arg(c.join(QStringLiteral(", "))),
            "CREATE INDEX \"ZAA2_SHOMAR\" ON \"ZAA2\" (\"SHOMAR\")",
            // The fee's limit of sheets a day counts a patient's sheets of one date.
            "CREATE INDEX \"AA2_P_TARIKS\" ON \"AA2\" (\"P\", \"TARIKS\")"},
           {}},
          // The deleted sheet's texts as wide as the sheet's own.
          db::WidenTextColumns("hospital_sheet_edit", 2,
                               {{"ZAA2", "NUMEOP", db::kOperatorNameWidth},
                                {"ZAA2", "OPRATO", db::kOperatorNameWidth},
                                {"ZAA2", "N", db::kStayTextWidth},
                                {"ZAA2", "NK", db::kStayTextWidth},
                                {"ZAA2", "P", db::kStayTextWidth},
                                {"ZAA2", "NB", db::kStayTextWidth}})};
}

std::optional<StoredSheet> ReviewSheet(db::Connection& conn, const goods::WorkOwner& owner, qint64 number) {
  db::Transaction tx(conn);
  std::optional<StoredSheet> s = ReadStoredSheet(conn, number);
  const QString columns = Quoted(ReviewLineColumns());
  std::vector<Statement> fill = {
      {QStringLiteral("DELETE FROM \"AA\" WHERE \"OPRUID\" = ?"), {owner.id}, -1}};
  if (s)
    fill.push_back({QStringLiteral("INSERT INTO \"AA\" (%1, \"OPRATO\", \"OPRUID\") SELECT %1, ?, ? FROM \"AA22\" "
                                   "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\", \"PRIMAR\"")
                        .arg(columns),
                    {owner.name, owner.id, number},
                    -1});
  sheet_writing::RunTogether(conn, fill);
  tx.commit();
  return s;
}

SheetEditLoad LoadSheetForEdit(db::Connection& conn, const goods::WorkOwner& owner, qint64 number) {
  SheetEditLoad load;
  db::Transaction tx(conn);
  // Held until the lines are copied: a re-registration or deletion elsewhere ends first,
  // and what is read after the lock is what it left.
  db::Query lock(conn, QStringLiteral("SELECT \"EDITNO\" FROM \"AA2\" WHERE \"NUMFA\" = ?") +
                           conn.dialect().lockRowsSuffix());
  lock.add(number).exec();
  std::optional<StoredSheet> s;
  if (lock.next()) s = ReadStoredSheet(conn, number);
  if (!s) {
    load.message = kGoneMessage;
    return load;
  }
  if (!SheetOpenForChange(s->header.value(QStringLiteral("TT")).toString())) {
    load.status = SheetChangeStatus::kClosed;
    load.message = kClosedMessage;
    return load;
  }
  QStringList snapshot;
  for (const QString& c : goods::HospitalSnapshotColumns()) snapshot << c << QLatin1Char('1') + c;
  const QString columns = Quoted(EditLineColumns() + snapshot);
  sheet_writing::RunTogether(
      conn, {{QStringLiteral("DELETE FROM \"AA\" WHERE \"OPRUID\" = ?"), {owner.id}, -1},
             {QStringLiteral("INSERT INTO \"AA\" (\"RADEF\", %1, \"OPRATO\", \"OPRUID\") "
                             "SELECT ROW_NUMBER() OVER (ORDER BY \"RADEF\", \"PRIMAR\"), %1, ?, ? FROM \"AA22\" "
                             "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\", \"PRIMAR\"")
                  .arg(columns),
              {owner.name, owner.id, number},
              s->lineCount}});
  tx.commit();
  load.status = SheetChangeStatus::kDone;
  load.sheet = std::move(*s);
  return load;
}

SheetTotals EditedSheetTotals(db::Connection& conn, const goods::WorkOwner& owner, const SheetEditInput& input) {
  db::Query q(conn, QStringLiteral("SELECT \"BB\", \"MARJOO\", \"P\", \"HAGHFA\" FROM \"AA2\" WHERE \"NUMFA\" = ?"));
  q.add(input.number).exec();
  if (!q.next()) return {};
  return EditTotals(conn, ReadTotalsLines(conn, owner.id), input.number, q.value(0).toString(),
                    q.value(1).toString() == kReturnSheet, q.value(2).toString(), q.value(3).toLongLong(), input,
                    LinesAsStored(conn, owner.id, input.number));
}

SheetChange ReRegisterSheet(db::Connection& conn, const goods::WorkOwner& owner, const SheetEditInput& input,
                            const SheetRegistrationOptions& options) {
  if (!common::IsValidShamsiDate(input.date)) return Refused(SheetChangeStatus::kBadDate, kBadDateMessage);
  if (!IsClockTime(input.time)) return Refused(SheetChangeStatus::kBadTime, kBadTimeMessage);
  if (input.operatorName.trimmed().isEmpty()) return Refused(SheetChangeStatus::kNoOperator, kNoOperatorMessage);

  db::Transaction tx(conn);
  LockStayOfSheet(conn, input.number);
  auto locked = LockForChange(conn, input.number, input.edition);
  if (auto* refused = std::get_if<SheetChange>(&locked)) return *refused;
  const LockedSheet stored = std::get<LockedSheet>(locked);

  std::vector<WorkRow> rows = sheet_writing::LockWorkRows(conn, owner.id);
  if (rows.empty()) return Refused(SheetChangeStatus::kNoLines, kNoLinesMessage);
  if (const std::optional<std::size_t> bad = sheet_writing::FirstBadCount(rows))
    return Refused(SheetChangeStatus::kBadCount, kBadCountMessage.arg(*bad + 1));
  // The sheet moves stock as its registration did, whatever the option says now (it
  // applies to new sheets): a sheet that moved stock gives back what its stored lines took
  // and takes what its new lines take, one that did not moves nothing.  With stock moved
  // every line added names its location; a stored line without one (an older
  // registration) moved nothing and stays as it is.  A return gives back what its stored
  // lines put on the shelf and puts back the units its new lines give back that left it
  // (counted below).
  const std::set<qint64> storedItems = StoredGoodsCodes(conn, input.number);
  if (stored.stockMoved && !stored.returnSheet())
    if (const std::optional<std::size_t> line = sheet_writing::FirstWithoutLocation(rows, storedItems))
      return Refused(SheetChangeStatus::kNoLocation,
                     kLineMessage.arg(*line + 1) + LineMessage(LineStatus::kNoLocation));

  SheetChange r;
  r.totals = EditTotals(conn, sheet_writing::TotalsLines(rows), input.number, stored.kind, stored.returnSheet(),
                        stored.patient.p, stored.fee, input, LinesAsStored(conn, owner.id, input.number));
  if (input.shownPayable && *input.shownPayable != r.totals.payable) {
    r.status = SheetChangeStatus::kPayableChanged;
    r.message = kPayableChangedMessage;
    return r;
  }
  if (const std::optional<Holder> holder = StoredHolder(stored)) {
    std::map<qint64, NewCount> replacing;
    for (const WorkRow& w : rows) {
      NewCount& n = replacing[w.cod1];
      n.count += stored.returnSheet() ? -w.count : w.count;
      if (n.name.isEmpty()) n.name = w.copied.value(1).toString().trimmed();
    }
    if (const std::optional<QString> refused = HoldingBelowZero(conn, *holder, input.number, replacing))
      return Refused(SheetChangeStatus::kBeyondReceived, *refused);
    // As a registration: a return line whose credit changed since it was entered keeps its
    // new credit on the screen, and the edit waits for another F1.
    if (stored.returnSheet())
      if (const std::optional<std::size_t> line =
              sheet_writing::CreditReturnsAgain(conn, *holder, rows, input.number)) {
        tx.commit();
        return Refused(SheetChangeStatus::kReturnCreditChanged, sheet_writing::ReturnCreditChangedMessage(*line));
      }
    if (stored.returnSheet()) {
      sheet_writing::CountReturnsToShelf(conn, *holder, rows, input.number);
      for (WorkRow& w : rows)
        if (!SheetLocation(w.location) && storedItems.contains(w.cod1)) w.toShelf = goods::Quantity();
      if (const std::optional<std::size_t> line = sheet_writing::FirstToShelfWithoutLocation(rows))
        return Refused(SheetChangeStatus::kNoLocation,
                       kLineMessage.arg(*line + 1) + LineMessage(LineStatus::kNoLocation));
    }
  }
  const bool moveNow = stored.returnSheet() ? sheet_writing::AnyToShelf(rows) : stored.stockMoved;

  // The stored lines give back what their registration moved; the new lines move as it
  // did.  The set that lowers the stock goes first (a
  // goods row's entries keep the plan's order), so a new line's snapshot starts from the
  // stock as it stood before the edit on an ordinary sheet, and from the stock with the
  // stored lines taken out again on a return sheet.
  if (!moveNow)
    if (const std::optional<qint64> gone = sheet_writing::MissingGoods(conn, rows))
      return Refused(SheetChangeStatus::kGoodsGone, goods::GoodsNotFound(*gone).message());
  const std::vector<goods::DocumentLine> storedLines = stored.stockMoved || stored.returnSheet()
                                                           ? LockStoredLines(conn, input.number)
                                                           : std::vector<goods::DocumentLine>{};
  std::vector<goods::StockSnapshot> snapshots(rows.size()), scratch(storedLines.size());
  std::vector<goods::LineMoves> plan;
  const auto newLines = [&](int sign) {
    if (moveNow) sheet_writing::AppendLineMoves(plan, rows, sign, snapshots);
  };
  const auto oldLines = [&](int sign) { AppendStoredMoves(plan, storedLines, stored.stockMoved, sign, scratch); };
  if (stored.returnSheet()) {
    oldLines(-1);
    newLines(+1);
  } else {
    newLines(-1);
    oldLines(+1);
  }
  std::vector<Statement> writes;
  if (!plan.empty()) {
    try {
      sheet_writing::AppendStockWrites(writes, goods::LockInCodeOrder(conn, plan));
    } catch (const goods::GoodsNotFound& e) {
      return Refused(SheetChangeStatus::kGoodsGone, e.message());
    }
  }

  std::set<qint64> items = StoredGoodsCodes(conn, input.number);
  for (const WorkRow& w : rows) items.insert(w.cod1);
  const std::optional<Holder> holderOfReturns = StoredHolder(stored);
  const std::map<qint64, CreditBeyondCharge> beyondBefore =
      holderOfReturns ? CreditedBeyondCharge(conn, *holderOfReturns, items) : std::map<qint64, CreditBeyondCharge>{};
  // The units the stored lines hold, lot by lot, before the lines are rewritten.
  const std::map<qint64, std::vector<SheetLot>> storedLots = ReadSheetLots(conn, input.number);
  // The stored lines go first on their own: the new ones take the same numbers.
  sheet_writing::RunTogether(conn, {DeleteStoredLines(input.number)});
  SheetHeaderInput h;
  h.kind = stored.kind;
  h.target = stored.target;
  h.date = input.date;
  h.dateDigits = common::ShamsiDigits(input.date);
  h.time = input.time;
  h.operatorName = input.operatorName;
  for (Statement& s :
       sheet_writing::LineStatements(conn, input.number, h, stored.patient, rows, moveNow ? &snapshots : nullptr))
    writes.push_back(std::move(s));
  for (Statement& s : sheet_writing::DeleteWorkRows(owner.id, rows)) writes.push_back(std::move(s));
  writes.push_back(UpdateHeader(input, h, r.totals));
  sheet_writing::RunTogether(conn, writes);
  RewriteLots(conn, input.number, stored.returnSheet(), storedLots);
  if (holderOfReturns)
    if (std::optional<SheetChange> refused = ReturnsBeyondCharge(conn, *holderOfReturns, beyondBefore)) return *refused;
  r.stockMoved = !plan.empty();
  if (options.beforeCommit) options.beforeCommit(conn);
  tx.commit();
  r.status = SheetChangeStatus::kDone;
  return r;
}

SheetChange DeleteSheet(db::Connection& conn, const goods::WorkOwner& owner, qint64 number, qint64 edition,
                        const DeletionStamp& stamp, const SheetRegistrationOptions& options) {
  db::Transaction tx(conn);
  LockStayOfSheet(conn, number);
  auto locked = LockForChange(conn, number, edition);
  if (auto* refused = std::get_if<SheetChange>(&locked)) return *refused;
  const LockedSheet stored = std::get<LockedSheet>(locked);
  // An ordinary sheet whose goods were given back since goes only while what the stay
  // returned stays within what it is left with.
  if (const std::optional<Holder> holder = StoredHolder(stored); holder && !stored.returnSheet())
    if (const std::optional<QString> refused = HoldingBelowZero(conn, *holder, number, {}))
      return Refused(SheetChangeStatus::kBeyondReceived, *refused);

  if (db::LogDeletion(conn, kHeaders, kDeletionLog, QStringLiteral("NUMFA"), number,
                      {QStringLiteral("OPRATO"), stamp.operatorName, QStringLiteral("SAATSV"), stamp.time,
                       QStringLiteral("TARIKV"), stamp.date}) != 1)
    throw db::DbError(QStringLiteral("سرصفحه نسخه %1 در دفتر نسخه هاي حذف شده نوشته نشد.").arg(number));

  // What the registration took out is put back (what a return sheet's lines put on the
  // shelf taken off again); a sheet registered without stock keeping moves nothing.
  const std::vector<goods::DocumentLine> storedLines = stored.stockMoved || stored.returnSheet()
                                                           ? LockStoredLines(conn, number)
                                                           : std::vector<goods::DocumentLine>{};
  std::vector<goods::StockSnapshot> scratch(storedLines.size());
  std::vector<goods::LineMoves> plan;
  AppendStoredMoves(plan, storedLines, stored.stockMoved, stored.returnSheet() ? -1 : +1, scratch);
  std::vector<Statement> writes;
  if (!plan.empty()) {
    try {
      sheet_writing::AppendStockWrites(writes, goods::LockInCodeOrder(conn, plan));
    } catch (const goods::GoodsNotFound& e) {
      return Refused(SheetChangeStatus::kGoodsGone, e.message());
    }
  }
  const std::optional<Holder> holderOfReturns = StoredHolder(stored);
  const std::map<qint64, CreditBeyondCharge> beyondBefore =
      holderOfReturns ? CreditedBeyondCharge(conn, *holderOfReturns, StoredGoodsCodes(conn, number))
                      : std::map<qint64, CreditBeyondCharge>{};
  writes.push_back(DeleteStoredLines(number));
  writes.push_back({QStringLiteral("DELETE FROM \"AA22L\" WHERE \"NUMFA\" = ?"), {number}, -1});
  writes.push_back({QStringLiteral("DELETE FROM \"AA\" WHERE \"OPRUID\" = ?"), {owner.id}, -1});
  writes.push_back({QStringLiteral("DELETE FROM \"AA2\" WHERE \"NUMFA\" = ?"), {number}, 1});
  sheet_writing::RunTogether(conn, writes);
  if (holderOfReturns)
    if (std::optional<SheetChange> refused = ReturnsBeyondCharge(conn, *holderOfReturns, beyondBefore)) return *refused;
  if (options.beforeCommit) options.beforeCommit(conn);
  tx.commit();

  SheetChange r;
  r.status = SheetChangeStatus::kDone;
  r.stockMoved = !plan.empty();
  r.totals.goods = stored.goods;
  r.totals.difference = stored.difference;
  r.totals.fee = stored.fee;
  r.totals.payable = stored.payable;
  return r;
}

void LeaveStoredSheet(db::Connection& conn, const goods::WorkOwner& owner) {
  goods::ClearWork(conn, {kWork}, owner.id);
}

}  // namespace hospital
