// The services document archive driven as the dentist does, over documents registered as
// the billing screen registers them: opened from the billing screen on a patient, narrowed
// by typing, a document deleted through its confirmation, the reports shown, the
// radiographs filed; over both databases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "clinic/core/archive_reports.h"
#include "clinic/core/radiographs.h"
#include "clinic/core/schema.h"
#include "clinic/core/service_documents.h"
#include "clinic/core/services.h"
#include "clinic/core/services_schema.h"
#include "clinic/tform100.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "printing/migrations.h"
#include "printing/report_viewer.h"
#include "tests/clinic/clinic_fixture.h"
#include "tests/clinic/services_header.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"

namespace {

const QString kDentist = QStringLiteral("زهرا نوري");
const QString kOther = QStringLiteral("علي رضايي");
const QString kDentistry = clinic::kDentistGroup;

// One document as the dentist registers it: the patient's admission, then its two lines
// entered on the billing screen and the document registered by F1.  An empty text is a
// column the document leaves empty.
struct Doc {
  qint64 number;  // the number the registration gives it: documents are registered in
                  // order on a fresh database, each after its own admission
  const char* first;
  const char* last;
  const char* booklet;
  const char* insurer;
  const char* fileNumber;
  const char* date;
  QString operatorText = kDentist;
  QString group = kDentistry;
  const char* notes = "";
};

class ArchiveWindow : public clinictest::ClinicTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), printing::PrintingMigrations(),
                                 dispensing::DispensingMigrations(), clinic::ClinicMigrations(),
                                 clinic::ServicesMigrations()});
  }
  void SetUp() override {
    clinictest::ClinicTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The sale types the documents name, each sharing services at 90 %, and the two
    // services of every document: a filling with its free price, a scaling at no tariff.
    for (const char* insurer : {"شرکت نفت", "آزاد", "بيمه سلامت"})
      db::InsertRow(conn(), QStringLiteral("CNOEFR"), {{"NOF", QString::fromUtf8(insurer)}, {"S", QStringLiteral("90")}},
                    QStringLiteral("COD"));
    filling = service(QStringLiteral("ترميم"), 160000);
    scaling = service(QStringLiteral("جرم گيري"), QVariant());
    common::Session().pharmacyName = QStringLiteral("داروخانه شفا");
    common::Session().today = QStringLiteral("1405/09/22");
    form = new TForm100(&conn());
    screen_ = form;
    form->onBack = [this] { ++backs; };
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    common::Session() = {};
  }
  qint64 service(const QString& name, const QVariant& freePrice) {
    return db::InsertRow(conn(), QStringLiteral("PPSAYRKALA"),
                         {{"NAME", name}, {"BAHAUONIT", 0}, {"b1", freePrice}, {"GROHKAREI", kDentistry}},
                         QStringLiteral("primar"))
        .toLongLong();
  }

  // Registers the document as the billing screen does, in clinic mode (its fee row
  // written): the first line a filling of 100,000 insured (160,000 free) on tooth 6, the
  // second a scaling at no tariff; payable 70,000 at 90 %.  A document with no surname,
  // booklet or sale type is one an older version stored: registered with them, then
  // emptied as that version left them.
  void store(const Doc& d) {
    const bool older = !*d.last || !*d.booklet || !*d.insurer;
    clinic::AdmissionDraft a = draft();
    a.firstName = QString::fromUtf8(d.first);
    a.lastName = older ? QStringLiteral("قديمي") : QString::fromUtf8(d.last);
    a.booklet = older ? QStringLiteral("0") : QString::fromUtf8(d.booklet);
    a.insurer = older ? QStringLiteral("آزاد") : QString::fromUtf8(d.insurer);
    a.fileNumber = QString::fromUtf8(d.fileNumber);
    a.date = QString::fromLatin1(d.date);
    const qint64 admission = admit(a).key;
    const clinic::ServicesHeader h = clinictest::HeaderOf(*clinic::ReadAdmission(conn(), admission));
    const clinic::ServicesOperator op{3, d.operatorText};
    clinic::LineRequest l;
    l.count = QStringLiteral("1");
    l.workGroup = d.group;
    l.today = a.date;
    l.clock = QStringLiteral("10:15:00");
    l.service = filling;
    l.insuredUnit = QStringLiteral("100000");
    l.tooth = QStringLiteral("6");
    l.side = QStringLiteral("چپ");
    l.jaw = QStringLiteral("بالا");
    ASSERT_EQ(clinic::AddServiceLine(conn(), op, h, l).status, clinic::AddLineStatus::kAdded);
    l.service = scaling;
    l.insuredUnit = QStringLiteral("0");
    l.tooth = l.side = l.jaw = QString();
    ASSERT_EQ(clinic::AddServiceLine(conn(), op, h, l).status, clinic::AddLineStatus::kAdded);
    clinic::RegisterServicesRequest r;
    r.op = op;
    r.operatorFamily = QStringLiteral("نوري");
    r.operatorName = QStringLiteral("زهرا");
    r.header = h;
    r.workGroup = d.group;
    r.notes = QString::fromUtf8(d.notes);
    r.today = a.date;
    r.clock = QStringLiteral("10:20:00");
    r.clinicMode = true;
    r.shown = clinic::WorkTotals(conn(), op.id);
    const clinic::RegisterServicesResult done = clinic::RegisterServicesDocument(conn(), r);
    ASSERT_EQ(done.status, clinic::RegisterServicesStatus::kRegistered) << done.message.toStdString();
    ASSERT_EQ(done.number, d.number);
    ASSERT_EQ(done.number, admission) << "the reception's fee row carries the document's number";
    if (older)
      conn().exec(QStringLiteral("UPDATE \"PP2\" SET \"NAMEBEMAR\" = NULL, \"NAMEBEMARB\" = NULL, \"NUMBARDAFTAR\" = NULL, "
                                 "\"NOF\" = NULL, \"CODMLI\" = NULL WHERE \"SHOMAR\" = ?"),
                  {done.number});
  }
  int count(const QString& sql) { return conn().scalar(sql).toInt(); }

  static clinic::ArchiveFilter patient(const QString& group = kDentistry) {
    clinic::ArchiveFilter f;
    f.workGroup = group;
    f.booklet = QStringLiteral("1001");
    f.firstName = QStringLiteral("سارا");
    f.lastName = QStringLiteral("کريمي");
    return f;
  }
  void open(const clinic::ArchiveFilter& f, const QString& op = kDentist) {
    form->openFromBilling(f, op);
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  QList<qint64> listed() const {
    QList<qint64> n;
    for (const auto& d : form->documents()) n << d.number;
    return n;
  }
  void select(qint64 number) {
    for (int r = 0; r < int(form->documents().size()); ++r)
      if (form->documents()[size_t(r)].number == number) form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(r, 0));
    QApplication::processEvents();
  }
  TForm101* confirmation() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<TForm101*>(w); c && c->isVisible()) return c;
    return nullptr;
  }
  // The three documents of the patient "سارا کريمي" and one of another patient, all of
  // dentistry, and one of another department.
  void patientsDocuments() {
    store({1, "سارا", "کريمي", "1001", "شرکت نفت", "0012", "1405/09/01"});
    store({2, "سارا", "کريمي", "1001", "شرکت نفت", "0012", "1405/09/10", kOther});
    store({3, "سارا", "کريمي", "1001", "آزاد", "0012", "1405/09/20", kDentist, kDentistry, "درد شبانه"});
    store({4, "رضا", "کريمي", "2002", "شرکت نفت", "0099", "1405/09/15"});
    store({5, "سارا", "کريمي", "1001", "شرکت نفت", "0012", "1405/09/21", kDentist, QStringLiteral("فيزيوتراپي")});
  }

  TForm100* form = nullptr;
  int backs = 0;
  qint64 filling = 0, scaling = 0;
};

