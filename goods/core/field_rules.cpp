/*
 * Answers what the goods screen's fields accept and show, mostly from constant tables keyed by
 * field name. A name missing from its table falls back to no limit, an empty caption or any key.
 * The expiry functions turn a stored date into list texts and back, and work on text alone.
 */
#include "goods/core/field_rules.h"

#include <QHash>

#include "common/core/shamsi_date.h"
#include "goods/core/price_log.h"

namespace goods {

bool AcceptsKey(KeySet set, QChar c) {
  if (set == KeySet::Any) return true;
  const ushort u = c.unicode();
  if (c >= '0' && c <= '9') return true;
  if (c == ' ' || u == 8 || u == 13 || u == 27 || u == 16 || u == 17 || u == 18) return true;
  return set == KeySet::DigitsAndMinus && c == '-';
}

QString ApplyLengthLimit(const QString& text, int limit) {
  // With a limit of 10, nine characters stay and the tenth empties the field. A limit of 0
  // switches the check off, which is what LengthLimit gives for unlisted names.
  if (limit > 0 && text.size() >= limit) return QString();
  return text;
}

namespace {
const QHash<QString, int>& limits() {
  static const QHash<QString, int> l = {
      {"MaskEdit1", 10}, {"MaskEdit2", 10}, {"MaskEdit3", 6},  {"MaskEdit4", 7},  {"MaskEdit5", 9},
      {"MaskEdit6", 9},  {"MaskEdit7", 9},  {"MaskEdit8", 8},  {"DBEdit14", 10}, {"DBEdit4", 10},
      {"DBEdit24", 10},  {"DBEdit15", 10},  {"DBEdit71", 10},  {"DBEdit18", 10}, {"DBEdit16", 6},
      {"DBEdit17", 7},
  };
  return l;
}
}  // namespace

int LengthLimit(const QString& fieldName) { return limits().value(fieldName, 0); }

QString FieldCaption(const QString& fieldName) {
  // The entry row's field of a new item, then the edit row's field of the same column.
  static const QHash<QString, QString> captions = {
      {"MaskEdit1", "حداقل موجودي داروخانه"}, {"DBEdit14", "حداقل موجودي داروخانه"},
      {"MaskEdit2", "حداقل موجودي کل"},       {"DBEdit4", "حداقل موجودي کل"},
      {"MaskEdit3", "کد5رقمي"},               {"DBEdit16", "کد5رقمي"},
      {"MaskEdit4", "کد6رقمي"},               {"DBEdit17", "کد6رقمي"},
      {"MaskEdit5", "قيمت فروش دوم"},         {"DBEdit18", "قيمت فروش دوم"},
      {"MaskEdit6", "قيمت خريد"},             {"DBEdit71", "قيمت خريد"},
      {"MaskEdit7", "قيمت فروش مصوبه بيمه"},  {"DBEdit15", "قيمت فروش مصوبه بيمه"},
      {"MaskEdit8", "سقف تجويز"},             {"DBEdit24", "سقف تجويز"},
  };
  return captions.value(fieldName);
}

QString LengthLimitMessage(const QString& fieldName) {
  const int limit = LengthLimit(fieldName);
  // For "MaskEdit4" the limit is 7, so the text names 6 digits as the most and 7 as what was
  // cleared. Ask only for a field that has a limit: without one the numbers would be -1 and 0.
  return QStringLiteral("«%1» حداکثر %2 رقم مي‌پذيرد؛ عدد %3 رقمي پاک شد.")
      .arg(FieldCaption(fieldName))
      .arg(limit - 1)
      .arg(limit);
}

// A stored "12000" changed to "0", "000" or blanks gives true. A change that does not read as a
// number gives false, as does a stored price that is unreadable, 0 or negative.
bool ZeroesApprovedPrice(const QVariantMap& changes, const QVariantMap& start) {
  const QString column = QStringLiteral("SALE1");
  if (!changes.contains(column)) return false;
  bool ok = false;
  const qint64 before = start.value(column).toString().trimmed().toLongLong(&ok);
  if (!ok || before <= 0) return false;
  const QString now = changes.value(column).toString().trimmed();
  if (now.isEmpty()) return true;
  const qint64 after = now.toLongLong(&ok);
  return ok && after == 0;
}

KeySet FieldKeySet(const QString& fieldName) {
  static const QStringList withMinus = {"MaskEdit1", "MaskEdit2", "DBEdit14", "DBEdit4"};
  static const QStringList digits = {"MaskEdit5", "MaskEdit6", "MaskEdit7", "MaskEdit8", "DBEdit16", "DBEdit17",
                                     "DBEdit18", "DBEdit71", "DBEdit15", "DBEdit24"};
  if (withMinus.contains(fieldName)) return KeySet::DigitsAndMinus;
  if (digits.contains(fieldName)) return KeySet::Digits;
  return KeySet::Any;
}

QStringList ExpiryYears(int lastYear) {
  if (lastYear <= 0) {
    const std::optional<common::ShamsiYmd> today = common::ParseShamsiDate(common::ShamsiToday());
    // In the year 1404 the list ends at 1414; if today's date cannot be parsed it ends at 1399.
    lastYear = today ? today->year + 10 : 1399;
  }
  QStringList y;
  // 1399 is the earliest end of the list, even when the caller asks for less.
  for (int i = 1386; i <= qMax(lastYear, 1399); ++i) y << QString::number(i);
  return y;
}

QStringList ExpiryMonths() {
  QStringList m;
  for (int i = 1; i <= 12; ++i) m << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return m;
}

QStringList ExpiryDays() {
  QStringList d;
  for (int i = 1; i <= 31; ++i) d << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return d;
}

QString ExpiryDigits(const QString& year, const QString& month, const QString& day) {
  // Only the lengths are tested, so the parts must come padded: month "5" instead of "05" empties
  // the whole result.
  if (year.size() != 4 || month.size() != 2 || day.size() != 2) return QString();
  return year + month + day;
}

ExpiryParts SplitExpiry(const QString& dataan) {
  const QString t = dataan.trimmed();
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // "14050312" splits into "1405", "03" and "12". Fewer than eight characters show no expiry, and
  // characters after the eighth are ignored.
  if (!ok || v <= 0 || t.size() < 8) return {};
  return {t.left(4), t.mid(4, 2), t.mid(6, 2)};
}

std::optional<qint64> PriceFieldValue(const QString& text) { return ParsePrice(text); }

}  // namespace goods
