// The physician's desk and the call monitor driven as their users do: the pencil's
// strokes, a page that goes to the admitted patient whatever the grid shows later, the
// fourth page that leaves the patient admitted, edit mode left by a new page, and the
// monitor that reads the call table only at the tenth seconds while it is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "app/core/app_schema.h"
#include "clinic/core/desk.h"
#include "clinic/core/pages.h"
#include "clinic/tform110.h"
#include "clinic/tform111.h"
#include "common/core/session.h"
#include "tests/clinic/clinic_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using clinictest::kToday;

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A stroke through the points; the press lands one pixel up and left of the first.
void Stroke(QWidget* w, std::initializer_list<QPoint> points) {
  Mouse(w, QEvent::MouseButtonPress, *points.begin() - QPoint(1, 1));
  for (QPoint p : points) Mouse(w, QEvent::MouseMove, p);
  Mouse(w, QEvent::MouseButtonRelease, *(points.end() - 1));
}

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

void Type(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->setText(text);
  Key(field, Qt::Key_Return);
}

TEST(DrawingArea, APencilStrokeCrossingAnotherKeepsTheCrossingBlack) {
  TDrawingArea area(QSize(304, 337));
  Stroke(&area, {{10, 50}, {100, 50}});
  Stroke(&area, {{50, 10}, {50, 100}});
  const QImage& b = area.bitmap();
  for (int i = 10; i <= 100; ++i) {
    EXPECT_EQ(QColor(b.pixel(i, 50)), QColor(Qt::black)) << "x " << i;
    EXPECT_EQ(QColor(b.pixel(50, i)), QColor(Qt::black)) << "y " << i;
  }
  EXPECT_EQ(QColor(b.pixel(60, 60)), QColor(Qt::white));
  // The eraser whitens the rectangle from the pressed point to the pointer.
  area.setTool(TDrawingArea::Tool::kEraser);
  Stroke(&area, {{40, 40}, {70, 70}});
  EXPECT_EQ(QColor(b.pixel(50, 50)), QColor(Qt::white));
  EXPECT_EQ(QColor(b.pixel(20, 50)), QColor(Qt::black));
}

class DeskWindow : public clinictest::ClinicTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({clinictest::ClinicTest::migrations(), app::AppMigrations(), clinic::DeskMigrations()});
  }
  void SetUp() override {
    clinictest::ClinicTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QVariant id = db::InsertRow(conn(), "u",
                                      {{"family", QStringLiteral("مريم")}, {"name", QStringLiteral("احمدي")},
                                       {"username", QStringLiteral("maryam")}, {"user_type", QStringLiteral("2")}},
                                      "id");
    common::Session().userId = id.toLongLong();
    common::Session().today = kToday;
    first = admitPatient("سارا");
    second = admitPatient("علي");
    desk = new TForm110(&conn());
    desk->pageFolder = [this] { return dir.path() + QLatin1Char('/'); };
    desk->showDesk();
    desk->clockTick(QStringLiteral("09:30:15"));
    QApplication::setActiveWindow(desk);
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete desk;
    common::Session() = {};
  }
  qint64 admitPatient(const char* name) {
    clinic::AdmissionDraft d = draft();
    d.firstName = QString::fromUtf8(name);
    return admit(d).key;
  }
  QString visit(qint64 key, const char* column = "VISITSHOD1") {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(column)), {key})
        .toString();
  }
  QString page(qint64 key, char letter) { return dir.path() + QLatin1Char('/') + QString::number(key) + QLatin1Char(letter) + ".JPG"; }
  // The waiting list, the first row admitted from the grid.
  void admitFirstWaiting() {
    desk->Button87->click();
    desk->DBGrid11->setFocus();
    Key(desk->DBGrid11, Qt::Key_Return);
  }

  QTemporaryDir dir;
  TForm110* desk = nullptr;
  qint64 first = 0, second = 0;
};

