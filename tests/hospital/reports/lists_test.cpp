// The reports of the archive's listed sheets: the goods lists' and document reports'
// headers as one table of the four keys, the goods on the listed sheets' lines within and
// outside the coverage on both databases, and the four keys on the reports panel driven
// from the archive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>

#include "common/core/money.h"
#include "db/dataset.h"
#include "db/query.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/list_reports.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"
#include "printing/report_renderer.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace {

using hospital::reports::ListedSheets;

const hospital::reports::ReportStamp kStamp{QStringLiteral("داروخانه شفا"), QStringLiteral("رضايي مريم"),
                                            QStringLiteral("1405/09/19")};

// The keys of a header that differ between two of them.
QStringList Differing(const QVariantMap& a, const QVariantMap& b) {
  QStringList keys;
  for (auto it = a.cbegin(); it != a.cend(); ++it)
    if (!b.contains(it.key()) || b.value(it.key()) != it.value()) keys << it.key();
  for (auto it = b.cbegin(); it != b.cend(); ++it)
    if (!a.contains(it.key())) keys << it.key();
  keys.sort();
  keys.removeDuplicates();
  return keys;
}

TEST(ListHeaders, GoodsListsByKeyAndCoverage) {
  struct Case {
    const char* name;
    ListedSheets sheets;
    bool outside;
    QVariantMap expected;  // besides the stamp, "TNOSKH" and "HAGHFA"
  };
  const Case cases[] = {
      {"F2 covered", ListedSheets::kPrescriptions, false,
       {{"NUMESA", ":تعدادنسخه"}, {"MARJOO", "مرجوعي"}, {"TITR1", "(درتعهدبيمه)"},
        {"TITR2", "گزارش کالاهاي موجوددرنسخ بيمار"}}},
      {"F2 outside", ListedSheets::kPrescriptions, true,
       {{"NUMESA", ":تعدادنسخه"}, {"MARJOO", "مرجوعي"}, {"TITR1", "(خارج از تعهد)"},
        {"TITR2", "گزارش کالاهاي موجوددرنسخ بيمار"}}},
      {"F3 covered", ListedSheets::kSheets, false,
       {{"NUMESA", ":تعدادبرگه"}, {"TITR1", "(درتعهدبيمه)"}, {"TITR2", "گزارش کالاهاي موجوددربرگه هاي اتاق عمل"}}},
      {"F3 outside", ListedSheets::kSheets, true,
       {{"NUMESA", ":تعدادبرگه"}, {"TITR1", "(خارج از تعهد)"}, {"TITR2", "گزارش کالاهاي موجوددربرگه هاي اتاق عمل"}}},
  };
  for (const Case& c : cases) {
    hospital::reports::GoodsListChoice choice;
    choice.sheets = c.sheets;
    choice.outsideCoverage = c.outside;
    choice.listedCount = QStringLiteral("7");
    choice.feeSum = QStringLiteral("3000000000");
    choice.documentType = QStringLiteral("مرجوعي");
    QVariantMap expected = c.expected;
    expected.insert(QStringLiteral("TARIKH"), kStamp.date);
    expected.insert(QStringLiteral("OPRATO"), kStamp.operatorName);
    expected.insert(QStringLiteral("NBE"), kStamp.pharmacyName);
    expected.insert(QStringLiteral("TNOSKH"), QStringLiteral("7"));
    expected.insert(QStringLiteral("HAGHFA"), QStringLiteral("3000000000"));
    const QVariantMap header = hospital::reports::GoodsListHeader(kStamp, choice);
    EXPECT_EQ(Differing(header, expected), QStringList()) << c.name;
  }
  // F2 and F3 differ in their captions and the document type alone.
  hospital::reports::GoodsListChoice f2, f3;
  f2.sheets = ListedSheets::kPrescriptions;
  f3.sheets = ListedSheets::kSheets;
  f2.documentType = f3.documentType = QStringLiteral("عادي");
  EXPECT_EQ(Differing(hospital::reports::GoodsListHeader(kStamp, f2), hospital::reports::GoodsListHeader(kStamp, f3)),
            QStringList({"MARJOO", "NUMESA", "TITR2"}));
}

