/*
 * Keeps the POSCOMPANY and POSTERMINAL rows of each workstation and the marks that say which
 * company and which bank are active. Typed text first passes CheckCompany or CheckTerminal, which
 * return trimmed, parsed values or a refusal; the database is touched only after that.
 * Registrations and changes then test for duplicate numbers and write inside one transaction, and
 * a refusal returns before its commit. Terminals refer to their company by workstation and number
 * and carry a copy of its name, so ChangeCompany has to update them as well. A company must be
 * registered before its terminals, and chosen before ChooseBank can mark one of them.
 */
#include "till/core/terminal_settings.h"

#include <QHostAddress>
#include <QRegularExpression>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace till {

namespace {

// Names and numbers as the settings table holds them.
constexpr int kNameLength = 50;

// Measured after trimming, as the entries are stored trimmed: 50 characters with a space on either
// side still fit.
bool TooLong(const QString& text) { return text.trimmed().size() > kNameLength; }

// Both bounds are included: with 1 and 3, "3" gives 3, while "4", "1.5" and empty text give
// nothing.
std::optional<int> WholeNumber(const QString& text, int low, int high) {
  bool ok = false;
  const int v = common::LatinDigits(text.trimmed()).toInt(&ok);
  if (!ok || v < low || v > high) return std::nullopt;
  return v;
}

// Reads by position, so the indexes 0 to 9 must follow the column order of kTerminalColumns. The
// query has to stand on a row already; callers check next() first.
Terminal ReadTerminal(db::Query& q) {
  Terminal t;
  t.key = q.value(0).toLongLong();
  t.workstation = q.value(1).toString();
  t.company = q.value(2).toInt();
  t.companyName = q.value(3).toString();
  t.bankName = q.value(4).toString();
  t.ipAddress = q.value(5).toString();
  t.bank = q.value(6).toInt();
  t.active = q.value(7).toInt() == 1;
  t.port = q.value(8).toString();
  t.invoiceNumber = q.value(9).toString();
  return t;
}

// Ends in a space because the callers append their WHERE clause directly. A column inserted in the
// middle shifts the positions that ReadTerminal uses.
const char* const kTerminalColumns =
    "SELECT \"primar\", \"NAME\", \"b1\", \"a1\", \"a2\", \"a3\", \"b2\", \"b3\", \"COD1\", \"NAME2\" FROM \"POSTERMINAL\" ";


// A company as typed: its name and number 1..3, or the refusal.
struct CompanyEntry {
  QString name;
  int number = 0;
  // Empty when the entry is usable; name and number count only then.
  QString refusal;
};

// The first failed check decides the refusal. A refused entry carries number 0, which is outside 1
// to 3 and so cannot pass for a real company.
CompanyEntry CheckCompany(const QString& name, const QString& numberText) {
  if (name.trimmed().isEmpty()) return {{}, 0, QStringLiteral("نام شرکت را بنويسيد.")};
  if (TooLong(name)) return {{}, 0, QStringLiteral("نام شرکت حداکثر %1 حرف است.").arg(kNameLength)};
  const std::optional<int> number = WholeNumber(numberText, 1, 3);
  if (!number) return {{}, 0, QStringLiteral("شماره شرکت بايد 1، 2 يا 3 باشد.")};
  return {name.trimmed(), *number, {}};
}

// Whether another company of the workstation has this number.
bool CompanyNumberTaken(db::Connection& conn, const QString& workstation, int number, qint64 except) {
  // "except" is the key of the row being changed, so that a company does not clash with itself; a
  // registration has no row yet and passes -1.
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = ? "
                                    "AND \"primar\" <> ?"),
                     {workstation, number, except})
             .toInt() > 0;
}

QString CompanyNumberTakenMessage(int number) {
  return QStringLiteral("شرکت شماره %1 براي اين کامپيوتر قبلا ثبت شده است.").arg(number);
}

// A terminal as typed, or the refusal.
struct TerminalEntry {
  QString bankName, ipAddress, port, invoiceNumber;
  int bank = 0;
  // Empty when the entry is usable; the callers test it before they read another member.
  QString refusal;
};

