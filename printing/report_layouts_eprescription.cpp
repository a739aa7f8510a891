// The social-security prescription's forms: the prescription on A5 and on a receipt roll,
// and the delivery form on A4; the health insurer's prescription on A5 and on a receipt
// roll; each over the operator's staging row in BPRIN1 and the prescription's lines.
#include "printing/layout_builders.h"

namespace printing::layouts {

void AddEprescriptionLayouts(ReportRegistry& r) {
  const QVector<LayoutField> header = {F("NBE", "نام بيمار", "First name"), F("TARIKG", "نام خانوادگي", "Family name"),
                                       F("TARIKH", "کد ملي", "National code"),
                                       F("JAFARS", "تاريخ نسخه", "Prescribed", ValueKind::Date),
                                       F("username", "نظام پزشکي", "Council number"),
                                       F("NUMFAM", "تخصص", "Speciality")};
  const QVector<LayoutColumn> prescribed = {Text("COD5", "کد دارو", "Code", 7), Text("NAME1", "نام دارو", "Drug", 16),
                                            Qty("TotalNumber", "تجويز", "Prescribed", 6, false),
                                            Qty("RequestedCount", "تحويل", "Delivered", 6, false),
                                            Text("DrugInstruction", "دستور مصرف", "Instruction", 16)};
  {
    ReportLayout l = Layout("C/printtajvizA5", "نسخه تامين اجتماعي", "Social-security prescription");
    l.headerTables = {"BPRIN1"};
    l.headerNamesPharmacy = false;  // "NBE" is the patient's first name
    l.fields = header;
    l.columns = prescribed;
    l.paper = Paper::A5;
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/printtajvizfish", "نسخه تامين اجتماعي", "Social-security prescription");
    l.headerTables = {"BPRIN1"};
    l.headerNamesPharmacy = false;  // "NBE" is the patient's first name
    l.fields = header;
    l.columns = {Text("NAME1", "نام دارو", "Drug", 14), Qty("RequestedCount", "تحويل", "Delivered", 5, false),
                 Text("DrugInstruction", "دستور", "Instruction", 12)};
    l.paper = Paper::Roll80;
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/printtahvila4", "برگ تحويل دارو تامين اجتماعي", "Social-security delivery form");
    l.headerTables = {"BPRIN1"};
    l.headerNamesPharmacy = false;  // "NBE" is the patient's first name
    l.fields = header;
    l.columns = prescribed;
    l.columns << Rials("MaxDrugPrice", "بهاء واحد", "Unit price", 9, false) << Rials("SALTOT", "بهاء کل", "Total", 9)
              << Rials("DRTOTA", "سهم سازمان", "Insurer", 9) << Rials("SAHMBE", "سهم بيمه شده", "Patient", 9);
    l.landscape = true;
    r.add(l);
  }
  // The health insurer's prescription: the lines of "CINTERNET".
  const QVector<LayoutField> insurerHeader = {F("NBE", "نام بيمار", "First name"),
                                              F("TARIKG", "نام خانوادگي", "Family name"),
                                              F("TARIKH", "کد ملي", "National code"),
                                              F("JAFARS", "تاريخ ويزيت", "Visit date", ValueKind::Date),
                                              F("username", "نظام پزشکي", "Council number"),
                                              F("NUMFAM", "تخصص", "Speciality")};
  {
    ReportLayout l = Layout("C/KprinttajvizA5", "نسخه بيمه سلامت", "Health-insurer prescription");
    l.headerTables = {"BPRIN1"};
    l.headerNamesPharmacy = false;  // "NBE" is the patient's first name
    l.fields = insurerHeader;
    l.columns = {Text("COD5", "کد ژنريک", "Generic code", 7), Text("NAME1", "نام دارو", "Drug", 16),
                 Qty("NAMBER", "تجويز", "Prescribed", 6, false), Qty("SALEINTERNET", "تحويل", "Delivered", 6, false),
                 Text("b5", "دستور مصرف", "Instruction", 14)};
    l.paper = Paper::A5;
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/Kprinttajvizfish", "نسخه بيمه سلامت", "Health-insurer prescription");
    l.headerTables = {"BPRIN1"};
    l.headerNamesPharmacy = false;  // "NBE" is the patient's first name
    l.fields = insurerHeader;
    l.columns = {Text("NAME1", "نام دارو", "Drug", 14), Qty("SALEINTERNET", "تحويل", "Delivered", 5, false),
                 Text("b5", "دستور", "Instruction", 12)};
    l.paper = Paper::Roll80;
    r.add(l);
  }
}

}  // namespace printing::layouts
