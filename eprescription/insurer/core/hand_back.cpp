#include "eprescription/insurer/core/hand_back.h"

#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/sale_claims.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::insurer {

namespace {

using social_security::ServiceDecimal;
using social_security::ServiceWhole;

// The widths of the columns the hand-back writes, where its texts may be longer: "PADRES"
// is shared with the social-security screen, "C" with the line entry.
constexpr int kItemCodeWidth = 50;          // "ADRES1"
constexpr int kItemNameWidth = social_security::kHandBackNameWidth;                // "ADRES2"
constexpr int kItemGenericCodeWidth = social_security::kHandBackGenericCodeWidth;  // "ADRES3"
constexpr int kItemInstructionWidth = 1000; // "ADRES8"
constexpr int kItemCountWidth = 50;         // "ADRES9"
constexpr int kItemSubsidyWidth = 100;      // "ADRES10"
constexpr int kTrackingCodeWidth = 200;     // "C"."DOZ1"
constexpr int kSaleInstructionWidth = 500;  // "C"."FORM1"

std::function<void(db::Connection&)>& Hook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// A stored number as its shortest decimal text; a text that holds none stays as it is.
QString NumberText(const QVariant& v) {
  const QString t = v.toString();
  return ServiceDecimal(t).value_or(t);
}

// What the insurer confirmed of a line, from the confirmation's line as the journal keeps
// it (its count, share and price already on l).  A confirmation kept before the insured
// person's amount and the approved total were kept with it gives the approved total as
// the count times the price, the insured person the rest.
dispensing::ConfirmedShare ConfirmedShareOf(const HandBackLine& l, const QJsonObject& c) {
  dispensing::ConfirmedShare s;
  s.line = l.line;
  s.genericCode = l.genericCode;
  // Rounded as the sale's claim keeps the journal's lines (dispensing::ConfirmedWhole).
  s.covered = dispensing::ConfirmedWhole(l.covered);
  s.unitPrice = dispensing::ConfirmedWhole(l.unitPrice);
  s.organisation = dispensing::ConfirmedWhole(l.organisationShare);
  const auto kept = [&c](const char* name) -> std::optional<qint64> {
    const QString t = c.value(QLatin1String(name)).toString();
    if (t.trimmed().isEmpty()) return std::nullopt;
    return dispensing::ConfirmedWhole(NumberText(t));
  };
  s.approved = kept("total").value_or(s.covered * s.unitPrice);
  s.insured = kept("insuredShare").value_or(std::max<qint64>(0, s.approved - s.organisation));
  return s;
}

// The use instruction noted on the sale lines of the line's goods.
QString SaleInstruction(const HandBackLine& l) {
  return HandBackFrequencyText(l.frequency) + QStringLiteral("    ") + l.amount;
}

}  // namespace

QString HandBackFrequencyText(const QString& phrase) {
  static const std::pair<const char*, const char*> texts[] = {
      {"Every two hours", "هر2ساعت"},
      {"Every three hours", "هر3ساعت"},
      {"Every four hours", "هر4ساعت"},
      {"Every six hours", "هر6ساعت"},
      {"Every eight hours", "هر8ساعت"},
      {"Every twelve hours", "هر12ساعت"},
      {"Every thirty six hours", "هر36ساعت"},
      {"Once a day", "روزي يکعدد"},
      {"Every other day", "يک روز درميان"},
      {"Every other night", "يک شب در ميان"},
      {"Twice a day", "دو بار در روز"},
      {"TDS Three times a day", "سه بار در روز"},
      {"QD Four times a day", "چهار بار در روز"},
      {"Every ten days", "هر 10 روز"},
      {"Every twenty eight days", "هر 28 روز"},
      {"Every hour", "هر ساعت"},
      {"Every week", "هر هفته"},
      {"Every month", "هر ماه"},
      {"Every year", "هر سال"},
      {"Every morning", "هر صبح"},
      {"Every night", "هر شب"},
      {"Every other week", "هر دو هفته"},
      {"Every three week", "هر سه هفته"},
      {"Twice a week", "دو روز در هفته"},
      {"Every three months", "هر سه ماه"},
      {"Every six months", "هر شش ماه"},
      {"Five days a week", "پنج روز در هفته"},
      {"As directed", "طبق دستور"},
      {"As needed", "درصورت نياز"},
  };
  for (const auto& [english, persian] : texts)
    if (phrase == QLatin1String(english)) return QString::fromUtf8(persian);
  return QString();
}

