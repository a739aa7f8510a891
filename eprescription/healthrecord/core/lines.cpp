/*
 * Turns a registered sale line and its prescribed item into a stored line, and keeps the
 * operator's lines numbered, summed and editable. StoreLine first has ComputeShares settle the
 * money, then inserts, renumbers and sums in one transaction; DeleteLine renumbers in the same
 * way. Reads share one column list whose order readLine depends on. Edits pass a column whitelist
 * before a column name reaches the SQL, and amounts are parsed as rials on the way in.
 */
#include "eprescription/healthrecord/core/lines.h"

#include <QStringList>
#include <stdexcept>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/schema.h"

namespace eprescription::healthrecord {

namespace {

const QString kTable = QStringLiteral("EHRLINES");

const QString kNotWhole = QStringLiteral("«%1» بايد عدد صحيح ريال باشد؛ رديف نسخه سلامت ثبت نشد.");
const QString kTooLarge = QStringLiteral("جمع سهم بيمه شده و سهم سازمان بيش از اندازه است؛ رديف نسخه سلامت ثبت نشد.");

// With kAmountColumns this forms the whitelist of IsEditableLineColumn. Keys, numbers and owner
// columns are absent, so an edit cannot break numbering or move a line to another operator.
const char* const kTextColumns[] = {"A1",     "NAMEKHANEVADGIBEMAR", "CN",     "SHOMARHTAMAS", "NAMEKHANEVADGITAMAS",
                                    "NAMEBEMAR", "TRYAJ",           "NAMETAMAS", "NESBAT",     "SAATTAMAS",
                                    "ADRES",  "GENSIT",              "SHOMAREPERSONELY", "TAREKHTAMAS", "IRC",
                                    "SHOMARH", "A5"};
// Edits to these columns go through ParseRials and are stored as numbers, not as typed text.
const char* const kAmountColumns[] = {"B", "B1", "SHOMARHDOVOM"};

bool isAmountColumn(const QString& column) {
  for (const char* c : kAmountColumns)
    if (column == QLatin1String(c)) return true;
  return false;
}

// An empty text is written as an empty text, never as NULL.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// A field left blank counts as no money instead of being refused as a bad number: "  " becomes
// "0", while "1200" passes unchanged.
QString orZero(const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("0") : text; }

// Numbers the owner's lines 1, 2, … in key order and copies each key into "AGHDAM";
// only rows that differ are written.
void numberLines(db::Connection& conn, qint64 ownerId) {
  struct Row {
    qint64 key;
    QString number, own;
  };
  // The rows are collected and the query goes out of scope before the updates start, so no open
  // result set is being read while its table changes.
  std::vector<Row> rows;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"A2\", \"AGHDAM\" FROM \"EHRLINES\" WHERE \"OPRUID\" = ? "
                                     "ORDER BY \"PRIMAR\""));
    q.add(ownerId).exec();
    while (q.next()) rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
  }
  int n = 0;
  for (const Row& r : rows) {
    // With keys 7, 9 and 12 numbered 1, 2, 3, deleting 9 leaves 7 as "1" and makes 12 "2". Both
    // values are compared as text, the form in which they are stored.
    const QString number = QString::number(++n), own = QString::number(r.key);
    if (r.number != number || r.own != own)
      conn.exec(QStringLiteral("UPDATE \"EHRLINES\" SET \"A2\" = ?, \"AGHDAM\" = ? WHERE \"PRIMAR\" = ?"), {number, own, r.key});
  }
}

// readLine takes these columns by position, so a column added, dropped or moved here needs the
// same change there.
QString lineColumns() {
  return QStringLiteral(
      "\"PRIMAR\", \"AGHDAM\", \"A1\", \"A2\", \"NAMEKHANEVADGIBEMAR\", \"CN\", \"SHOMARHTAMAS\", "
      "\"NAMEKHANEVADGITAMAS\", \"NAMEBEMAR\", \"TRYAJ\", \"NAMETAMAS\", \"NESBAT\", \"SAATTAMAS\", \"ADRES\", \"B\", "
      "\"B1\", \"SHOMARHDOVOM\", \"GENSIT\", \"SHOMAREPERSONELY\", \"TAREKHTAMAS\", \"IRC\"");
}

