#include "till/accounts/core/ledger.h"

#include <map>

#include "db/column_widths.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/name_widths.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/text_fold.h"
#include "db/transaction.h"
#include "till/accounts/core/ledger_book.h"

namespace accounts {

bool TotalIsCredit(const QString& kind) { return kind == entry_kind::kPurchase || kind == entry_kind::kExpense; }

qint64 AppendLedgerEntry(db::Connection& conn, const LedgerEntry& e) {
  auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
  const bool credit = TotalIsCredit(e.kind);
  return db::InsertRow(conn, QStringLiteral("HESAAB"),
                       {{QStringLiteral("NOEFAC"), text(e.kind)},
                        {QStringLiteral("NUMEFR"), text(e.partyName)},
                        {QStringLiteral("NUMFAM"), text(e.reference)},
                        {QStringLiteral("SHOMAR"), e.documentNumber},
                        {QStringLiteral("NUMEOP"), text(e.operatorName)},
                        {QStringLiteral("SAAT"), text(e.time)},
                        {QStringLiteral("TARIKH"), text(e.date)},
                        {QStringLiteral("JAMTOT"), e.total},
                        // Both sides hold a number: the balance and the ledger's search read them.
                        {QStringLiteral("BESTAN"), credit ? e.total : 0},
                        {QStringLiteral("BEDHKR"), credit ? 0 : e.total},
                        {QStringLiteral("SABT"), kUnsettled}},
                       QStringLiteral("PRIMAR"))
      .toLongLong();
}

std::optional<Supplier> SupplierByCode(db::Connection& conn, const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"COD\", \"FROSHA\" FROM \"FROSHA\" WHERE \"COD\" = ? ORDER BY \"RID\""));
  q.add(c).exec();
  if (!q.next()) return std::nullopt;
  return Supplier{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

std::vector<Supplier> Suppliers(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"COD\", \"FROSHA\" FROM \"FROSHA\" ORDER BY \"FROSHA\", \"RID\""));
  q.exec();
  std::vector<Supplier> out;
  while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
  return out;
}

namespace {

SupplierEdit CheckSupplier(const QString& code, const QString& name, const Supplier* read = nullptr) {
  if (name.isEmpty()) return SupplierEdit::kEmptyName;
  const bool nameKept = read && read->name == name;
  if (db::TextLength(code) > kSupplierCodeLength || (!nameKept && db::TextLength(name) > kSupplierNameLength))
    return SupplierEdit::kTooLong;
  return SupplierEdit::kDone;
}

}  // namespace

QString SupplierEditMessage(SupplierEdit result) {
  switch (result) {
    case SupplierEdit::kDone: return {};
    case SupplierEdit::kEmptyName: return QStringLiteral("نام فروشنده را وارد کنيد.");
    case SupplierEdit::kTooLong: return QStringLiteral("کد يا نام فروشنده بيش از اندازه بلند است.");
    case SupplierEdit::kChangedElsewhere: return db::Dataset::kRowChangedElsewhere;
    case SupplierEdit::kNameListed: return QStringLiteral("اين نام فروشنده در فهرست هست؛ نام ديگري وارد کنيد.");
    case SupplierEdit::kInUse: return QStringLiteral("اين فروشنده در فاکتورها يا دفتر حساب آمده است و حذف نمي شود.");
  }
  return {};
}

SupplierEdit AddSupplier(db::Connection& conn, const QString& code, const QString& name, qint64* key) {
  // No code is an empty one: the column holds text, never nothing.
  const QString c = code.isNull() ? QStringLiteral("") : code.trimmed(), n = name.trimmed();
  if (const SupplierEdit bad = CheckSupplier(c, n); bad != SupplierEdit::kDone) return bad;
  if (SupplierListed(conn, n)) return SupplierEdit::kNameListed;
  // Another workstation adding the same name meanwhile is kept out by the unique index;
  // the failed insert is undone alone, so a caller's transaction goes on.
  db::Transaction one(conn);
  QVariant k;
  try {
    k = db::InsertRow(conn, QStringLiteral("FROSHA"), {{QStringLiteral("COD"), c}, {QStringLiteral("FROSHA"), n}},
                      QStringLiteral("RID"));
    one.commit();
  } catch (const db::DbError&) {
    one.rollback();
    if (!SupplierListed(conn, n)) throw;
    return SupplierEdit::kNameListed;
  }
  if (key) *key = k.toLongLong();
  return SupplierEdit::kDone;
}