TEST(ListHeaders, DocumentReportsByKeyAndGroup) {
  using hospital::reports::DocumentListHeader;
  const QString plain = QStringLiteral("عادي"), single = QStringLiteral("تک نسخه اي");
  const QVariantMap f4 = DocumentListHeader(kStamp, ListedSheets::kPrescriptions, plain, QString());
  const QVariantMap f5 = DocumentListHeader(kStamp, ListedSheets::kSheets, plain, QString());
  EXPECT_EQ(f4.value("NOEB").toString(), QStringLiteral(":نام بخش"));
  EXPECT_EQ(f4.value("NOER").toString(), QStringLiteral(":رديف نسخه"));
  EXPECT_EQ(f5.value("NOEB").toString(), QStringLiteral(":نام برگه"));
  EXPECT_EQ(f5.value("NOER").toString(), QStringLiteral(":رديف برگه"));
  EXPECT_EQ(Differing(f4, f5), QStringList({"NOEB", "NOER"}));
  for (const QVariantMap& h : {f4, f5}) {
    EXPECT_EQ(h.value("TAKNOS").toString(), QStringLiteral("همه اسناد"));
    EXPECT_EQ(h.value("NOESAN").toString(), plain);
    EXPECT_EQ(h.value("NBE").toString(), kStamp.pharmacyName);
    EXPECT_EQ(h.value("OPRATO").toString(), kStamp.operatorName);
  }
  EXPECT_EQ(DocumentListHeader(kStamp, ListedSheets::kPrescriptions, plain, single).value("TAKNOS").toString(), single);
  EXPECT_EQ(DocumentListHeader(kStamp, ListedSheets::kPrescriptions, plain, QStringLiteral("  ")).value("TAKNOS"),
            QStringLiteral("همه اسناد"));
}

// Three ward sheets, two of them in the month listed; the lines of each within and outside
// the coverage, counts with decimals.
class ListedGoods : public hospitaltest::SheetDb {
 protected:
  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped()) return;
    using hospitaltest::ArchiveSheet;
    for (const ArchiveSheet& s : {ArchiveSheet{11, "1402/05/03", "09:00:00", "-", "غيرجانبي", "عادي", "رضايي", 1, "3110"},
                                  ArchiveSheet{12, "1402/05/04", "10:00:00", "-", "غيرجانبي", "عادي", "رضايي", 2, "3110"},
                                  ArchiveSheet{13, "1402/06/01", "10:00:00", "-", "غيرجانبي", "عادي", "رضايي", 3, "3110"}})
      hospitaltest::InsertArchiveSheetHeader(conn(), s);
    line(11, 1, 101, "AMOXI", "0.1", 1000, "-");
    line(11, 2, 102, "BRUFEN", "1", 8000, "K");
    line(11, 3, 103, "CEFIX", "1", 10000, nullptr);
    line(12, 1, 101, "AMOXI", "0.2", 2000, "-");
    line(12, 2, 102, "BRUFEN", "2.5", 20000, "K");
    line(13, 1, 101, "AMOXI", "9", 90000, "-");
    line(13, 2, 104, "DIGOXIN", "1", 5000, "K");
  }
  void line(qint64 numfa, int radef, qint64 cod1, const char* name, const char* count, qint64 amount,
            const char* mark, const char* kind = "عادي") {
    hospitaltest::InsertArchiveLine(conn(),
                  {{"NUMFA", numfa}, {"RADEF", radef}, {"COD1", cod1}, {"NAME1", QString::fromLatin1(name)},
                   {"FORM", "TAB"}, {"DOZ", "5MG"}, {"NAMBER", QString::fromLatin1(count)}, {"SALE", 10000},
                   {"SALTOT", amount}, {"KHAREJ", mark ? QVariant(QString::fromLatin1(mark)) : QVariant()},
                   {"BB", "A"}, {"TARIKH", "1402/05/03"}, {"MARJOO", QString::fromUtf8(kind)}});
  }
  // "COD1 NAME1 count-in-hundredths amount" per row.
  QStringList goods(const hospital::ArchiveStatement& st) {
    db::Dataset ds(&conn());
    ds.setSql(st.sql);
    for (const auto& [name, value] : st.values) ds.bind(name, value);
    ds.open();
    QStringList out;
    for (bool more = ds.first(); more; more = ds.next())
      out << QStringLiteral("%1 %2 %3 %4")
                 .arg(ds.text("COD1"), ds.text("NAME1"))
                 .arg(qRound64(ds.value("NAMBER").toDouble() * 100))
                 .arg(ds.value("SALTOT").toLongLong());
    return out;
  }
};

