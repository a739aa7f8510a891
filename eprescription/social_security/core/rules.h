#pragma once
#include <QString>
#include <QVariant>
#include <optional>

#include "eprescription/social_security/core/records.h"

// The social-security screen's rules that need neither widgets nor the database.
namespace eprescription::social_security {

// The insurance condition of non-insured goods (the goods column "ARTICL").
inline const QString kNonInsured = QStringLiteral("غيربيمه اي");
// The generic code of the visit line of a paper prescription: never sent, completed
// from the answer.
inline const QString kVisitLineCode = QStringLiteral("970095");
// Share rate of covered goods without a rate of their own.
inline constexpr int kDefaultShareRate = 70;
// The use instruction of a line is kept up to this many characters ("DrugInstruction" of
// the work lines and the columns that take it over): a longer text from the service is
// cut so that the fetch does not fail on PostgreSQL.
inline constexpr int kInstructionWidth = 1000;
// The other texts of the service's answer are kept, likewise, up to their columns' widths:
// codes and identifiers of a line and its one-time-code flag, a line's drug name and form,
// the prescription head's texts and its comments.
inline constexpr int kLineCodeWidth = 50;
inline constexpr int kDrugTextWidth = 500;
inline constexpr int kHeadTextWidth = 100;
inline constexpr int kCommentsWidth = 2000;
// The prescription's head id as the recorded pack codes, the saved copy and its saved
// codes keep it: the service receives it whole, the tables up to this many characters,
// so that a longer one fails neither a pack code the service has accepted nor the saved
// copy of a registration, and the saved codes still find their prescription.
inline constexpr int kHeadIdWidth = 200;
// The saved copy's other texts, as wide as their columns: the request id (also noted on
// the sale lines), the national code, date, council number and temporary code, and the
// tracking code.
inline constexpr int kRequestIdWidth = 200;
inline constexpr int kSavedCodeWidth = 50;
inline constexpr int kTrackingCodeWidth = 2000;

// The council number the service takes, from the dispensing screen's text: at most ten
// characters; "م-4567" (a medical council number) becomes "000004567*", "4567" becomes
// "0000004567"; empty stays empty.
QString CouncilNumberForService(const QString& dispensingText);

// The pack's authenticity code from what was scanned or typed: twenty characters as they
// stand, or characters 19 to 38 of a scan of 35 characters or more; nothing otherwise.
std::optional<QString> PackCode(const QString& typed);

// A number the service wrote ("." as the decimal mark, whatever the workstation's
// regional settings) as plain decimal text ("12", "98000.5"); nothing when the text is
// empty or no number.
std::optional<QString> ServiceDecimal(const QString& text);
// For a numeric column: the number, or a null value when the text holds none.
QVariant ServiceNumberOrNull(const QString& text);
// The same rounded to a whole number (half away from zero); 0 when no number.
qint64 ServiceWhole(const QString& text);

// What the shares step knows of one line's goods.
struct SharesGoods {
  bool found = false;             // a goods row with the line's generic code
  QString articl;                 // its insurance condition
  std::optional<QString> produc;  // "PRODUC" of its social-security coverage row, when it has one
};
// The line's share rate as stored in "ASD": 0 without goods, 100 for non-insured goods,
// the coverage row's rate, else 70.
QString ShareRate(const SharesGoods& g);

// One line of a paper prescription as stored.
struct PaperLine {
  QString cod5, requestedCount, doz1, name3, fgh, form1;
};
// The line as sent: amount-of-use code "170", repeat "1" and time-of-use code "77" where
// the line has none.
TNonElectronicItem PaperItem(const PaperLine& line);
// The booklet serial goes out only when it has exactly eighteen characters.
QString BookletSerialToSend(const QString& serial);

}  // namespace eprescription::social_security
