// The influenza triage: the answers of one call, the calls, answers and names of a period,
// and one physician's follow-up visit.
#include <vector>

#include "printing/layout_builders.h"

namespace printing::layouts {
namespace {

// The follow-up visit (table "ANFOLANZA9"), captioned as the visit window captions it.
struct Box {
  const char* column;
  const char* caption;
};
// One line of the printed visit: a caption and the tick boxes reported under it.
struct BoxRow {
  const char* caption;
  std::vector<Box> boxes;
};
// The position in this array is what counts: VisitRecord stores row n under the key BOXESn and
// VisitLayout reads it back by the same count. The digits ending the column names follow another
// numbering (row 1 has columns ending in 2, row 8 in 10). Inserting or moving a row also shifts
// the two extra fields that VisitLayout places after rows 6 and 7.
const BoxRow kBoxRows[] = {
    {"وضعيت هوشياري",
     {{"HOSHYAR2", "هوشيار"}, {"PASOKH.B.SDA2", "پاسخ به صدا"}, {"PASOKH.B.DARD2", "پاسخ به درد"},
      {"PASOKH.B.TAHRIKAT2", "عدم پاسخ به تحريکات"}}},
    {"علائم عفونت تنفسي فوقاني",
     {{"ALAYM.VIRAL3", "علائم ويرال مشابه آنفلوانزا"}, {"PNOMONI3", "پنوموني"},
      {"ALAYM.V.NESHANEHY3", "علائم و نشانه هاي دال براختلال اکسيژن و يا نارسايي سيستم قلبي تنفسي"}}},
    {"عوارض CNS",
     {{"TAGHER.DAR.SATH4", "تغيير در سطح هوشياري"}, {"FALAJ4", "فلج"}, {"ZAEF4", "ضعف و ناتواني بسيار شديد"},
      {"TASHANOJ4", "تشنج پايدار يا تکرار شونده"}}},
    {"علائم دهيدراتاسيون",
     {{"NADARAD5", "ندارد"}, {"KHAFEF5", "خفيف"}, {"DEHEDRASIUN5", "دهيدراتاسيون شديد"}, {"SHOK5", "شوک"}}},
    {"علائم دال بر تکثير ويروس ويا وجود عفونت باکتريال ثانويه",
     {{"NADARAD6", "ندارد"}, {"TAB.RAJEA6", "تب راجعه"}, {"TAB.DAEMI6", "تب دائمي بيش از 3 روز"}}},
    {"وجود ريسک فاکتور مرتبط", {{"NADARAM7", "ندارد"}, {"DARAD7", "دارد"}}},
    {"تحت درمان دارويي",
     {{"OFONAT.VERAL8", "عفونت ويرال معمولي"}, {"NEMIBASHAD8", "نمي باشد"},
      {"TAHD.DARMAN8", "تحت درمان آنتي ويرال اختصاصي مانند تاميفلو"}}},
    {"اقدام",
     {{"ARJA10", "ارجاع اورژانس به بيمارستان"}, {"MORAGHBAT10", "مراقبت در منزل"}, {"AMOZSH10", "آموزش"},
      {"MOAREFI.NAME10", "معرفي نامه"}, {"TAJVEZ.DARO10", "تجويز دارو"}}},
};
// The household table's columns, n being the member's row.
const Box kHousehold[] = {{"NAME", "نام و نام خانوادگي"},
                          {"CEN", "سن"},
                          {"TAB", "تب"},
                          {"SORFE", "سرفه"},
                          {"SOZESH", "سوزش گلو يا آبريزش از بيني"},
                          {"ASHAL", "اسهال"},
                          {"MASHKOK", "مشکوک به H1N1"},
                          {"RISKFACTOR", "ريسک فاکتور با ذکر نام بيماري"},
                          {"ZAMAN.SHOROE.BEMARI", "زمان شروع بيماري به روز"}};
// VisitRecord copies these fourteen columns under their own names; its other keys are the BOXES
// and MEMBER texts it composes. A plain field added to VisitLayout needs its column here too, or
// the record holds no value for it.
const char* const kVisitTexts[] = {"SHOMARH",  "NAMEBEMAR", "NAMEKHANEVADGIBEMAR", "SHOMAR.AGDAM", "TAREIKHVIZIT", "SAATVIZT",         "OPRATOR",
                                   "TARIKHSABT", "TAB",        "TEDHD.TANAFOS1", "NOE.TANAFOS1", "TEDAD.ZARABAN.GHALB1",
                                   "NAMERISK.FACTOR7", "SHDYR.DAROHA9"};

// A box reads as ticked when its column holds "TRUE".
QString YesNo(const RowView& r, const char* column) {
  // Blanks around the value and letter case are ignored, so " true " reads as yes. Anything else,
  // such as "1" or an empty column, reads as no, so a box never filled in looks the same as one
  // left unticked.
  return r.text(QString::fromUtf8(column)).trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
             ? QStringLiteral("بله")
             : QStringLiteral("خير");
}

QVariantMap VisitRecord(const RowView& r) {
  QVariantMap out;
  for (const char* c : kVisitTexts) out.insert(QString::fromUtf8(c), r.text(QString::fromUtf8(c)).trimmed());
  int n = 0;
  for (const BoxRow& row : kBoxRows) {
    QStringList boxes;
    for (const Box& b : row.boxes) boxes << QString::fromUtf8(b.caption) + QStringLiteral(": ") + YesNo(r, b.column);
    // The count is raised before use, so keys start at BOXES1. Each box is written with its yes or
    // no, as in "هوشيار: بله؛ پاسخ به صدا: خير", which means this text is never empty and the line
    // prints even when nothing is ticked.
    out.insert(QStringLiteral("BOXES%1").arg(++n), boxes.join(QStringLiteral("؛ ")));
  }
  for (int member = 1; member <= 3; ++member) {
    QStringList said;
    for (const Box& b : kHousehold) {
      // The member's number is appended to the column's stem, so the second member's name is read
      // from NAME2 and the age from CEN2.
      const QString v = r.text(QString::fromUtf8(b.column) + QString::number(member)).trimmed();
      if (!v.isEmpty()) said << QString::fromUtf8(b.caption) + QStringLiteral(": ") + v;
    }
    // Blank answers were left out above, so a member without data gives an empty text. The
    // renderer skips empty header fields, and a household of one prints no captions for members 2
    // and 3.
    out.insert(QStringLiteral("MEMBER%1").arg(member), said.join(QStringLiteral("؛ ")));
  }
  return out;
}

ReportLayout VisitLayout() {
  ReportLayout l = Layout("ANFOLANZA/A5", "گزارش ويزيت پزشک", "Follow-up visit");
  l.fields = {F("SHOMARH", "شماره تماس", "Call"),
              F("NAMEBEMAR", "نام بيمار", "Name"),
              F("NAMEKHANEVADGIBEMAR", "نام خانوادگي بيمار", "Family name"),
              F("SHOMAR.AGDAM", "شماره اقدام", "Action"),
              F("TAREIKHVIZIT", "تاريخ ويزيت", "Visit date", ValueKind::Date),
              F("SAATVIZT", "ساعت ويزيت", "Visit time"),
              F("OPRATOR", "نام پزشک", "Physician"),
              // The time of the call the visit follows ("hh:mm:ss").
              F("TARIKHSABT", "ساعت تماس", "Call time"),
              F("TAB", "تب", "Fever"),
              F("TEDHD.TANAFOS1", "تعداد تنفس", "Breathing rate"),
              F("NOE.TANAFOS1", "نوع تنفس", "Breathing"),
              F("TEDAD.ZARABAN.GHALB1", "تعداد ضربان قلب", "Heart rate")};
  int n = 0;
  for (const BoxRow& row : kBoxRows) {
    ++n;
    // Built in place rather than with F because the key is composed at run time. The Persian
    // caption fills both language slots, so it shows whichever language the layout has.
    l.fields.push_back({QStringLiteral("BOXES%1").arg(n), QString::fromUtf8(row.caption), QString::fromUtf8(row.caption),
                        ValueKind::Text, QString(), QString()});
    // Row 6 is the risk factor and row 7 the drug treatment; the free text belonging to each
    // follows directly below it. Both numbers must be changed if kBoxRows is reordered.
    if (n == 6) l.fields.push_back(F("NAMERISK.FACTOR7", "نام ريسک فاکتور", "Risk factor"));
    if (n == 7) l.fields.push_back(F("SHDYR.DAROHA9", "ساير داروها با ذکر نام دارووتوضيحات", "Other drugs"));
  }
  // The upper bound has to agree with the member loop in VisitRecord, which fills these keys.
  for (int member = 1; member <= 3; ++member)
    l.fields.push_back({QStringLiteral("MEMBER%1").arg(member),
                        QStringLiteral("ساير افراد منزل، نفر %1").arg(member),
                        QStringLiteral("Household member %1").arg(member), ValueKind::Text, QString(), QString()});
  l.record = VisitRecord;  // one visit to a page
  return l;
}

}  // namespace

void AddTriageLayouts(ReportRegistry& r) {
  {
    ReportLayout l = Layout("ANFOLANZA/A1", "گزارش پزشک", "Answers of a call");
    // The answer column prints YES as بله and NO, also when spelt N0 with a zero, as خير; other
    // values appear as stored. The symptom has 40 of the 65 width units, and longer texts wrap
    // within it.
    l.columns = {Num("SHOMARH", "شماره تماس", "Call", 7),      Text("COD", "کد", "Code", 5),
                 Answer("javab", "جواب", "Answer", 5),          Text("NAMEALAEM", "نام علائم", "Symptom", 40),
                 Day("TAREKHTAMAS", "تاريخ", "Date", 8)};
    r.add(l);
  }
  {
    ReportLayout l = Layout("ANFOLANZA/A2", "گزارش ترياژ", "Triage calls");
    l.columns = {Day("TAREKHTAMAS", "تاريخ", "Date", 8),
                 Text("SAATTAMAS", "ساعت", "Time", 5),
                 Text("SHOMAREPERSONELY", "شماره پرسنلي", "Personnel no.", 8),
                 Text("NAMEBEMAR", "نام بيمار", "Name", 9),
                 Text("NAMEKHANEVADGIBEMAR", "نام خانوادگي بيمار", "Family name", 12),
                 Num("CN", "سن", "Age", 4),
                 Text("GENSIT", "جنسيت", "Sex", 5),
                 Text("TRYAJ", "ترياژ", "Triage", 5),
                 Text("AGHDAM", "اقدام", "Action", 4),
                 Text("OPRATOR", "اپراتور", "Operator", 10)};
    // Ten columns need the wider page; they stay under the limit of twelve, so the cells keep the
    // larger type.
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("ANFOLANZA/A3", "گزارش علائم", "Symptoms of a period");
    l.columns = {Day("TAREKHTAMAS", "تاريخ", "Date", 8),   Num("SHOMARH", "شماره تماس", "Call", 7),
                 Text("COD", "کد", "Code", 5),               Answer("javab", "جواب", "Answer", 5),
                 Text("NAMEALAEM", "نام علائم", "Symptom", 40)};
    r.add(l);
  }
  {
    ReportLayout l = Layout("ANFOLANZA/A4", "گزارش اسامي", "Names of a period");
    // Names and numbers stored as text line up at the leading edge, while the renderer centres
    // columns of a numeric kind.
    l.columns = {Text("SHOMAREPERSONELY", "شماره پرسنلي", "Personnel no.", 8),
                 Text("NAMEBEMAR", "نام بيمار", "Name", 9),
                 Text("NAMEKHANEVADGIBEMAR", "نام خانوادگي بيمار", "Family name", 12),
                 Text("NESBAT", "نسبت", "Relation", 6),
                 Text("SHOMARHTAMAS", "شماره تماس", "Phone", 9),
                 Day("TAREKHTAMAS", "تاريخ", "Date", 8)};
    r.add(l);
  }
  r.add(VisitLayout());
}

}  // namespace printing::layouts