TEST_P(ListedGoods, CoveredAndOutsideLinesOfTheListedSheetsPerItem) {
  hospital::ArchiveFilter month;
  month.date = QStringLiteral("1402/05");
  const hospital::ArchiveStatement listed = hospital::ArchiveSearch(month);
  ASSERT_EQ(hospital::ListedNumbers(conn(), listed), std::vector<qint64>({11, 12}));
  // 0.1 and 0.2 make 0.3 exactly; a line without a mark is within the coverage; the
  // sheet of another month adds nothing.
  EXPECT_EQ(goods(hospital::reports::ListedGoods(&listed, false)),
            QStringList({"101 AMOXI 30 3000", "103 CEFIX 100 10000"}));
  EXPECT_EQ(goods(hospital::reports::ListedGoods(&listed, true)), QStringList({"102 BRUFEN 350 28000"}));
  // Every sheet listed.
  const hospital::ArchiveStatement all = hospital::ArchiveSearch({});
  EXPECT_EQ(goods(hospital::reports::ListedGoods(&all, true)),
            QStringList({"102 BRUFEN 350 28000", "104 DIGOXIN 100 5000"}));
  // A return sheet listed with them takes its goods off.
  hospitaltest::InsertArchiveSheetHeader(conn(), {14, "1402/05/05", "10:00:00", "-", "غيرجانبي", "مرجوعي", "رضايي", 4, "3110"});
  line(14, 1, 101, "AMOXI", "0.25", 2500, "-", "مرجوعي");
  line(14, 2, 102, "BRUFEN", "0.5", 4000, "K", "مرجوعي");
  hospital::ArchiveFilter everyType = month;
  const hospital::ArchiveStatement withReturn = hospital::ArchiveSearch(everyType);
  ASSERT_EQ(hospital::ListedNumbers(conn(), withReturn), std::vector<qint64>({11, 12, 14}));
  EXPECT_EQ(goods(hospital::reports::ListedGoods(&withReturn, false)),
            QStringList({"101 AMOXI 5 500", "103 CEFIX 100 10000"}));
  EXPECT_EQ(goods(hospital::reports::ListedGoods(&withReturn, true)), QStringList({"102 BRUFEN 300 24000"}));
  // Nothing listed: nothing.
  EXPECT_EQ(goods(hospital::reports::ListedGoods(nullptr, false)), QStringList());
  hospital::ArchiveFilter none;
  none.date = QStringLiteral("1399");
  const hospital::ArchiveStatement empty = hospital::ArchiveSearch(none);
  EXPECT_EQ(goods(hospital::reports::ListedGoods(&empty, false)), QStringList());
}

