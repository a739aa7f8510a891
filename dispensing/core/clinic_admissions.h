#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace db {
class Connection;
class Dataset;
}

// The clinic's admissions as the dispensing screen takes them over: the day's list and
// its searches, what an admission writes into the prescription header, its scanned
// pages, and the drugs' hand-over mark on its fee rows.  The admissions and fee rows are
// the reception's; nothing here writes them but the hand-over mark.  Widget-free.
namespace dispensing {

// ---- The admission list ----
enum class AdmissionListOrder { kByKey, kByQueueNumber };
// Opens the list on the admissions of the day, every column the panel shows.
void OpenDayAdmissions(db::Dataset& list, const QString& day, AdmissionListOrder order);
// The day's admissions with this queue number; a text that is no whole number finds none.
void OpenAdmissionsByQueueNumber(db::Dataset& list, const QString& day, const QString& number);
// The day's admissions with this booklet number, compared as typed.
void OpenAdmissionsByBooklet(db::Dataset& list, const QString& day, const QString& booklet);
// The fee and receipt rows of an admission, in key order.
void OpenFeeRows(db::Dataset& rows, qint64 admission);

// ---- Taking an admission into the header ----
struct AdmissionSaleType {
  QString name;            // "NOF"
  QString feePayer;        // "PRDAHK"
  QString formCode;        // "CODBET"
  QString insurer;         // "NUMEB"
  QString insuredPercent;  // "S1"
};

struct AdmissionTakeOver {
  // Refused: the admission is gone, or its insurer is no sale type; `message` names
  // which, and the header is to stay as it was.
  bool refused = false;
  QString message;
  qint64 key = 0;
  AdmissionSaleType saleType;
  QString firstName, lastName;  // NAMEBEMAR, NAMEBEMARB
  QString booklet;              // NUMBARDAFTAR
  QString workGroup, shift, company;  // grohcar, SHIFT, NAMECO
  // The admission's code for the physician's quick code; empty when it is "-" or the
  // sale type takes no physician's code ("OTC", "آرايشي-بهداشتي بدون نسخه").
  QString physicianCode;
};
AdmissionTakeOver TakeOverAdmission(db::Connection& conn, qint64 admission);

// ---- The scanned pages ----
// The pages A, B and C of an admission under the image folder prefix.  A page that is
// missing or is no readable image stays null and is not counted.  With `within` given,
// each page is read no larger than that (the screen it is shown on).
struct AdmissionPages {
  std::array<QImage, 3> pages;
  int count = 0;
};
AdmissionPages LoadAdmissionPages(const QString& prefix, qint64 admission, const QSize& within = QSize());

// ---- Drugs handed over ----
enum class HandOverStatus {
  kMarked,
  kNotReceived,  // "F1": the amount is not (or no longer) received: nothing written
  kGone,         // no such fee row
};
// "F1 داروتحويل گرديد" (delivered) writes the mark only where "DARYAFT" is still
// "دريافت گرديد", tested and written in one statement; "F4 عدم تحويل دارو" writes "-".
HandOverStatus MarkDrugsHandedOver(db::Connection& conn, qint64 feeRow, bool delivered);
// The Persian message of a mark not written.
QString HandOverMessage(HandOverStatus status);

}  // namespace dispensing
