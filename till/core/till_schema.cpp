#include "till/core/till_schema.h"

#include "db/name_widths.h"
#include "till/core/payment_record.h"

namespace till {

std::vector<db::Migration> TillMigrations() {
  return {
      // The last till action on a prescription: its date, time and cashier (name, family
      // and user id), the cash receipt's "received from" and "paid to" the customer, and
      // the note the till shows for an edited prescription.  The list reads one day's
      // rows by status.
      {kModule, 1,
       {"ALTER TABLE \"C2\" ADD COLUMN \"SANDOGTAREKH\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"SANDOGSAAT\" VARCHAR(15) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"SANDOGOPRATOR\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"SANDOGSAATEND\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"SANDOGUID\" BIGINT",
        "ALTER TABLE \"C2\" ADD COLUMN \"SEFR2\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"SEFR3\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"aas\" VARCHAR(2000) NOT NULL DEFAULT ''",
        "CREATE INDEX \"C2_TARIKS_DRYFT\" ON \"C2\" (\"TARIKS\", \"DRYFT\")",
        // Card-terminal companies and terminals of each workstation ("NAMEPZB", "NAME":
        // the computer name); one active company ("GROHKAR" '1') and one active terminal
        // ("b3" 1) per workstation.
        "CREATE TABLE \"POSCOMPANY\" (\"primar\" {ID}, \"NAMEPZB\" VARCHAR(15) NOT NULL, "
        "\"NAMEPZ\" VARCHAR(50) NOT NULL DEFAULT '', \"TARIFH\" INTEGER NOT NULL, "
        "\"GROHKAR\" VARCHAR(1) NOT NULL DEFAULT '0')",
        "CREATE UNIQUE INDEX \"POSCOMPANY_NUMBER\" ON \"POSCOMPANY\" (\"NAMEPZB\", \"TARIFH\")",
        "CREATE TABLE \"POSTERMINAL\" (\"primar\" {ID}, \"NAME\" VARCHAR(15) NOT NULL, \"b1\" INTEGER NOT NULL, "
        "\"a1\" VARCHAR(50) NOT NULL DEFAULT '', \"a2\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"a3\" VARCHAR(50) NOT NULL DEFAULT '', \"b2\" INTEGER NOT NULL, \"b3\" INTEGER NOT NULL DEFAULT 0, "
        "\"COD1\" VARCHAR(10) NOT NULL DEFAULT '', \"NAME2\" VARCHAR(50) NOT NULL DEFAULT '')",
        "CREATE UNIQUE INDEX \"POSTERMINAL_NUMBER\" ON \"POSTERMINAL\" (\"NAME\", \"b1\", \"b2\")",
        // Every card request and its answer: when, where, to which terminal, how much,
        // what the terminal said and which prescriptions it booked or could not book.
        "CREATE TABLE \"POSPAYMENT\" (\"PRIMAR\" {ID}, \"TARIKH\" VARCHAR(10) NOT NULL DEFAULT '', "
        "\"SAAT\" VARCHAR(8) NOT NULL DEFAULT '', \"WORKST\" VARCHAR(15) NOT NULL DEFAULT '', "
        "\"TERMINAL\" VARCHAR(200) NOT NULL DEFAULT '', \"KIND\" INTEGER NOT NULL DEFAULT 0, "
        "\"ORIGIN\" VARCHAR(20) NOT NULL DEFAULT '', \"REQNO\" INTEGER NOT NULL DEFAULT 0, "
        "\"AMOUNT\" BIGINT NOT NULL DEFAULT 0, \"RESULT\" INTEGER NOT NULL DEFAULT 0, "
        "\"RESULTNAME\" VARCHAR(60) NOT NULL DEFAULT '', \"ANSWERED\" VARCHAR(20) NOT NULL DEFAULT '', "
        "\"CODE\" VARCHAR(20) NOT NULL DEFAULT '', \"RRN\" VARCHAR(40) NOT NULL DEFAULT '', "
        "\"SUMMARY\" VARCHAR(2000) NOT NULL DEFAULT '', \"ANSWER\" VARCHAR(2000) NOT NULL DEFAULT '', "
        "\"BOOKED\" VARCHAR(200) NOT NULL DEFAULT '', \"NOTBOOKED\" VARCHAR(200) NOT NULL DEFAULT '', "
        "\"OPRUID\" BIGINT)"},
       {}},
      // Each prescription a card payment was booked on, or not, as a row of its own
      // ("MARK" 'booked' or 'notbooked'; "SHOMAR" empty for a charge booked on none), filled
      // from the numbers the record kept until now; and the mark a payment gets when a
      // prescription it paid is deleted.
      {kModule, 2,
       {"CREATE TABLE \"POSPAYMENT_BOOKING\" (\"PRIMAR\" {ID}, \"PAYMENT\" BIGINT NOT NULL, \"SHOMAR\" BIGINT, "
        "\"MARK\" VARCHAR(10) NOT NULL)",
        "CREATE INDEX \"POSPAYMENT_BOOKING_PAYMENT\" ON \"POSPAYMENT_BOOKING\" (\"PAYMENT\")",
        "CREATE INDEX \"POSPAYMENT_BOOKING_SHOMAR\" ON \"POSPAYMENT_BOOKING\" (\"SHOMAR\", \"MARK\")",
        "ALTER TABLE \"POSPAYMENT\" ADD COLUMN \"DELETEDMARK\" VARCHAR(2000) NOT NULL DEFAULT ''"},
       FillBookingRows},
      // The cashier's given name and family, each as the users' list keeps it.
      db::WidenTextColumns(kModule, 3,
                           {{"C2", "SANDOGOPRATOR", db::kOperatorNameWidth},
                            {"C2", "SANDOGSAATEND", db::kOperatorNameWidth}}),
  };
}

}  // namespace till
