#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The items of an electronic prescription an insurer's screen handed back ("PADRES", one
// row per prescribed item) against the lines the dispenser entered ("C"): the paper
// reconciliation, the instruction copied onto a line, and what an item puts into the
// line entry.  Every row is the owner's, by user id ("OPRUID").
namespace dispensing {

// Where the handed-back items came from, by the letter the hand-back writes: "K" the
// health insurer (its lines in "CINTERNET"), "T" social security ("taminc2").
enum class PrescriptionOrigin { kOther, kHealthInsurer, kSocialSecurity };
PrescriptionOrigin OriginFromLetter(const QString& letter);

struct ReconciliationResult {
  QStringList mismatched;  // the names of the lines whose count is not the item's, in item order
  int repriced = 0;        // lines given the insurer's price and shares
};

// For every item of the owner whose delivery count ("ADRES4") is not skippedCount, in
// item order: the owner's first line of the same goods ("COD1", in line order) is
// compared with it by count, as numbers ("2.00" agrees with 2).  A line that disagrees
// is named; one that agrees takes the unit price, line total and both shares the insurer
// confirmed for the owner's first handed-back line of the goods, when the hand-back
// recorded one from the origin's insurer (dispensing/core/sale_claims.h).  An
// item whose goods are among no line is passed over.  All lines are written in one
// transaction: a database error (DbError) leaves every line as it was.
ReconciliationResult ReconcilePaperPrescription(db::Connection& conn, qint64 owner, PrescriptionOrigin origin,
                                                qint64 skippedCount = 0);

// The message that asks for the mismatched lines to be entered again, one name a line;
// empty when every line agreed.
QString ReconciliationMessage(const ReconciliationResult& r);

// The usage instruction of an item onto one of the owner's lines, by the line's key
// ("RID"); false when the owner has no such line.
bool WriteLineInstruction(db::Connection& conn, qint64 owner, const QVariant& lineKey, const QString& instruction);

// What a chosen item puts into the line entry.  By generic code (a click on the item):
// the count to deliver, or the prescribed count when none is to be delivered, and the
// insurer's unit price unless it is "0".  By computer code ("انتخاب"): the count to
// deliver and the unit price as they stand.  Items refused by the insurer (state other
// than "0" and "1") put nothing.
struct HandedBackItem {
  QString genericCode;    // "ADRES3"
  QString computerCode;   // "ADRES1"
  QString deliverCount;   // "ADRES4"
  QString prescribed;     // "ADRES9"
  QString unitPrice;      // "ADRES5"
  QString state;          // "ADRES7"
};
struct ItemToLineEntry {
  QString code;                  // into the code search of the chosen kind
  QString count;                 // into the count field
  std::optional<QString> price;  // into the approved price, when given
};
std::optional<ItemToLineEntry> ItemByGenericCode(const HandedBackItem& item);
std::optional<ItemToLineEntry> ItemByComputerCode(const HandedBackItem& item);

// Which of the goods its generic code finds an item taken by that code goes onto.  One
// goods item (or none): the one found.  Several: the item's own goods code ("ADRES1") when
// it is one of them, else none of them by itself: the dispenser chooses from the list.
// The first found is never taken for another drug of the same code.
enum class ItemGoods { kAsFound, kByGoodsCode, kChoose };
ItemGoods GoodsOfItem(const HandedBackItem& item, const std::vector<qint64>& goodsOfGenericCode);

}  // namespace dispensing