TEST_P(ArchiveWindow, OpenedFromBillingListsThePatientsDocumentsOnTheLatest) {
  patientsDocuments();
  form->Edit12->setText(QStringLiteral("00"));  // typed at an earlier opening: kept
  open(patient());
  EXPECT_EQ(listed(), (QList<qint64>{1, 2, 3}));
  EXPECT_EQ(form->Edit1->text(), "3");
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  EXPECT_EQ(form->Edit12->text(), "00");
  EXPECT_TRUE(form->Edit4->isReadOnly());
  // The latest document is current: its totals, remarks and lines.
  ASSERT_TRUE(form->current());
  EXPECT_EQ(form->current()->number, 3);
  EXPECT_EQ(form->payable->text(), "70,000");
  EXPECT_EQ(form->difference->text(), "60,000");
  EXPECT_EQ(form->DBMemo1->toPlainText(), "درد شبانه");
  ASSERT_EQ(form->lines().size(), 2u);
  EXPECT_EQ(form->DBGrid2->model()->rowCount(), 2);
  EXPECT_EQ(form->DBGrid2->model()->headerData(0, Qt::Horizontal).toString(), "نام کالا/خدمات");
  EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "ش پرونده");
  // The tooth panel of dentistry shows the current line's tooth.
  EXPECT_TRUE(form->Panel2->isVisible());
  EXPECT_EQ(form->toothNumber->text(), "6");
  EXPECT_EQ(form->toothSide->text(), "چپ");

  // Typing narrows as it goes; moving to another document shows its lines.
  form->Edit11->clear();
  form->Edit10->clear();
  form->Edit9->clear();
  EXPECT_EQ(listed(), (QList<qint64>{1, 2, 4, 3}));
  form->Edit2->setFocus();
  type(QStringLiteral("آز"));
  EXPECT_EQ(listed(), (QList<qint64>{3}));
  EXPECT_EQ(form->Edit1->text(), "1");
  type(QStringLiteral("x"));
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_EQ(form->Edit1->text(), "0");
  EXPECT_TRUE(form->lines().empty());
  EXPECT_TRUE(form->payable->text().isEmpty());
}