namespace {

// The suppliers whose name reads as the typed one, but the row except (0: none), oldest
// first; locked for the caller's transaction when lock holds.
std::optional<Supplier> SupplierNamed(db::Connection& conn, const QString& name, qint64 except, bool lock) {
  const db::FoldedCondition named =
      db::FoldedEquals(conn.dialect(), db::Dialect::quote(QStringLiteral("FROSHA")), name.trimmed());
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"COD\", \"FROSHA\" FROM \"FROSHA\" WHERE %1 AND \"RID\" <> ? "
                                   "ORDER BY \"RID\"")
                            .arg(named.sql) +
                        (lock ? conn.dialect().lockRowsSuffix() : QString()));
  for (const QVariant& v : named.values) q.add(v);
  q.add(except).exec();
  if (!q.next()) return std::nullopt;
  return Supplier{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

}  // namespace

std::optional<Supplier> ListedSupplier(db::Connection& conn, const QString& name) {
  return SupplierNamed(conn, name, 0, false);
}

bool SupplierListed(db::Connection& conn, const QString& name) { return ListedSupplier(conn, name).has_value(); }

const std::vector<SupplierNamingColumn>& SupplierNamingColumns() {
  static const std::vector<SupplierNamingColumn> columns = {
      {"FA2", "NUMEFR", "EDITNO", "فاکتور خريد"},
      {"FA2-2", "NUMEFR", nullptr, "رديف فاکتور خريد"},
      {"BA2", "NUMEFR", "EDITNO", "فاکتور برگشت از خريد"},
      {"BA2-2", "NUMEFR", nullptr, "رديف فاکتور برگشت از خريد"},
      {"HESAAB", "NUMEFR", "VRAESH", "رديف دفتر حساب"},
      {"HESSA1", "NUMEFR", nullptr, "پرداخت"},
      {"HBANK", "NUMEFR", nullptr, "رديف حساب بانک"},
  };
  return columns;
}

namespace {

// The naming columns of the tables this database has (a site may lack a module's tables).
std::vector<SupplierNamingColumn> PresentNamingColumns(db::Connection& conn) {
  const QStringList tables = conn.database().tables();
  std::vector<SupplierNamingColumn> out;
  for (const SupplierNamingColumn& c : SupplierNamingColumns())
    if (tables.contains(QLatin1String(c.table))) out.push_back(c);
  return out;
}

// Every row that names the supplier, in either spelling, takes its new name; each
// document and entry among them counts one more edit.
void CarryRename(db::Connection& conn, const QString& from, const QString& to) {
  for (const SupplierNamingColumn& c : PresentNamingColumns(conn)) {
    const QString table = db::Dialect::quote(QLatin1String(c.table)), column = db::Dialect::quote(QLatin1String(c.column));
    QString sets = column + QStringLiteral(" = ?");
    if (c.editCounter) {
      const QString counter = db::Dialect::quote(QLatin1String(c.editCounter));
      sets += QStringLiteral(", %1 = COALESCE(%1, 0) + 1").arg(counter);
    }
    const db::FoldedCondition named = db::FoldedEquals(conn.dialect(), column, from);
    QVariantList values{to};
    values += named.values;
    conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets, named.sql), values);
  }
}

