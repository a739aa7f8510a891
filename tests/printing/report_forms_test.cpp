// What the report layer draws, read back from the PDF it writes: forms with fields at
// their places (bank cheques), receipt rolls as long as their lines, cells that wrap
// instead of being cut, barcodes that a scanner reads and images.
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "db/connection.h"
#include "db/tables.h"
#include "printing/amount_words.h"
#include "printing/form_positions.h"
#include "printing/migrations.h"
#include "printing/report_renderer.h"
#include "printing/report_service.h"
#include "tests/support/test_db.h"

namespace {

using printing::PlacedField;
using printing::ReportData;
using printing::ReportDocument;
using printing::ReportLayout;
using printing::ReportText;

constexpr double kPtPerMm = 72.0 / 25.4;

// Runs a tool of poppler-utils or zbar-tools and returns what it printed.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << program.toStdString() << " is not installed (scripts/deps.sh)";
    return {};
  }
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
  QString text;
  QRectF mm;  // in millimetres from the page's top left corner
  int page = 0;
};

// The words of a PDF with their boxes (pdftotext -bbox), in the order the file gives them.
QVector<Word> pdfWords(const QString& pdf) {
  const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  QVector<Word> out;
  int page = -1;
  static const QRegularExpression token(
      QStringLiteral("<page |<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
  for (auto it = token.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
    const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
    QString text = m.captured(5);
    text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.push_back({text, QRectF(QPointF(x0, y0) / kPtPerMm, QPointF(x1, y1) / kPtPerMm), page});
  }
  return out;
}

const Word* findWord(const QVector<Word>& words, const QString& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

// Persian letters come back one glyph at a time, in their joined forms and in the order
// they stand on the line; the font names the yeh as the Persian one.
QString plainLetters(const QString& s) {
  QString out = s.normalized(QString::NormalizationForm_KC);
  out.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x0649), QChar(0x064A));
  out.remove(u' ');
  return out;
}

// The glyphs whose tops lie within 2 mm of a line's top, read right to left, as a line
// of right-to-left text is read; and the line's extent in millimetres.
QString rightToLeftLine(const QVector<Word>& words, double topMm, QRectF* extent = nullptr) {
  QVector<Word> line;
  for (const Word& w : words)
    if (qAbs(w.mm.top() - topMm) < 2.0) line << w;
  std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.mm.right() > b.mm.right(); });
  QString text;
  QRectF box;
  for (const Word& w : line) {
    text += w.text;
    box = box.isNull() ? w.mm : box.united(w.mm);
  }
  if (extent) *extent = box;
  return plainLetters(text);
}

// Page sizes in millimetres (pdfinfo).
QVector<QSizeF> pdfPageSizes(const QString& pdf) {
  const QString info =
      run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                      QStringLiteral("1000"), pdf});
  QVector<QSizeF> sizes;
  static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
  for (auto it = line.globalMatch(info); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) / kPtPerMm;
  }
  return sizes;
}

// The codes a scanner reads off the PDF's first page (pdftoppm, then zbarimg).
QStringList scannedCodes(const QString& pdf, const QString& dir) {
  const QString base = QDir(dir).filePath(QStringLiteral("scan"));
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), pdf, base});
  const QString out = run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), base + QStringLiteral(".png")});
  QStringList codes = out.split(u'\n', Qt::SkipEmptyParts);
  for (QString& c : codes) c = c.trimmed();
  return codes;
}

QString writePdf(const ReportDocument& doc, const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  QString error;
  EXPECT_TRUE(printing::WriteReportPdf(doc, path, &error)) << error.toStdString();
  return path;
}

// A form of the given fields reading the header table "T".
ReportLayout formOf(const QVector<PlacedField>& fields) {
  ReportLayout l;
  l.id = QStringLiteral("TEST/FORM");
  l.titleFa = l.titleEn = QStringLiteral("form");
  l.language = printing::Language::English;
  l.headerTables = {QStringLiteral("T")};
  l.rows = printing::RowSource::None;
  l.placed = fields;
  return l;
}

PlacedField placed(const QString& name, PlacedField::Kind kind, double x, double y, double w, double h) {
  PlacedField f;
  f.name = name;
  f.kind = kind;
  f.xMm = x;
  f.yMm = y;
  f.widthMm = w;
  f.heightMm = h;
  return f;
}