TEST_P(ArchiveWindow, ALongListShowsEachRowsOwnDocumentAsItIsScrolled) {
  // More documents than the list reads at a time: each row, wherever it falls, shows its
  // own patient, and the latest is current.
  constexpr int kCount = 150;
  std::vector<std::string> surnames;
  for (int i = 0; i < kCount; ++i) surnames.push_back("کريمي" + std::to_string(100 + i));
  for (int i = 0; i < kCount; ++i) store({1 + i, "سارا", surnames[size_t(i)].c_str(), "1001", "آزاد", "0012", "1405/09/01"});
  open(patient());
  EXPECT_EQ(form->Edit1->text(), QString::number(kCount));
  ASSERT_TRUE(form->current());
  EXPECT_EQ(form->current()->number, kCount);
  EXPECT_EQ(form->payable->text(), "70,000");
  QAbstractItemModel* m = form->DBGrid1->model();
  ASSERT_EQ(m->rowCount(), kCount);
  for (int row : {0, 1, 63, 64, 100, kCount - 1}) {
    form->DBGrid1->scrollTo(m->index(row, 0));
    QApplication::processEvents();
    EXPECT_EQ(m->index(row, 2).data().toString(), QString::fromStdString(surnames[size_t(row)])) << row;
  }
  select(21);
  ASSERT_TRUE(form->current());
  EXPECT_EQ(form->current()->lastName, QString::fromStdString(surnames[20]));
  EXPECT_EQ(form->lines().size(), 2u);
}

// Each box narrows by the beginning of its column; an empty box sets no condition, so a
// document with nothing in a column is found until that column's box is typed into.
struct FilterCase {
  const char* name;
  QLineEdit* TForm100::*field;
  const char* typed;
  QList<qint64> found;
};

TEST_P(ArchiveWindow, FiltersMatchByBeginningAndEmptyColumnsAreFoundUntilTyped) {
  store({1, "مريم", "احمدي", "3003", "شرکت نفت", "0012", "1405/08/01"});
  store({2, "", "", "", "", "", "1405/08/02"});  // nothing but the date and the group
  store({3, "مريم", "احمدي", "30%3", "بيمه سلامت", "", "1405/08/03"});
  const FilterCase cases[] = {
      {"every box empty", &TForm100::Edit11, "", {1, 2, 3}},
      {"first name", &TForm100::Edit11, "مر", {1, 3}},
      {"first name other yeh", &TForm100::Edit11, "مر\u06CC", {1, 3}},
      {"surname", &TForm100::Edit10, "احم", {1, 3}},
      {"booklet", &TForm100::Edit9, "30", {1, 3}},
      {"percent is a letter", &TForm100::Edit9, "30%", {3}},
      {"underscore is a letter", &TForm100::Edit9, "3_", {}},
      {"quote", &TForm100::Edit10, "احمد'", {}},
      {"insurance", &TForm100::Edit2, "بيمه", {3}},
      {"file number", &TForm100::Edit12, "001", {1}},
      {"not a middle", &TForm100::Edit12, "12", {}},
  };
  clinic::ArchiveFilter group;
  group.workGroup = kDentistry;
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    open(group);
    for (QLineEdit* e : {form->Edit11, form->Edit10, form->Edit9, form->Edit2, form->Edit12}) e->clear();
    (form->*c.field)->setFocus();
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(listed(), c.found);
  }
}

