#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "db/schema.h"
#include "dispensing/core/paper_reconciliation.h"

namespace db {
class Connection;
}

// One insurer's prescription, one sale.  The screen that hands an insurer's prescription
// back to the dispensing screen records it for the operator: the insurer's service, the
// insurer's identifier of the prescription as the sale lines carry it ("DOZ1": the
// health insurer's tracking code, the social-security request id) and what the insurer
// confirmed of each of its lines ("HANDED_BACK", "HANDED_BACK_SHARE").  A sale whose
// lines carry that identifier claims the prescription when it is registered: one row of
// "SALE_CLAIM" per sale, unique per service and identifier, written in the transaction of
// the sale's header, so that a second sale of it is refused whichever way it came back.
// The claim goes with its sale: deleting the sale's header ("C2") deletes it.
namespace dispensing {

// The hand-back's and the claims' tables ("dispensing" module).
std::vector<db::Migration> HandBackRecordMigrations();

// The insurers' services as the journal of outside calls names them.
inline const QString kHealthInsurerService = QStringLiteral("health_insurer");
inline const QString kSocialSecurityService = QStringLiteral("social_security");
// The service of an origin letter's insurer; empty for any other.
QString ServiceOf(PrescriptionOrigin origin);

// What the insurer confirmed of one handed-back line.
struct ConfirmedShare {
  qint64 line = 0;            // the insurer's work line ("PRIMAR" of "CINTERNET" or "taminc2")
  QString genericCode;        // its generic code ("COD5")
  QString goodsCode;          // the handed-back item's goods code ("ADRES1"); empty when not known
  qint64 covered = 0;         // the count confirmed
  common::Rials unitPrice = 0;
  common::Rials organisation = 0, insured = 0, approved = 0;
};

struct HandBackRecord {
  PrescriptionOrigin origin = PrescriptionOrigin::kOther;
  QString identifier;                   // empty: nothing the sale would claim
  std::vector<ConfirmedShare> shares;   // empty when the insurer confirmed nothing here
};
// Replaces the owner's record with this one, inside the hand-back's transaction.
void RecordHandBack(db::Connection& conn, qint64 owner, const HandBackRecord& record);

// The confirmed share of one line of the owner's last hand-back, when it came from the
// origin's insurer: by the line's key, or (0: an item from before the items named their
// line) the first line of the generic code.
std::optional<ConfirmedShare> HandedBackShare(db::Connection& conn, qint64 owner, PrescriptionOrigin origin,
                                              qint64 line, const QString& genericCode);

// The insurer's prescription handed back to the owner's counter and neither sold nor given
// up: the owner's last hand-back, while it names a prescription a sale would claim.  A new
// prescription on the counter gives it up (ClearPrescriptionWork).
struct PrescriptionInHand {
  QString service;
  QString identifier;
};
std::optional<PrescriptionInHand> HandedBackPrescriptionInHand(db::Connection& conn, qint64 owner);
// The prescription in hand that a sale of saleType would not claim: handed back to the
// owner's counter by an insurer whose family saleType is not of (a free sale type, a
// customer's return, the other insurer's contracts).  Choosing such a sale type gives the
// hand-back up, so the quick code and the picker ask first.
std::optional<PrescriptionInHand> HandBackGivenUpBy(db::Connection& conn, qint64 owner, const QString& saleType);
// The question before it: %1 the sale type chosen, %2 the insurer's identifier.
inline const QString kSaleTypeGivesUpHandBack = QStringLiteral(
    "نسخه %2 بيمه به صفحه فروش منتقل شده است و با نوع فروش «%1» فروخته نمي شود.\n"
    "از نسخه منتقل شده صرف نظر شود و نسخه جديد با اين نوع فروش شروع شود؟");
// Gives the owner's last hand-back up: its record and the shares the insurer confirmed go.
void DropHandBack(db::Connection& conn, qint64 owner);
// The prescription in hand whose identifier the owner's work lines carry, when it is not
// the one identifier names: its lines are priced from its confirmation, and a hand-back
// of another prescription, which stamps every line with its own identifier, would claim
// them under that one.  Nothing when the lines carry none of it, or it is the same
// prescription handed back again.
std::optional<PrescriptionInHand> OtherPrescriptionOnLines(db::Connection& conn, qint64 owner,
                                                           const QString& identifier);
// The hand-back's refusal then (%1 the identifier of the prescription in hand).
inline const QString kAnotherPrescriptionOnLines = QStringLiteral(
    "رديف هاي صفحه فروش از نسخه %1 بيمه است که پيش از اين منتقل شده و با سهم تاييد شده همان نسخه قيمت گذاري شده اند؛ "
    "نسخه ديگري روي آن ها منتقل نمي شود.\n"
    "ابتدا در صفحه فروش نسخه %1 را ثبت کنيد يا با F9 از آن صرف نظر کنيد.");
// Whether a line of the owner's, carrying lineCode ("DOZ1") for the goods goodsCode
// ("COD1"), is priced from what the insurer confirmed: it carries the identifier of the
// prescription in hand, and the hand-back recorded a confirmed share for its goods (by
// the goods code, or the goods' generic code).
bool PricedFromConfirmation(db::Connection& conn, qint64 owner, const QString& lineCode, const QString& goodsCode);

// The code a line carries ("DOZ1") as the claims compare it: trimmed, its digits "0"-"9"
// however they were typed; "" for a line that carries none (empty, or the line entry's ".").
QString LineCodeOf(const QString& text);
// The code of a paper prescription a line's code claims (LineCodeOf): "" as well for "0",
// which the claims of the insurers' prescriptions read as no code.
QString ClaimableLineCode(const QString& text);
// The first code among the lines' that is not the identifier of the prescription in hand,
// or "" when every line carries that identifier or no code at all.  The lines of a
// handed-back prescription are priced from what the insurer confirmed of that
// prescription: under another code a sale would carry those shares and claim nothing.
QString CodeNotConfirmed(const PrescriptionInHand& inHand, const QStringList& lineCodes);

// A tracking code typed for the prescription on the counter while an insurer's
// prescription is handed back to it (%1 the insurer's identifier, %2 the code typed).
inline const QString kHandedBackCodeRefused = QStringLiteral(
    "نسخه روي صفحه، نسخه %1 بيمه است که از صفحه نسخه الکترونيک منتقل شده و سهم بيمه رديف هاي آن همان است "
    "که بيمه براي اين نسخه تاييد کرده است؛ کد رهگيري %2 براي آن ثبت نمي شود.\n"
    "براي فروش نسخه اي ديگر، ابتدا نسخه جديد را شروع کنيد.");
// A sale refused because its lines carry another code than the handed-back prescription's
// (%1 the insurer's identifier, %2 the lines' code).
inline const QString kSaleCodeNotConfirmed = QStringLiteral(
    "رديف هاي اين نسخه کد رهگيري %2 دارند، اما نسخه اي که از بيمه منتقل شده و سهم بيمه رديف ها از آن است، "
    "نسخه %1 است؛ نسخه با کدي که بيمه تاييد نکرده است ثبت نمي شود.\n"
    "کد رهگيري %1 را در پنجره کد رهگيري وارد کنيد، يا نسخه جديد را شروع کنيد.");

// The sale registered for a prescription.
struct SaleOfPrescription {
  qint64 number = 0;  // "NUMFA"
  QString date;       // "TARIKS"
};
// The sale that claims the insurer's prescription, or nothing (a database without
// registered sales has none).
std::optional<SaleOfPrescription> SaleClaiming(db::Connection& conn, const QString& service, const QString& identifier);
// The registered sales that claim the prescription or whose lines carry its identifier
// (sales registered before the claims were kept), in number order.
std::vector<SaleOfPrescription> SalesOfPrescription(db::Connection& conn, const QString& service,
                                                    const QString& identifier);
// The numbers of sales as a message names them: "12، 15".
QString SaleNumbersText(const std::vector<SaleOfPrescription>& sales);

// A withdrawal of the prescription sent to the insurer whose outcome is not yet known here.
struct WithdrawalSent {
  QString workstation;
  QString sentAt;  // as the journal keeps it: yyyy-MM-dd HH:mm:ss
};

// What the registration of a sale does with the owner's last hand-back.
struct SaleClaimResult {
  bool claimed = false;                    // the sale claims the prescription now
  std::optional<SaleOfPrescription> held;  // another sale holds it: nothing was written
  bool withdrawn = false;                  // the insurer's confirmation of it was withdrawn since
  std::optional<WithdrawalSent> withdrawing;  // a withdrawal of it is out, its outcome unknown
  QString notConfirmed;                    // a line carries this code instead: nothing was written
  bool wrongSaleType = false;              // the sale type is not of the prescription's insurer
  QString notPriced;                       // the name of a line's goods the insurer confirmed,
                                           // not priced from it: nothing was written
  QString notInConfirmation;               // the name of an insured line's goods the insurer
                                           // did not confirm at all: nothing was written
  QString beyondConfirmation;              // the lines claim more of a confirmed item than the
                                           // insurer confirmed (the refusal): nothing was written
  QString identifier;
};
// Inside the registration's transaction, its header written under number: when the sale
// is an insured one (a free sale or a customer's return claims nothing of the insurer)
// and the owner's last hand-back's identifier is among the lines' (lineIdentifiers,
// "DOZ1"), the sale claims that prescription and the owner's record is spent.  A prescription another
// sale holds is refused (held), and the caller rolls back; so is one whose confirmation
// the journal keeps only as withdrawn at the insurer (withdrawn: "حذف نسخه" at another
// counter after this one handed it back), which a sale would claim in vain, and one whose
// withdrawal is out at the insurer with its outcome unknown (withdrawing), or accepted
// there and not yet written here (withdrawn): the sale takes the prescription's turn with
// the withdrawals first (HoldForWithdrawal).  A workstation claiming the
// same prescription at this moment waits for this transaction (PostgreSQL on the unique
// key, SQLite on its write lock) and then finds it held.  An insured sale of a
// prescription in hand whose lines carry another code than the prescription's is refused
// (notConfirmed), whichever way that code reached the lines.
// inHand is the owner's prescription in hand as the caller read it in this transaction
// (HandedBackPrescriptionInHand); none claims nothing and sends nothing.
SaleClaimResult ClaimHandedBackPrescription(db::Connection& conn, qint64 owner,
                                           const std::optional<PrescriptionInHand>& inHand, const QString& saleType,
                                           const QStringList& lineIdentifiers, qint64 number);
// What the insurer confirmed of one line of a claimed sale, kept with the sale in
// "SALE_CLAIM_LINE" (one row per confirmed line, going with the sale's header): the
// registration copies it from the hand-back it claims.  A correction of the sale prices
// its lines from it, and no line claims more than it.
struct ClaimedLine {
  qint64 goodsCode = 0;       // "COD1"; 0 when the hand-back did not know the goods
  QString genericCode;        // "GENERIC"
  common::Quantity count;     // "NAMBER": the count confirmed
  common::Rials organisation = 0, insured = 0, total = 0;  // "SAHMSA", "SAHMBE", "TOTAL"
};
struct ClaimOfSale {
  QString service, identifier;
  std::vector<ClaimedLine> lines;
};
// The claim of the registered sale number, with the lines the insurer confirmed; nothing
// for a sale that claims no insurer's prescription (a typed code's claim is none).
std::optional<ClaimOfSale> ReadClaimOfSale(db::Connection& conn, qint64 number);
// A tracking code typed by hand for a paper prescription (the share panel's «کد رهگيري»)
// is claimed as well, under a service of its own, so that one paper prescription is sold
// once: an insured sale whose lines carry a code (no insurer's prescription in hand)
// claims it in the transaction of its header, with its lines as what it claims.  The code
// is compared as the lines keep it (LineCodeOf).  Such a claim is no insurer's: nothing
// is priced from it and it binds no sale type (ReadClaimOfSale leaves it out).
inline const QString kTypedCodeService = QStringLiteral("typed_tracking_code");
// A line of the sale as its claim of a typed code keeps it.
struct CodedLine {
  QString code;      // "DOZ1"
  ClaimedLine line;  // its goods, count and amounts
};
struct TypedCodeClaim {
  QString code;                            // the code the lines carry; "" for none
  bool claimed = false;
  std::optional<SaleOfPrescription> held;  // another sale carries it: nothing was written
  QString secondCode;                      // the lines carry this code as well: nothing was written
};
// What the sale number claims already, as its caller knows it: a sale being registered,
// at most the prescription handed back it has just claimed (ClaimHandedBackPrescription);
// a correction, its claim of an insurer's prescription (ReadClaimOfSale) and its typed
// code (TypedCodeOfSale).
struct ClaimsHeld {
  bool prescription = false;
  QString typedCode;
};
// Inside the transaction that writes (or rewrites) the sale number: its claim of a typed
// code (held.typedCode) is replaced by the one its lines now make.  A free sale or a
// customer's return claims nothing, and so does a sale that claims an insurer's
// prescription.  A code another sale claims (under any service) or whose insured lines
// carry is refused (held), as are lines of two codes; the caller rolls back.  A sale whose
// lines carry no code and that held none sends nothing.  The claim tables are those of the
// sale's own header (dispensing/header), which the database always holds with it.
TypedCodeClaim ClaimTypedTrackingCode(db::Connection& conn, const QString& saleType,
                                      const std::vector<CodedLine>& lines, qint64 number, const ClaimsHeld& held);
// The typed code the registered sale number claims, or "".
QString TypedCodeOfSale(db::Connection& conn, qint64 number);
// The refusals: %1 the code, %2 the sale that carries it, %3 its date; %1 and %2 the two codes.
inline const QString kTrackingCodeSoldBefore = QStringLiteral(
    "کد رهگيري %1 پيش از اين در نسخه فروش شماره %2 (تاريخ %3) ثبت شده است و نسخه با همين کد دوباره فروخته نمي شود.\n"
    "اگر آن فروش نادرست است، ابتدا آن را از بايگاني نسخ (F3) حذف کنيد.");
inline const QString kTwoTrackingCodes = QStringLiteral(
    "رديف هاي اين نسخه دو کد رهگيري %1 و %2 دارند و نسخه ثبت نمي شود.\n"
    "کد رهگيري نسخه را دوباره در پنجره کد رهگيري وارد کنيد.");

// Whether the sale type is of the family of the service's insurer: the health insurer's
// family, or the social-security one (line_amounts.h prices each by its insurer's rules).
bool SaleTypeOfService(const QString& service, const QString& saleType);
// An amount of an insurer's answer in whole rials, an exact half to the even neighbour,
// as the counter rounds: "98000.5" is 98,000.  Empty or no number: 0.
common::Rials ConfirmedWhole(const QString& text);
// The confirmed lines of the sales claimed before they were kept, as the upgrade makes
// them: from the confirmation the journal holds applied for the prescription, matched to
// the sale's lines by generic code; where the journal holds no lines, each insured line
// of the sale that carries the identifier, its stored shares its ceiling.
void KeepClaimedLinesOfEarlierSales(db::Connection& conn);

// A line of goods the insurer confirmed in the prescription handed back, not priced from
// that confirmation (the prescription's panel put away when it was entered): %1 the goods,
// %2 the identifier.
inline const QString kLineNotPricedFromConfirmation = QStringLiteral(
    "بيمه «%1» را در نسخه %2 تاييد کرده است، اما رديف آن با سهم تاييد شده بيمه قيمت گذاري نشده است و نسخه ثبت "
    "نمي شود.\n"
    "نسخه منتقل شده را با «آشکار» نشان دهيد و رديف را دوباره وارد کنيد، يا با F9 از نسخه منتقل شده صرف نظر کنيد.");
// An insured line (not marked «غيربيمه اي») of goods the prescription handed back does not
// hold: %1 the goods, %2 the identifier.
inline const QString kLineNotInConfirmation = QStringLiteral(
    "بيمه «%1» را در نسخه %2 تاييد نکرده است و رديف آن با سهم بيمه ثبت نمي شود.\n"
    "رديف را «غيربيمه اي» کنيد يا حذف کنيد، يا با F9 از نسخه منتقل شده صرف نظر کنيد.");
// A sale of a sale type not of the handed-back prescription's insurer (%1 the sale type,
// %2 the identifier).
inline const QString kSaleTypeNotOfHandBack = QStringLiteral(
    "نسخه %2 بيمه به صفحه فروش منتقل شده است و با نوع فروش «%1» ثبت نمي شود؛ نوع فروش بايد از همان بيمه باشد.\n"
    "نوع فروش را برگردانيد، يا با F9 از نسخه منتقل شده صرف نظر کنيد.");

// Tests: runs inside the registration's transaction once its claim is written.
void SetAfterClaimHookForTesting(std::function<void(db::Connection&)> hook);
inline const QString kPrescriptionSoldBefore = QStringLiteral(
    "اين نسخه بيمه (%1) پيش از اين در نسخه فروش شماره %2 (تاريخ %3) فروخته شده است و دوباره فروخته نمي شود.\n"
    "اگر آن فروش نادرست است، ابتدا آن را از بايگاني نسخ (F3) حذف کنيد.");

inline const QString kPrescriptionWithdrawn = QStringLiteral(
    "تاييد اين نسخه بيمه (%1) پس از انتقال به صفحه فروش نزد بيمه حذف شده است و فروخته نمي شود.\n"
    "براي فروش، نسخه را دوباره از بيمه بگيريد، ثبت کنيد و به صفحه فروش منتقل کنيد.");

// The registration's refusal while a withdrawal of the prescription is out: "%1" the
// identifier, "%2" the workstation, "%3" the time it was sent.
inline const QString kPrescriptionBeingWithdrawn = QStringLiteral(
    "حذف اين نسخه بيمه (%1) را ايستگاه %2 در %3 نزد بيمه فرستاده و نتيجه آن هنوز روشن نيست؛ نسخه فروخته نمي شود.\n"
    "پس از روشن شدن نتيجه حذف در همان ايستگاه، دوباره ثبت کنيد.");
QString PrescriptionBeingWithdrawnText(const QString& identifier, const WithdrawalSent& w);

// A withdrawal at the insurer (the health insurer's "حذف نسخه", the social-security
// removal) and a sale of the same prescription take turns: each holds the prescription's
// row of "CLAIM_WITHDRAWAL" until its transaction ends, so that one of them always sees
// what the other did.  Called inside the transaction that writes the withdrawal's journal
// row, before anything is sent (eprescription::journal::BeginGated): identifiers are the
// insurer's identifiers of the prescriptions the withdrawal gives up, as the sale lines
// carry them; journalEntry the withdrawal's journal row, just written.  Returns the sale
// that claims one of them: the withdrawal is refused, and the caller rolls back.
// Otherwise each prescription is marked with the withdrawal's row, and a registration from
// then on is refused while that row is out ("sent") or accepted, and once the withdrawal
// is done by ConfirmationWithdrawn; unless the insurer confirmed the prescription anew
// since the row was written.  A withdrawal the insurer refused, or one the operator
// settled by hand, holds nothing.
std::optional<SaleOfPrescription> HoldForWithdrawal(db::Connection& conn, const QString& service,
                                                    const QStringList& identifiers, qint64 journalEntry);

// Whether the insurer's confirmation of the prescription (the health insurer's electronic
// or paper confirmation, the social-security registration) was withdrawn: the journal
// holds it released and none applied or accepted since.  A prescription the journal holds
// nothing of is not withdrawn.
bool ConfirmationWithdrawn(db::Connection& conn, const QString& service, const QString& identifier);

// The claims of the sales registered before the claims were kept, as the upgrade makes
// them (the identifiers the journal holds as confirmed, each with the first sale whose
// lines carry it).  A prescription sold twice before keeps its first sale's claim; the
// others are written to the log and left as they are.  Returns the identifiers sold more
// than once.
QStringList ClaimEarlierSales(db::Connection& conn);

}  // namespace dispensing