// The document reports print the listed sheets in the list's order, whichever order was
// chosen, with a return sheet's amounts taken off.
TEST_P(ListedGoods, SignedSheetsFollowTheListsOrder) {
  hospitaltest::InsertArchiveSheet(conn(), {14, "1402/05/02", "10:00:00", "-", "غيرجانبي", "مرجوعي", "احمدي", 9, "3105"},
                                   {{"JAMBAH", 26000}});
  for (hospital::ArchiveOrder order : {hospital::ArchiveOrder::kDateAndTime, hospital::ArchiveOrder::kNumber,
                                       hospital::ArchiveOrder::kFamily, hospital::ArchiveOrder::kRecord,
                                       hospital::ArchiveOrder::kDate}) {
    const hospital::ArchiveStatement listed = hospital::ArchiveSearch({}, order);
    const std::vector<qint64> expected = hospital::ListedNumbers(conn(), listed);
    ASSERT_EQ(expected.size(), 4u);
    const hospital::ArchiveStatement signedSheets = hospital::reports::ListedSheetsSigned(&listed);
    db::Query q(conn(), signedSheets.sql);
    for (const auto& [name, value] : signedSheets.values) q.bind(name, value);
    q.exec();
    std::vector<qint64> numbers;
    while (q.next()) {
      numbers.push_back(q.value(QStringLiteral("NUMFA")).toLongLong());
      if (numbers.back() == 14) EXPECT_EQ(q.value(QStringLiteral("JAMBAH")).toLongLong(), -26000);
    }
    EXPECT_EQ(numbers, expected) << static_cast<int>(order);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ListedGoods, testsupport::AllBackends(), testsupport::BackendName);

// The screen: two ward prescriptions of the day and one of another day, the archive
// opened with F5 and the reports with F2.
class ListReportsScreen : public hospitaltest::SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    using hospitaltest::ArchiveSheet;
    const auto sheet = [this](qint64 numfa, const char* date, const char* time, const char* p, qint64 fee) {
      hospitaltest::InsertArchiveSheetHeader(conn(), ArchiveSheet{numfa, date, time, "-", "غيرجانبي", "عادي", "رضايي", 1, p},
                                             {{"HAGHFA", fee}});
    };
    sheet(21, "1405/09/19", "09:00:00", "5001", 1000);
    sheet(22, "1405/09/19", "10:00:00", "5002", 2500);
    sheet(23, "1405/09/18", "10:00:00", "5001", 4000);
    line(21, 1, 101, "AMOXI", "1.5", 15000, "-");
    line(21, 2, 102, "BRUFEN", "1", 8000, "K");
    line(22, 1, 101, "AMOXI", "2", 20000, "-");
    line(23, 1, 103, "CEFIX", "4", 40000, "K");
    key(Qt::Key_F5);
    ASSERT_FALSE(form->Panel8->isHidden());
    ASSERT_EQ(form->Panel8->Edit23->text(), QStringLiteral("2"));
    key(Qt::Key_F2);
    ASSERT_FALSE(form->Panel14->isHidden());
  }
  void line(qint64 numfa, int radef, qint64 cod1, const char* name, const char* count, qint64 amount, const char* mark) {
    hospitaltest::InsertArchiveLine(conn(),
                  {{"NUMFA", numfa}, {"RADEF", radef}, {"COD1", cod1}, {"NAME1", QString::fromLatin1(name)},
                   {"NAMBER", QString::fromLatin1(count)}, {"SALTOT", amount}, {"KHAREJ", QString::fromLatin1(mark)},
                   {"BB", "A"}});
  }
  // The listed sheets made of one kind and the panel opened again over them: the panel
  // enables the reports of the last listed sheet's kind as it opens.
  void listAs(const char* kind) {
    db::Query q(conn(), QStringLiteral("UPDATE \"AA2\" SET \"BB\" = ?"));
    q.add(QString::fromLatin1(kind)).exec();
    backToPanel();
    key(Qt::Key_F9);
    ASSERT_TRUE(form->Panel14->isHidden());
    form->Panel8->Edit15->setText(QStringLiteral("5"));
    form->Panel8->Edit15->setText(QString());
    key(Qt::Key_F2);
    ASSERT_FALSE(form->Panel14->isHidden());
  }
  // The keyboard back on the panel after a report window opened over the screen.
  void backToPanel() {
    QApplication::setActiveWindow(form);
    form->Panel14->Button75->setFocus();
    QApplication::processEvents();
  }
  // The header values a report printed, by their captions.
  static QHash<QString, QString> fields(const printing::ReportDocument& doc) {
    const QStringList captions = doc.texts(0, printing::ReportText::FieldCaption);
    const QStringList values = doc.texts(0, printing::ReportText::FieldValue);
    QHash<QString, QString> out;
    for (int i = 0; i < captions.size() && i < values.size(); ++i) out.insert(captions[i], values[i]);
    return out;
  }
  // The goods rows printed: the cells of the code column.
  static QStringList cells(const printing::ReportDocument& doc) { return doc.texts(-1, printing::ReportText::Cell); }
};

