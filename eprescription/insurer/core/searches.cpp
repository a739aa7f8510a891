/*
 * Searches the insurer's products in several ways, lays each answer out as labelled text lines,
 * and turns a found product into a prescription line. SearchByGenericCode() is the one search here
 * that also stores its products, replacing the owner's rows in "insurer_product". FoundProducts()
 * and FoundProductOf() read those rows, and both transfers take a row's key, so that search has to
 * come first. The other searches only return text and leave the stored products as they are.
 * DeleteAllLines() empties the prescription again, unless pack codes are still held.
 */
#include "eprescription/insurer/core/searches.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/work_lines.h"

namespace eprescription::insurer {

namespace {

// These words are both shown in the listings and stored as the covered flag of a found product.
QString TrueFalse(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// ReadProduct() takes the values by position, so the order here and its indexes 0 to 8 must change
// together.
const QString kProductColumns = QStringLiteral(
    "\"PRIMAR\", \"COD5\", \"MADAREKFANI\", \"TAJHEZATJANBI1\", \"SHERKATSAZANDH\", \"SHOMARHSERIAL\", "
    "\"KESHVARSAZANDH\", \"CODSHENASAE\", \"NAMDASTGAH\"");

// The query must select kProductColumns and already stand on a row.
FoundProduct ReadProduct(const db::Query& q) {
  FoundProduct p;
  p.key = q.value(0).toLongLong();
  p.genericCode = q.value(1).toString();
  p.fullName = q.value(2).toString();
  p.irc = q.value(3).toString();
  p.interfaceName = q.value(4).toString();
  p.description = q.value(5).toString();
  p.basePrice = q.value(6).toLongLong();
  p.shape = q.value(7).toString();
  p.covered = q.value(8).toString();
  return p;
}

// The answer's products, the message naming the limit when it claims more.
SearchText Begin(const QString& message, const TProducts& out) {
  SearchText t;
  t.message = message;
  // The listings and the insert loop run to this number; the count the answer claims serves only
  // for the limit message.
  t.products = out.products.readable();
  t.limit = ProductLimitMessage(out.products.count);
  return t;
}

void Add(SearchText& t, const QString& text, TextColour colour = TextColour::kDefault) {
  t.lines.push_back({text, colour});
}

QString Dashes(int n) { return QString(n, QLatin1Char('-')); }

// The quick IRC search's separator: "-*" repeated, 121 characters.
QString StarSeparator() {
  QString s;
  // Even positions take the dash and, 121 being odd, the line both begins and ends with one.
  for (int i = 0; i < 121; ++i) s += i % 2 == 0 ? QLatin1Char('-') : QLatin1Char('*');
  return s;
}

// The quick IRC search and the combination search list alike; the first in colours.
SearchText QuickList(const QString& message, const TProducts& out, bool coloured) {
  SearchText t = Begin(message, out);
  // Kept outside the loop on purpose of the result: the colour carries over to the next product.
  // In the coloured list the first product's first four lines have the default colour, its next
  // six are red and its separator blue; the second product's first four lines are then blue as
  // well.
  TextColour colour = TextColour::kDefault;
  for (int i = 0; i < t.products; ++i) {
    const TProduct& p = out.products[i];
    Add(t, QStringLiteral("NORepeat ") + QString::number(p.repeat), colour);
    Add(t, QStringLiteral("fullName ") + p.fullName, colour);
    Add(t, QStringLiteral("shortName ") + p.shortName, colour);
    Add(t, QStringLiteral("nationalNumber ") + p.ircCode, colour);
    if (coloured) colour = TextColour::kRed;
    Add(t, QStringLiteral("genericCode ") + p.genericCode, colour);
    Add(t, QStringLiteral("interfaceName ") + p.interfaceName, colour);
    Add(t, QStringLiteral("description ") + p.description, colour);
    Add(t, QStringLiteral("shape ") + p.shape, colour);
    Add(t, QStringLiteral("isCovered ") + TrueFalse(p.covered), colour);
    Add(t, QStringLiteral("isSpecialDisease ") + TrueFalse(p.specialDisease), colour);
    if (coloured) colour = TextColour::kBlue;
    Add(t, coloured ? StarSeparator() : Dashes(31), colour);
  }
  return t;
}

// With choices null the line gets fixed defaults; otherwise the group, free flag and generic code
// typed by the user apply. Refused input returns a message before anything is written, and on
// success line holds the new row's key.
TransferResult Transfer(db::Connection& conn, const Owner& owner, qint64 product, const QString& countText,
                        const TransferChoices* choices) {
  TransferResult r;
  // An empty count is no error in the plain transfer, which just reports that there was nothing to
  // do. With choices it goes on to ReadCount() and is refused with a message.
  if (!choices && countText.trimmed().isEmpty()) {
    r.nothing = true;
    return r;
  }
  const std::optional<qint64> count = ReadCount(countText);
  if (!count) {
    r.message = kBadProductCount.arg(countText.trimmed());
    return r;
  }
  // Both stay without a value when their field was left blank, and the insert then leaves out the
  // column; a blank is thus kept apart from a typed 0.
  std::optional<int> group;
  std::optional<QString> freeLine;
  if (choices) {
    const QString g = common::LatinDigits(choices->group).trimmed();
    if (!g.isEmpty()) {
      bool ok = false;
      // toInt() also fails on a number too large for an int, so such a group is refused rather
      // than cut.
      group = g.toInt(&ok);
      if (!ok) {
        r.message = kBadGroup.arg(choices->group.trimmed());
        return r;
      }
    }
    const QString f = choices->freeLine.trimmed();
    if (!f.isEmpty()) {
      // ReadFlag() only tests the text here; what is stored is the text as typed, without its
      // outer spaces.
      if (!ReadFlag(f)) {
        r.message = kBadFreeFlag.arg(f);
        return r;
      }
      freeLine = f;
    }
  }
  // Opened after the input has been checked, and it spans the product's read, the line count and
  // the insert. The returns before commit() have written nothing.
  db::Transaction tx(conn);
  const std::optional<FoundProduct> p = FoundProductOf(conn, owner, product);
  if (!p) {
    r.message = kNoProductChosen;
    return r;
  }
  // The limit is tested for the prescription as it would be with the new line: an owner with 5
  // rows is asked about 6.
  if (QString limit = RequestLimitMessage(db::CountOperatorRows(conn, QStringLiteral("CINTERNET"), owner.userId) + 1); !limit.isEmpty()) {
    r.message = limit;
    return r;
  }
  // The values both ways of transfer share. The count goes into "NAMBER" and "SALEINTERNET" alike,
  // so a new line is not taken for one delivered in part.
  QVariantMap v{{"COD1", 1},
                {"NAME1", Fit(p->fullName, width::kName1)},
                {"RADEF", 1},
                {"NAMBER", *count},
                {"SALEINTERNET", *count},
                {"SALE", p->basePrice},
                {"OPRATO", Fit(owner.name, width::kOperator)},
                {"OPRUID", owner.userId},
                {"a2", Fit(p->irc, width::kShort)},
                {"a1", Fit(p->shape, width::kShort)}};
  if (!choices) {
    v.insert(QStringLiteral("COD5"), Fit(p->genericCode, width::kCod5));
    v.insert(QStringLiteral("a7"), 0);
    v.insert(QStringLiteral("SALE1"), 0);
    v.insert(QStringLiteral("TEDADROZE"), 1);
    v.insert(QStringLiteral("TEDADJAM"), 1);
    v.insert(QStringLiteral("CONTOROL3"), 0);
    v.insert(QStringLiteral("a8"), QStringLiteral("N"));
    v.insert(QStringLiteral("b1"), 0);
    v.insert(QStringLiteral("a12"), QStringLiteral("true"));
  } else {
    const QString typed = choices->genericCode.trimmed();
    // A typed generic code wins over the product's own, which fills in when the field is blank.
    v.insert(QStringLiteral("COD5"), Fit(typed.isEmpty() ? p->genericCode : typed, width::kCod5));
    v.insert(QStringLiteral("TEDADROZE"), 0);
    v.insert(QStringLiteral("TEDADJAM"), 0);
    // Without a group "b1" is not written, and a run limited to a combination will not pick the
    // line up; the plain transfer writes 0 instead.
    if (group) v.insert(QStringLiteral("b1"), *group);
    if (freeLine) v.insert(QStringLiteral("a12"), Fit(*freeLine, width::kFlag));
  }
  r.line = db::InsertRow(conn, QStringLiteral("CINTERNET"), v, QStringLiteral("PRIMAR")).toLongLong();
  tx.commit();
  return r;
}

// The answer of a search by generic code, nine lines and a separator per product.
SearchText GenericListing(const QString& message, const TProducts& out, int dashes) {
  SearchText t = Begin(message, out);
  for (int i = 0; i < t.products; ++i) {
    const TProduct& p = out.products[i];
    Add(t, QStringLiteral("isDefault ") + TrueFalse(p.isDefault));
    Add(t, QStringLiteral("fullName ") + p.fullName);
    Add(t, QStringLiteral("shortName ") + p.shortName);
    Add(t, QStringLiteral("nationalNumber ") + p.ircCode);
    Add(t, QStringLiteral("interfaceName ") + p.interfaceName);
    Add(t, QStringLiteral("description ") + p.description);
    Add(t, QStringLiteral("basePrice ") + QString::number(p.basePrice));
    Add(t, QStringLiteral("shape ") + p.shape);
    Add(t, QStringLiteral("isCovered ") + TrueFalse(p.covered));
    Add(t, Dashes(dashes));
  }
  return t;
}

}  // namespace

// Drops the colours, for callers that need only the words.
QStringList SearchText::texts() const {
  QStringList out;
  for (const SearchLine& l : lines) out << l.text;
  return out;
}

QString ProductLimitMessage(int count) {
  // Exactly kMaxProducts is still within the limit and gives an empty text.
  if (count <= kMaxProducts) return {};
  return QStringLiteral("سرويس بيمه %1 کالا فرستاد؛ فقط %2 کالاي نخست نشان داده مي شود.").arg(count).arg(kMaxProducts);
}

std::vector<FoundProduct> FoundProducts(db::Connection& conn, const Owner& owner) {
  // Key order is the order of the insert, so the products come as the insurer listed them.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"insurer_product\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"")
                        .arg(kProductColumns));
  q.add(owner.userId).exec();
  std::vector<FoundProduct> out;
  while (q.next()) out.push_back(ReadProduct(q));
  return out;
}

std::optional<FoundProduct> FoundProductOf(db::Connection& conn, const Owner& owner, qint64 key) {
  // The owner is part of the condition, so a key from another owner's search finds nothing.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"insurer_product\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?")
                        .arg(kProductColumns));
  q.add(owner.userId).add(key).exec();
  if (!q.next()) return std::nullopt;
  return ReadProduct(q);
}

