// The employer clinic: reception reports over the admissions, the queue slip, receipts, referral
// letters, the services document archive, the equipment register, and the statistics the
// dispensing screen prints.
#include "printing/layout_builders.h"


namespace printing::layouts {
namespace {

// The physician is printed by first and family name: two physicians of one family name
// must not read as one.
QVector<LayoutColumn> admissionColumns() {
  return {Day("TRIKHP", "تاريخ", "Date", 8),          Text("SAATP", "ساعت", "Time", 6),
          Num("NUMBERPZ", "نوبت", "Queue", 4),         Text("NAMEBEMAR", "نام", "Name", 9),
          Text("NAMEBEMARB", "نام خانوادگي", "Family name", 10), Text("NUMBARDAFTAR", "شماره دفترچه", "Booklet", 9),
          Text("NOF", "نام بيمه", "Insurer", 10),      Text("NAMEPZ", "نام پزشک", "Physician's name", 7),
          Text("NAMEPZB", "نام خانوادگي پزشک", "Physician", 9),
          Text("TAKHASOSPZ", "تخصص", "Expertise", 8), Rials("MABLAGHKOL", "مبلغ", "Amount", 8)};
}

// Physician, then patient: the physician's columns lead and each physician's visits follow.
QVector<LayoutColumn> physicianThenPatientColumns() {
  return {Text("NAMEPZ", "نام پزشک", "Physician's name", 8), Text("NAMEPZB", "نام خانوادگي پزشک", "Physician", 10),
          Text("TAKHASOSPZ", "تخصص", "Expertise", 8),        Text("NAMEBEMAR", "نام بيمار", "Patient's name", 9),
          Text("NAMEBEMARB", "نام خانوادگي بيمار", "Patient", 10), Text("NUMBARDAFTAR", "شماره دفترچه", "Booklet", 9),
          Text("NOF", "نام بيمه", "Insurer", 9),              Day("TRIKHP", "تاريخ", "Date", 8),
          Text("SAATP", "ساعت", "Time", 6),                   Rials("MABLAGHKOL", "مبلغ", "Amount", 8)};
}

// A physician's reports group by first and family name together: two physicians of one
// family name are two groups.
struct ClinicReport {
  const char* id;
  const char* titleFa;
  const char* titleEn;
  const char* groupBy;
  bool groupsOnly = false;  // counts and sums per group, without the admissions
  bool physicianFirst = false;
};

// The populations of the reception's patient reports, from what an admission stores: the
// first name taken from the personnel list carries "*" for a retired person and for a
// contractual one ("**" for both; the reception's "*" field marks a typed name the same
// way), and "NAMECO" holds the person's company when the person was taken from the list,
// "-" when the patient was typed.  One "*" does not tell a retired person from a
// contractual one: both reports list every marked name.
bool Marked(const RowView& r) { return r.text("NAMEBEMAR").trimmed().startsWith(QLatin1Char('*')); }
bool OfTheCompany(const RowView& r) {
  const QString company = r.text("NAMECO").trimmed();
  return !company.isEmpty() && company != QLatin1String("-");
}
struct Population {
  const char* id;
  bool (*keeps)(const RowView&);
  const char* rule;  // printed under the title
};
const Population kPopulations[] = {
    {"P/DARNANGH11", [](const RowView& r) { return Marked(r); },
     "نام بيمار با «*» آغاز مي شود (بازنشسته يا قراردادي: يک «*» اين دو را از هم جدا نمي کند)"},
    {"P/DARNANGH12", [](const RowView& r) { return !Marked(r) && OfTheCompany(r); },
     "نام بيمار بي «*» و نام شرکت ثبت شده (پرسنل شرکت و افراد تحت تکفل، از فهرست پرسنل)"},
    {"P/DARNANGH13", [](const RowView& r) { return !Marked(r) && !OfTheCompany(r); },
     "نام بيمار بي «*» و بي نام شرکت (بيمار تايپ شده، نه از فهرست پرسنل)"},
    {"P/DARNANGH14", [](const RowView& r) { return Marked(r); },
     "نام بيمار با «*» آغاز مي شود (بازنشسته يا قراردادي: يک «*» اين دو را از هم جدا نمي کند)"},
};

}  // namespace

void AddClinicLayouts(ReportRegistry& r) {
  const QVector<LayoutField> receptionHeader = {
      F("TAREKH1", "از تاريخ", "From", ValueKind::Date), F("TAREKH2", "تا تاريخ", "To", ValueKind::Date),
      F("OPERATOR", "مسول پذيرش", "Reception"), F("TAREKHP", "تاريخ چاپ", "Printed", ValueKind::Date)};

  // The sixteen report choices of the reception (PPDARMANGAH rows, PPRIN1 header).
  const ClinicReport reports[] = {
      {"P/DARNANGH2", "گزارش تعداد ويزيت عمومي", "General visits", "NAMEPZ+NAMEPZB"},
      {"P/DARNANGH22", "گزارش تعداد ويزيت متخصص", "Consultant visits", "TAKHASOSPZ"},
      {"P/DARNANGH8", "گزارش ويزيت پزشک و بيمار", "Visits by physician", "NAMEPZ+NAMEPZB"},
      {"P/DARNANGH1", "گزارش مبالغ دريافتي براساس تاريخ", "Amounts received by date", "TRIKHP"},
      {"P/DARNANGH1-1", "جمع مبلغ دريافتي", "Total received by date", "TRIKHP", true},
      {"P/DARNANGH88", "گزارش ويزيت پزشک و بيمار", "Visits by physician and patient", "NAMEPZ+NAMEPZB", false, true},
      {"P/DARNANGH8-1", "تعداد کل ويزيت", "Visit counts", "NAMEPZ+NAMEPZB", true},
      {"P/DARNANGH7", "گزارش ويزيت پزشک", "Visits of one physician", ""},
      {"P/DARNANGH11", "گزارش ويزيت قراردادي", "Contractual visits", "NOF"},
      {"P/DARNANGH12", "گزارش ويزيت شرکت نفتي", "Oil company visits", "NOF"},
      {"P/DARNANGH13", "گزارش ويزيت غير شرکتي", "Non-company visits", "NOF"},
      {"P/DARNANGH14", "گزارش ويزيت بازنشسته", "Retired staff visits", "NOF"},
  };
  for (const ClinicReport& c : reports) {
    ReportLayout l = Layout(c.id, c.titleFa, c.titleEn);
    l.headerTables = {"PPRIN1"};
    l.fields = receptionHeader;
    l.columns = c.physicianFirst ? physicianThenPatientColumns() : admissionColumns();
    l.groupBy = QString::fromUtf8(c.groupBy);
    l.groupsOnly = c.groupsOnly;
    l.landscape = true;
    for (const Population& p : kPopulations) {
      if (l.id != QLatin1String(p.id)) continue;
      l.rowFilter = p.keeps;
      l.fields.prepend(FText("بيماران", "Patients", QString::fromUtf8(p.rule)));
    }
    r.add(l);
  }
  {
    ReportLayout l = Layout("P/DARNANGH34", "هزينه پذيرش", "Admission costs");
    l.headerTables = {"PPRIN1"};
    l.fields = receptionHeader;
    l.columns = {Day("TRIKHP", "تاريخ", "Date", 8),          Num("PRIMAR", "شماره پذيرش", "Admission", 7),
                 Text("NAMEBEMAR", "نام", "Name", 10),        Text("NAMEBEMARB", "نام خانوادگي", "Family name", 12),
                 Text("NOF", "نام بيمه", "Insurer", 11),      Text("NAMEPZ", "نام پزشک", "Physician's name", 8),
                 Text("NAMEPZB", "نام خانوادگي پزشک", "Physician", 9), Rials("TAREFE", "تعرفه", "Tariff", 8),       Rials("MABLAGHKOL", "مبلغ", "Amount", 9)};
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("P/DARNANGH34-1", "هزينه داروخانه", "Pharmacy costs");
    // A customer return among the period's prescriptions is money given back: its
    // amounts are taken off, as the archive's outputs take them off.
    l.negatedRow = GivenBack;
    l.headerTables = {"PPRIN1"};
    l.fields = receptionHeader;
    l.columns = {Day("TARIKS", "تاريخ", "Date", 8),          Num("SHOMAR", "شماره نسخه", "No.", 7),
                 Text("NUMEBK", "نام بيمار", "Patient", 10),  Text("NUMEBB", "نام خانوادگي", "Family name", 12),
                 Text("NOEFRO", "نوع فروش", "Sale type", 14), Rials("JAMBAH", "جمع بهاء کالا", "Goods total", 10),
                 Rials("GHABEL", "قابل پرداخت", "Payable", 10)};
    r.add(l);
  }
  {
    // Clinic visit report of the dispensing screen: the handed admissions alone.
    ReportLayout l = Layout("P/DARNANGH4", "گزارش ويزيت درمانگاه", "Clinic visits");
    l.columns = admissionColumns();
    l.groupBy = "NAMEPZ+NAMEPZB";
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("P/SHOMARE", "شماره نوبت", "Queue number");
    l.headerTables = {"PPRIN2"};
    l.fields = {F("TAREKGZ", "تاريخ", "Date", ValueKind::Date), F("OPERATOR", "مسول پذيرش", "Reception")};
    l.columns = {Num("NUMBERPZ", "نوبت", "Queue", 6),         Text("NAMEBEMAR", "نام", "Name", 12),
                 Text("NAMEBEMARB", "نام خانوادگي", "Family name", 14), Text("NAMEPZ", "نام پزشک", "Physician's name", 9),
                 Text("NAMEPZB", "نام خانوادگي پزشک", "Physician", 11),
                 Text("TAKHASOSPZ", "تخصص", "Expertise", 10), Text("SAATP", "ساعت", "Time", 7)};
    r.add(l);
  }
  {
    // The receipt of one fee row and the statement of all fee rows of an admission.
    const QVector<LayoutField> header = {F("TAREKGZ", "تاريخ", "Date", ValueKind::Date),
                                         F("OPERATOR", "مسول پذيرش", "Reception")};
    const QVector<LayoutColumn> fees = {
        Num("PRIMAR", "شماره پذيرش", "Admission", 7), Text("grohcar", "گروه كاري", "Work group", 14),
        Num("SHOMAR", "شماره نسخه", "No.", 7),         Rials("MABLAG", "مبلغ دريافتي", "Amount", 10),
        Rials("HAGHTANI", "حق فني", "Technical fee", 8), Text("DARYAFT", "دريافت", "Received", 10)};
    ReportLayout receipt = Layout("P/RESED", "رسيد", "Receipt");
    receipt.headerTables = {"PPRIN2"};
    receipt.fields = header;
    receipt.columns = fees;
    r.add(receipt);
    ReportLayout statement = Layout("P/RESED1", "صورتحساب بهاء خدمت", "Service fee statement");
    statement.headerTables = {"PPRIN2"};
    statement.fields = header;
    statement.columns = fees;
    r.add(statement);
  }
  {
    // Physician statistics: the rebuilt PGOZARESH rows, every column as the screen builds it.
    ReportLayout l = Layout("P/DPZSHK", "آمار پزشکان", "Physician statistics");
    l.landscape = true;
    r.add(l);
  }

  // Referral letters (PZ4 rows, PZPRIN1 header).
  const QVector<LayoutColumn> letters = {
      Day("TRIKHA", "تاريخ", "Date", 8),          Text("NAMEBEMAR", "نام", "Name", 9),
      Text("NAMEBEMARB", "نام خانوادگي", "Family name", 10), Text("CODMLI", "کدملي", "National code", 9),
      Text("NOF", "نام بيمه", "Insurer", 9),       Text("MOAREFE", "معرفي نامه", "Referral", 9),
      Text("TAKASOSMOAREF", "تخصص پزشک معرف", "Expertise", 9), Text("MARAKZTARAF", "مراکز طرف قرارداد", "Centre", 11),
      Text("PZMOAREF", "نام پزشک معرف", "Referring physician", 10)};
  const QVector<LayoutField> lettersHeader = {
      F("TAREKH1", "از تاريخ", "From", ValueKind::Date), F("TAREKH2", "تا تاريخ", "To", ValueKind::Date),
      F("OPERATOR", "مسول پذيرش", "Reception"), F("TAREKHP", "تاريخ چاپ", "Printed", ValueKind::Date)};
  for (const ClinicReport& c : {ClinicReport{"P/DARNANGH3", "گزارش معرفي نامه ها", "Referral letters", ""},
                                ClinicReport{"P/DARNANGH5", "گزارش تخصص", "Referrals by field", "TAKASOSMOAREF"},
                                ClinicReport{"P/DARNANGH6", "گزارش پزشکان", "Referrals by physician", "PZMOAREF"}}) {
    ReportLayout l = Layout(c.id, c.titleFa, c.titleEn);
    l.headerTables = {"PZPRIN1"};
    l.fields = lettersHeader;
    l.columns = letters;
    l.groupBy = QString::fromUtf8(c.groupBy);
    l.landscape = true;
    r.add(l);
  }

  // The services document archive: the listed documents with their totals, and the
  // listed documents counted per operator (PP2 rows, PP2PRIN header).
  {
    const QVector<LayoutField> header = {
        F("GROHCAR", "گروه كاري", "Work group"), F("TAREKH1", "از تاريخ", "From", ValueKind::Date),
        F("TAREKH2", "تا تاريخ", "To", ValueKind::Date), F("OPERATOR", "کاربر", "Operator"),
        F("TAREKHP", "تاريخ چاپ", "Printed", ValueKind::Date)};
    ReportLayout period = Layout("P/KHADAMAT1", "گزارش دوره", "Services documents of a period");
    period.headerTables = {"PP2PRIN"};
    period.fields = header;
    period.columns = {Day("TARIKH", "تاريخ ثبت", "Date", 8),      Num("SHOMAR", "شماره نسخه", "No.", 6),
                      Text("NAMEBEMAR", "نام بيمار", "Name", 8),   Text("NAMEBEMARB", "نام خانوادگي بيمار", "Family name", 10),
                      Text("NUMBARDAFTAR", "ش دفترچه", "Booklet", 8), Text("NOF", "نام بيمه", "Insurer", 9),
                      Text("OPRATO", "ويزيت کننده", "Visited by", 10),
                      Rials("BAHAKOL", "جمع بهاءبيمه", "Insured total", 9), Rials("SAHMSAZMAN", "سهم سازمان", "Organisation", 9),
                      Rials("SAHMBEMHSHODE", "سهم بيمه شده", "Insured person", 9), Rials("BAHAAZAD", "جمع بهاءآزاد", "Free total", 9),
                      Rials("AKHTELAF", "اختلاف قيمت", "Difference", 8), Rials("PARDAKHT", "قابل پرداخت", "Payable", 9)};
    period.landscape = true;
    r.add(period);
    ReportLayout visits = Layout("P/KHADAMAT2", "گزارش ويزيت", "Services documents per operator");
    visits.headerTables = {"PP2PRIN"};
    visits.fields = header;
    visits.columns = {Text("OPRATO", "ويزيت کننده", "Visited by", 14), Qty("TEDAD", "تعدادنسخه", "Documents", 7),
                      Rials("BAHAKOL", "جمع بهاءبيمه", "Insured total", 10), Rials("SAHMSAZMAN", "سهم سازمان", "Organisation", 10),
                      Rials("SAHMBEMHSHODE", "سهم بيمه شده", "Insured person", 10), Rials("BAHAAZAD", "جمع بهاءآزاد", "Free total", 10),
                      Rials("PARDAKHT", "قابل پرداخت", "Payable", 10)};
    visits.landscape = true;
    r.add(visits);
  }

  {
    ReportLayout l = Layout("TJ/TJ", "گزارش تجهيزات پزشکي", "Medical equipment");
    l.columns = {Text("CODSHENASAE", "کدشناسايي دستگاه", "Device id", 8), Text("NAMDASTGAH", "نام دستگاه", "Device", 12),
                 Text("MODELDASTGAH", "مدل دستگاه", "Model", 8),      Text("SHOMARHSERIAL", "شماره سريال", "Serial", 9),
                 Text("SALRAHANDAZI", "سال راه اندازي", "Installed", 7), Text("MAHALNASB_D", "محل نصب", "Place", 10),
                 Text("SHOMARHAMVAL", "شماره اموال", "Asset No.", 7),  Text("MARKAZDARMANI", "مرکز درماني", "Centre", 10),
                 Text("VAZEATFELIDASTGAH", "وضعيت فعلي دستگاه", "State", 7)};
    l.landscape = true;
    r.add(l);
  }
}

}  // namespace printing::layouts