// Checks the names first, then address, bank number and port, and returns at the first refusal.
// The values are filled in only at the end, so a refused entry holds nothing but its message.
TerminalEntry CheckTerminal(const QString& bankName, const QString& ipAddress, const QString& bankNumberText,
                            const QString& portText, const QString& invoiceNumber) {
  TerminalEntry e;
  if (bankName.trimmed().isEmpty()) e.refusal = QStringLiteral("نام بانک را بنويسيد.");
  else if (TooLong(bankName)) e.refusal = QStringLiteral("نام بانک حداکثر %1 حرف است.").arg(kNameLength);
  else if (TooLong(invoiceNumber)) e.refusal = QStringLiteral("شماره فاکتور پايانه حداکثر %1 حرف است.").arg(kNameLength);
  if (!e.refusal.isEmpty()) return e;
  // Four dotted numbers, each at most 255.
  static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  const QString ip = common::LatinDigits(ipAddress.trimmed());
  QHostAddress address;
  if (!dotted.match(ip).hasMatch() || !address.setAddress(ip) ||
      address.protocol() != QAbstractSocket::IPv4Protocol) {
    e.refusal = QStringLiteral("نشاني IP پايانه درست نيست (مانند 192.168.1.20).");
    return e;
  }
  const std::optional<int> bank = WholeNumber(bankNumberText, 1, 4);
  if (!bank) {
    e.refusal = QStringLiteral("شماره بانک بايد از 1 تا 4 باشد.");
    return e;
  }
  const std::optional<int> port = WholeNumber(portText, 1, 65535);
  if (!port) {
    e.refusal = QStringLiteral("شماره درگاه (Port) بايد عددي از 1 تا 65535 باشد.");
    return e;
  }
  e.bankName = bankName.trimmed();
  // Stored in the form QHostAddress writes, not as typed, and the port likewise through its
  // number, so "080" is kept as "80".
  e.ipAddress = address.toString();
  e.bank = *bank;
  e.port = QString::number(*port);
  e.invoiceNumber = common::LatinDigits(invoiceNumber.trimmed());
  return e;
}

// Whether another terminal of the workstation's company has this bank number.
bool BankNumberTaken(db::Connection& conn, const QString& workstation, int company, int bank, qint64 except) {
  // Bank numbers are unique within one company of one workstation, so bank 1 may exist under
  // company 1 and company 2 at once. "except" works as in CompanyNumberTaken.
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ? AND \"b1\" = ? AND "
                                    "\"b2\" = ? AND \"primar\" <> ?"),
                     {workstation, company, bank, except})
             .toInt() > 0;
}

QString BankNumberTakenMessage(int bank) {
  return QStringLiteral("بانک شماره %1 اين شرکت براي اين کامپيوتر قبلا ثبت شده است.").arg(bank);
}


}  // namespace

QString Terminal::describe() const {
  // The four texts go into a single arg call, which replaces the markers in one pass; with chained
  // calls a name containing "%3" would itself be filled in.
  return QStringLiteral("%1 (%2) %3:%4").arg(bankName, companyName, ipAddress, port);
}

SettingsResult RegisterCompany(db::Connection& conn, const QString& workstation, const QString& name,
                               const QString& numberText) {
  const CompanyEntry e = CheckCompany(name, numberText);
  if (!e.refusal.isEmpty()) return {e.refusal};
  // The duplicate check and the insert share this transaction; the check's refusal leaves before
  // the commit. The new row gets GROHKAR '0', so it is not active until ChooseCompany marks it.
  db::Transaction tx(conn);
  if (CompanyNumberTaken(conn, workstation, e.number, -1)) return {CompanyNumberTakenMessage(e.number)};
  db::InsertRow(conn, QStringLiteral("POSCOMPANY"),
                {{"NAMEPZB", workstation}, {"NAMEPZ", e.name}, {"TARIFH", e.number}, {"GROHKAR", "0"}});
  tx.commit();
  return {};
}