// What names the supplier, in either spelling, in Persian ("2 فاکتور خريد، 1 رديف دفتر
// حساب"); empty when nothing does.
QString NamedBy(db::Connection& conn, const QString& name) {
  QStringList parts;
  for (const SupplierNamingColumn& c : PresentNamingColumns(conn)) {
    const db::FoldedCondition named =
        db::FoldedEquals(conn.dialect(), db::Dialect::quote(QLatin1String(c.column)), name);
    const qint64 n =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(db::Dialect::quote(QLatin1String(c.table)), named.sql),
                    named.values)
            .toLongLong();
    if (n > 0) parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(c.what));
  }
  return parts.join(QStringLiteral("، "));
}

}  // namespace

SupplierEdit ChangeSupplier(db::Connection& conn, const Supplier& read, const QString& code, const QString& name) {
  const QString c = code.trimmed(), n = name.trimmed();
  if (const SupplierEdit bad = CheckSupplier(c, n, &read); bad != SupplierEdit::kDone) return bad;
  const bool renamed = n != read.name;
  // Another supplier's name in either spelling; the supplier's own respelt is no other's.
  if (renamed && SupplierNamed(conn, n, read.key, false)) return SupplierEdit::kNameListed;
  db::RowValues seen;
  seen.set(QStringLiteral("COD"), read.code);
  seen.set(QStringLiteral("FROSHA"), read.name);
  db::RowEdit edit(QStringLiteral("FROSHA"), QStringLiteral("RID"), read.key, &seen);
  edit.set(QStringLiteral("COD"), c).set(QStringLiteral("FROSHA"), n);
  db::Transaction one(conn);
  db::RowEdit::Outcome outcome;
  try {
    outcome = edit.write(conn);
    // The documents and entries follow the name in the same transaction: the books never
    // hold a name the list no longer has.
    if (outcome == db::RowEdit::Outcome::kWritten && renamed) CarryRename(conn, read.name, n);
    one.commit();
  } catch (const db::DbError&) {
    one.rollback();
    // The new name taken meanwhile on another workstation.
    if (!renamed || !SupplierNamed(conn, n, read.key, false)) throw;
    return SupplierEdit::kNameListed;
  }
  return outcome == db::RowEdit::Outcome::kRefused ? SupplierEdit::kChangedElsewhere : SupplierEdit::kDone;
}

SupplierEdit RemoveSupplier(db::Connection& conn, const Supplier& read, QString* inUse) {
  db::RowValues seen;
  seen.set(QStringLiteral("COD"), read.code);
  seen.set(QStringLiteral("FROSHA"), read.name);
  const db::RowDelete deletion(QStringLiteral("FROSHA"), QStringLiteral("RID"), read.key, seen);
  db::Transaction tx(conn);
  // The row first, held as read: a document settling this supplier meanwhile waits, or
  // has written and is counted below.
  if (!deletion.held(conn)) return SupplierEdit::kChangedElsewhere;
  if (const QString named = NamedBy(conn, read.name); !named.isEmpty()) {
    if (inUse) *inUse = SupplierInUseMessage(read.name, named);
    return SupplierEdit::kInUse;
  }
  if (deletion.run(conn) != db::RowDelete::Outcome::kDeleted) return SupplierEdit::kChangedElsewhere;
  tx.commit();
  return SupplierEdit::kDone;
}

QString SupplierInUseMessage(const QString& name, const QString& namedBy) {
  return QStringLiteral("فروشنده «%1» در %2 آمده است و حذف نمي شود.").arg(name, namedBy);
}

bool KindNamesSupplier(const QString& kind) {
  return kind == entry_kind::kPurchase || kind == entry_kind::kPurchaseReturn;
}

QString SupplierNotListedQuestion(const QString& name) {
  return QStringLiteral("فروشنده «%1» در فهرست فروشندگان نيست. به فهرست افزوده شود و فاکتور ثبت شود؟").arg(name.trimmed());
}