// ---- Bank cheques: each bank's places are data -------------------------------------

const QString kFiller = QStringLiteral("*************************************/");
const QString kPayee = QStringLiteral("Alborz Distribution");

class ChequeFormTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return printing::PrintingMigrations(); }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (!conn_) return;
    conn().exec(conn().dialect().expand(
        "CREATE TABLE \"HCHECH\" (\"RID\" {ID}, \"TARIK1\" VARCHAR(15), \"TARIK2\" VARCHAR(200), "
        "\"MABGA1\" VARCHAR(50), \"MABGA2\" VARCHAR(500), \"TOZEH\" VARCHAR(500))"));
    db::StagePrintHeader(conn(), "HCHECH", -1,
                         {{"TARIK1", "1403/08/01"},
                          {"TARIK2", QStringLiteral("يکم آبان يکهزار و چهارصد و سه")},
                          {"MABGA1", "#2500000RLS"},
                          {"MABGA2", kFiller + printing::AmountInWords(2500000, false)},
                          {"TOZEH", kFiller + kPayee}});
  }
  ReportDocument cheque(int bank) {
    return printing::BuildReport(QStringLiteral("S/B-CH%1").arg(bank), printing::ReportRequest(), nullptr, &conn());
  }
};

TEST_P(ChequeFormTest, EveryBankStartsWithTheStandardLeafsPlaces) {
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PRINT_POSITION\"").toInt(), 50);
  for (int bank = 1; bank <= 10; ++bank) {
    const QString id = QStringLiteral("S/B-CH%1").arg(bank);
    const ReportLayout* layout = printing::Reports().find(id);
    ASSERT_TRUE(layout && layout->isForm()) << id.toStdString();
    const ReportLayout stored = printing::WithStoredPlaces(*layout, conn());
    for (int i = 0; i < layout->placed.size(); ++i) {
      EXPECT_DOUBLE_EQ(stored.placed[i].xMm, layout->placed[i].xMm) << id.toStdString();
      EXPECT_DOUBLE_EQ(stored.placed[i].yMm, layout->placed[i].yMm) << id.toStdString();
      EXPECT_EQ(stored.placed[i].align, layout->placed[i].align) << id.toStdString();
    }
  }
}

TEST_P(ChequeFormTest, AmountAndDatePrintWhereTheBanksFormHasThem) {
  // Bank 5's leaf has its amount box elsewhere: only its own places move.
  PlacedField amount = printing::Reports().find("S/B-CH5")->placed.last();
  ASSERT_EQ(amount.name, "MABGA1");
  amount.xMm = 110;
  amount.yMm = 62;
  printing::StorePlace(conn(), "S/B-CH5", amount);

  QTemporaryDir dir;
  const QString standard = writePdf(cheque(1), dir, QStringLiteral("ch1.pdf"));
  const QString moved = writePdf(cheque(5), dir, QStringLiteral("ch5.pdf"));

  // The page is the leaf: no title, no page number, nothing but the cheque's texts.
  for (const QString& pdf : {standard, moved}) {
    const QVector<QSizeF> sizes = pdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), 175, 0.5);
    EXPECT_NEAR(sizes[0].height(), 80, 0.5);
  }

  const struct {
    QString pdf;
    QString text;
    double x, y;  // the field's top left corner; the texts are left aligned
  } cases[] = {
      {standard, "1403/08/01", 12, 10},
      {standard, "#2500000RLS", 12, 56},
      {moved, "1403/08/01", 12, 10},
      {moved, "#2500000RLS", 110, 62},
  };
  for (const auto& c : cases) {
    const QVector<Word> words = pdfWords(c.pdf);
    const Word* w = findWord(words, c.text);
    ASSERT_TRUE(w) << c.text.toStdString() << " not printed in " << c.pdf.toStdString();
    EXPECT_NEAR(w->mm.left(), c.x, 1.0) << c.text.toStdString();
    EXPECT_NEAR(w->mm.top(), c.y, 2.0) << c.text.toStdString();
  }

  // The date and the amount in words on their lines, right aligned to the fields' end at
  // 160 mm; the filler stands before the words, at the right.
  const QVector<Word> words = pdfWords(standard);
  QRectF extent;
  EXPECT_EQ(rightToLeftLine(words, 19, &extent), plainLetters(QStringLiteral("يکم آبان يکهزار و چهارصد و سه")));
  EXPECT_NEAR(extent.right(), 160, 1.0);
  const QString amountLine = rightToLeftLine(words, 29, &extent);
  EXPECT_EQ(amountLine, plainLetters(kFiller + printing::AmountInWords(2500000, false)));
  EXPECT_NEAR(extent.right(), 160, 1.0);
  EXPECT_GT(extent.left(), 15 - 0.5);
  const Word* payee = findWord(words, QStringLiteral("Distribution"));
  ASSERT_TRUE(payee);
  EXPECT_NEAR(payee->mm.top(), 41, 2.0);
  EXPECT_NEAR(payee->mm.right(), 160, 1.0);
}

