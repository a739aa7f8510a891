#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
class RowValues;
}

// The card terminals of each workstation (keyed by its computer name): up to three
// payment companies ("POSCOMPANY") with up to four banks, i.e. terminals, each
// ("POSTERMINAL"); one company and one of its terminals are active, and the card-payment
// dialog sends to that terminal.
namespace till {

struct TerminalCompany {
  qint64 key = 0;        // "primar"
  QString workstation;   // "NAMEPZB"
  QString name;          // "NAMEPZ"
  int number = 0;        // "TARIFH", 1..3
  bool active = false;   // "GROHKAR" '1'
};

struct Terminal {
  qint64 key = 0;        // "primar"
  QString workstation;   // "NAME"
  int company = 0;       // "b1"
  QString companyName;   // "a1"
  QString bankName;      // "a2"
  QString ipAddress;     // "a3"
  int bank = 0;          // "b2", 1..4
  bool active = false;   // "b3" 1
  QString port;          // "COD1"
  QString invoiceNumber; // "NAME2"
  // "bank (company) ip:port", for the payment record.
  QString describe() const;
};

// A refusal in Persian, or empty when done.
struct SettingsResult {
  QString message;
  bool changedElsewhere = false;  // a value changed here was changed, or the row removed, meanwhile
  bool ok() const { return message.isEmpty(); }
};

SettingsResult RegisterCompany(db::Connection& conn, const QString& workstation, const QString& name,
                               const QString& numberText);
// The terminal belongs to the workstation's company of that number.
SettingsResult RegisterTerminal(db::Connection& conn, const QString& workstation, int company,
                                const QString& bankName, const QString& ipAddress, const QString& bankNumberText,
                                const QString& portText, const QString& invoiceNumber);

// The changes of one row from the administration lists' navigators, with the checks of a
// registration; the row keeps its workstation and its active mark.  A company's
// terminals follow its new number and name.  Only the values that differ from "asRead"
// (the row as the list read it: its name and number, or its bank name, address, bank
// number, port and invoice number) are written, each while it still holds what was read:
// one changed elsewhere since, or the row removed, is refused with the list's message
// (changedElsewhere), while a change elsewhere to another value is kept.
SettingsResult ChangeCompany(db::Connection& conn, qint64 key, const QString& name, const QString& numberText,
                             const std::optional<TerminalCompany>& asRead = std::nullopt);
SettingsResult ChangeTerminal(db::Connection& conn, qint64 key, const QString& bankName, const QString& ipAddress,
                              const QString& bankNumberText, const QString& portText, const QString& invoiceNumber,
                              const std::optional<Terminal>& asRead = std::nullopt);
// Deletes a company or a terminal as the list showed its row, only while the row still
// holds every value listed (db::RowDelete); false when it was changed or deleted elsewhere.
bool DeleteCompany(db::Connection& conn, qint64 key, const db::RowValues& listed);
bool DeleteTerminal(db::Connection& conn, qint64 key, const db::RowValues& listed);

// Makes company 1..3 the workstation's active one (all others inactive), in one
// transaction; false when the workstation has no such company (then none is active).
bool ChooseCompany(db::Connection& conn, const QString& workstation, int company);
// Makes bank 1..4 of the active company the active terminal (all others inactive), in
// one transaction; false when there is no active company or no such terminal (then no
// terminal is active, unless there is no active company: then nothing changes).
bool ChooseBank(db::Connection& conn, const QString& workstation, int bank);

std::optional<TerminalCompany> ActiveCompany(db::Connection& conn, const QString& workstation);
std::optional<Terminal> ActiveTerminal(db::Connection& conn, const QString& workstation);

// The demonstration pharmacy's card terminal: one company and one bank for this
// workstation, both chosen, so that the till's card payment reaches the terminal
// simulator.  A workstation that has companies of its own keeps them unchanged.
void SeedDemoTerminal(db::Connection& conn, const QString& workstation);

// Deletions: this workstation's rows, or every workstation's.
void DeleteCompanies(db::Connection& conn, const QString& workstationOrAll);
void DeleteTerminals(db::Connection& conn, const QString& workstationOrAll);
inline const QString kAllWorkstations;  // empty: every workstation

}  // namespace till
