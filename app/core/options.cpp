/*
 * Maps option numbers 1 to 7 to settings keys and captions, and keeps each option as the text
 * "true" or "false" under its key.
 */
#include "app/core/options.h"

#include "db/settings.h"

namespace app {
namespace {
struct Option {
  const char* key;
  const char* caption;
};
// Slot 0 is a filler that lets the option number serve as the index; moving a row would make a
// number read another option's key.
const Option kOptions[8] = {
    {"", ""},
    {"AP.NUMEPE", "روندکردن مبلغ قابل دريافت برمبناي 500 ريال"},
    {"APRIN10.OPRATO", "دسترسي به گزارش صندوق با کد مديريت"},
    {"APRIN10.TAR1", "پيغام موجودي کمتر ازصفر"},
    {"APRIN10.TAR2", "تغيير قيمت  فقط با کدمديريت"},
    {"APRIN1.NK", "حذف وويرايش فاکتور فقط باکدمديريت"},
    {"APRIN1.N", "برداشتن تيک بعدازپرينت چاپ نسخه زني"},
    {"APRIN1.NB", "ترتيب حرکت در نسخه پيچي"},
};
}  // namespace

// Option 1 gives "option/AP.NUMEPE"; 0 or 8 gives a null string instead of an index outside the
// table.
QString OptionKey(int n) { return n >= 1 && n <= 7 ? QStringLiteral("option/") + QLatin1String(kOptions[n].key) : QString(); }
QString OptionCaption(int n) { return n >= 1 && n <= 7 ? QString::fromUtf8(kOptions[n].caption) : QString(); }

bool LoadOption(db::Connection& conn, int n) { return db::ReadSetting(conn, OptionKey(n)) == QLatin1String("true"); }

void StoreOption(db::Connection& conn, int n, bool on) {
  db::WriteSetting(conn, OptionKey(n), on ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace app
