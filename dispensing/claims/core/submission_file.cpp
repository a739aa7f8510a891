/*
 * Builds the insurer's claim file in memory and, as a separate step, writes finished bytes to
 * disk. BuildSubmissionFile loads the selected prescriptions, their insured lines grouped by
 * prescription number and the register's birth dates, then adds one tagged record per
 * prescription. Codes, fee settings and characters are checked on the way, and a refusal sets the
 * message and returns without bytes. The text is encoded to Windows-1256 once at the end, which is
 * why its data is tested for encodable characters beforehand. WriteWholeFile takes the bytes of a
 * successful outcome.
 */
#include "dispensing/claims/core/submission_file.h"

#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <vector>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::claims {

namespace {

const QString kEnd = QStringLiteral("\r\n");

QString element(const char* tag, const QString& value) {
  const QString t = QLatin1String(tag);
  return QLatin1Char('<') + t + QLatin1Char('>') + value + QStringLiteral("</") + t + QLatin1Char('>');
}

// Null gives an empty text while zero gives 0, so the two remain distinct in the file.
QString amountText(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

QString countText(const QVariant& v) {
  if (v.isNull()) return {};
  // A value that does not parse as a quantity is passed on as its own text instead of being
  // dropped.
  const auto q = common::Quantity::FromVariant(v);
  return q ? q->toString() : v.toString();
}

struct Prescription {
  qint64 number = 0;
  QString visit, validity, insuredNo, page, council;
  qint64 total = 0, insured = 0, organisation = 0, fee = 0;
};

struct Line {
  QString generic, taghaz, count, amount, organisation, insured;
};

// The first register row (by its key) whose subscription begins with each prefix.
class BirthDates {
 public:
  explicit BirthDates(db::Connection& conn) {
    // Rows with an empty FORM1 are left out, since they could not begin with any prefix that is
    // looked up.
    db::Query q(conn, QStringLiteral("SELECT \"FORM1\", \"DOZ1\", \"RID\" FROM \"AAA\" WHERE \"FORM1\" <> ''"));
    q.exec();
    while (q.next()) {
      const QString key = q.value(0).toString();
      const qint64 rid = q.value(2).toLongLong();
      auto it = rows_.find(key);
      // Several rows may share one FORM1; the lowest RID wins, whatever order the query returns
      // them in.
      if (it == rows_.end() || rid < it->first) rows_.insert(key, {rid, q.value(1).toString()});
    }
  }
  // Eight digits of the birth date, or empty.
  QString of(const QString& insuredNumber) const {
    // At most the first ten characters take part, and a shorter number is used whole. An empty
    // prefix would match the entire map, so it returns at once.
    const QString prefix = insuredNumber.left(10);
    if (prefix.isEmpty()) return {};
    qint64 best = -1;
    QString date;
    // The keys are sorted, so those with the prefix form one run that begins at lowerBound. The
    // lowest RID in the run decides, not the first key: with 12345678901 at RID 9 and 12345678902
    // at RID 4, the second row's date is taken.
    for (auto it = rows_.lowerBound(prefix); it != rows_.end() && it.key().startsWith(prefix); ++it) {
      if (best < 0 || it->first < best) {
        best = it->first;
        date = it->second;
      }
    }
    // Ten characters such as 1370/05/12 lose those at positions 7 and 4 and become 13700512. The
    // later one goes first, because removing position 4 would shift the other.
    QString d = date.left(10);
    if (d.size() > 7) d.remove(7, 1);
    if (d.size() > 4) d.remove(4, 1);
    return d;
  }

 private:
  QMap<QString, std::pair<qint64, QString>> rows_;
};

// The first character Windows-1256 cannot hold, or a null character when all fit.
QChar firstUnencodable(const QString& text) {
  QStringEncoder enc("windows-1256");
  QStringDecoder dec("windows-1256");
  {
    // A text fits when encoding and decoding give it back unchanged. The whole text is tried
    // first, so the search character by character runs only when there is an offender to name.
    const QByteArray all = enc.encode(text);
    if (QString(dec.decode(all)) == text) return QChar();
  }
  for (const QChar c : text) {
    const QString one(c);
    const QByteArray b = enc.encode(one);
    if (QString(dec.decode(b)) != one) return c;
  }
  return QChar();
}

}  // namespace

QString CouncilNumberFor(const QString& contract, const QString& number) {
  static const QStringList socialSecurity = {sale_type::kSocialSecurityMidwife,
                                             sale_type::kSocialSecurityOrdinary};
  static const QStringList healthServices = {
      sale_type::kHealthEmployees,         sale_type::kHealthSelfEmployed,
      sale_type::kHealthOthers,             sale_type::kHealthEmployeesSpecial,
      sale_type::kHealthSelfEmployedSpecial, sale_type::kHealthOthersSpecial,
      sale_type::kHealthRuralSpecial,   sale_type::kHealthRural};
  const QString n = number.left(10);
  // Only a number of three to nine characters that begins with the letter meem (U+0645) is
  // rewritten; others return as they are, cut to ten characters.
  if (n.size() < 3 || n.size() > 9 || n[0] != QChar(0x0645)) return n;
  // The letter and the character after it are dropped: a meem, a dash and 12345 become 12345
  // followed by a star.
  if (socialSecurity.contains(contract)) return n.mid(2) + QLatin1Char('*');
  // The same meem, dash and 12345 become 9012345 for these contracts.
  if (healthServices.contains(contract)) return QStringLiteral("90") + n.mid(2);
  return n;
}

SubmissionOutcome BuildSubmissionFile(db::Connection& conn, const SubmissionContract& contract,
                                      const ClaimChoice& choice, const SubmissionOptions& options) {
  SubmissionOutcome out;
  QStringEncoder encoder("windows-1256");
  // Checked before the database is read, because without this encoder neither the character tests
  // nor the output would work.
  if (!encoder.isValid()) {
    out.message = QStringLiteral("رمزگذاري عربي ويندوز (1256) در اين سيستم در دسترس نيست.");
    return out;
  }
  if (contract.pharmacyCode.trimmed().isEmpty()) {
    out.message = MissingPharmacyCodeRefusal(contract.name);
    return out;
  }
  const bool shared = contract.feePayer == header::payer::kShared;

  // The prescriptions.
  const ClaimCondition c = SelectionCondition(choice, QStringLiteral("h."));
  std::vector<Prescription> list;
  {
    db::Query q(conn, QStringLiteral("SELECT h.\"NUMFA\", h.\"TARIWW\", h.\"TARIAT\", h.\"NUMBEM\", h.\"NUMSAF\", "
                                     "h.\"NUNZAM\", h.\"JAMBEM\", h.\"SAHMBE\", h.\"SAHMSA\", h.\"HAGHFA\" "
                                     "FROM \"C2\" h WHERE %1 ORDER BY %2")
                          .arg(c.where, SelectionOrder(QStringLiteral("h."))));
    for (auto it = c.values.begin(); it != c.values.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
      Prescription p;
      p.number = q.value(0).toLongLong();
      p.visit = q.value(1).toString();
      p.validity = q.value(2).toString();
      p.insuredNo = q.value(3).toString();
      p.page = q.value(4).toString();
      p.council = q.value(5).toString();
      p.total = q.value(6).toLongLong();
      p.insured = q.value(7).toLongLong();
      p.organisation = q.value(8).toLongLong();
      p.fee = q.value(9).toLongLong();
      list.push_back(p);
    }
  }

  // The insured lines of all of them, with the goods' generic codes.
  QHash<qint64, std::vector<Line>> lines;
  {
    // All lines are read at once and grouped by number, which saves a query per prescription. The
    // left join keeps a line whose goods have no row in D; its generic code is then empty.
    db::Query q(conn, QStringLiteral("SELECT l.\"NUMFA\", d.\"COD5\", l.\"TAGHAZ\", l.\"NAMBER\", l.\"SALTOT\", "
                                     "l.\"SAHMSA\", l.\"SAHMBE\" FROM \"C22\" l "
                                     "JOIN \"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                     "LEFT JOIN \"D\" d ON d.\"COD1\" = l.\"COD1\" "
                                     "WHERE %1 AND l.\"ARTICL\" <> :nonInsured "
                                     "ORDER BY l.\"NUMFA\", l.\"RADEF\"")
                          .arg(c.where));
    for (auto it = c.values.begin(); it != c.values.end(); ++it) q.bind(it.key(), it.value());
    q.bind(QStringLiteral(":nonInsured"), kNonInsured);
    q.exec();
    while (q.next())
      lines[q.value(0).toLongLong()].push_back({q.value(1).isNull() ? QString() : q.value(1).toString(),
                                                q.value(2).toString(), countText(q.value(3)), amountText(q.value(4)),
                                                amountText(q.value(5)), amountText(q.value(6))});
  }

  // The shared payer's fee: the insured person's part as registration charges it (an
  // empty percent counts as 1), the organisation's part the rest.
  common::Percent insuredPercent = common::Percent::Whole(1);
  common::Rials lowerFee = 0;
  // The fee settings are examined only when they will be used: with another payer or no
  // prescriptions, a missing threshold does not refuse the file.
  if (shared && !list.empty()) {
    if (!contract.insuredPercent.trimmed().isEmpty()) {
      const auto p = common::Percent::Parse(contract.insuredPercent.trimmed());
      if (!p) {
        out.message = QStringLiteral("درصد سهم بيمه شده قرارداد «%1» عدد نيست.").arg(contract.name);
        return out;
      }
      insuredPercent = *p;
    }
    const auto k = common::ParseRials(options.lowerFee.trimmed());
    if (!k) {
      out.message = QStringLiteral("مبلغ حق فني نسخه هاي کمتر از حد در تنظيمات حق فني وارد نشده است.");
      return out;
    }
    lowerFee = *k;
  }

  BirthDates births(conn);
  QString text;
  // A rough size estimate that saves repeated growth; longer records merely cause another
  // allocation.
  text.reserve(static_cast<qsizetype>(list.size()) * 600 + 200);
  // The empty strings become blank lines between the elements, each ended by CR LF like the
  // others.
  const QString head[] = {QStringLiteral("<Y>"), QString(), QStringLiteral("<HR>"), QString(),
                          element("DC", contract.pharmacyCode), QString(), element("CR", contract.programCode),
                          QString(), element("RC", QString::number(list.size())), QString(),
                          element("FD", choice.from.left(8)), QString(), element("TD", choice.to.left(8)),
                          QString(), QStringLiteral("</HR>")};
  for (const QString& l : head) text += l + kEnd;
  // The head is tested apart from the records, so the message can point to the contract's codes
  // and not to a prescription.
  if (const QChar bad = firstUnencodable(text); !bad.isNull()) {
    out.message = QStringLiteral("کدهاي قرارداد «%1» نويسه «%2» دارد که در فايل بيمه نوشته نمي شود.").arg(contract.name, bad);
    return out;
  }

  int position = 0;
  for (const Prescription& p : list) {
    ++position;
    qint64 pp = p.total, ps = p.insured, is = p.organisation;
    const common::Rials fee = p.fee;
    const common::Rials sharedInsured = shared ? common::PercentOfHalfEven(insuredPercent, fee) : 0;
    // The organisation gets the remainder, so the two parts add up to the fee after rounding: at
    // 30 percent, a fee of 1001 splits into 300 and 701.
    const common::Rials sharedOrganisation = fee - sharedInsured;
    if (options.veteransFee) {
      if (p.insured == 0) {
        pp += fee;
        is += fee;
      }
    } else if (contract.feePayer == header::payer::kOrganisation) {
      // The organisation bears the whole fee here: with a total of 50000, an organisation share of
      // 35000 and a fee of 1000, PP becomes 51000 and IS 36000, while PS stays.
      pp += fee;
      is += fee;
    } else if (shared) {
      // PP rises by the full fee and PS and IS by their parts, so a total that equalled the sum of
      // the two shares still does.
      pp += fee;
      ps += sharedInsured;
      is += sharedOrganisation;
    }

    QString record;
    record += QStringLiteral("<X>") + kEnd + QStringLiteral("<PH>") + kEnd;
    record += element("SQ", QString::number(position)) + element("ND", p.visit.left(8)) +
              element("RD", p.visit.left(8)) + element("VD", p.validity.left(8)) +
              element("BD", births.of(p.insuredNo)) + element("PT", contract.insurerCode) +
              element("SN", p.insuredNo) + element("RN", p.page) +
              element("PC", CouncilNumberFor(contract.name, p.council));
    if (!options.councilNumber.isEmpty()) record += element("MC", options.councilNumber);
    record += element("PP", QString::number(pp)) + element("PS", QString::number(ps)) +
              element("IS", QString::number(is)) + kEnd;
    record += QStringLiteral("</PH>") + kEnd + QStringLiteral("<BY>") + kEnd;
    // The arguments follow the order of the tags: the organisation's share goes to MI and the
    // insured person's to MS, the reverse of PS and IS above.
    auto item = [&record](const QString& g, const QString& md, const QString& mr, const QString& mp,
                          const QString& mi, const QString& ms) {
      record += QStringLiteral("<MH>") + element("MG", g) + element("MD", md) + element("MR", mr) +
                element("MP", mp) + element("MI", mi) + element("MS", ms) + QStringLiteral("</MH>") + kEnd;
    };
    // A prescription without insured lines gets an empty list from value(), so its BY block holds
    // at most fee lines.
    for (const Line& l : lines.value(p.number))
      item(l.generic, l.taghaz, l.count, l.amount, l.organisation, l.insured);
    const QString one = QStringLiteral("1");
    const QString feeText = QString::number(fee);
    // The threshold itself counts as the higher code: with lowerFee 5000, a fee of 4999 is written
    // as 66668 and one of 5000 as 66669.
    if (shared)
      item(fee < lowerFee ? QStringLiteral("66668") : QStringLiteral("66669"), one, one, feeText,
           QString::number(sharedOrganisation), QString::number(sharedInsured));
    if (options.veteransFee) {
      if (p.insured == 0) item(QStringLiteral("66669"), one, one, feeText, feeText, QStringLiteral("0"));
    } else if (contract.feePayer == header::payer::kOrganisation) {
      item(QStringLiteral("66669"), one, one, feeText, feeText, QStringLiteral("0"));
    }
    record += QStringLiteral("</BY>") + kEnd + QStringLiteral("</X>") + kEnd;
    // Testing record by record lets the message name the prescription to correct. Nothing has been
    // put into out.bytes yet, so a refusal here leaves no partial file.
    if (const QChar bad = firstUnencodable(record); !bad.isNull()) {
      out.message = QStringLiteral("نسخه شماره %1 نويسه «%2» دارد که در فايل بيمه نوشته نمي شود؛ آن را اصلاح کنيد.")
                        .arg(p.number)
                        .arg(bad);
      return out;
    }
    text += record;
  }
  text += QStringLiteral("</Y>") + kEnd + kEnd;
  out.bytes = encoder.encode(text);
  out.prescriptions = static_cast<int>(list.size());
  return out;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // A short write, as on a full disk, counts as a failure, and cancelWriting keeps the partial
  // temporary file from being committed.
  if (f.write(bytes) != bytes.size()) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  // Data still buffered can fail to reach the disk at this late point, so the result of commit has
  // to be checked as well as that of write.
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

}  // namespace dispensing::claims