TEST_P(ChequeFormTest, StoredPlacesThatMakeNoSenseKeepTheDefaults) {
  conn().exec("UPDATE \"PRINT_POSITION\" SET \"WIDTH_MM\" = 0 WHERE \"LAYOUT\" = 'S/B-CH2' AND \"FIELD\" = 'TARIK1'");
  conn().exec("UPDATE \"PRINT_POSITION\" SET \"X_MM\" = 30, \"ALIGN\" = 'sideways' "
              "WHERE \"LAYOUT\" = 'S/B-CH2' AND \"FIELD\" = 'MABGA1'");
  const ReportLayout stored = printing::WithStoredPlaces(*printing::Reports().find("S/B-CH2"), conn());
  EXPECT_DOUBLE_EQ(stored.placed[0].widthMm, 40);
  EXPECT_DOUBLE_EQ(stored.placed.last().xMm, 30);
  EXPECT_EQ(stored.placed.last().align, Qt::AlignLeft);
}

INSTANTIATE_TEST_SUITE_P(Backends, ChequeFormTest, testsupport::AllBackends(), testsupport::BackendName);

// ---- Tables: receipt rolls and wrapped cells -----------------------------------------

ReportLayout tableOf(printing::Paper paper, int valueWidth) {
  ReportLayout l;
  l.id = QStringLiteral("TEST/TABLE");
  l.titleFa = l.titleEn = QStringLiteral("Lines");
  l.language = printing::Language::English;
  l.paper = paper;
  l.columns = {{"RADEF", "No.", "No.", printing::ValueKind::Number, 3, false},
               {"NAME1", "Name", "Name", printing::ValueKind::Text, valueWidth, false},
               {"SALTOT", "Total", "Total", printing::ValueKind::Money, 6, true}};
  return l;
}

ReportData rowsOf(const QStringList& names) {
  ReportData d;
  d.columns = {"RADEF", "NAME1", "SALTOT"};
  for (int i = 0; i < names.size(); ++i) d.rows.push_back({i + 1, names[i], qint64(1000 * (i + 1))});
  return d;
}

QString wordsFrom(int first, int count) {
  QStringList w;
  for (int i = first; i < first + count; ++i) w << QStringLiteral("word%1").arg(i, 4, 10, QChar(u'0'));
  return w.join(u' ');
}

TEST(ReportPaper, AReceiptRollIsOnePageAsLongAsItsLines) {
  QTemporaryDir dir;
  double shortLength = 0;
  for (const int lines : {5, 80}) {
    QStringList names;
    for (int i = 1; i <= lines; ++i) names << QStringLiteral("Item%1").arg(i);
    const ReportDocument doc = printing::RenderReport(tableOf(printing::Paper::Roll80, 10), rowsOf(names));
    ASSERT_EQ(doc.pages.size(), 1) << lines;
    const QString pdf = writePdf(doc, dir, QStringLiteral("roll%1.pdf").arg(lines));
    const QVector<QSizeF> sizes = pdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), 80, 0.3);
    const QVector<Word> words = pdfWords(pdf);
    const Word* last = findWord(words, QStringLiteral("Item%1").arg(lines));
    const Word* total = findWord(words, QStringLiteral("Rows:"));
    ASSERT_TRUE(last && total) << lines;
    // The roll ends a few millimetres after the totals line.
    EXPECT_GT(sizes[0].height() - total->mm.bottom(), 2) << lines;
    EXPECT_LT(sizes[0].height() - total->mm.bottom(), 12) << lines;
    if (lines == 5) shortLength = sizes[0].height();
    else EXPECT_GT(sizes[0].height(), shortLength + 60 * 3);  // 75 more lines, over 3 mm each
  }
}