// Changes the company row first and then its terminals, all in one transaction, so that a commit
// never leaves terminals under the old number.
SettingsResult ChangeCompany(db::Connection& conn, qint64 key, const QString& name, const QString& numberText,
                             const std::optional<TerminalCompany>& asRead) {
  const CompanyEntry e = CheckCompany(name, numberText);
  if (!e.refusal.isEmpty()) return {e.refusal};
  db::Transaction tx(conn);
  db::Query c(conn, QStringLiteral("SELECT \"NAMEPZB\", \"TARIFH\", \"NAMEPZ\" FROM \"POSCOMPANY\" WHERE \"primar\" = ?") +
                        conn.dialect().lockRowsSuffix());
  c.add(key).exec();
  if (!c.next()) return {db::Dataset::kRowChangedElsewhere, true};
  const QString workstation = c.value(0).toString();
  // The number in the database now, which may differ from asRead->number. The terminals are found
  // by this one, as they still carry it.
  const int was = c.value(1).toInt();
  // Only what was changed here is written, and only while it still holds what was read.
  db::RowValues read;
  if (asRead) {
    read.set(QStringLiteral("NAMEPZ"), asRead->name);
    read.set(QStringLiteral("TARIFH"), asRead->number);
  }
  // Without asRead there is nothing to compare with, and a null pointer is passed in place of the
  // values read.
  db::RowEdit edit(QStringLiteral("POSCOMPANY"), QStringLiteral("primar"), key, asRead ? &read : nullptr);
  edit.set(QStringLiteral("NAMEPZ"), e.name).set(QStringLiteral("TARIFH"), e.number);
  // Counts as renumbered only if the edit holds a changed TARIFH, so a change of name alone skips
  // both number checks below.
  const bool renumbered = edit.changedColumns().contains(QStringLiteral("TARIFH"));
  // The row's own key is excepted. The check after it covers terminals still stored under the new
  // number: they would otherwise become this company's terminals and could repeat its bank
  // numbers.
  if (renumbered && CompanyNumberTaken(conn, workstation, e.number, key)) return {CompanyNumberTakenMessage(e.number)};
  // The company's terminals follow its number and name.
  if (renumbered && e.number != was &&
      conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ? AND \"b1\" = ?"),
                  {workstation, e.number})
              .toInt() > 0)
    return {QStringLiteral("پايانه هايي با شماره شرکت %1 براي اين کامپيوتر مانده اند؛ ابتدا آنها را پاک کنيد.").arg(e.number)};
  // A refused write returns before the terminals are touched and before the commit; the true marks
  // the result as changedElsewhere.
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) return {db::Dataset::kRowChangedElsewhere, true};
  // Read again rather than taken from the entry: a value not changed here may have been changed
  // elsewhere and kept, and the terminals must copy what the row really holds.
  db::Query now(conn, QStringLiteral("SELECT \"TARIFH\", \"NAMEPZ\" FROM \"POSCOMPANY\" WHERE \"primar\" = ?"));
  now.add(key).exec();
  // Moves the terminals from the old number to the new. For a company renumbered from 1 to 2, rows
  // with b1 = 1 get b1 = 2 and the present name in a1; left at 1, ChooseBank would not find them
  // under company 2.
  if (now.next())
    conn.exec(QStringLiteral("UPDATE \"POSTERMINAL\" SET \"b1\" = ?, \"a1\" = ? WHERE \"NAME\" = ? AND \"b1\" = ?"),
              {now.value(0).toInt(), now.value(1).toString(), workstation, was});
  tx.commit();
  return {};
}

SettingsResult RegisterTerminal(db::Connection& conn, const QString& workstation, int company,
                                const QString& bankName, const QString& ipAddress, const QString& bankNumberText,
                                const QString& portText, const QString& invoiceNumber) {
  const TerminalEntry e = CheckTerminal(bankName, ipAddress, bankNumberText, portText, invoiceNumber);
  if (!e.refusal.isEmpty()) return {e.refusal};
  db::Transaction tx(conn);
  // The company must exist for this workstation, since a terminal refers to it by number. Its name
  // is read here to be copied into a1.
  db::Query c(conn, QStringLiteral("SELECT \"NAMEPZ\" FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = ?"));
  c.add(workstation).add(company).exec();
  if (!c.next()) return {QStringLiteral("ابتدا شرکت اين پايانه را براي اين کامپيوتر ثبت و انتخاب کنيد.")};
  const QString companyName = c.value(0).toString();
  // Checked within the workstation and company just found. The row inserted below has b3 = 0, so
  // the terminal is inactive until ChooseBank marks it.
  if (BankNumberTaken(conn, workstation, company, e.bank, -1)) return {BankNumberTakenMessage(e.bank)};
  db::InsertRow(conn, QStringLiteral("POSTERMINAL"),
                {{"NAME", workstation},
                 {"b1", company},
                 {"a1", companyName},
                 {"a2", e.bankName},
                 {"a3", e.ipAddress},
                 {"b2", e.bank},
                 {"b3", 0},
                 {"COD1", e.port},
                 {"NAME2", e.invoiceNumber}});
  tx.commit();
  return {};
}

