/*
 * Checks, stores and reads back the technical-fee settings as texts, split between the columns of
 * one "CHAGHF" row and prefixed keys in "SETTING". A setting's position in the enum gives its name
 * and its place; its kind gives the check, the stored form and the bound type. Both store
 * functions run CheckFeeSetting before StoreChecked, which parses without testing for failure.
 * PrepareFeeSettings copies thresholds that are already stored, so it writes them directly.
 */
#include "dispensing/header/core/fee_settings.h"

#include <QStringList>
#include <algorithm>
#include <QTime>

#include "common/core/money.h"
#include "common/core/typed_text.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {
namespace {

// Indexed by the enum's value, so the order must follow FeeSetting exactly. The array's size comes
// from the enum: a name left out still compiles and leaves a null pointer at the end. The names
// are also the column names and key endings, so renaming one cuts it off from its stored value.
constexpr std::array<const char*, kFeeSettingCount> kNames = {
    "MEGHDA", "KAMTAR", "BESHTA", "KAMTARKHAS", "BESHTAKHAS", "1MEGHD", "1KAMTA", "1BESHT",
    "1KAMTAKHAS", "1BESHTKHAS", "HAGHT", "CAFOTC", "OTC", "CAHGFN", "DRGSTO", "ASSAAT", "TASAAT",
    "DR1", "DR2", "B3", "B6", "B9", "B12", "B15", "B33", "B18", "B21", "B24", "B27", "B30", "B36", "B39"};

const QString kKeyPrefix = QStringLiteral("technical-fee/");
const QString kChaghf = QStringLiteral("\"CHAGHF\"");

enum class Kind { kAmount, kWholeNumber, kAnyWholeNumber, kFactor, kPharmacyKind, kTime };

// A setting without a case here counts as an amount: not negative, held to the card-payment
// ceiling and, if kept in "CHAGHF", bound as a number.
Kind KindOf(FeeSetting s) {
  switch (s) {
    case FeeSetting::kKAMTAR:
    case FeeSetting::k1KAMTA: return Kind::kWholeNumber;
    case FeeSetting::kCAFOTC: return Kind::kFactor;
    case FeeSetting::kDRGSTO: return Kind::kPharmacyKind;
    case FeeSetting::kASSAAT:
    case FeeSetting::kTASAAT: return Kind::kTime;
    case FeeSetting::kB39: return Kind::kAnyWholeNumber;
    default: return Kind::kAmount;
  }
}

// "CHAGHF" keeps these as text; the others as whole numbers.
bool StoredAsText(FeeSetting s) { return KindOf(s) != Kind::kAmount; }

// Accepts one to three parts split at colons, the absent ones counting as zero: "8" is tried as
// 8:00:00. More than three parts are refused before the loop, which would otherwise write past the
// end of v.
bool IsTimeOfDay(const QString& text) {
  const QStringList parts = text.trimmed().split(u':');
  if (parts.size() > 3) return false;
  int v[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok || parts[i].trimmed().isEmpty()) return false;
  }
  if (v[0] == 24 && v[1] == 0 && v[2] == 0) return true;  // "24" closes the day
  // QTime does the range check, so "24:30", "8:75" and a negative part are refused here.
  return QTime(v[0], v[1], v[2]).isValid();
}

// The text as it is stored: whole numbers in plain digits, others trimmed.
QString Canonical(FeeSetting s, const QString& text) {
  // The parse results below are dereferenced untested, so the text must be non-blank and must have
  // passed CheckFeeSetting for the same setting.
  const QString t = text.trimmed();
  switch (KindOf(s)) {
    case Kind::kAmount:
    case Kind::kWholeNumber:
    case Kind::kAnyWholeNumber: return QString::number(*common::ParseRials(t));
    case Kind::kFactor: return common::Factor::Parse(t)->toString();
    default: return t;
  }
}

// For example "technical-fee/DR1". LoadFeeSettings strips the same prefix to get the name back.
QString Key(FeeSetting s) { return kKeyPrefix + FeeSettingName(s); }