TEST(ReportPaper, PapersAndOrientationsReachThePdf) {
  const struct {
    printing::Paper paper;
    bool landscape;
    double w, h;
  } cases[] = {
      {printing::Paper::A4, false, 210, 297},
      {printing::Paper::A4, true, 297, 210},
      {printing::Paper::A5, false, 148, 210},
      {printing::Paper::A5, true, 210, 148},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    ReportLayout l = tableOf(c.paper, 10);
    l.landscape = c.landscape;
    const ReportDocument doc = printing::RenderReport(l, rowsOf({"a", "b"}));
    const QVector<QSizeF> sizes = pdfPageSizes(writePdf(doc, dir, QStringLiteral("paper.pdf")));
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), c.w, 0.5) << c.w << "x" << c.h;
    EXPECT_NEAR(sizes[0].height(), c.h, 0.5) << c.w << "x" << c.h;
  }
}

TEST(ReportCells, ALongValueWrapsWholeAndTheRowGrows) {
  const QString longName = wordsFrom(1, 40), longNote = wordsFrom(500, 60);
  ReportLayout layout = tableOf(printing::Paper::A4, 10);
  layout.fields = {{"NOTE", "Note", "Note", printing::ValueKind::Text, QString()}};
  ReportData data = rowsOf({"Short", longName, "After"});
  data.headers.insert(QString(), {{"NOTE", longNote}});
  const ReportDocument doc = printing::RenderReport(layout, data);
  QVector<const ReportText*> names;
  for (const ReportText& t : doc.pages[0].texts)
    if (t.role == ReportText::Cell && t.column == 1) names << &t;
  ASSERT_EQ(names.size(), 3);
  EXPECT_TRUE(names[0]->lines.isEmpty());
  EXPECT_GE(names[1]->lines.size(), 4) << "the long value takes several lines";
  EXPECT_EQ(names[1]->text, longName);
  EXPECT_GT(names[1]->rect.height(), names[0]->rect.height() * 3);

  QTemporaryDir dir;
  const QVector<Word> words = pdfWords(writePdf(doc, dir, QStringLiteral("wrap.pdf")));
  QStringList printed;
  for (const Word& w : words) {
    EXPECT_FALSE(w.text.contains(QChar(0x2026))) << "cut: " << w.text.toStdString();
    if (w.text.startsWith(QLatin1String("word"))) printed << w.text;
  }
  EXPECT_EQ(printed.join(u' '), longNote + u' ' + longName) << "every word, in order";
  // The next row starts below the wrapped one.
  const Word* last = findWord(words, QStringLiteral("word0040"));
  const Word* after = findWord(words, QStringLiteral("After"));
  ASSERT_TRUE(last && after);
  EXPECT_GT(after->mm.top(), last->mm.bottom());
}

TEST(ReportCells, RowsMoveWholeToTheNextPageAndOnlyARowTallerThanAPageSplits) {
  // Rows of 6 lines each fill pages; one row of 900 words is taller than a page.
  QStringList names;
  for (int i = 0; i < 40; ++i) names << wordsFrom(i * 10, 10);
  names << wordsFrom(1000, 900) << QStringLiteral("Last");
  const ReportDocument doc = printing::RenderReport(tableOf(printing::Paper::A4, 2), rowsOf(names));
  ASSERT_GT(doc.pages.size(), 3);
  QHash<int, QSet<int>> pagesOfRow;
  for (int p = 0; p < doc.pages.size(); ++p)
    for (int r : doc.rowsOnPage(p)) pagesOfRow[r].insert(p);
  for (int r = 0; r < 40; ++r) EXPECT_EQ(pagesOfRow[r].size(), 1) << "row " << r << " split";
  EXPECT_GT(pagesOfRow[40].size(), 1) << "the row taller than a page goes on over pages";
  EXPECT_EQ(doc.rowCount, 42);

  QTemporaryDir dir;
  const QVector<Word> words = pdfWords(writePdf(doc, dir, QStringLiteral("split.pdf")));
  QStringList tall;
  for (const Word& w : words)
    if (w.text.startsWith(QLatin1String("word")) && w.text.mid(4).toInt() >= 1000) tall << w.text;
  EXPECT_EQ(tall.join(u' '), wordsFrom(1000, 900)) << "the split row keeps every word, in order";
}