DispensedLineRow readLine(db::Query& q) {
  DispensedLineRow r;
  // One running index walks the whole select list; the member lists below must therefore follow
  // lineColumns exactly, with the three amounts between the two text groups.
  int i = 0;
  r.PRIMAR = q.value(i++).toLongLong();
  for (QString* t : {&r.AGHDAM, &r.A1, &r.A2, &r.NAMEKHANEVADGIBEMAR, &r.CN, &r.SHOMARHTAMAS, &r.NAMEKHANEVADGITAMAS,
                     &r.NAMEBEMAR, &r.TRYAJ, &r.NAMETAMAS, &r.NESBAT, &r.SAATTAMAS, &r.ADRES})
    *t = q.value(i++).toString();
  r.B = q.value(i++).toLongLong();
  r.B1 = q.value(i++).toLongLong();
  r.SHOMARHDOVOM = q.value(i++).toLongLong();
  for (QString* t : {&r.GENSIT, &r.SHOMAREPERSONELY, &r.TAREKHTAMAS, &r.IRC}) *t = q.value(i++).toString();
  return r;
}

}  // namespace

// Shared with the archive, which writes lines of the same shape.
namespace detail {
QString LineColumns() { return lineColumns(); }
DispensedLineRow ReadLine(db::Query& q) { return readLine(q); }
void NumberLines(db::Connection& conn, qint64 ownerId) { numberLines(conn, ownerId); }
// Owner columns are not included, so a caller that inserts these values must add "OPRUID" itself,
// as StoreLine does.
QVariantMap LineValues(const DispensedLineRow& r) {
  return {{"AGHDAM", text(r.AGHDAM)},
          {"A1", text(r.A1)},
          {"A2", text(r.A2)},
          {"NAMEKHANEVADGIBEMAR", text(r.NAMEKHANEVADGIBEMAR)},
          {"CN", text(r.CN)},
          {"SHOMARHTAMAS", text(r.SHOMARHTAMAS)},
          {"NAMEKHANEVADGITAMAS", text(r.NAMEKHANEVADGITAMAS)},
          {"NAMEBEMAR", text(r.NAMEBEMAR)},
          {"TRYAJ", text(r.TRYAJ)},
          {"NAMETAMAS", text(r.NAMETAMAS)},
          {"NESBAT", text(r.NESBAT)},
          {"SAATTAMAS", text(r.SAATTAMAS)},
          {"ADRES", text(r.ADRES)},
          {"B", r.B},
          {"B1", r.B1},
          {"SHOMARHDOVOM", r.SHOMARHDOVOM},
          {"GENSIT", text(r.GENSIT)},
          {"SHOMAREPERSONELY", text(r.SHOMAREPERSONELY)},
          {"TAREKHTAMAS", text(r.TAREKHTAMAS)},
          {"IRC", text(r.IRC)}};
}
}  // namespace detail

bool IsChosenDrug(const DrugChoice& choice, const QString& cod1, const QString& cod5) {
  const QString generic = choice.genericCode.trimmed();
  // An empty generic code must not count as a match, or a drug without a code would match goods
  // without one.
  if (!generic.isEmpty() && cod5.trimmed() == generic) return true;
  // The name route is tried only after the code comparison fails, and a blank goods code cannot
  // match there either.
  return choice.byName && !cod1.trimmed().isEmpty() && choice.listed.contains(cod1.trimmed());
}

// Settles who pays what before anything is written. For example, an insured share of 20000 and an
// organisation share of 30000 give a total of 50000. When a value is refused, ok stays false and
// message names the field.
LineShares ComputeShares(const SaleLineTexts& sale) {
  LineShares s;
  const auto refuse = [&s](const QString& field) {
    s.message = kNotWhole.arg(field);
    return s;
  };
  // The patient carries the whole amount: "80000" gives insured 80000, organisation 0 and total
  // 80000. The two share fields of the screen are not even parsed here.
  if (sale.freeSale || sale.nonInsured) {
    const auto amount = common::ParseRials(orZero(sale.lineAmount));
    if (!amount) return refuse(QStringLiteral("مبلغ"));
    s.insured = s.total = *amount;
    s.ok = true;
    return s;
  }
  const QString insuredText = orZero(sale.insuredShare);
  const auto insured = common::ParseRials(insuredText);
  if (!insured) return refuse(QStringLiteral("سهم بيمه شده"));
  QString orgText = sale.orgShare;
  // A blank insured share also lands here, since orZero made it "0". With a line amount of 50000
  // the organisation gets 50000 and the total is 50000, whatever its own share field said.
  if (*insured == 0) {
    // An insured line the insured person pays nothing of: the whole line amount is the
    // organisation's share, on the dispensing screen too.
    orgText = orZero(sale.lineAmount);
    // Parsing here as well makes a bad line amount be reported under its own field name, not as
    // the organisation's share.
    if (!common::ParseRials(orgText)) return refuse(QStringLiteral("مبلغ"));
    // Set only in this branch; without a value the screen keeps its own organisation share.
    s.orgShareForScreen = orgText;
  }
  const auto org = common::ParseRials(orZero(orgText));
  if (!org) return refuse(QStringLiteral("سهم سازمان"));
  try {
    // AddRials throws when the sum overflows; the shares are assigned only after it succeeds, so a
    // refused result carries no partial amounts.
    s.total = common::AddRials(*org, *insured);
  } catch (const std::overflow_error&) {
    s.message = kTooLarge;
    return s;
  }
  s.insured = *insured;
  s.organisation = *org;
  s.ok = true;
  return s;
}

