#include "till/core/terminal_settings.h"

#include <QHostAddress>
#include <QRegularExpression>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace till {

namespace {

// Names and numbers as the settings table holds them.
constexpr int kNameLength = 50;

bool TooLong(const QString& text) { return text.trimmed().size() > kNameLength; }

std::optional<int> WholeNumber(const QString& text, int low, int high) {
  bool ok = false;
  const int v = common::LatinDigits(text.trimmed()).toInt(&ok);
  if (!ok || v < low || v > high) return std::nullopt;
  return v;
}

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

const char* const kTerminalColumns =
    "SELECT \"primar\", \"NAME\", \"b1\", \"a1\", \"a2\", \"a3\", \"b2\", \"b3\", \"COD1\", \"NAME2\" FROM \"POSTERMINAL\" ";

}  // namespace

QString Terminal::describe() const {
  return QStringLiteral("%1 (%2) %3:%4").arg(bankName, companyName, ipAddress, port);
}

SettingsResult RegisterCompany(db::Connection& conn, const QString& workstation, const QString& name,
                               const QString& numberText) {
  if (name.trimmed().isEmpty()) return {QStringLiteral("نام شرکت را بنويسيد.")};
  if (TooLong(name)) return {QStringLiteral("نام شرکت حداکثر %1 حرف است.").arg(kNameLength)};
  const std::optional<int> number = WholeNumber(numberText, 1, 3);
  if (!number) return {QStringLiteral("شماره شرکت بايد 1، 2 يا 3 باشد.")};
  db::Transaction tx(conn);
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = ?"),
                  {workstation, *number})
          .toInt() > 0)
    return {QStringLiteral("شرکت شماره %1 براي اين کامپيوتر قبلا ثبت شده است.").arg(*number)};
  db::InsertRow(conn, QStringLiteral("POSCOMPANY"),
                {{"NAMEPZB", workstation}, {"NAMEPZ", name.trimmed()}, {"TARIFH", *number}, {"GROHKAR", "0"}});
  tx.commit();
  return {};
}

SettingsResult RegisterTerminal(db::Connection& conn, const QString& workstation, int company,
                                const QString& bankName, const QString& ipAddress, const QString& bankNumberText,
                                const QString& portText, const QString& invoiceNumber) {
  if (bankName.trimmed().isEmpty()) return {QStringLiteral("نام بانک را بنويسيد.")};
  if (TooLong(bankName)) return {QStringLiteral("نام بانک حداکثر %1 حرف است.").arg(kNameLength)};
  if (TooLong(invoiceNumber)) return {QStringLiteral("شماره فاکتور پايانه حداکثر %1 حرف است.").arg(kNameLength)};
  // Four dotted numbers, each at most 255.
  static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  const QString ip = common::LatinDigits(ipAddress.trimmed());
  QHostAddress address;
  if (!dotted.match(ip).hasMatch() || !address.setAddress(ip) ||
      address.protocol() != QAbstractSocket::IPv4Protocol)
    return {QStringLiteral("نشاني IP پايانه درست نيست (مانند 192.168.1.20).")};
  const std::optional<int> bank = WholeNumber(bankNumberText, 1, 4);
  if (!bank) return {QStringLiteral("شماره بانک بايد از 1 تا 4 باشد.")};
  const std::optional<int> port = WholeNumber(portText, 1, 65535);
  if (!port) return {QStringLiteral("شماره درگاه (Port) بايد عددي از 1 تا 65535 باشد.")};
  db::Transaction tx(conn);
  db::Query c(conn, QStringLiteral("SELECT \"NAMEPZ\" FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = ?"));
  c.add(workstation).add(company).exec();
  if (!c.next()) return {QStringLiteral("ابتدا شرکت اين پايانه را براي اين کامپيوتر ثبت و انتخاب کنيد.")};
  const QString companyName = c.value(0).toString();
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ? AND \"b1\" = ? AND \"b2\" = ?"),
                  {workstation, company, *bank})
          .toInt() > 0)
    return {QStringLiteral("بانک شماره %1 اين شرکت براي اين کامپيوتر قبلا ثبت شده است.").arg(*bank)};
  db::InsertRow(conn, QStringLiteral("POSTERMINAL"),
                {{"NAME", workstation},
                 {"b1", company},
                 {"a1", companyName},
                 {"a2", bankName.trimmed()},
                 {"a3", address.toString()},
                 {"b2", *bank},
                 {"b3", 0},
                 {"COD1", QString::number(*port)},
                 {"NAME2", common::LatinDigits(invoiceNumber.trimmed())}});
  tx.commit();
  return {};
}

bool ChooseCompany(db::Connection& conn, const QString& workstation, int company) {
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("UPDATE \"POSCOMPANY\" SET \"GROHKAR\" = '0' WHERE \"NAMEPZB\" = ?"), {workstation});
  db::Query q(conn, QStringLiteral("UPDATE \"POSCOMPANY\" SET \"GROHKAR\" = '1' WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = ?"));
  q.add(workstation).add(company).exec();
  const bool found = q.rowsAffected() > 0;
  tx.commit();
  return found;
}

bool ChooseBank(db::Connection& conn, const QString& workstation, int bank) {
  db::Transaction tx(conn);
  db::Query c(conn, QStringLiteral("SELECT \"TARIFH\" FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"GROHKAR\" = '1'") +
                        conn.dialect().lockRowsSuffix());
  c.add(workstation).exec();
  if (!c.next()) return false;
  const int company = c.value(0).toInt();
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
  q.add(workstation).exec();
  if (!q.next()) return std::nullopt;
  return TerminalCompany{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), true};
}

std::optional<Terminal> ActiveTerminal(db::Connection& conn, const QString& workstation) {
  db::Query q(conn, QString::fromLatin1(kTerminalColumns) +
                        QStringLiteral("WHERE \"NAME\" = ? AND \"b3\" = 1 ORDER BY \"primar\""));
  q.add(workstation).exec();
  if (!q.next()) return std::nullopt;
  return ReadTerminal(q);
}

void DeleteCompanies(db::Connection& conn, const QString& workstationOrAll) {
  if (workstationOrAll.isEmpty()) conn.exec(QStringLiteral("DELETE FROM \"POSCOMPANY\""));
  else conn.exec(QStringLiteral("DELETE FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ?"), {workstationOrAll});
}

void DeleteTerminals(db::Connection& conn, const QString& workstationOrAll) {
  if (workstationOrAll.isEmpty()) conn.exec(QStringLiteral("DELETE FROM \"POSTERMINAL\""));
  else conn.exec(QStringLiteral("DELETE FROM \"POSTERMINAL\" WHERE \"NAME\" = ?"), {workstationOrAll});
}

}  // namespace till