TEST(ReportCells, ALongReportKeepsItsPageBreaksToTheLastPage) {
  const int kPages = 72, kFirstRowOfLatePage = 2901, kLastRowOfLatePage = 2941;
  // 3,000 rows: names repeated in runs (as a prescription's lines repeat its date and
  // number), every 97th one long enough to wrap onto several lines.
  QStringList names;
  for (int i = 0; i < 3000; ++i)
    names << (i % 97 == 0 ? wordsFrom(i % 1000, 12) : QStringLiteral("DRUG %1").arg(i / 3));
  const ReportDocument doc = printing::RenderReport(tableOf(printing::Paper::A4, 5), rowsOf(names));
  EXPECT_EQ(doc.rowCount, 3000);
  ASSERT_EQ(doc.pages.size(), kPages);
  const int late = kPages - 3;
  const QVector<int> rows = doc.rowsOnPage(late);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.first(), kFirstRowOfLatePage);
  EXPECT_EQ(rows.last(), kLastRowOfLatePage);
  for (int i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], rows[i - 1] + 1);

  QTemporaryDir dir;
  const QString pdf = writePdf(doc, dir, QStringLiteral("long.pdf"));
  EXPECT_EQ(pdfPageSizes(pdf).size(), kPages);
  const QString page = QString::number(late + 1);
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                                                         QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(late + 1).arg(kPages))) << text.toStdString();
  // The page starts with the column captions and holds its rows in order, wrapped ones whole.
  qsizetype at = text.indexOf(QStringLiteral("Name"));
  EXPECT_GE(at, 0);
  for (int r : rows) {
    const QString first = names[r].startsWith(QLatin1String("word")) ? names[r].section(u' ', 0, 0) : names[r];
    const qsizetype next = text.indexOf(first, at);
    ASSERT_GE(next, at) << "row " << r << " (" << first.toStdString() << ") out of place";
    at = next + first.size();
  }
}

// ---- Groups: each printed once, whole -------------------------------------------------

// A selection ordered by another key lists a group's rows apart (the reception's visits
// by admission number, grouped by physician): each group is still printed once, with one
// subtotal, its rows in the selection's order; the groups stand where their first rows
// stand.  A key with blanks around it is the same group.
TEST(ReportGroups, InterleavedRowsPrintEachGroupOnceWithOneSubtotal) {
  ReportLayout l = tableOf(printing::Paper::A4, 12);
  l.columns.insert(1, {"DOC", "Physician", "Physician", printing::ValueKind::Text, 10, false});
  l.groupBy = QStringLiteral("DOC");
  ReportData d;
  d.columns = {"RADEF", "NAME1", "SALTOT", "DOC"};
  const struct {
    const char* physician;
    qint64 amount;
  } visits[] = {{"Karimi", 100}, {"Ahmadi", 10}, {"Karimi", 200}, {"Zand", 1}, {"Ahmadi", 20}, {" Karimi ", 300}};
  for (int i = 0; i < int(std::size(visits)); ++i)
    d.rows.push_back({i + 1, QStringLiteral("visit%1").arg(i + 1), visits[i].amount, QString::fromUtf8(visits[i].physician)});

  const ReportDocument doc = printing::RenderReport(l, d);
  EXPECT_EQ(doc.texts(-1, printing::ReportText::GroupHeader), (QStringList{"Karimi", "Ahmadi", "Zand"}));
  QStringList sums;
  for (const QString& t : doc.texts(-1, printing::ReportText::Subtotal))
    if (!t.isEmpty() && t.at(0).isDigit()) sums << t;
  EXPECT_EQ(sums, (QStringList{"600", "30", "1"}));
  QStringList names;
  for (const QString& t : doc.texts(-1, printing::ReportText::Cell))
    if (t.startsWith(QLatin1String("visit"))) names << t;
  EXPECT_EQ(names, (QStringList{"visit1", "visit3", "visit6", "visit2", "visit5", "visit4"}));
  EXPECT_TRUE(doc.texts(-1, printing::ReportText::Total).contains("631"));

  // A selection in group order prints as it comes.
  ReportData ordered = d;
  ordered.rows = {d.rows[1], d.rows[4], d.rows[3], d.rows[0], d.rows[2]};
  const ReportDocument asItComes = printing::RenderReport(l, ordered);
  EXPECT_EQ(asItComes.texts(-1, printing::ReportText::GroupHeader), (QStringList{"Ahmadi", "Zand", "Karimi"}));
}