SupplierCheck SettleSupplier(db::Connection& conn, const QString& supplier, bool addAgreed, const QString& typedCode,
                             QString* listedAs) {
  const QString name = supplier.trimmed();
  if (name.isEmpty()) return SupplierCheck::kEmpty;
  if (const auto listed = SupplierNamed(conn, name, 0, true)) {
    if (listedAs) *listedAs = listed->name;
    return SupplierCheck::kListed;
  }
  if (!addAgreed) return SupplierCheck::kNotListed;
  // The code typed on the document is kept unless another supplier has it.
  const QString code = typedCode.trimmed();
  const bool codeFree = !code.isEmpty() && !SupplierByCode(conn, code);
  const SupplierEdit added = AddSupplier(conn, codeFree ? code : QStringLiteral(""), name);
  if (added != SupplierEdit::kDone && added != SupplierEdit::kNameListed) return SupplierCheck::kTooLong;
  // Added now, or meanwhile by another workstation in either spelling.
  if (listedAs) {
    const auto listed = SupplierNamed(conn, name, 0, true);
    *listedAs = listed ? listed->name : name;
  }
  return SupplierCheck::kListed;
}

std::vector<db::Migration> AccountsMigrations() {
  std::vector<db::Migration> steps = {
      {"accounts", 1,
       {"CREATE TABLE \"HESAAB\" (\"PRIMAR\" {ID}, \"NOEFAC\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"NUMEFR\" VARCHAR(100) NOT NULL DEFAULT '', \"NUMFAM\" VARCHAR(100) NOT NULL DEFAULT '', \"SHOMAR\" BIGINT, "
        "\"NUMEOP\" VARCHAR(100) NOT NULL DEFAULT '', \"SAAT\" VARCHAR(500) NOT NULL DEFAULT '', "
        "\"TARIKH\" VARCHAR(50) NOT NULL DEFAULT '', \"JAMTOT\" BIGINT, \"OPRATO\" VARCHAR(100) NOT NULL DEFAULT '', "
        "\"BEDHKR\" BIGINT, \"BESTAN\" BIGINT, \"SABT\" VARCHAR(50) NOT NULL DEFAULT '', \"VRAESH\" INTEGER)",
        "CREATE INDEX \"HESAAB_SHOMAR\" ON \"HESAAB\" (\"SHOMAR\", \"NOEFAC\")",
        "CREATE INDEX \"HESAAB_TARIKH\" ON \"HESAAB\" (\"TARIKH\", \"SAAT\")",
        "CREATE TABLE \"FROSHA\" (\"RID\" {ID}, \"COD\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"FROSHA\" VARCHAR(200) NOT NULL DEFAULT '')",
        "CREATE INDEX \"FROSHA_COD\" ON \"FROSHA\" (\"COD\")",
        "CREATE INDEX \"FROSHA_FROSHA\" ON \"FROSHA\" (\"FROSHA\")"},
       {}},
  };
  for (db::Migration& m : LedgerBookMigrations()) steps.push_back(std::move(m));
  // A supplier's name is held by one row: documents and the ledger know a supplier by
  // its name alone, so two rows of one name were one supplier.  Of rows sharing a name
  // the first added (lowest "RID") stays, taking the first code of the others when it
  // had none; the others go.
  steps.push_back(
      {"accounts", 3,
       {"UPDATE \"FROSHA\" SET \"COD\" = (SELECT d.\"COD\" FROM \"FROSHA\" d WHERE d.\"FROSHA\" = \"FROSHA\".\"FROSHA\" "
        "AND d.\"COD\" <> '' ORDER BY d.\"RID\" LIMIT 1) "
        "WHERE \"COD\" = '' AND NOT EXISTS (SELECT 1 FROM \"FROSHA\" e WHERE e.\"FROSHA\" = \"FROSHA\".\"FROSHA\" "
        "AND e.\"RID\" < \"FROSHA\".\"RID\") AND EXISTS (SELECT 1 FROM \"FROSHA\" d WHERE "
        "d.\"FROSHA\" = \"FROSHA\".\"FROSHA\" AND d.\"COD\" <> '')",
        "DELETE FROM \"FROSHA\" WHERE EXISTS (SELECT 1 FROM \"FROSHA\" e WHERE e.\"FROSHA\" = \"FROSHA\".\"FROSHA\" "
        "AND e.\"RID\" < \"FROSHA\".\"RID\")",
        "DROP INDEX \"FROSHA_FROSHA\"",
        "CREATE UNIQUE INDEX \"FROSHA_FROSHA\" ON \"FROSHA\" (\"FROSHA\")"},
       {}});
  // A supplier's name as the supplier list keeps it, and the operator's whole display
  // name, on every entry, payment and cheque.
  steps.push_back(db::WidenTextColumns(QStringLiteral("accounts"), 4,
                                       {{"HESAAB", "NUMEFR", db::kSupplierNameWidth},
                                        {"HESAAB", "NUMEOP", db::kOperatorNameWidth},
                                        {"HESAAB", "OPRATO", db::kOperatorNameWidth},
                                        {"HESSA1", "NUMEFR", db::kSupplierNameWidth},
                                        {"HESSA1", "NUMEOP", db::kOperatorNameWidth},
                                        {"HESSA1", "OPRATO", db::kOperatorNameWidth},
                                        {"HBANK", "NUMEFR", db::kSupplierNameWidth}}));
  // A supplier is one row whichever keyboard typed its name: rows whose names read alike
  // (db/text_fold.h) were one supplier.  As step 3 merged exact twins, the first added
  // (lowest "RID") stays, taking the first code of the others when it had none; the
  // documents and entries keep the spelling they were stored with, every lookup being
  // folded.  The unique index then holds the folded name.
  steps.push_back({"accounts", 5, {}, [](db::Connection& conn) {
                     const db::Dialect& d = conn.dialect();
                     struct Row {
                       qint64 key;
                       QString code, name;
                     };
                     std::vector<Row> rows;
                     {
                       db::Query q(conn, QStringLiteral("SELECT \"RID\", \"COD\", \"FROSHA\" FROM \"FROSHA\" ORDER BY \"RID\""));
                       q.exec();
                       while (q.next())
                         rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
                     }
                     std::map<QString, Row> kept;  // by the folded name: the first row and its code
                     std::vector<qint64> twins;
                     std::map<qint64, QString> codes;  // kept rows taking a twin's code
                     for (const Row& r : rows) {
                       const auto [at, first] = kept.try_emplace(db::FoldedText(d, r.name), r);
                       if (first) continue;
                       twins.push_back(r.key);
                       if (at->second.code.isEmpty() && !r.code.isEmpty()) codes[at->second.key] = at->second.code = r.code;
                     }
                     for (const auto& [key, code] : codes)
                       conn.exec(QStringLiteral("UPDATE \"FROSHA\" SET \"COD\" = ? WHERE \"RID\" = ?"), {code, key});
                     for (qint64 twin : twins) conn.exec(QStringLiteral("DELETE FROM \"FROSHA\" WHERE \"RID\" = ?"), {twin});
                     conn.exec(QStringLiteral("DROP INDEX \"FROSHA_FROSHA\""));
                     conn.exec(QStringLiteral("CREATE UNIQUE INDEX \"FROSHA_FROSHA\" ON \"FROSHA\" (%1)")
                                   .arg(db::FoldedColumn(d, QStringLiteral("FROSHA"))));
                   }});
  return steps;
}

void SeedAccountsDemo(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FROSHA\"")).toLongLong() > 0) return;
  db::Transaction tx(conn);
  const std::pair<const char*, const char*> suppliers[] = {
      {"1", "پخش البرز"}, {"2", "پخش دارويي سپهر"}, {"3", "پخش مهتاب"}, {"4", "پخش کيميا"}, {"5", "تجهيزات پزشکي نوين"},
  };
  for (const auto& [code, name] : suppliers)
    conn.exec(QStringLiteral("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES (?, ?)"),
              {QString::fromUtf8(code), QString::fromUtf8(name)});
  tx.commit();
}

}  // namespace accounts