HandedBackItem ItemFromLine(const HandBackLine& l) {
  HandedBackItem item;
  item.goodsCode = l.cod1.left(kItemCodeWidth);
  item.name = l.name.left(kItemNameWidth);
  item.genericCode = l.genericCode.left(kItemGenericCodeWidth);
  // A covered count that is no number counts as 0, as an empty one does.
  const qint64 covered = ServiceWhole(l.covered);
  const bool nothingForInsurer = ServiceDecimal(l.organisationShare) == QStringLiteral("0");
  item.deliver = nothingForInsurer ? 0 : covered != 0 ? covered : ServiceWhole(l.prescribed);
  item.unitPrice = ServiceWhole(l.unitPrice);
  item.status = covered == 0                             ? QStringLiteral("1")
                : l.freeLine == QLatin1String("true") ? QStringLiteral("2")
                                                        : QStringLiteral("0");
  item.instruction = QStringList{HandBackFrequencyText(l.frequency), l.amount, l.periods}
                         .join(QLatin1Char(' '))
                         .left(kItemInstructionWidth);
  item.prescribed = l.prescribed.left(kItemCountWidth);
  item.subsidy = l.subsidy.left(kItemSubsidyWidth);
  item.line = l.line;
  return item;
}

namespace {

QString Comparable(const QString& text) { return text.simplified().toCaseFolded(); }

}  // namespace

QString GoodsCodeOfLine(db::Connection& conn, const HandBackLine& l) {
  const QString generic = l.genericCode.trimmed();
  if (generic.isEmpty() || generic == QLatin1String("0")) return QString();
  struct Goods {
    QString code, irc, name;
  };
  std::vector<Goods> goods;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"BARCOD9\", \"NAME1\", \"FORM\", \"DOZ\" FROM \"D\" "
                                     "WHERE \"COD5\" = ? ORDER BY \"COD1\""));
    q.setForwardOnly(true);
    q.add(generic).exec();
    while (q.next()) {
      // The name as the catalogue spells a drug: name, form unless "-", strength.
      QStringList name{q.value(2).toString().trimmed()};
      const QString form = q.value(3).toString().trimmed();
      if (!form.isEmpty() && form != QLatin1String("-")) name << form;
      const QString strength = q.value(4).toString().trimmed();
      if (!strength.isEmpty()) name << strength;
      goods.push_back({NumberText(q.value(0)), q.value(1).toString().trimmed(), Comparable(name.join(QLatin1Char(' ')))});
    }
  }
  const auto only = [&goods](const std::function<bool(const Goods&)>& matches) {
    QString found;
    for (const Goods& g : goods) {
      if (!matches(g)) continue;
      if (!found.isEmpty()) return QString();  // two answer to it: not known
      found = g.code;
    }
    return found;
  };
  const QString irc = l.irc.trimmed();
  if (!irc.isEmpty())
    if (const QString byIrc = only([&irc](const Goods& g) { return g.irc == irc; }); !byIrc.isEmpty()) return byIrc;
  const QString name = Comparable(l.name);
  if (name.isEmpty()) return QString();
  return only([&name](const Goods& g) { return g.name == name; });
}