// ---- Barcodes and images -------------------------------------------------------------

TEST(ReportBarcodes, Code128AndCode39DecodeToTheirCodes) {
  const ReportLayout form = formOf({placed("C128", PlacedField::Code128, 20, 20, 70, 15),
                                    placed("C39", PlacedField::Code39, 20, 60, 70, 15)});
  ReportData data;
  // Code 39 values come as written for a barcode font, between asterisks.
  data.headers.insert(printing::HeaderKey("T"), {{"C128", "PH-2024/0815a"}, {"C39", "*4711*"}});
  const ReportDocument doc = printing::RenderReport(form, data);
  ASSERT_EQ(doc.pages.size(), 1);
  ASSERT_EQ(doc.pages[0].barcodes.size(), 2);
  EXPECT_EQ(doc.pages[0].barcodes[1].code, "4711");

  QTemporaryDir dir;
  const QStringList codes = scannedCodes(writePdf(doc, dir, QStringLiteral("codes.pdf")), dir.path());
  EXPECT_TRUE(codes.contains("CODE-128:PH-2024/0815a")) << codes.join(" | ").toStdString();
  EXPECT_TRUE(codes.contains("CODE-39:4711")) << codes.join(" | ").toStdString();
}

TEST(ReportBarcodes, TheLabelSheetPrintsTheTickedLabels) {
  const ReportLayout* sheet = printing::Reports().find("C/BARCOD");
  ASSERT_TRUE(sheet);
  ReportData data;
  QVariantMap row;
  for (int n = 1; n <= 30; ++n) row.insert(QStringLiteral("B%1").arg(2 * n - 1), QString());
  for (int n : {1, 5, 30}) {  // labels 1, 5 and 30 ticked
    row.insert(QStringLiteral("B%1").arg(2 * n - 1), QStringLiteral("*%1*").arg(1000 + n));
    row.insert(QStringLiteral("B%1").arg(2 * n), QString::number(1000 + n));
  }
  data.headers.insert(printing::HeaderKey("BARCOD"), row);
  const ReportDocument doc = printing::RenderReport(*sheet, data);
  ASSERT_EQ(doc.pages.size(), 1);
  ASSERT_EQ(doc.pages[0].barcodes.size(), 3);
  // Label 5 is in row 2, column 2; label 30 in row 10, column 3.
  const double mm = printing::kReportUnitsPerInch / 25.4;
  EXPECT_NEAR(doc.pages[0].barcodes[1].rect.left() / mm, 77, 0.01);
  EXPECT_NEAR(doc.pages[0].barcodes[1].rect.top() / mm, 33.7, 0.01);
  EXPECT_NEAR(doc.pages[0].barcodes[2].rect.top() / mm, 271.3, 0.01);
  EXPECT_EQ(doc.texts(0, ReportText::FieldValue), QStringList({"1001", "1005", "1030"}));

  QTemporaryDir dir;
  QStringList codes = scannedCodes(writePdf(doc, dir, QStringLiteral("labels.pdf")), dir.path());
  codes.sort();
  EXPECT_EQ(codes, QStringList({"CODE-39:1001", "CODE-39:1005", "CODE-39:1030"}));
}