TEST_P(ArchiveWindow, TheDateRangeNarrowsOnlyWithBothDates) {
  patientsDocuments();
  open(patient());
  form->MaskEdit4->setFocus();
  type(QStringLiteral("1405/09/05"));
  EXPECT_EQ(listed(), (QList<qint64>{1, 2, 3})) << "one date alone is no range";
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(form->MaskEdit3));
  type(QStringLiteral("1405/09/15"));
  EXPECT_EQ(listed(), (QList<qint64>{2}));
  form->MaskEdit4->clear();
  EXPECT_EQ(listed(), (QList<qint64>{1, 2, 3}));
}

TEST_P(ArchiveWindow, AnotherOperatorsDocumentCannotBeDeleted) {
  patientsDocuments();
  const int feeRows = count("SELECT COUNT(*) FROM \"PDARMANGAH\"");
  open(patient());
  select(2);
  form->Button2->click();
  QApplication::processEvents();
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PP2\" WHERE \"SHOMAR\" = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PDARMANGAH\""), feeRows);
}

TEST_P(ArchiveWindow, OwnDocumentIsDeletedOnYesWithItsFeeRowOnlyAndKeptOnNo) {
  // Each document's admission wrote the reception's fee row (kind A) carrying the
  // admission's key, which is also the document's number; the registration wrote the
  // document's own fee row (kind S).
  patientsDocuments();
  open(patient());
  select(3);

  // "خير" keeps it.
  form->Button2->click();
  QApplication::processEvents();
  TForm101* ask = confirmation();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->Label1->text(), "آيا براي حذف مطمئن هستيد؟");
  EXPECT_FALSE(form->isEnabled());
  ask->BitBtn2->click();
  QApplication::processEvents();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PP2\" WHERE \"SHOMAR\" = 3"), 1);
  EXPECT_EQ(listed(), (QList<qint64>{1, 2, 3}));

  // Enter as the question opens answers "خير" and keeps it.
  select(3);
  form->Button2->click();
  QApplication::processEvents();
  ask = confirmation();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), ask->BitBtn2);
  key(Qt::Key_Return, ask->BitBtn2);
  QApplication::processEvents();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PP2\" WHERE \"SHOMAR\" = 3"), 1);

  // "بله" focused and Enter deletes it.
  select(3);
  form->Button2->click();
  QApplication::processEvents();
  ask = confirmation();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->BitBtn1->text(), "بله");
  ask->BitBtn1->setFocus();
  key(Qt::Key_Return, ask->BitBtn1);
  QApplication::processEvents();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PP2\" WHERE \"SHOMAR\" = 3"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PP\" WHERE \"SHOMAR\" = 3"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"KIND\" = 'S' AND \"SHOMAR\" = 3"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"KIND\" = 'S'"), 4) << "the other documents keep theirs";
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"KIND\" = 'A' AND \"SHOMAR\" = 3"), 1);
  EXPECT_EQ(listed(), (QList<qint64>{1, 2}));
  EXPECT_EQ(form->Edit1->text(), "2");
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"PP\""), 8) << "the other documents keep their lines";
}

// Deleted at another workstation while shown here: "بله" says so and the list is read again.
TEST_P(ArchiveWindow, ADocumentDeletedElsewhereIsSaidAndTheListRefreshed) {
  patientsDocuments();
  open(patient());
  select(3);
  form->Button2->click();
  QApplication::processEvents();
  ASSERT_NE(confirmation(), nullptr);
  ASSERT_TRUE(clinic::DeleteServicesDocument(conn(), 3, kDentist).status == clinic::DeleteServicesStatus::kDeleted);
  confirmation()->BitBtn1->click();
  QApplication::processEvents();
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_FALSE(said.front().isEmpty());
  EXPECT_EQ(listed(), (QList<qint64>{1, 2}));
  EXPECT_TRUE(form->isEnabled());
}

