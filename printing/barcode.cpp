/*
 * Has the Zint library lay out a Code 39 or Code 128 symbol and copies its bars into rectangles of
 * height 1. Each failure is returned as a sentence in the error field, with no bars, rather than
 * thrown.
 */
#include "printing/barcode.h"

#include <zint.h>

#include <memory>

namespace printing {
namespace {

// Blank modules that Zint leaves on either side of the bars, which scanners need to find where the
// symbol begins and ends.
constexpr int kQuietModules = 10;

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

QString Code39Data(const QString& code) {
  const QString c = code.trimmed();
  // The length test keeps a lone "*" from counting as both start and stop; "**" yields an empty
  // code, which EncodeBarcode refuses.
  if (c.size() >= 2 && c.startsWith(u'*') && c.endsWith(u'*')) return c.mid(1, c.size() - 2);
  return c;
}

BarcodeBars EncodeBarcode(Symbology symbology, const QString& code) {
  BarcodeBars out;
  const QString data = symbology == Symbology::Code39 ? Code39Data(code) : code;
  if (data.isEmpty()) {
    out.error = QStringLiteral("کد بارکد خالي است.");
    return out;
  }
  // Only printable ASCII passes (32 to 126), so toLatin1 below turns each character into exactly
  // one byte and loses none.
  for (const QChar ch : data) {
    if (ch.unicode() < 32 || ch.unicode() > 126) {
      out.error = QStringLiteral("بارکد «%1» حرف غيرلاتين دارد.").arg(data);
      return out;
    }
  }
  // The deleter frees the symbol on every return below, so its error text and vector must be
  // copied out before the function ends.
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    out.error = QStringLiteral("بارکد ساخته نشد.");
    return out;
  }
  symbol->symbology = symbology == Symbology::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
  symbol->show_hrt = 0;
  symbol->whitespace_width = kQuietModules;
  const QByteArray bytes = data.toLatin1();
  const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 int(bytes.size()));
  // Codes below ZINT_ERROR are warnings, with which the symbol is still usable.
  if (rc >= ZINT_ERROR) {
    out.error = QStringLiteral("بارکد «%1» ساخته نشد: %2").arg(data, QString::fromLatin1(symbol->errtxt));
    return out;
  }
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
    out.error = QStringLiteral("بارکد «%1» ساخته نشد: %2").arg(data, QString::fromLatin1(symbol->errtxt));
    return out;
  }
  const zint_vector* v = symbol->vector;
  // Bars span the symbol's full height: the element decides how tall it prints.
  for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
    out.bars.push_back(QRectF(r->x, 0.0, r->width, 1.0));
  // Zint's vector width includes the blank modules, so scaling by this size keeps the quiet zones.
  out.size = QSizeF(v->width, 1.0);
  if (out.bars.isEmpty()) out.error = QStringLiteral("بارکد «%1» ساخته نشد.").arg(data);
  return out;
}

}  // namespace printing