TEST(ReportBarcodes, ACodeTheSymbologyCannotHoldSaysSoInsteadOfPrintingBars) {
  const ReportLayout form = formOf({placed("C39", PlacedField::Code39, 20, 20, 70, 15)});
  ReportData data;
  data.headers.insert(printing::HeaderKey("T"), {{"C39", QStringLiteral("کد۱۲")}});
  const ReportDocument doc = printing::RenderReport(form, data);
  EXPECT_TRUE(doc.pages[0].barcodes.isEmpty());
  EXPECT_EQ(doc.texts(0, ReportText::Note).size(), 1);
}

TEST(ReportImages, AScannedPageFillsItsFieldKeepingItsProportions) {
  QImage scan(200, 400, QImage::Format_RGB32);
  scan.fill(Qt::white);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(scan.save(&buffer, "PNG"));
  ReportLayout form = formOf({placed("SCAN", PlacedField::Image, 10, 10, 190, 277)});
  form.paper = printing::Paper::A4;
  ReportData data;
  data.headers.insert(printing::HeaderKey("T"), {{"SCAN", png}});
  const ReportDocument doc = printing::RenderReport(form, data);
  ASSERT_EQ(doc.pages[0].images.size(), 1);
  const QRectF r = doc.pages[0].images[0].rect;
  const double mm = printing::kReportUnitsPerInch / 25.4;
  EXPECT_NEAR(r.height() / mm, 277, 0.01);
  EXPECT_NEAR(r.width() / r.height(), 0.5, 0.001);
  EXPECT_NEAR((r.left() + r.width() / 2) / mm, 105, 0.01) << "centred in its field";

  QTemporaryDir dir;
  const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), writePdf(doc, dir, "scan.pdf")});
  EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("\\b200\\s+400\\b")))) << list.toStdString();
}

// ---- The insurer claim reports ---------------------------------------------------------

// The claim reports of the insurance panel print in Persian: headings, captions, the
// count and the page numbers, the oil company's pair too (none has a Persian twin).
TEST(ClaimReports, TheFiveClaimReportsPrintInPersian) {
  struct Case {
    const char* id;
    const char* title;  // as printed
    bool persian;
  };
  const Case cases[] = {
      {"C/Z-EN1", "گزارش بيمه (حق فني با بيمه شده)", true},
      {"C/Z-EN2", "گزارش بيمه (حق فني با سازمان)", true},
      {"C/Z-EN3", "گزارش بيمه (حق فني مشترک)", true},
      {"C/Z-EN4", "گزارش بيمه (کارت طلايي، جانبازان، متفرقه)", true},
      {"C/Z-EN5", "گزارش بيمه (حق فني جانباز)", true},
      {"C/Z-EN1NAFT", "گزارش بيمه نفت", true},
      {"C/Z-EN2NAFT", "گزارش بيمه نفت (حق فني با سازمان)", true},
  };
  ReportData data;
  data.headers.insert(printing::HeaderKey("CPRIN4"), {{"NOF", QStringLiteral("تامين اجتماعي")},
                                                      {"TARKH1", "1403/08/01"},
                                                      {"TARKH2", "1403/08/30"},
                                                      {"TARIKG", "1403/09/02"}});
  data.columns = {"SHSAFE", "SHOMAR", "TARIKS", "NUMEBK", "NUMEBB", "NUMBEM", "NUMEPZ", "JAMBEM", "SAHMSA",
                  "SAHMBE",  "HAGHFA"};
  data.rows.push_back({1, 101, "1403/08/02", QStringLiteral("رضا"), QStringLiteral("کريمي"), "12345678",
                       QStringLiteral("احمدي"), qint64(200000), qint64(140000), qint64(60000), qint64(5000)});
  static const QRegularExpression english(QStringLiteral("Insurance|Insurer|From|To\\b|Page|Total|Rows|Patient"));
  QTemporaryDir dir;
  for (const Case& c : cases) {
    const ReportLayout* layout = printing::Reports().find(QString::fromUtf8(c.id));
    ASSERT_TRUE(layout) << c.id;
    const ReportDocument doc = printing::RenderReport(*layout, data);
    const QString pdf = writePdf(doc, dir, QString::fromUtf8(c.id).replace(u'/', u'_') + QStringLiteral(".pdf"));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (c.persian) {
      EXPECT_FALSE(english.match(text).hasMatch()) << c.id << ":\n" << text.toStdString();
      // Letters only, the kaf and yeh in one form each: the PDF's text carries direction
      // marks and the joined glyph forms.
      const auto letters = [](const QString& t) {
        QString out;
        for (QChar ch : plainLetters(t))
          if (ch.isLetter()) out += ch == QChar(0x0643) ? QChar(0x06A9) : ch;
        return out;
      };
      const QString printed = letters(text), title = letters(QString::fromUtf8(c.title));
      EXPECT_TRUE(printed.contains(title)) << c.id << ":\n" << text.toStdString();
    } else {
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << c.id << ":\n" << text.toStdString();
    }
  }
}