// Works like ChangeCompany for one terminal, but has no dependent rows to update. The company
// columns b1 and a1 are not part of the edit, so a terminal cannot be moved to another company
// here.
SettingsResult ChangeTerminal(db::Connection& conn, qint64 key, const QString& bankName, const QString& ipAddress,
                              const QString& bankNumberText, const QString& portText, const QString& invoiceNumber,
                              const std::optional<Terminal>& asRead) {
  const TerminalEntry e = CheckTerminal(bankName, ipAddress, bankNumberText, portText, invoiceNumber);
  if (!e.refusal.isEmpty()) return {e.refusal};
  db::Transaction tx(conn);
  db::Query t(conn, QString::fromLatin1(kTerminalColumns) + QStringLiteral("WHERE \"primar\" = ?") +
                        conn.dialect().lockRowsSuffix());
  t.add(key).exec();
  if (!t.next()) return {db::Dataset::kRowChangedElsewhere, true};
  // Supplies the workstation and company for the duplicate check below; they come from the row as
  // it is now, not from asRead.
  const Terminal now = ReadTerminal(t);
  // Only what was changed here is written, and only while it still holds what was read.
  db::RowValues read;
  if (asRead) {
    read.set(QStringLiteral("a2"), asRead->bankName);
    read.set(QStringLiteral("a3"), asRead->ipAddress);
    read.set(QStringLiteral("b2"), asRead->bank);
    read.set(QStringLiteral("COD1"), asRead->port);
    read.set(QStringLiteral("NAME2"), asRead->invoiceNumber);
  }
  db::RowEdit edit(QStringLiteral("POSTERMINAL"), QStringLiteral("primar"), key, asRead ? &read : nullptr);
  edit.set(QStringLiteral("a2"), e.bankName).set(QStringLiteral("a3"), e.ipAddress).set(QStringLiteral("b2"), e.bank);
  edit.set(QStringLiteral("COD1"), e.port).set(QStringLiteral("NAME2"), e.invoiceNumber);
  // Looked up only when the bank number itself is being changed; a new address or port cannot
  // cause a duplicate.
  if (edit.changedColumns().contains(QStringLiteral("b2")) && BankNumberTaken(conn, now.workstation, now.company, e.bank, key))
    return {BankNumberTakenMessage(e.bank)};
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) return {db::Dataset::kRowChangedElsewhere, true};
  tx.commit();
  return {};
}