namespace {

// A confirmation the journal holds as applied for the prescription, from any workstation
// and user: the electronic one under its tracking code, else the paper one under the
// owner's SAMAD code.
struct JournalConfirmation {
  QJsonObject answer;
  QString trackingCode;  // the prescription's, as its sale lines carry it
};
std::optional<JournalConfirmation> AppliedConfirmation(db::Connection& conn, const QString& trackingCode,
                                                       const QString& samadCode) {
  const auto applied = [&](const QString& operation, const QString& key) -> std::optional<journal::Entry> {
    if (key.trimmed().isEmpty()) return std::nullopt;
    const std::optional<journal::Entry> e = journal::Holder(conn, kJournalService, operation, key.trimmed());
    if (!e || e->state != journal::State::kApplied) return std::nullopt;
    return e;
  };
  if (const std::optional<journal::Entry> e = applied(kJournalConfirmation, trackingCode))
    return JournalConfirmation{QJsonDocument::fromJson(e->answer.toUtf8()).object(), trackingCode.trimmed()};
  if (const std::optional<journal::Entry> e = applied(kJournalPaperConfirmation, samadCode)) {
    JournalConfirmation c{QJsonDocument::fromJson(e->answer.toUtf8()).object(), trackingCode.trimmed()};
    const QJsonValue tracking = c.answer.value(QStringLiteral("trackingCode"));
    const QString answered = tracking.isDouble() ? QString::number(tracking.toInteger()) : tracking.toString();
    if (!answered.isEmpty() && answered != QLatin1String("0")) c.trackingCode = answered;
    return c;
  }
  return std::nullopt;
}

}  // namespace

HandBackConfirmation ConfirmationForHandBack(db::Connection& conn, const Owner& owner, bool paper) {
  HandBackConfirmation c;
  const std::optional<PrescriptionHeader> header = StoredHeader(conn, owner);
  const std::optional<JournalConfirmation> confirmed =
      header ? AppliedConfirmation(conn, header->trackingCode, header->samadCode) : std::nullopt;
  if (!confirmed || confirmed->trackingCode.isEmpty()) {
    c.refusal = header && header->sequenceNumber > 0 ? kHandBackDeliveredNotConfirmed
                : paper                              ? kHandBackPaperNotConfirmed
                                                     : kHandBackNotConfirmed;
    return c;
  }
  c.sequenceNumber = confirmed->answer.value(QStringLiteral("sequenceNumber")).toInteger();
  const std::vector<dispensing::SaleOfPrescription> sold =
      dispensing::SalesOfPrescription(conn, dispensing::kHealthInsurerService, confirmed->trackingCode);
  if (!sold.empty()) {
    c.refusal = kHandBackAlreadySold.arg(confirmed->trackingCode, dispensing::SaleNumbersText(sold));
    return c;
  }
  // The confirmed lines the journal keeps: at least one of them is in hand to be sold.
  const QJsonArray sent = confirmed->answer.value(QStringLiteral("lines")).toArray();
  if (!sent.isEmpty()) {
    QSet<QString> generic;
    for (const QJsonValue& v : sent) generic.insert(v.toObject().value(QStringLiteral("genericCode")).toString().trimmed());
    bool inHand = false;
    db::Query q(conn, QStringLiteral("SELECT \"COD5\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND ") +
                          PrescriptionLineCondition());
    q.add(owner.userId).exec();
    while (q.next() && !inHand) inHand = generic.contains(q.value(0).toString().trimmed());
    if (!inHand) {
      c.refusal = kHandBackNoConfirmedLine.arg(confirmed->trackingCode);
      return c;
    }
  }
  c.trackingCode = confirmed->trackingCode;
  return c;
}