StoreLineResult StoreLine(db::Connection& conn, const Owner& owner, const StoreLineInput& in) {
  StoreLineResult result;
  // The shares are checked before the transaction opens, so a refusal leaves the database
  // untouched.
  const LineShares shares = ComputeShares(in.sale);
  if (!shares.ok) {
    result.message = shares.message;
    return result;
  }
  DispensedLineRow r;
  const PrescribedItemRow& item = in.item;
  // A combination has no single product, so its code fields stay empty. ComposeDispensedMessage
  // later recognises such a line by the blank TAREKHTAMAS and sends it by name.
  if (in.combination) {
    r.NAMEKHANEVADGIBEMAR = item.SAATSA;
    r.SHOMARHTAMAS = item.NB;
    r.ADRES = item.TOZHAT;
  } else {
    r.NAMEKHANEVADGIBEMAR = in.drug.FullEnBrandName;
    r.SHOMAREPERSONELY = in.drug.GenericCode;
    r.TAREKHTAMAS = in.drug.IRC;
    r.GENSIT = in.drug.PackageCount;
    r.IRC = in.drug.b4;
    if (!item.SAATSV.isEmpty()) r.SHOMARHTAMAS = item.NB;
    // New goods were not prescribed, so the item's frequency, shape, route and description are not
    // carried over to them.
    if (!in.newGoods) {
      r.NAMEKHANEVADGITAMAS = item.MAHASE;
      r.TRYAJ = item.MARJOO;
      r.NESBAT = item.TAKNOS;
      r.NAMEBEMAR = item.N;
      r.SAATTAMAS = item.SAATSV;
      r.NAMETAMAS = item.RNOSHK;
      r.ADRES = item.TOZHAT;
    }
  }
  r.B = shares.insured;
  r.B1 = shares.organisation;
  r.SHOMARHDOVOM = shares.total;
  r.CN = in.sale.count;

  QVariantMap values = detail::LineValues(r);
  // Neither value can be known before the insert: "AGHDAM" repeats the generated key and "A2"
  // depends on the other lines. numberLines fills both before the commit. "A1" goes in empty,
  // which makes this a main line.
  values.remove(QStringLiteral("AGHDAM"));
  values.remove(QStringLiteral("A2"));
  values.insert(QStringLiteral("OPRATOR"), owner.name);
  values.insert(QStringLiteral("OPRUID"), owner.userId);

  db::Transaction tx(conn);
  result.key = db::InsertRow(conn, kTable, values, QStringLiteral("PRIMAR")).toLongLong();
  numberLines(conn, owner.userId);
  // Read after the insert and inside the same transaction, so the sums already include the new
  // line.
  result.sums = OwnerSums(conn, owner);
  tx.commit();
  result.stored = true;
  result.orgShareForScreen = shares.orgShareForScreen;
  return result;
}

LineSums OwnerSums(db::Connection& conn, const Owner& owner) {
  // The outer COALESCE gives 0 for an operator without lines, and the casts bring the sums back to
  // 64 bits where the database widens them. "A1" is tested for NULL and empty alike.
  db::Query q(conn, QStringLiteral("SELECT CAST(COALESCE(SUM(\"B\"), 0) AS BIGINT), CAST(COALESCE(SUM(\"B1\"), 0) AS BIGINT), "
                                   "CAST(COALESCE(SUM(\"SHOMARHDOVOM\"), 0) AS BIGINT) FROM \"EHRLINES\" "
                                   "WHERE \"OPRUID\" = ? AND COALESCE(\"A1\", '') = ''"));
  q.add(owner.userId).exec();
  LineSums s;
  if (q.next()) {
    s.insured = q.value(0).toLongLong();
    s.organisation = q.value(1).toLongLong();
    s.total = q.value(2).toLongLong();
  }
  return s;
}

