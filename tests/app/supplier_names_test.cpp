// A supplier's name reaches a purchase invoice, a purchase return or a ledger entry of
// theirs only through accounts::SettleSupplier: a name the supplier list holds, or one
// added to it because the operator agreed.  So every statement in the program's rules
// that writes the supplier column ("NUMEFR") is listed here with how its name is settled
// or why it names no supplier of those documents; a new one fails this check until it is
// listed, and a listed one that no longer writes the column fails it too.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "tests/support/source_scan.h"

namespace {

using testsupport::SourceFile;

// Reasons, in words used below.
#define NAME_SETTLED "a purchase's, a return's or a ledger entry's supplier, settled by SettleSupplier in its transaction"
#define NAME_SCHEMA "the tables' own definition or upgrade"
#define NAME_COPIED "a payment, a bank row or a report copying a name already stored, never a name typed"

struct ListedWrite {
  const char* file;
  const char* definition;
  const char* reason;
  // A writer of a name typed: its file, or every file calling it, settles the name.
  const char* calledAs;  // nullptr: the file itself settles; else the callers of this name settle
};

const ListedWrite kListedWrites[] = {
    {"purchases/core/registration.cpp", "RegisterPurchase", NAME_SETTLED, nullptr},
    {"purchases/core/invoice_edit.cpp", "ReRegisterPurchase", NAME_SETTLED, nullptr},
    {"returns/core/return_document.cpp", "HeaderValues", NAME_SETTLED, nullptr},
    {"returns/core/return_document.cpp", "InsertLines", NAME_SETTLED, nullptr},
    {"till/accounts/core/ledger.cpp", "AppendLedgerEntry", NAME_SETTLED, "AppendLedgerEntry("},
    {"till/accounts/core/ledger_changes.cpp", "UpdateUnsettledEntry", NAME_SETTLED, "UpdateUnsettledEntry("},
    {"till/accounts/core/ledger_book.cpp", "ChangeEntry", NAME_SETTLED, nullptr},
    {"purchases/core/exchange_import.cpp", "Store",
     "an invoice read in from the exchange file, which names no supplier: it is stored with none", nullptr},
    {"purchases/core/purchase_demo.cpp", "SeedPurchaseDemo",
     "the demonstration's invoices, of the demonstration's listed suppliers", nullptr},
    {"returns/core/return_schema.cpp", "TablesSql", NAME_SCHEMA, nullptr},
    {"till/accounts/core/ledger.cpp", "AccountsMigrations", NAME_SCHEMA, nullptr},
    {"till/accounts/core/ledger_book.cpp", "LedgerBookMigrations", NAME_SCHEMA, nullptr},
    {"till/accounts/core/ledger_book.cpp", "RecordPayment", NAME_COPIED, nullptr},
    {"till/accounts/core/bank.cpp", "appendRow", NAME_COPIED, nullptr},
    {"till/accounts/core/bank.cpp", "ReverseBankRow", NAME_COPIED, nullptr},
    {"till/accounts/core/bank.cpp", "WithdrawCheque", NAME_COPIED, nullptr},
    {"goods/core/stock_card.cpp", "BuildStockCard", NAME_COPIED, nullptr},
};

// A definition writes the column when it names it and writes: a statement, a row
// insertion or edit, or a column-value pair of it.
bool Writes(const QString& body) {
  static const QRegularExpression write(QStringLiteral(
      "INSERT INTO|UPDATE\\s|InsertRow|InsertLineRows|RowEdit|\\{\\s*(QStringLiteral\\()?\"NUMEFR\"\\)?\\s*,"));
  return body.contains(QLatin1String("NUMEFR")) && write.match(body).hasMatch();
}

TEST(SupplierNames, EveryWriteOfTheSupplierColumnIsListed) {
  const QVector<SourceFile> sources = testsupport::ProgramSources(QStringLiteral(PHARMACY_SOURCE_DIR));
  ASSERT_FALSE(sources.isEmpty());
  QSet<QString> found;
  for (const SourceFile& f : sources) {
    // The program's rules are its core modules: the windows write through them.
    if (!f.path.contains(QLatin1String("/core/"))) continue;
    const QStringList lines = f.text.split(u'\n');
    const QStringList defs = testsupport::DefinitionsByLine(lines);
    QMap<QString, QStringList> bodies;
    for (int i = 0; i < lines.size(); ++i) bodies[defs[i]] << lines[i];
    for (auto it = bodies.begin(); it != bodies.end(); ++it)
      if (Writes(it.value().join(u'\n'))) found.insert(f.path + QStringLiteral(" ") + it.key());
  }
  QSet<QString> listed;
  for (const ListedWrite& w : kListedWrites) listed.insert(QLatin1String(w.file) + QStringLiteral(" ") + QLatin1String(w.definition));
  for (const QString& w : found)
    EXPECT_TRUE(listed.contains(w)) << "writes the supplier column without SettleSupplier: " << w.toStdString();
  for (const QString& w : listed) EXPECT_TRUE(found.contains(w)) << "listed but writes no supplier: " << w.toStdString();
}

TEST(SupplierNames, TheListedWritersSettleTheName) {
  const QVector<SourceFile> sources = testsupport::ProgramSources(QStringLiteral(PHARMACY_SOURCE_DIR));
  auto text = [&](const QString& path) {
    for (const SourceFile& f : sources)
      if (f.path == path) return f.text;
    return QString();
  };
  const QString settles = QStringLiteral("SettleSupplier(");
  for (const ListedWrite& w : kListedWrites) {
    if (QLatin1String(w.reason) != QLatin1String(NAME_SETTLED)) continue;
    SCOPED_TRACE(w.definition);
    if (!w.calledAs) {
      EXPECT_TRUE(text(QLatin1String(w.file)).contains(settles)) << w.file;
      continue;
    }
    // Every program file calling the shared writer settles the name it gives.
    int callers = 0;
    for (const SourceFile& f : sources) {
      if (f.path == QLatin1String(w.file) || f.path.endsWith(QLatin1String(".h")) ||
          !f.text.contains(QLatin1String(w.calledAs)))
        continue;
      ++callers;
      EXPECT_TRUE(f.text.contains(settles)) << f.path.toStdString() << " calls " << w.calledAs;
    }
    EXPECT_GT(callers, 0);
  }
}

}  // namespace

#undef NAME_SETTLED
#undef NAME_SCHEMA
#undef NAME_COPIED