TEST_P(DeskWindow, ThePageGoesToTheAdmittedPatientWhateverTheGridShows) {
  admitFirstWaiting();
  ASSERT_EQ(desk->admittedKey(), first);
  EXPECT_EQ(desk->Edit6->text(), "2");
  // The physician looks up the second patient by number, then saves.
  Type(desk->Edit275, QStringLiteral("2"));
  ASSERT_NE(desk->currentRow(), nullptr);
  ASSERT_EQ(desk->currentRow()->key, second);
  Stroke(desk->Image, {{20, 20}, {80, 80}});
  Key(desk->DBGrid11, Qt::Key_F1);
  EXPECT_TRUE(QFile::exists(page(first, 'A')));
  EXPECT_FALSE(QFile::exists(page(second, 'A')));
  EXPECT_EQ(visit(first), clinic::kVisited);
  EXPECT_EQ(visit(first, "VISITSHOD2"), "09:30:15");
  EXPECT_EQ(visit(second), clinic::kWaiting);
  EXPECT_EQ(desk->deskState(), TForm110::DeskState::kIdle);
  EXPECT_FALSE(desk->admittedKey());
  EXPECT_EQ(QColor(desk->Image->bitmap().pixel(50, 50)), QColor(Qt::white));
}

// A page of each patient, told apart by a black square at a place of its own.
TEST_P(DeskWindow, APageLoadedForEditingIsTheAdmittedPatientsWhateverTheGridShows) {
  const auto writePage = [this](qint64 key, QPoint mark) {
    QImage image(304, 337, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(mark, QSize(20, 20)), Qt::black);
    QFile f(page(key, 'A'));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(clinic::EncodePage(image));
  };
  writePage(first, {20, 20});
  writePage(second, {200, 200});
  const auto bytesOf = [this](qint64 key) {
    QFile f(page(key, 'A'));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray secondBefore = bytesOf(second);

  admitFirstWaiting();
  ASSERT_EQ(desk->admittedKey(), first);
  // The physician looks up the second patient, then clicks the first thumbnail.
  Type(desk->Edit275, QStringLiteral("2"));
  ASSERT_EQ(desk->currentRow()->key, second);
  ASSERT_FALSE(desk->Image1->pixmap().isNull());
  Mouse(desk->Image1, QEvent::MouseButtonRelease, {5, 5});
  const QImage& drawing = desk->Image->bitmap();
  EXPECT_LT(qGray(drawing.pixel(30, 30)), 64);
  EXPECT_GT(qGray(drawing.pixel(210, 210)), 192);

  desk->Button14->click();
  Stroke(desk->Image, {{100, 150}, {150, 150}});
  desk->Button15->click();
  EXPECT_EQ(bytesOf(second), secondBefore);
  const QImage saved(page(first, 'A'));
  EXPECT_LT(qGray(saved.pixel(30, 30)), 64);
  EXPECT_GT(qGray(saved.pixel(210, 210)), 192);
  EXPECT_FALSE(desk->admittedKey());
}

TEST_P(DeskWindow, AFourthPageLeavesThePatientAdmittedAndANewPageEndsEditMode) {
  for (char letter : {'A', 'B', 'C'}) {
    desk->Button13->click();  // all of the day: the visited patient stays listed
    desk->DBGrid11->setFocus();
    Key(desk->DBGrid11, Qt::Key_Return);
    ASSERT_EQ(desk->admittedKey(), first);
    Key(desk->DBGrid11, Qt::Key_F1);
    EXPECT_TRUE(QFile::exists(page(first, letter)));
  }
  desk->Button13->click();
  Key(desk->DBGrid11, Qt::Key_Return);
  Key(desk->DBGrid11, Qt::Key_F1);
  EXPECT_EQ(desk->admittedKey(), first);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);

  desk->Button14->click();
  EXPECT_TRUE(desk->editMode());
  Key(desk->DBGrid11, Qt::Key_F4);  // does nothing in edit mode
  EXPECT_EQ(desk->admittedKey(), first);
  desk->Button8->click();
  EXPECT_FALSE(desk->editMode());
}

TEST_P(DeskWindow, ASaveWithoutAFolderIsRefusedAndKeepsThePatient) {
  desk->pageFolder = [] { return QString(); };
  admitFirstWaiting();
  Key(desk->DBGrid11, Qt::Key_F1);
  EXPECT_EQ(testsupport::AnswerMessages(),
            QStringList{QStringLiteral("پوشه تصوير نسخه ها در پنل سرويس تعيين نشده است؛ نسخه ثبت نشد.")});
  EXPECT_EQ(desk->admittedKey(), first);
  EXPECT_EQ(visit(first), clinic::kWaiting);
}

