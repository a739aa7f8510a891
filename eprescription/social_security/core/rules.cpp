/*
 * Turns texts typed, scanned or stored at the workstation into the form the service takes, and the
 * service's number texts into storable values. The functions share no state and can be called in
 * any order. ServiceDecimal is the one parser of numbers: the null-or-number, whole-number and
 * share-rate functions build on its normalised text.
 */
#include "eprescription/social_security/core/rules.h"

#include <QRegularExpression>

namespace eprescription::social_security {

QString CouncilNumberForService(const QString& dispensingText) {
  QString s = dispensingText.left(10);
  if (s.startsWith(QChar(0x0645))) s = (s.mid(2).trimmed() + QLatin1Char('*')).left(10);
  // Padding an empty text would turn a missing number into ten zeros.
  if (!s.isEmpty() && s.size() < 10) s = s.rightJustified(10, QLatin1Char('0'));
  return s;
}

std::optional<QString> PackCode(const QString& typed) {
  if (typed.size() == 20) return typed;
  if (typed.size() < 35) return std::nullopt;
  return typed.mid(18, 20);
}

std::optional<QString> ServiceDecimal(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  const QString t = text.trimmed();
  const QRegularExpressionMatch m = number.match(t);
  if (!m.hasMatch()) return std::nullopt;
  QString whole = m.captured(2), fraction = m.captured(3);
  // Each part of the pattern is optional, so "", "-" and "." match it too and are refused here.
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString out = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
  // Tested after the zeros are stripped, so "-0.00" gives "0"; a plus sign is dropped.
  if (m.captured(1) == QLatin1String("-") && out != QLatin1String("0")) out.prepend(QLatin1Char('-'));
  return out;
}

QVariant ServiceNumberOrNull(const QString& text) {
  const std::optional<QString> d = ServiceDecimal(text);
  return d ? QVariant(*d) : QVariant();
}

qint64 ServiceWhole(const QString& text) {
  const std::optional<QString> d = ServiceDecimal(text);
  if (!d) return 0;
  const bool negative = d->startsWith(QLatin1Char('-'));
  const QString abs = negative ? d->mid(1) : *d;
  const qsizetype dot = abs.indexOf(QLatin1Char('.'));
  qint64 whole = (dot < 0 ? abs : abs.left(dot)).toLongLong();
  // A dot left by ServiceDecimal has a digit after it, and that digit alone decides: "-2.50"
  // becomes "-2.5", then 2, 3 and -3.
  if (dot >= 0 && abs.at(dot + 1) >= QLatin1Char('5')) ++whole;
  return negative ? -whole : whole;
}

QString ShareRate(const SharesGoods& g) {
  if (!g.found) return QStringLiteral("0");
  // Comes before the coverage row, so a rate there doesn't count for non-insured goods.
  if (g.articl == kNonInsured) return QStringLiteral("100");
  if (!g.produc) return QString::number(kDefaultShareRate);
  const QString rate = g.produc->trimmed();
  if (rate.isEmpty() || rate == QLatin1String("-")) return QString::number(kDefaultShareRate);
  // Text that is no number gives "0", not the default rate.
  return ServiceDecimal(rate).value_or(QStringLiteral("0"));
}

TNonElectronicItem PaperItem(const PaperLine& line) {
  auto orDefault = [](const QString& v, const char* d) { return v.isEmpty() ? QString::fromLatin1(d) : v; };
  // The values are positional and must keep the field order of TNonElectronicItem.
  return {line.cod5, line.requestedCount, orDefault(line.doz1, "170"), line.name3, orDefault(line.fgh, "1"),
          orDefault(line.form1, "77")};
}

// Neither trimmed nor padded: seventeen characters go out as an empty text.
QString BookletSerialToSend(const QString& serial) { return serial.size() == 18 ? serial : QString(); }

}  // namespace eprescription::social_security
