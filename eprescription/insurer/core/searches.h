#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "eprescription/insurer/core/sessions.h"

// The insurer's product searches as the search panel lists them, the products the
// owner's last search by generic code found ("insurer_product", by owner), and the
// transfer of one of them into the owner's lines of "CINTERNET".
namespace eprescription::insurer {

// One product of the owner's found list.
struct FoundProduct {
  qint64 key = -1;         // "PRIMAR"
  QString genericCode;     // "COD5": the generic code searched
  QString fullName;        // "MADAREKFANI"
  QString irc;             // "TAJHEZATJANBI1"
  QString interfaceName;   // "SHERKATSAZANDH"
  QString description;     // "SHOMARHSERIAL"
  qint64 basePrice = 0;    // "KESHVARSAZANDH", rials
  QString shape;           // "CODSHENASAE"
  QString covered;         // "NAMDASTGAH": "True" or "False"
};
// The owner's found products in the order the insurer gave them.
std::vector<FoundProduct> FoundProducts(db::Connection& conn, const Owner& owner);
std::optional<FoundProduct> FoundProductOf(db::Connection& conn, const Owner& owner, qint64 key);

// A line of a search's answer as the result text shows it, and its colour.
enum class TextColour { kDefault, kRed, kBlue };
struct SearchLine {
  QString text;
  TextColour colour = TextColour::kDefault;
};
struct SearchText {
  QString message;  // the service's message ("Label35"); empty on success
  QString limit;    // the answer holds more products than a list holds: only the first are listed
  int products = 0;
  std::vector<SearchLine> lines;
  QStringList texts() const;
};

// The most products the quick searches ask for.
inline constexpr int kQuickIrcCount = 100;
inline constexpr int kQuickCount = 25;
// The message of an answer with more products than a list holds (empty when it fits).
QString ProductLimitMessage(int count);

// Where a search by generic code lists its products: the result text (after the button;
// 72 dashes between products) or the list beside it (after Enter on a code selected in the
// result text; 31 dashes).
enum class ListedIn { kResultText, kProductList };
// The search by generic code: the owner's found products replaced by the answer in one
// transaction (by none after a refusal, so no product of another code stays to be
// transferred), and the answer listed.
SearchText SearchByGenericCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                               const Owner& owner, const QString& genericCode, ListedIn where);
// The search by generic code of the hidden test panel: listed with 31 dashes, nothing stored.
SearchText ListByGenericCode(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& genericCode);
// The quick searches and the family search: listed only, nothing stored.  The test panel
// asks for 10 products of fixed texts, and lists the family with 34 dashes.
SearchText QuickSearchIrc(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& text,
                          int count = kQuickIrcCount);
SearchText QuickSearchGeneric(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& text,
                              int count = kQuickCount);
SearchText SearchFamily(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& genericCode,
                        int dashes = 68);
// The combination search: kind "G" or "I"; any other kind is refused before the call.
inline const QString kBadCombinationKind = QStringLiteral("نوع جستجوي ترکيبي بايد G يا I باشد.");
SearchText SearchCombination(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& text,
                             const QString& kind);
// The generic code of an IRC: the code alone.
SearchText GenericOfIrc(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& irc);

// A count typed for a line: a whole number above zero, digits Persian or Latin.
inline const QString kBadProductCount = QStringLiteral("تعداد «%1» بايد عدد صحيح بزرگتر از صفر باشد.");
std::optional<qint64> ReadCount(const QString& text);

inline const QString kNoProductChosen = QStringLiteral("کالايي از فهرست انتخاب نشده است.");
inline const QString kBadGroup = QStringLiteral("گروه خدمت «%1» بايد عدد صحيح باشد.");
struct TransferResult {
  QString message;        // why nothing was transferred; empty when the line was added
  bool nothing = false;   // no count typed: nothing done, nothing said
  qint64 line = -1;       // the new line's key
};
// F8: one of the owner's found products into a new line: its name, IRC, shape and base
// price, the code searched as the generic code, the count as typed, a line the insurer has
// not yet covered ("a7" 0), a free line.  An empty count does nothing; a count that is no
// whole number above zero, or a prescription already holding the most lines, is refused
// with a message and nothing is written.
TransferResult TransferProduct(db::Connection& conn, const Owner& owner, qint64 product, const QString& count);
// The panel's own transfer: the generic code typed in the panel (the code searched when
// it is empty), the service group and free-line choices when given; no periods, no cover.
struct TransferChoices {
  QString genericCode;  // "Edit30"
  QString group;        // "ComboBox6": "1" or "2"
  QString freeLine;     // "ComboBox7": "true" or "false"
};
TransferResult TransferProductAsChosen(db::Connection& conn, const Owner& owner, qint64 product,
                                       const QString& count, const TransferChoices& choices);

// "Button75": every line of the owner goes, after the window asked (default "خير").  Lines
// whose authenticity codes the insurer still holds keep the prescription whole: nothing is
// deleted until those codes are reactivated.
inline const QString kDeleteAllQuestion = QStringLiteral("همه اقلام اين نسخه حذف شود؟");
inline const QString kCodesStillHeld = QStringLiteral(
    "%1 کد اصالت اين نسخه نزد بيمه ثبت است؛ پيش از حذف اقلام، کدها را فعال سازي کنيد.");
struct DeleteAllResult {
  QString message;  // why nothing was deleted
  int deleted = 0;
};
DeleteAllResult DeleteAllLines(db::Connection& conn, const Owner& owner);

}  // namespace eprescription::insurer