std::vector<DispensedLineRow> OwnerLines(db::Connection& conn, const Owner& owner, LineKind kind) {
  QString filter;
  if (kind == LineKind::kMain) filter = QStringLiteral(" AND COALESCE(\"A1\", '') = ''");
  if (kind == LineKind::kSubstitute) filter = QStringLiteral(" AND COALESCE(\"A1\", '') <> ''");
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"EHRLINES\" WHERE \"OPRUID\" = ?%2 ORDER BY \"PRIMAR\"")
                        .arg(lineColumns(), filter));
  q.add(owner.userId).exec();
  std::vector<DispensedLineRow> lines;
  while (q.next()) lines.push_back(readLine(q));
  return lines;
}

bool DeleteLine(db::Connection& conn, const Owner& owner, qint64 key) {
  db::Transaction tx(conn);
  db::Query q(conn, QStringLiteral("DELETE FROM \"EHRLINES\" WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"));
  q.add(key).add(owner.userId).exec();
  // A key of another operator matches no row, so this leaves without renumbering or committing.
  if (q.rowsAffected() < 1) return false;
  numberLines(conn, owner.userId);
  tx.commit();
  return true;
}

// No renumbering follows, because the operator has no rows left to number.
int DeleteAllLines(db::Connection& conn, const Owner& owner) {
  return db::ClearOperatorRows(conn, kTable, owner.userId);
}

void CopyKeys(db::Connection& conn, const Owner& owner) {
  // Writes the key as decimal text, the same form numberLines uses, so the match with a
  // substitute's "A1" keeps working.
  conn.exec(QStringLiteral("UPDATE \"EHRLINES\" SET \"AGHDAM\" = CAST(\"PRIMAR\" AS VARCHAR(30)) WHERE \"OPRUID\" = ?"),
            {owner.userId});
}

bool IsEditableLineColumn(const QString& column) {
  for (const char* c : kTextColumns)
    if (column == QLatin1String(c)) return true;
  return isAmountColumn(column);
}

namespace {

// Serves both EditLine forms: read is null for a single cell, or holds the row as the grid loaded
// it. Values are gathered first and written once, so one bad value among several leaves the whole
// line as it was.
LineEdit editLine(db::Connection& conn, const Owner& owner, qint64 key,
                  const std::vector<std::pair<QString, QString>>& typed, const db::RowValues* read) {
  LineEdit e;
  db::RowEdit edit(kTable, QStringLiteral("PRIMAR"), key, read);
  // The owner is part of the condition, so a line of another operator is refused just like a
  // missing one.
  edit.where(QStringLiteral("\"OPRUID\" = ?"), {owner.userId});
  for (const auto& [column, text] : typed) {
    if (!IsEditableLineColumn(column)) {
      e.message = QStringLiteral("ستون «%1» را نمي توان ويرايش کرد.").arg(column);
      return e;
    }
    QVariant value = text;
    if (isAmountColumn(column)) {
      // Clearing an amount cell stores 0 rather than being refused.
      const auto amount = common::ParseRials(orZero(text));
      if (!amount) {
        e.message = QStringLiteral("مبلغ بايد عدد صحيح ريال باشد.");
        return e;
      }
      value = *amount;
    }
    edit.set(column, value);
  }
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
    // With the loaded row at hand the refusal may mean a changed or a removed line; without it, no
    // comparison was asked for and the line is simply reported gone.
    e.message = read ? db::Dataset::kRowChangedElsewhere : QStringLiteral("اين رديف ديگر وجود ندارد.");
    return e;
  }
  e.ok = true;
  return e;
}

}  // namespace

LineEdit EditLine(db::Connection& conn, const Owner& owner, qint64 key, const QString& column, const QString& text) {
  return editLine(conn, owner, key, {{column, text}}, nullptr);
}

LineEdit EditLine(db::Connection& conn, const Owner& owner, qint64 key,
                  const std::vector<std::pair<QString, QString>>& typed, const db::RowValues& read) {
  return editLine(conn, owner, key, typed, &read);
}

bool SetLineValue(db::Connection& conn, const Owner& owner, qint64 key, const QString& codeColumn, const QString& code,
                  const QString& textColumn, const QString& text) {
  // Both names are spliced into the statement, so they must be on the whitelist. Amount columns
  // are excluded because this path writes text without parsing rials.
  if (!IsEditableLineColumn(codeColumn) || !IsEditableLineColumn(textColumn) || isAmountColumn(codeColumn) ||
      isAmountColumn(textColumn))
    return false;
  db::Query q(conn, QStringLiteral("UPDATE \"EHRLINES\" SET %1 = ?, %2 = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?")
                        .arg(db::Dialect::quote(codeColumn), db::Dialect::quote(textColumn)));
  q.add(code).add(text).add(key).add(owner.userId).exec();
  return q.rowsAffected() > 0;
}

}  // namespace eprescription::healthrecord