TEST_P(ArchiveWindow, ToothPanelAndRadiographsBelongToDentistryOnly) {
  patientsDocuments();
  open(patient(QStringLiteral("فيزيوتراپي")));
  EXPECT_EQ(listed(), (QList<qint64>{5}));
  EXPECT_FALSE(form->Panel2->isVisible());
  form->Button4->click();
  EXPECT_FALSE(form->Panel10->isVisible());
  // Dentistry with an empty list opens no radiographs either.
  clinic::ArchiveFilter none = patient();
  none.booklet = QStringLiteral("9999");
  open(none);
  EXPECT_TRUE(form->Panel2->isVisible());
  form->Button4->click();
  EXPECT_FALSE(form->Panel10->isVisible());
}

QByteArray Jpeg() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "JPG");
  return bytes;
}

TEST_P(ArchiveWindow, RadiographPanelFilesShowsAndDeletesSlots) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString prefix = dir.path() + QLatin1Char('/');
  const QString capture = dir.filePath(QStringLiteral("capture.jpg"));
  form->radiographPrefix = [prefix] { return prefix; };
  form->captureFile = [capture] { return capture; };
  patientsDocuments();
  open(patient());
  const qint64 key = form->current()->key;
  auto leave = [&] {
    QFile f(capture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Jpeg());
  };

  form->Button4->click();
  ASSERT_TRUE(form->Panel10->isVisible());
  leave();
  form->Button15->click();
  EXPECT_TRUE(QFile::exists(clinic::RadiographFile(prefix, key, 'A')));
  EXPECT_FALSE(QFile::exists(capture));
  EXPECT_FALSE(form->Image5->pixmap().isNull());
  EXPECT_TRUE(form->Image6->pixmap().isNull());
  for (int i = 0; i < 3; ++i) {
    leave();
    form->Button15->click();
  }
  for (QLabel* frame : form->frames) EXPECT_FALSE(frame->pixmap().isNull());
  // The four taken: the capture stays and the panel says so.
  leave();
  form->Button15->click();
  EXPECT_TRUE(QFile::exists(capture));
  EXPECT_FALSE(form->LabelStatus->text().isEmpty());

  form->Button21->click();  // "حذف" of B
  EXPECT_FALSE(QFile::exists(clinic::RadiographFile(prefix, key, 'B')));
  EXPECT_TRUE(form->Image6->pixmap().isNull());
  form->Button15->click();  // the waiting capture takes B
  EXPECT_TRUE(QFile::exists(clinic::RadiographFile(prefix, key, 'B')));
  EXPECT_FALSE(QFile::exists(capture));

  form->Button14->click();
  EXPECT_FALSE(form->Panel10->isVisible());
  for (QLabel* frame : form->frames) EXPECT_TRUE(frame->pixmap().isNull());
  // Opened again: empty frames until store and recall, which without a capture only recalls.
  form->Button4->click();
  form->Button15->click();
  for (QLabel* frame : form->frames) EXPECT_FALSE(frame->pixmap().isNull());
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed (poppler-utils)";
    return {};
  }
  // The shaped letters of the PDF as plain ones, either form of yeh as one, without the
  // direction marks around each run.
  QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  text.replace(QChar(0x06CC), QChar(0x064A));
  text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
  return text;
}