bool DeleteCompany(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("POSCOMPANY"), QStringLiteral("primar"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

bool DeleteTerminal(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("POSTERMINAL"), QStringLiteral("primar"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

// Clears the mark on all the workstation's companies, then sets it on one, so that two different
// numbers are not active together.
bool ChooseCompany(db::Connection& conn, const QString& workstation, int company) {
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("UPDATE \"POSCOMPANY\" SET \"GROHKAR\" = '0' WHERE \"NAMEPZB\" = ?"), {workstation});
  db::Query q(conn, QStringLiteral("UPDATE \"POSCOMPANY\" SET \"GROHKAR\" = '1' WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = ?"));
  q.add(workstation).add(company).exec();
  // Zero rows means the number is not registered. The commit still follows, so the cleared marks
  // stay and no company is active.
  const bool found = q.rowsAffected() > 0;
  tx.commit();
  return found;
}

bool ChooseBank(db::Connection& conn, const QString& workstation, int bank) {
  db::Transaction tx(conn);
  db::Query c(conn, QStringLiteral("SELECT \"TARIFH\" FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"GROHKAR\" = '1'") +
                        conn.dialect().lockRowsSuffix());
  c.add(workstation).exec();
  // Leaves before the first UPDATE, so without an active company the terminal marks stay as they
  // were.
  if (!c.next()) return false;
  const int company = c.value(0).toInt();
  // Clears the terminals of all the workstation's companies, not just the active one, as
  // ActiveTerminal searches by workstation alone. The commit below keeps this even if the bank is
  // not found.
  conn.exec(QStringLiteral("UPDATE \"POSTERMINAL\" SET \"b3\" = 0 WHERE \"NAME\" = ?"), {workstation});
  db::Query q(conn, QStringLiteral("UPDATE \"POSTERMINAL\" SET \"b3\" = 1 WHERE \"NAME\" = ? AND \"b1\" = ? AND \"b2\" = ?"));
  q.add(workstation).add(company).add(bank).exec();
  const bool found = q.rowsAffected() > 0;
  tx.commit();
  return found;
}

std::optional<TerminalCompany> ActiveCompany(db::Connection& conn, const QString& workstation) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"NAMEPZB\", \"NAMEPZ\", \"TARIFH\" FROM \"POSCOMPANY\" "
                                   "WHERE \"NAMEPZB\" = ? AND \"GROHKAR\" = '1' ORDER BY \"primar\""));
  // Should several rows carry the mark, the lowest key wins, so repeated calls agree. The last
  // member is a plain true because the WHERE clause has already tested GROHKAR.
  q.add(workstation).exec();
  if (!q.next()) return std::nullopt;
  return TerminalCompany{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), true};
}

std::optional<Terminal> ActiveTerminal(db::Connection& conn, const QString& workstation) {
  db::Query q(conn, QString::fromLatin1(kTerminalColumns) +
                        QStringLiteral("WHERE \"NAME\" = ? AND \"b3\" = 1 ORDER BY \"primar\""));
  q.add(workstation).exec();
  // No marked terminal is a normal result, given as an empty optional, and the caller must test
  // for it.
  if (!q.next()) return std::nullopt;
  return ReadTerminal(q);
}

void DeleteCompanies(db::Connection& conn, const QString& workstationOrAll) {
  // Empty text drops the WHERE clause and clears the whole table, so a caller that means one
  // workstation must have its name at hand.
  if (workstationOrAll.isEmpty()) conn.exec(QStringLiteral("DELETE FROM \"POSCOMPANY\""));
  else conn.exec(QStringLiteral("DELETE FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ?"), {workstationOrAll});
}

// Follows the same rule for the terminals. The two deletions are independent: this one leaves the
// company rows in place.
void DeleteTerminals(db::Connection& conn, const QString& workstationOrAll) {
  if (workstationOrAll.isEmpty()) conn.exec(QStringLiteral("DELETE FROM \"POSTERMINAL\""));
  else conn.exec(QStringLiteral("DELETE FROM \"POSTERMINAL\" WHERE \"NAME\" = ?"), {workstationOrAll});
}

void SeedDemoTerminal(db::Connection& conn, const QString& workstation) {
  // A nameless workstation would read as "every workstation" to the deletions.
  if (workstation.trimmed().isEmpty()) return;
  // The calls below open transactions of their own on the same connection, so this depends on
  // db::Transaction allowing one inside another.
  db::Transaction tx(conn);
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ?"), {workstation}).toInt() > 0)
    return;
  // Turns a refusal into an exception, which leaves the function before the outer commit.
  const auto done = [](const SettingsResult& r) {
    if (!r.ok()) throw db::DbError(r.message);
  };
  // The order matters: RegisterTerminal looks up company 1, and ChooseBank needs the company that
  // ChooseCompany has just made active.
  done(RegisterCompany(conn, workstation, QStringLiteral("پايانه نمونه"), QStringLiteral("1")));
  done(RegisterTerminal(conn, workstation, 1, QStringLiteral("بانک نمونه"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("1"), QStringLiteral("17000"), QString()));
  ChooseCompany(conn, workstation, 1);
  ChooseBank(conn, workstation, 1);
  tx.commit();
}

}  // namespace till