TEST_P(ListReportsScreen, GoodsListsOfThePrescriptionsCoveredAndOutside) {
  const QString fees = form->Panel14->Edit114->text();  // as summed when the panel opened
  // F2 with the choices as they start: the covered goods, in English.
  key(Qt::Key_F2);
  ASSERT_EQ(Form65->document().layoutId, QStringLiteral("A/C-EN2"));
  EXPECT_EQ(Form65->document().rowCount, 1);
  QStringList printed = cells(Form65->document());
  EXPECT_TRUE(printed.contains(QStringLiteral("AMOXI")));
  EXPECT_TRUE(printed.contains(QStringLiteral("3.5")));
  EXPECT_TRUE(printed.contains(QStringLiteral("35,000")));
  QHash<QString, QString> f = fields(Form65->document());
  EXPECT_EQ(f.value(QStringLiteral("Coverage:")), QStringLiteral("(درتعهدبيمه)"));
  EXPECT_EQ(f.value(QStringLiteral("Report:")), QStringLiteral("گزارش کالاهاي موجوددرنسخ بيمار"));
  EXPECT_EQ(f.value(QStringLiteral("Sheets listed:")), QStringLiteral("2"));
  EXPECT_EQ(f.value(QStringLiteral("Document type:")), form->Panel8->ComboBox11->currentText());
  EXPECT_EQ(f.value(QStringLiteral("Date:")), QStringLiteral("1405/09/19"));

  // Outside the coverage, in Persian: the "K" lines alone.
  form->Panel14->RadioButton12->click();
  form->Panel14->RadioButton10->click();
  backToPanel();
  key(Qt::Key_F2);
  ASSERT_EQ(Form65->document().layoutId, QStringLiteral("A/C-F1"));
  EXPECT_EQ(Form65->document().rowCount, 1);
  printed = cells(Form65->document());
  EXPECT_TRUE(printed.contains(QStringLiteral("BRUFEN")));
  EXPECT_FALSE(printed.contains(QStringLiteral("AMOXI")));
  f = fields(Form65->document());
  EXPECT_EQ(f.value(QStringLiteral("تعهد:")), QStringLiteral("(خارج از تعهد)"));

  // The list narrowed meanwhile: the count follows the list, the technical fees stay as
  // the panel summed them when it opened.
  form->Panel8->Edit15->setText(QStringLiteral("5002"));
  ASSERT_EQ(form->Panel8->Edit23->text(), QStringLiteral("1"));
  EXPECT_EQ(form->Panel14->Edit114->text(), fees);
  backToPanel();
  key(Qt::Key_F2);
  f = fields(Form65->document());
  EXPECT_EQ(f.value(QStringLiteral("تعداد اسناد:")), QStringLiteral("1"));
  EXPECT_EQ(f.value(QStringLiteral("جمع حق فني:")),
            fees.isEmpty() ? QString() : common::FormatRials(fees.toLongLong()));
  EXPECT_EQ(Form65->document().rowCount, 0);  // the one sheet left has no line outside the coverage
}

TEST_P(ListReportsScreen, OperatingRoomGoodsListLeavesTheDocumentTypeOut) {
  listAs("B");
  key(Qt::Key_F3);
  ASSERT_EQ(Form65->document().layoutId, QStringLiteral("A/C-EN2"));
  const QHash<QString, QString> f = fields(Form65->document());
  EXPECT_EQ(f.value(QStringLiteral("Report:")), QStringLiteral("گزارش کالاهاي موجوددربرگه هاي اتاق عمل"));
  EXPECT_FALSE(f.contains(QStringLiteral("Document type:")));
  EXPECT_EQ(Form65->document().rowCount, 1);
}

TEST_P(ListReportsScreen, DocumentReportsListTheListedSheets) {
  for (int k : {Qt::Key_F4, Qt::Key_F5}) {
    if (k == Qt::Key_F5) listAs("B");  // the sheets report is the operating-room sheets'
    backToPanel();
    key(k);
    ASSERT_EQ(Form66->document().layoutId, QStringLiteral("A/D-EN1")) << k;
    EXPECT_EQ(Form66->document().rowCount, 2) << k;
    const QHash<QString, QString> f = fields(Form66->document());
    EXPECT_EQ(f.value(QStringLiteral("Document group:")), QStringLiteral("همه اسناد")) << k;
    // The two reports name the list's columns their own way.
    const QStringList captions = Form66->document().texts(0, printing::ReportText::ColumnHeader);
    EXPECT_TRUE(captions.contains(k == Qt::Key_F4 ? QStringLiteral("نام بخش") : QStringLiteral("نام برگه"))) << k;
    EXPECT_TRUE(captions.contains(k == Qt::Key_F4 ? QStringLiteral("رديف نسخه") : QStringLiteral("رديف برگه"))) << k;
    EXPECT_EQ(f.value(QStringLiteral("Document type:")), form->Panel8->Edit116->text()) << k;
  }
  form->Panel14->RadioButton17->click();
  backToPanel();
  key(Qt::Key_F4);  // not the prescriptions report over operating-room sheets
  EXPECT_EQ(Form66->document().layoutId, QStringLiteral("A/D-EN1"));
  key(Qt::Key_F5);
  EXPECT_EQ(Form66->document().layoutId, QStringLiteral("A/D-F1"));
  // Nothing listed: the report lists nothing under its header.
  form->Panel8->Edit15->setText(QStringLiteral("9999"));
  ASSERT_EQ(form->Panel8->Edit23->text(), QStringLiteral("0"));
  backToPanel();
  key(Qt::Key_F5);
  EXPECT_EQ(Form66->document().layoutId, QStringLiteral("A/D-F1"));
  EXPECT_EQ(Form66->document().rowCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ListReportsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