HandBackResult WriteHandBack(db::Connection& conn, const Owner& owner, const QString& trackingCode) {
  social_security::CaptionHandBackColumns();
  db::Transaction tx(conn);
  // Lines priced from another prescription handed back before are not this one's to stamp.
  if (const std::optional<dispensing::PrescriptionInHand> other =
          dispensing::OtherPrescriptionOnLines(conn, owner.userId, trackingCode)) {
    HandBackResult refused;
    refused.refusal = dispensing::kAnotherPrescriptionOnLines.arg(other->identifier);
    return refused;
  }
  std::vector<HandBackLine> lines;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"COD5\", \"NAMBER\", \"a7\", \"a9\", \"SALE1\", "
                                     "\"a12\", \"b5\", \"a3\", \"TEDADROZE\", \"b2\", \"PRIMAR\", \"a2\", \"CONTOROL2\", "
                                     "\"CONTOROL1\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND ") +
                      PrescriptionLineCondition() + QStringLiteral(" ORDER BY \"PRIMAR\""));
    q.setForwardOnly(true);
    q.add(owner.userId).exec();
    const auto amount = [](const QVariant& v) -> std::optional<qint64> {
      if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
      return ServiceWhole(NumberText(v));
    };
    while (q.next())
      lines.push_back({NumberText(q.value(0)), q.value(1).toString(), q.value(2).toString(), NumberText(q.value(3)),
                       NumberText(q.value(4)), NumberText(q.value(5)), NumberText(q.value(6)), q.value(7).toString(),
                       q.value(8).toString(), q.value(9).toString(), NumberText(q.value(10)),
                       NumberText(q.value(11)), q.value(12).toLongLong(), q.value(13).toString(), amount(q.value(14)),
                       amount(q.value(15))});
  }
  // What the insurer confirmed is what goes back: each line takes its count, share and
  // price from the confirmed line (the journal keeps them with the confirmation's
  // answer), matched by generic code and, where both have one, IRC; each confirmed line
  // once.  Fetched anew after a restart, the lines are not checked (or checked again
  // after the confirmation, which the insurer answers with nothing to cover); a line not
  // among those confirmed goes back with nothing to deliver.  A confirmation from before
  // its lines were kept with it leaves the lines as they are.
  std::vector<std::optional<dispensing::ConfirmedShare>> shares(lines.size());
  {
    const std::optional<PrescriptionHeader> header = StoredHeader(conn, owner);
    const std::optional<JournalConfirmation> confirmed =
        AppliedConfirmation(conn, trackingCode, header ? header->samadCode : QString());
    const QJsonObject answer = confirmed ? confirmed->answer : QJsonObject();
    const QJsonArray sent = answer.value(QStringLiteral("lines")).toArray();
    std::vector<bool> used(size_t(sent.size()), false);
    for (size_t k = 0; k < lines.size(); ++k) {
      HandBackLine& l = lines[k];
      if (!answer.contains(QStringLiteral("lines"))) {
        // The line as checked is all there is: its shares, when the check priced it.
        if (!l.organisationShare.isEmpty() && l.insured && l.approved)
          shares[k] = dispensing::ConfirmedShare{l.line, l.genericCode, QString(), ServiceWhole(l.covered),
                                                 ServiceWhole(l.unitPrice), ServiceWhole(l.organisationShare),
                                                 *l.insured, *l.approved};
        continue;
      }
      int found = -1;
      for (int i = 0; i < sent.size() && found < 0; ++i) {
        const QJsonObject c = sent[i].toObject();
        if (used[size_t(i)] || c.value(QStringLiteral("genericCode")).toString() != l.genericCode.trimmed()) continue;
        const QString irc = c.value(QStringLiteral("irc")).toString();
        if (irc.isEmpty() || l.irc.trimmed().isEmpty() || irc == l.irc.trimmed()) found = i;
      }
      if (found < 0) {
        l.covered = l.organisationShare = QStringLiteral("0");
        continue;
      }
      used[size_t(found)] = true;
      const QJsonObject c = sent[found].toObject();
      l.covered = NumberText(c.value(QStringLiteral("covered")).toString());
      l.organisationShare = NumberText(c.value(QStringLiteral("organisationShare")).toString());
      l.unitPrice = NumberText(c.value(QStringLiteral("unitPrice")).toString());
      shares[k] = ConfirmedShareOf(l, c);
    }
  }
  // A line whose goods are not chosen names them when they can be known (a database
  // without goods has none to name).
  const bool goodsKept = db::TableNames(conn).contains(QStringLiteral("D"));
  for (HandBackLine& l : lines) {
    if (!goodsKept) break;
    bool isCode = false;
    const qint64 cod1 = l.cod1.toLongLong(&isCode);
    if (isCode && cod1 > 0) continue;
    if (const QString code = GoodsCodeOfLine(conn, l); !code.isEmpty()) l.cod1 = code;
  }
  db::ClearOperatorRows(conn, QStringLiteral("PADRES"), owner.userId);
  for (const HandBackLine& l : lines) {
    const HandedBackItem item = ItemFromLine(l);
    db::InsertRow(conn, QStringLiteral("PADRES"),
                  {{"ADRES1", item.goodsCode},
                   {"ADRES2", item.name},
                   {"ADRES3", item.genericCode},
                   {"ADRES4", item.deliver},
                   {"ADRES5", item.unitPrice},
                   {"ADRES6", owner.name},
                   {"ADRES7", item.status},
                   {"ADRES8", item.instruction},
                   {"ADRES9", item.prescribed},
                   {"ADRES10", item.subsidy},
                   {"LINEKEY", item.line},
                   {"OPRUID", owner.userId}});
  }
  conn.exec(QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"OPRUID\" = ?"),
            {trackingCode.left(kTrackingCodeWidth), owner.userId});
  // The hand-back recorded for the sale: the prescription it claims, and what the insurer
  // confirmed of each line, which the dispensing screen prices the items by.
  {
    dispensing::HandBackRecord record;
    record.origin = dispensing::PrescriptionOrigin::kHealthInsurer;
    record.identifier = trackingCode.trimmed();
    for (size_t k = 0; k < lines.size(); ++k)
      if (shares[k]) {
        shares[k]->goodsCode = ItemFromLine(lines[k]).goodsCode;
        record.shares.push_back(*shares[k]);
      }
    dispensing::RecordHandBack(conn, owner.userId, record);
  }
  if (Hook()) Hook()(conn);
  // Each line's instruction onto the owner's sale lines of its goods; a line whose goods
  // are not chosen yet has none.
  for (const HandBackLine& l : lines) {
    bool isCode = false;
    const qint64 cod1 = l.cod1.toLongLong(&isCode);
    if (!isCode || cod1 <= 0) continue;
    conn.exec(QStringLiteral("UPDATE \"C\" SET \"FORM1\" = ? WHERE \"OPRUID\" = ? AND \"COD1\" = ?"),
              {SaleInstruction(l).left(kSaleInstructionWidth), owner.userId, cod1});
  }
  // The insurer's share as the totals sum it now, not as last shown: a count changed since
  // counts with its new share.
  HandBackResult result;
  result.items = int(lines.size());
  for (const HandBackLine& l : lines) {
    if (ServiceWhole(l.unitPrice) == 0 || ServiceWhole(l.covered) == 0) continue;
    result.organisationShare += ServiceWhole(l.organisationShare);
  }
  tx.commit();
  return result;
}

dispensing::HandedBackPrescription HandBackToDispensing(const HandBackIdentity& id, const HandBackResult& result) {
  dispensing::HandedBackPrescription h;
  dispensing::HandedBackPrescription::Identity panel;
  panel.nationalCode = id.nationalCode;
  panel.councilNumber = id.councilNumber;
  panel.requestId = id.trackingCode;
  panel.orgShare = QString::number(result.organisationShare);
  panel.sequenceNumber = id.sequenceNumber;
  if (id.paperRoute && !id.visitDate.isEmpty()) {
    // The window keeps the visit date as its eight digits already; a "yyyy/mm/dd" text is
    // brought to them.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    panel.date = eightDigits.match(id.visitDate).hasMatch() ? id.visitDate : EightDigitDate(id.visitDate);
  }
  h.identity = panel;
  h.originLetter = QStringLiteral("K");
  h.firstName = id.firstName;
  h.lastName = id.lastName;
  h.quickCode = kHealthInsurerQuickCode;
  h.continueThroughSerial = true;
  return h;
}

void SetHandBackHookForTesting(std::function<void(db::Connection&)> hook) { Hook() = std::move(hook); }

}  // namespace eprescription::insurer