// Expects a text that CheckFeeSetting has accepted. A blank one skips Canonical, which could not
// parse it, and clears the setting: an empty text under a key, a null in a "CHAGHF" column.
void StoreChecked(db::Connection& conn, FeeSetting s, const QString& text) {
  const QString value = text.trimmed().isEmpty() ? QString() : Canonical(s, text);
  if (!IsChaghfSetting(s)) {
    db::WriteSetting(conn, Key(s), value);
    return;
  }
  // The value is bound in the type its column keeps: BESHTA as a 64-bit number, KAMTAR as text
  // although it too is a whole number. A cleared setting is a null that still carries that type.
  QVariant bound;
  if (value.isEmpty())
    bound = StoredAsText(s) ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QMetaType(QMetaType::LongLong));
  else
    bound = StoredAsText(s) ? QVariant(value) : QVariant(value.toLongLong());
  // The column name cannot be a bound parameter, so it is put into the SQL text. It comes from
  // kNames, not from input, and needs the quotes because names such as "1MEGHD" start with a
  // digit.
  const QString column = db::Dialect::quote(FeeSettingName(s));
  // Finding the row and writing it belong to one transaction, as the choice between insert and
  // update rests on what was found.
  db::Transaction tx(conn);
  // The lowest "RID" is also the row LoadFeeSettings reads; both must pick by the same order, or a
  // stored value would not be read back.
  const QVariant rid = conn.scalar(QStringLiteral("SELECT \"RID\" FROM %1 ORDER BY \"RID\" LIMIT 1").arg(kChaghf));
  if (rid.isNull())
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(kChaghf, column), {bound});
  else
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"RID\" = ?").arg(kChaghf, column), {bound, rid});
  tx.commit();
}

}  // namespace

QString FeeSettingName(FeeSetting s) { return QString::fromLatin1(kNames[static_cast<int>(s)]); }

bool IsChaghfSetting(FeeSetting s) { return static_cast<int>(s) <= static_cast<int>(FeeSetting::kTASAAT); }

// With no "CHAGHF" row, or no key for a setting, its text simply stays empty.
FeeSettings LoadFeeSettings(db::Connection& conn) {
  FeeSettings out;
  QStringList columns;
  for (int i = 0; i < kFeeSettingCount; ++i)
    if (IsChaghfSetting(FeeSetting(i))) columns << db::Dialect::quote(FeeSettingName(FeeSetting(i)));
  db::Query row(conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY \"RID\" LIMIT 1").arg(columns.join(u','), kChaghf));
  row.exec();
  if (row.next())
    for (int i = 0; i < columns.size(); ++i) {
      // The column index serves as the enum value. That holds only while the "CHAGHF" settings
      // come first in FeeSetting without a gap, as IsChaghfSetting also assumes.
      const QVariant v = row.value(i);
      out.set(FeeSetting(i), v.isNull() ? QString() : v.toString().trimmed());
    }

  db::Query keyed(conn, QStringLiteral("SELECT \"SKEY\", \"SVALUE\" FROM \"SETTING\" WHERE \"SKEY\" LIKE ? ESCAPE '\\'"));
  keyed.add(db::Dialect::escapeLike(kKeyPrefix) + u'%').exec();
  while (keyed.next()) {
    // Keys whose ending is no known name are ignored, and so is one naming a "CHAGHF" setting, so
    // a stray key cannot override the row.
    const QString name = keyed.value(0).toString().mid(kKeyPrefix.size());
    for (int i = 0; i < kFeeSettingCount; ++i)
      if (!IsChaghfSetting(FeeSetting(i)) && FeeSettingName(FeeSetting(i)) == name)
        out.set(FeeSetting(i), keyed.value(1).toString());
  }
  return out;
}

