#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "clinic/core/services.h"

namespace db {
class Connection;
}

// Registered services documents of the clinic: the header ("PP2") and lines ("PP") of a
// document, numbered from the counter "PPPPP"; the admission's visit mark and the fee row
// of kind services document; the archive's search and the deletion.
namespace clinic {

inline const QString kVisitedMark = QStringLiteral("ويزيت گرديد");

struct RegisterServicesRequest {
  ServicesOperator op;
  QString operatorFamily;  // the user's u.family (the fee row's NAMEOPRATR)
  QString operatorName;    // the user's u.name (the fee row's FAMILYOPRATR)
  ServicesHeader header;
  QString workGroup;       // Edit4
  QString notes;           // Memo1: tozihot
  QString today;           // Form1.Edit2: TARIKH
  QString clock;           // Edit11: SAATSA, the fee row's SAATS
  bool clinicMode = false; // Form1.Button17 visible: a fee row is written
  ServiceTotals shown;     // the totals the screen showed
};

enum class RegisterServicesStatus {
  kRegistered,
  kIncomplete,     // a header field empty or no line: nothing happens, silently
  kAdmissionGone,  // the admission was removed at the reception (message)
  kLinesChanged,   // the operator's lines changed elsewhere since shown (message)
  kNotesTooLong,   // the notes do not fit the document (message)
};
struct RegisterServicesResult {
  RegisterServicesStatus status = RegisterServicesStatus::kRegistered;
  QString message;
  qint64 number = 0;     // SHOMAR
  ServiceTotals totals;  // as registered
};

// Registers the operator's lines as one document in one transaction: the admission read
// under lock, the totals recomputed from the stored lines and compared with the shown
// ones, header, lines in their order, the admission's visit mark, in clinic mode the fee
// row (kind services document), the removal of the operator's lines, and the number taken
// last.  A failure leaves nothing written and the lines in place.  The hook runs after
// everything is written, before the number is taken and the transaction commits.
RegisterServicesResult RegisterServicesDocument(db::Connection& conn, const RegisterServicesRequest& request,
                                                const std::function<void(db::Connection&)>& hook = {});

// A registered document's header as the archive lists it.
struct ServicesDocument {
  qint64 key = 0;     // PRIMAR: names its radiograph files
  qint64 number = 0;  // SHOMAR
  QString saleType, operatorText, date, time, firstName, lastName, relation, booklet, nationalCode, admissionDay,
      admittedBy, notes, workGroup, sex, shift, company;
  qint64 queueNumber = 0;
  common::Rials insured = 0, organisation = 0, person = 0, free = 0, difference = 0, payable = 0;
};
// A registered line.
struct ServicesDocumentLine {
  qint64 key = 0;
  QString name, count, mark, cod1, cod2, cod3, cod4, workGroup, saleType, operatorText, date, admittedBy;
  common::Rials insuredUnit = 0, insuredTotal = 0, freeUnit = 0, freeTotal = 0, organisation = 0, person = 0;
  std::optional<int> tooth;  // NUMBERD
  QString side, jaw;         // LEFTVRIGHT, UPVDAWON
};

// The archive's filters: each text box a prefix of its column ("%", "_" and quotes plain
// text, a name's yeh and kaf either form), the work group always set; an empty box sets
// no condition.  The date range bounds "TARIKH" ("yyyy/mm/dd") only when both ends are
// typed.
struct ArchiveFilter {
  QString firstName, lastName, booklet, saleType, nationalCode, workGroup, from, to;
};
// The documents found, ordered by date, then number.
std::vector<ServicesDocument> SearchServicesDocuments(db::Connection& conn, const ArchiveFilter& filter);
// The numbers alone of the documents found, in the same order: the list as typed reads
// these, and the headers of the rows it shows as it shows them.
std::vector<qint64> SearchServicesDocumentNumbers(db::Connection& conn, const ArchiveFilter& filter);
// The headers of the numbered documents, one for each number in its place; empty for a
// number no longer registered.
std::vector<std::optional<ServicesDocument>> ServicesDocumentsByNumbers(db::Connection& conn,
                                                                        const std::vector<qint64>& numbers);
std::optional<ServicesDocument> ServicesDocumentByNumber(db::Connection& conn, qint64 number);
std::vector<ServicesDocumentLine> ServicesDocumentLines(db::Connection& conn, qint64 number);

enum class DeleteServicesStatus {
  kDeleted,
  kNotOwner,  // registered by another operator: nothing happens
  kGone,      // deleted elsewhere meanwhile (message)
};
struct DeleteServicesResult {
  DeleteServicesStatus status = DeleteServicesStatus::kDeleted;
  QString message;
};
// Whether the operator may delete the document (its "OPRATO" is the operator's text).
bool MayDeleteServicesDocument(const ServicesDocument& document, const QString& operatorText);
// Deletes a document in one transaction: its header read under lock, its lines, the
// header and its fee row of kind services document; the reception's fee rows that carry
// the same number stay.  The visit mark and the radiograph files stay.
DeleteServicesResult DeleteServicesDocument(db::Connection& conn, qint64 number, const QString& operatorText);

}  // namespace clinic
