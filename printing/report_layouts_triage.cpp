// The influenza triage: the answers of one call, the calls, answers and names of a period,
// and one physician's follow-up visit.
#include "printing/layout_builders.h"

namespace printing::layouts {

void AddTriageLayouts(ReportRegistry& r) {
  {
    ReportLayout l = Layout("ANFOLANZA/A1", "گزارش پزشک", "Answers of a call");
    l.columns = {Num("SHOMARH", "شماره تماس", "Call", 7),      Text("COD", "کد", "Code", 5),
                 Text("javab", "جواب", "Answer", 5),            Text("NAMEALAEM", "نام علائم", "Symptom", 40),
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
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("ANFOLANZA/A3", "گزارش علائم", "Symptoms of a period");
    l.columns = {Day("TAREKHTAMAS", "تاريخ", "Date", 8),   Num("SHOMARH", "شماره تماس", "Call", 7),
                 Text("COD", "کد", "Code", 5),               Text("javab", "جواب", "Answer", 5),
                 Text("NAMEALAEM", "نام علائم", "Symptom", 40)};
    r.add(l);
  }
  {
    ReportLayout l = Layout("ANFOLANZA/A4", "گزارش اسامي", "Names of a period");
    l.columns = {Text("SHOMAREPERSONELY", "شماره پرسنلي", "Personnel no.", 8),
                 Text("NAMEBEMAR", "نام بيمار", "Name", 9),
                 Text("NAMEKHANEVADGIBEMAR", "نام خانوادگي بيمار", "Family name", 12),
                 Text("NESBAT", "نسبت", "Relation", 6),
                 Text("SHOMARHTAMAS", "شماره تماس", "Phone", 9),
                 Day("TAREKHTAMAS", "تاريخ", "Date", 8)};
    r.add(l);
  }
  {
    // Every column of the visit's row, captioned by its name.
    ReportLayout l = Layout("ANFOLANZA/A5", "گزارش ويزيت پزشک", "Follow-up visit");
    l.landscape = true;
    r.add(l);
  }
}

}  // namespace printing::layouts