QString FeeSettingCaption(FeeSetting s) {
  switch (s) {
    case FeeSetting::kMEGHDA: return QStringLiteral("مبلغ فاکتورکمتراز (روزانه)");
    case FeeSetting::kKAMTAR: return QStringLiteral("حق فني روزانه زير حد پايين");
    case FeeSetting::kBESHTA: return QStringLiteral("حق فني روزانه بالاي حد بالا");
    case FeeSetting::kKAMTARKHAS: return QStringLiteral("حق فني سازمان زير حد");
    case FeeSetting::kBESHTAKHAS: return QStringLiteral("حق فني سازمان از حد به بالا");
    case FeeSetting::k1MEGHD: return QStringLiteral("مبلغ فاکتورکمتراز (شبانه)");
    case FeeSetting::k1KAMTA: return QStringLiteral("حق فني شبانه زير حد پايين");
    case FeeSetting::k1BESHT: return QStringLiteral("حق فني شبانه بالاي حد بالا");
    case FeeSetting::k1KAMTAKHAS: return QStringLiteral("حد حق فني سازمان");
    case FeeSetting::k1BESHTKHAS: return QStringLiteral("حق فني سازمان (شبانه)");
    case FeeSetting::kHAGHT: return QStringLiteral("مبلغ حق فني مابين دومقدار");
    case FeeSetting::kCAFOTC: return QStringLiteral("درصد حق فني نسبت به مبلغ فاکتور");
    case FeeSetting::kOTC: return QStringLiteral("سقف حق فني در OTC");
    case FeeSetting::kCAHGFN: return QStringLiteral("سقف عدم محاسبه حق فني");
    case FeeSetting::kDRGSTO: return QStringLiteral("گروه داروخانه");
    case FeeSetting::kASSAAT: return QStringLiteral("از ساعت");
    case FeeSetting::kTASAAT: return QStringLiteral("تاساعت");
    case FeeSetting::kDR1: return QStringLiteral("مبلغ فاکتوربيشتراز (روزانه)");
    case FeeSetting::kDR2: return QStringLiteral("مبلغ فاکتوربيشتراز (شبانه)");
    case FeeSetting::kB39: return QStringLiteral("اعمال حق فني");
    default: break;
  }
  // The item-count table: day and night, prescriptions and over the counter, by lines.
  static const FeeSetting table[] = {FeeSetting::kB3,  FeeSetting::kB6,  FeeSetting::kB9,  FeeSetting::kB12,
                                     FeeSetting::kB15, FeeSetting::kB33, FeeSetting::kB18, FeeSetting::kB21,
                                     FeeSetting::kB24, FeeSetting::kB27, FeeSetting::kB30, FeeSetting::kB36};
  // The position in the table encodes the caption: the first six are prescriptions, each run of
  // three counts the lines, and the runs alternate day and night. B33 is at 5: prescription, 5 % 3
  // + 1 = 3 lines, 5 / 3 = 1, so night. A setting missing from both the switch and the table would
  // get a wrong caption.
  const int i = int(std::find(std::begin(table), std::end(table), s) - std::begin(table));
  return QStringLiteral("حق فني %1 با %2 قلم (%3)")
      .arg(i < 6 ? QStringLiteral("نسخ") : QStringLiteral("OTC"))
      .arg(i % 3 + 1)
      .arg((i / 3) % 2 == 0 ? QStringLiteral("روزانه") : QStringLiteral("شب وتعطيلات"));
}

QString CheckFeeSetting(FeeSetting s, const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  bool ok = false;
  switch (KindOf(s)) {
    case Kind::kAmount:
    case Kind::kWholeNumber: {
      const auto v = common::ParseRials(t);
      ok = v.ok() && *v >= 0;
      // A fee is paid at the till, by card too: never above what a card payment carries.
      if (ok && *v > common::kMaxCardAmount)
        return common::AmountTooLargeRefusal(FeeSettingCaption(s), common::kMaxCardAmount);
      break;
    }
    // B39 is a mode switch, not money, so neither the lower bound nor the card ceiling applies.
    case Kind::kAnyWholeNumber: ok = common::ParseRials(t).ok(); break;
    case Kind::kFactor: ok = common::Factor::Parse(t).ok(); break;
    case Kind::kPharmacyKind: ok = t == kPharmacyRegular || t == kPharmacyAllDay; break;
    case Kind::kTime: ok = IsTimeOfDay(t); break;
  }
  return ok ? QString() : kBadFeeSettingMessage.arg(FeeSettingName(s));
}

QString StoreFeeSetting(db::Connection& conn, FeeSetting s, const QString& text) {
  const QString refusal = CheckFeeSetting(s, text);
  if (!refusal.isEmpty()) return refusal;
  StoreChecked(conn, s, text);
  return {};
}

// All texts are checked before the first write, so a refusal of the last setting leaves the
// earlier ones unstored too.
QString StoreFeeSettings(db::Connection& conn, const FeeSettings& settings) {
  for (int i = 0; i < kFeeSettingCount; ++i) {
    const QString refusal = CheckFeeSetting(FeeSetting(i), settings.value(FeeSetting(i)));
    if (!refusal.isEmpty()) return refusal;
  }
  db::Transaction tx(conn);
  for (int i = 0; i < kFeeSettingCount; ++i) StoreChecked(conn, FeeSetting(i), settings.value(FeeSetting(i)));
  tx.commit();
  return {};
}

// The test, the read and both copies share one transaction. If MEGHDA is 500000, DR1 becomes
// "500000"; if MEGHDA is empty, DR1 stays blank and the next opening copies again.
void PrepareFeeSettings(db::Connection& conn) {
  db::Transaction tx(conn);
  if (db::ReadSetting(conn, Key(FeeSetting::kDR1)).trimmed().isEmpty()) {
    const FeeSettings current = LoadFeeSettings(conn);
    db::WriteSetting(conn, Key(FeeSetting::kDR1), current.value(FeeSetting::kMEGHDA));
    db::WriteSetting(conn, Key(FeeSetting::kDR2), current.value(FeeSetting::k1MEGHD));
  }
  tx.commit();
}

}  // namespace dispensing::header