TEST_P(ArchiveWindow, ReportsShowTheListedDocumentsAndTheirCountPerOperator) {
  patientsDocuments();
  printing::TForm69 viewer;
  viewer.setConnection(&conn());
  viewer.setMessageHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  form->setReportViewer(&viewer);
  open(patient());
  form->MaskEdit4->setText(QStringLiteral("1405/09/01"));
  form->MaskEdit3->setText(QStringLiteral("1405/09/30"));
  ASSERT_EQ(listed(), (QList<qint64>{1, 2, 3}));

  key(Qt::Key_F2);
  ASSERT_TRUE(form->Panel7->isVisible());
  form->Button5->click();
  EXPECT_TRUE(form->RadioButton2->isChecked());
  EXPECT_FALSE(form->RadioButton1->isChecked());
  ASSERT_EQ(viewer.document().layoutId, "P/KHADAMAT1");
  EXPECT_EQ(viewer.document().rowCount, 3);
  QTemporaryDir dir;
  const QString period = dir.filePath(QStringLiteral("period.pdf"));
  ASSERT_TRUE(viewer.exportPdf(period));
  const QString periodText = PdfText(period);
  EXPECT_TRUE(periodText.contains(QStringLiteral("210,000"))) << periodText.toStdString();  // 3 × 70,000 payable
  EXPECT_TRUE(periodText.contains(QStringLiteral("1405/09/30"))) << "the range in the header";

  form->Button6->click();
  EXPECT_TRUE(form->RadioButton1->isChecked());
  EXPECT_FALSE(form->RadioButton2->isChecked());
  ASSERT_EQ(viewer.document().layoutId, "P/KHADAMAT2");
  EXPECT_EQ(viewer.document().rowCount, 2) << "one row per operator";
  const QString visits = dir.filePath(QStringLiteral("visits.pdf"));
  ASSERT_TRUE(viewer.exportPdf(visits));
  const QString visitsText = PdfText(visits);
  // The dentist registered two of the three, the other operator one.
  const QStringList lines = visitsText.split(QLatin1Char('\n'));
  // A row: the operator's name with the count and the payable on one line.
  auto row = [&](const QString& name, const QString& count, const QString& payable) {
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) {
      const QStringList words = l.simplified().split(QLatin1Char(' '));
      return l.contains(name) && words.contains(count) && words.contains(payable);
    });
  };
  EXPECT_TRUE(row(QStringLiteral("نوري"), QStringLiteral("2"), QStringLiteral("140,000"))) << visitsText.toStdString();
  EXPECT_TRUE(row(QStringLiteral("رضايي"), QStringLiteral("1"), QStringLiteral("70,000"))) << visitsText.toStdString();

  form->Button7->click();
  EXPECT_FALSE(form->Panel7->isVisible());
}

// The reports read the rows the list shows, filter by filter.
TEST_P(ArchiveWindow, ReportRowsAreTheListedDocuments) {
  patientsDocuments();
  store({6, "", "", "", "", "", "1405/09/05"});
  const std::vector<std::function<void(clinic::ArchiveFilter&)>> filters = {
      [](clinic::ArchiveFilter&) {},
      [](clinic::ArchiveFilter& f) { f.firstName = QStringLiteral("سار"); },
      [](clinic::ArchiveFilter& f) { f.saleType = QStringLiteral("شرکت"); },
      [](clinic::ArchiveFilter& f) { f.nationalCode = QStringLiteral("00"); },
      [](clinic::ArchiveFilter& f) {
        f.from = QStringLiteral("1405/09/05");
        f.to = QStringLiteral("1405/09/20");
      },
      [](clinic::ArchiveFilter& f) { f.from = QStringLiteral("1405/09/05"); },
  };
  for (size_t i = 0; i < filters.size(); ++i) {
    SCOPED_TRACE(i);
    clinic::ArchiveFilter f;
    f.workGroup = kDentistry;
    filters[i](f);
    QList<qint64> expected;
    for (const auto& d : clinic::SearchServicesDocuments(conn(), f)) expected << d.number;
    const clinic::ArchiveReportStatement s = clinic::ArchiveReportSelect(clinic::ArchiveReport::kPeriod, f);
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [name, value] : s.values) ds.bind(name, value);
    ds.open();
    QList<qint64> reported;
    for (bool ok = ds.first(); ok; ok = ds.next()) reported << ds.value(QStringLiteral("SHOMAR")).toLongLong();
    EXPECT_EQ(reported, expected);
  }
}

TEST_P(ArchiveWindow, FunctionKeysGoBackAndFiltersKeepTheirText) {
  patientsDocuments();
  for (int k : {Qt::Key_F9, Qt::Key_F1, Qt::Key_F5, Qt::Key_F12}) {
    open(patient());
    form->Edit12->setText(QStringLiteral("0012"));
    ASSERT_TRUE(form->isVisible());
    key(k);
    EXPECT_FALSE(form->isVisible()) << k;
  }
  EXPECT_EQ(backs, 4);
  EXPECT_EQ(form->Edit12->text(), "0012");
  EXPECT_FALSE(form->Panel2->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