TEST_P(DeskWindow, TheMonitorReadsAtTheTenthSecondsOnlyWhileShown) {
  admitFirstWaiting();
  Type(desk->Edit275, QStringLiteral("1"));
  desk->Button25->click();
  TForm111 monitor(&conn());
  monitor.clockTick(QStringLiteral("10:00:10"));
  EXPECT_EQ(monitor.reads(), 0);  // hidden
  monitor.showMonitor();
  monitor.clockTick(QStringLiteral("10:00:03"));
  EXPECT_EQ(monitor.reads(), 0);
  EXPECT_EQ(monitor.DBGrid1->rowCount(), 0);
  monitor.clockTick(QStringLiteral("10:00:10"));
  EXPECT_EQ(monitor.reads(), 1);
  ASSERT_EQ(monitor.DBGrid1->rowCount(), 1);
  EXPECT_EQ(monitor.DBGrid1->item(0, 0)->text(), "1");
  EXPECT_EQ(monitor.DBGrid1->item(0, 4)->text(), "1");
  EXPECT_EQ(monitor.DBGrid1->item(0, 3)->foreground().color(), QColor(15, 142, 130));
  EXPECT_EQ(desk->Edit21->text(), "1");
  // Leaving the desk takes the row away at the next tenth second.
  desk->Button88->click();
  monitor.clockTick(QStringLiteral("10:00:20"));
  EXPECT_EQ(monitor.DBGrid1->rowCount(), 0);
  monitor.hide();
  monitor.clockTick(QStringLiteral("10:00:30"));
  EXPECT_EQ(monitor.reads(), 2);
  // Left open past midnight, the date shown follows the new day with the rows.
  monitor.showMonitor();
  const QString yesterday = common::Session().today;
  common::Session().today = QStringLiteral("1499/01/01");
  monitor.clockTick(QStringLiteral("00:00:10"));
  EXPECT_EQ(monitor.Edit2->text(), "1499/01/01");
  common::Session().today = yesterday;
}

// The booklet search lists another physician's patient: both announce buttons call that
// row's number under the desk's physician with the desk physician's own speciality, and
// the row's visit state stays.
TEST_P(DeskWindow, BothAnnounceButtonsCallAnotherPhysiciansRow) {
  db::InsertRow(conn(), "ppezeshk", {{"NAMEPZ", QStringLiteral("مريم")}, {"NAMEPZB", QStringLiteral("احمدي")},
                                     {"TAKHASOS", QStringLiteral("دندانپزشک")}});
  clinic::AdmissionDraft d = draft();
  d.physicianFirst = QStringLiteral("زهرا");
  d.physicianLast = QStringLiteral("کريمي");
  d.booklet = QStringLiteral("7007");
  d.speciality = QStringLiteral("متخصص داخلي");
  const qint64 theirs = admit(d).key;
  desk->RadioButton1->click();  // every day and every physician
  Type(desk->Edit308, QStringLiteral("7007"));
  ASSERT_NE(desk->currentRow(), nullptr);
  ASSERT_EQ(desk->currentRow()->key, theirs);
  const QString number = QString::number(desk->currentRow()->queueNumber);
  struct Case {
    QPushButton* TForm110::*button;
    QString status;
  };
  for (const Case& c : {Case{&TForm110::Button25, clinic::kCalling}, Case{&TForm110::Button23, clinic::kExamining}}) {
    (desk->*c.button)->click();
    const auto rows = clinic::MonitorRows(conn(), kToday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, c.status);
    EXPECT_EQ(rows[0].number, number);
    EXPECT_EQ(rows[0].shownName, QStringLiteral("مريم  احمدي"));
    EXPECT_EQ(rows[0].speciality, QStringLiteral("دندانپزشک"));
    EXPECT_EQ(desk->Edit21->text(), number);
  }
  EXPECT_EQ(visit(theirs), clinic::kWaiting);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
}

TEST_P(DeskWindow, EndingTheProgramTakesTheCallRowAway) {
  admitFirstWaiting();
  desk->Button23->click();
  ASSERT_EQ(count("PMANITOR"), 1);
  EXPECT_EQ(conn().scalar("SELECT \"MOGEAT\" FROM \"PMANITOR\"").toString(), clinic::kExamining);
  desk->leaveOnExit();
  EXPECT_EQ(count("PMANITOR"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, DeskWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