// The insurer is called before the transaction is opened, so none stays open while the answer is
// awaited. The rows stored are the products listed, which keeps the text and the table in step.
SearchText SearchByGenericCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                               const Owner& owner, const QString& genericCode, ListedIn where) {
  TProducts out;
  const QString code = genericCode.trimmed();
  const QString m = client.SearchIrcProductByGenericCode(sessions.header, sessions.user.sessionId,
                                                         sessions.citizen.sessionId, code, sw, out);
  // After a refusal the listing is empty and the owner's earlier products are still cleared below,
  // so no result of a former search can be chosen by mistake.
  if (!m.isEmpty()) out = {};
  SearchText t = GenericListing(m, out, where == ListedIn::kResultText ? 72 : 31);
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, QStringLiteral("insurer_product"), owner.userId);
  for (int i = 0; i < t.products; ++i) {
    const TProduct& p = out.products[i];
    // The values below are bound by position and must follow this column order. Their literal
    // widths repeat those of the table's definition.
    db::Query ins(conn, QStringLiteral(
                            "INSERT INTO \"insurer_product\" (\"COD5\", \"MADAREKFANI\", \"TAJHEZATJANBI1\", "
                            "\"SHERKATSAZANDH\", \"SHOMARHSERIAL\", \"KESHVARSAZANDH\", \"CODSHENASAE\", "
                            "\"NAMDASTGAH\", \"OPRATO\", \"OPRUID\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The code searched for is stored, not one read from the product, and Transfer() later uses it
    // as the line's generic code.
    ins.add(Fit(code, width::kCod5))
        .add(Fit(p.fullName, 500))
        .add(Fit(p.ircCode, 100))
        .add(Fit(p.interfaceName, 500))
        .add(Fit(p.description, 1000))
        .add(qint64(p.basePrice))
        .add(Fit(p.shape, 100))
        .add(TrueFalse(p.covered))
        .add(Fit(owner.name, width::kOperator))
        .add(owner.userId)
        .exec();
  }
  tx.commit();
  return t;
}

// The same call and listing as SearchByGenericCode(), but without a database, so the products
// stored for a transfer stay those of the earlier search.
SearchText ListByGenericCode(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& genericCode) {
  TProducts out;
  const QString m = client.SearchIrcProductByGenericCode(sessions.header, sessions.user.sessionId,
                                                         sessions.citizen.sessionId, genericCode.trimmed(), sw, out);
  if (!m.isEmpty()) out = {};
  return GenericListing(m, out, 31);
}

SearchText QuickSearchIrc(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& text, int count) {
  TProducts out;
  const QString m = client.QuickSearchIRCProduct(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                                 text.trimmed(), count, sw, out);
  return QuickList(m, out, true);
}

SearchText SearchCombination(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& text,
                             const QString& kind) {
  // Small letters and outer spaces are accepted: " g " becomes "G". Another kind is refused before
  // the service is called.
  const QString k = kind.trimmed().toUpper();
  if (k != QLatin1String("G") && k != QLatin1String("I")) {
    SearchText t;
    t.message = kBadCombinationKind;
    return t;
  }
  TProducts out;
  // The number of products asked for is fixed at kQuickCount here, whereas the two quick searches
  // take it from their caller.
  const QString m = client.QuickSearchCombination(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                                  text.trimmed(), k, kQuickCount, sw, out);
  return QuickList(m, out, false);
}

SearchText QuickSearchGeneric(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& text,
                              int count) {
  TProducts out;
  const QString m = client.QuickSearchGenericProduct(sessions.header, sessions.user.sessionId,
                                                     sessions.citizen.sessionId, text.trimmed(), count, sw, out);
  SearchText t = Begin(m, out);
  // Not shared with QuickList(): the order of the lines differs and a hint is added before the
  // separator.
  for (int i = 0; i < t.products; ++i) {
    const TProduct& p = out.products[i];
    Add(t, QStringLiteral("fullName ") + p.fullName);
    Add(t, QStringLiteral("shortName ") + p.shortName);
    Add(t, QStringLiteral("nationalNumber ") + p.ircCode);
    Add(t, QStringLiteral("genericCode ") + p.genericCode);
    Add(t, QStringLiteral("NORepeat ") + QString::number(p.repeat));
    Add(t, QStringLiteral("interfaceName ") + p.interfaceName);
    Add(t, QStringLiteral("description ") + p.description);
    Add(t, QStringLiteral("shape ") + p.shape);
    Add(t, QStringLiteral("isCovered ") + TrueFalse(p.covered));
    Add(t, QStringLiteral("isSpecialDisease ") + TrueFalse(p.specialDisease));
    Add(t, QStringLiteral("hint ") + p.hint);
    Add(t, Dashes(31));
  }
  return t;
}

// The caller sets the separator's length. The labels are written with " : " here, unlike those of
// the other listings.
SearchText SearchFamily(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& genericCode,
                        int dashes) {
  TProducts out;
  const QString m = client.FetchIrcCofamilyByGeneric(sessions.header, sessions.user.sessionId,
                                                     sessions.citizen.sessionId, genericCode.trimmed(), sw, out);
  if (!m.isEmpty()) out = {};  // nothing listed after a refusal
  SearchText t = Begin(m, out);
  for (int i = 0; i < t.products; ++i) {
    const TProduct& p = out.products[i];
    Add(t, QStringLiteral("isDefault : ") + TrueFalse(p.isDefault));
    Add(t, QStringLiteral("fullName : ") + p.fullName);
    Add(t, QStringLiteral("shortName : ") + p.shortName);
    Add(t, QStringLiteral("nationalNumber : ") + p.ircCode);
    Add(t, QStringLiteral("interfaceName : ") + p.interfaceName);
    Add(t, QStringLiteral("description : ") + p.description);
    Add(t, QStringLiteral("basePrice : ") + QString::number(p.basePrice));
    Add(t, QStringLiteral("state.isCovered : ") + TrueFalse(p.covered));
    Add(t, QStringLiteral("state.isSpecialDisease : ") + TrueFalse(p.specialDisease));
    Add(t, QStringLiteral("state.shape : ") + p.shape);
    Add(t, Dashes(dashes));
  }
  return t;
}

SearchText GenericOfIrc(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& irc) {
  QString generic;
  SearchText t;
  t.message = client.FetchGenericCodeByIRCCode(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                               irc.trimmed(), sw, generic);
  // A successful answer is a single line with the bare code; after a refusal there is a message
  // and no line.
  if (t.message.isEmpty()) Add(t, generic);
  return t;
}

// Takes whole numbers above zero. "12" gives 12, while an empty text, "0", "-3", "1.5" and a
// number too large for 64 bits give no value.
std::optional<qint64> ReadCount(const QString& text) {
  bool ok = false;
  const qint64 n = common::LatinDigits(text).trimmed().toLongLong(&ok);
  if (!ok || n <= 0) return std::nullopt;
  return n;
}

TransferResult TransferProduct(db::Connection& conn, const Owner& owner, qint64 product, const QString& count) {
  return Transfer(conn, owner, product, count, nullptr);
}

TransferResult TransferProductAsChosen(db::Connection& conn, const Owner& owner, qint64 product,
                                       const QString& count, const TransferChoices& choices) {
  return Transfer(conn, owner, product, count, &choices);
}

DeleteAllResult DeleteAllLines(db::Connection& conn, const Owner& owner) {
  DeleteAllResult r;
  // The test for held codes and both deletions share one transaction, so lines and codes go
  // together or not at all.
  db::Transaction tx(conn);
  const qint64 held = HeldPackCodes(conn, owner);
  // One held code refuses the whole deletion, and the return leaves the transaction uncommitted
  // with nothing deleted.
  if (held > 0) {
    r.message = kCodesStillHeld.arg(held);
    return r;
  }
  // Counts the rows of "CINTERNET" only. They are all the owner's rows there, including those a
  // comparison with the portal added.
  r.deleted = db::ClearOperatorRows(conn, QStringLiteral("CINTERNET"), owner.userId);
  // The codes of the lines deleted go with them: none is held.
  db::ClearOperatorRows(conn, QStringLiteral("insurer_pack_code"), owner.userId);
  tx.commit();
  return r;
}

}  // namespace eprescription::insurer