// Every print whose only layout is named "-EN", with no Persian twin and no choice of
// language, prints in Persian and right to left: its title, every column caption, the
// totals line and the page numbers.  A print that offers the choice keeps its English
// layout English.
TEST(ReportLanguage, PrintsWithoutAChoicePrintInPersian) {
  struct Case {
    const char* id;
    bool persian;
  };
  const Case cases[] = {
      // The till: its report, receipts, non-cash receipts and cash book.
      {"S/E-EN1", true}, {"S/E-EN2", true}, {"S/E1-EN2", true}, {"S/E1-EN1", true},
      // The accounts: balance, cheques, bank account.
      {"H/A-EN1", true}, {"H/B-EN1", true}, {"H/C-EN1", true},
      // The purchase archive's list with lines, the sales archive's summary reports, the
      // sales report by barcode, the claim reports, the hospital sheet's previews.
      {"FA/A1-EN1", true}, {"C/K1-EN", true}, {"C/K2-EN", true}, {"C/K3-EN", true}, {"C/D-EN2BARCOD", true},
      {"C/Z-EN1", true}, {"C/Z-EN1NAFT", true}, {"A/B-EN2", true}, {"A/B-EN3", true},
      // The stock card's "فارسي" choice.
      {"D1/B-EN1", true},
      // Chosen as English where the screen offers the choice.
      {"FA/A-EN1", false}, {"C/C-EN1", false}, {"C/D-EN1", false}, {"S/A-EN1", false}, {"D1/A-EN1", false},
      {"A/AAA-EN1", false}, {"BA/B-EN1", false}};
  QTemporaryDir dir;
  for (const Case& c : cases) {
    const ReportLayout* layout = printing::Reports().find(QString::fromUtf8(c.id));
    ASSERT_TRUE(layout) << c.id;
    EXPECT_EQ(layout->isRightToLeft(), c.persian) << c.id;
    if (layout->isForm() || layout->rows != printing::RowSource::Dataset) continue;
    // One row of the layout's own columns, with words no caption holds.
    ReportData data;
    QVector<QVariant> row;
    for (const printing::LayoutColumn& col : layout->columns) {
      data.columns << col.column;
      row << (col.kind == printing::ValueKind::Date ? QVariant(QStringLiteral("1403/08/02"))
              : col.kind == printing::ValueKind::Text ? QVariant(QStringLiteral("x"))
                                                      : QVariant(qint64(7)));
    }
    data.rows.push_back(row);
    const QString pdf =
        writePdf(printing::RenderReport(*layout, data), dir, QString::fromUtf8(c.id).replace(u'/', u'_') + ".pdf");
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!c.persian) {
      EXPECT_TRUE(text.contains(layout->titleEn)) << c.id << ":\n" << text.toStdString();
      continue;
    }
    for (const printing::LayoutColumn& col : layout->columns)
      EXPECT_FALSE(text.contains(col.captionEn)) << c.id << " " << col.captionEn.toStdString();
    for (const char* word : {"Total", "Rows", "Page"})
      EXPECT_FALSE(text.contains(QLatin1String(word))) << c.id << " " << word << ":\n" << text.toStdString();
    const auto letters = [](const QString& t) {
      QString out;
      for (QChar ch : plainLetters(t))
        if (ch.isLetter()) out += ch == QChar(0x0643) ? QChar(0x06A9) : ch;
      return out;
    };
    EXPECT_TRUE(letters(text).contains(letters(layout->titleFa))) << c.id << ":\n" << text.toStdString();
  }
}

}  // namespace
