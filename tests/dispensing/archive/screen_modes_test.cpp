// The dispensing screen's three modes driven by every key and every field's exit: a
// prescription under review stays read-only and shows, prints and keeps the amounts it
// was registered with; a correction keeps them until a line or an amount changes; a new
// prescription registers once, by F1 alone; and the screen opened again after it was
// closed in review or in a correction starts on a new prescription.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSqlRecord>
#include <QThread>

#include "common/core/money.h"
#include "app/core/login.h"
#include "common/core/session.h"
#include "db/session_hold.h"
#include "db/query.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/edit_lock.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "printing/report_renderer.h"
#include "tests/dispensing/archive/screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using namespace archivetest;
using Mode = TForm29::ArchiveMode;

// Every key of the screen's table but those that leave the mode (F1, F4, F9, Ins), each
// tried in every mode; the keys that open another window only in review, where they
// must do nothing.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  bool opensWindow = false;
};
const KeyCase kKeys[] = {
    {"F2", Qt::Key_F2},
    {"F3", Qt::Key_F3},
    {"F5", Qt::Key_F5},
    {"F6", Qt::Key_F6},
    {"F7", Qt::Key_F7},
    {"F8", Qt::Key_F8},
    {"F10", Qt::Key_F10},
    {"F11", Qt::Key_F11},
    {"F12", Qt::Key_F12},
    {"Ctrl+P", Qt::Key_P, Qt::ControlModifier},
    {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier},
    {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, true},
    {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, true},
    {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, true},
    {"Shift+F1", Qt::Key_F1, Qt::ShiftModifier, true},
};

class ScreenModes : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    registered = registerLines(kInsuredSale, {{a, "2"}, {b, "1"}});
    stored = amounts();
    openScreen(true);
  }

  // The registered prescription's kept amounts, by column.
  std::map<QString, QString> amounts() {
    std::map<QString, QString> out;
    for (const char* c : {"JAMBAH", "SAHMBE", "SAHMSA", "GHABEL", "AKHTEL", "HAGHFA", "TAKHFI", "JAMTOT", "MAAZAD",
                          "JAMBEM"})
      out[QLatin1String(c)] =
          field(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(c)), {registered})
              .toString();
    return out;
  }
  // Every row of the registered tables and the stock, as text: what review must never change.
  QString registeredState() {
    QStringList out;
    for (const char* sql : {"SELECT * FROM \"C2\" ORDER BY \"NUMFA\"", "SELECT * FROM \"C22\" ORDER BY \"NUMFA\", \"RADEF\"",
                            "SELECT \"COD1\", \"SUPDRU\", \"STODRU\", \"SUPPLY\" FROM \"D\" ORDER BY \"COD1\""}) {
      db::Query q(conn(), QLatin1String(sql));
      q.exec();
      while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.raw().record().count(); ++i) row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
      }
    }
    return out.join(QLatin1Char('\n'));
  }
  QString workLines() {
    QStringList out;
    db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"SALTOT\", \"SAHMSA\", \"SAHMBE\", \"ARTICL\" "
                                       "FROM \"C\" WHERE \"OPRUID\" = 7 ORDER BY \"RADEF\""));
    q.exec();
    while (q.next()) out << q.value(0).toString() + '/' + q.value(1).toString() + '/' + q.value(2).toString();
    return out.join(QLatin1Char(';'));
  }

  // The fee settings raised after the registration: today's computation gives another fee.
  void raiseFees() {
    FeeSettings s = LoadFeeSettings(conn());
    for (FeeSetting k : {FeeSetting::kKAMTAR, FeeSetting::kBESHTA, FeeSetting::kHAGHT, FeeSetting::k1KAMTA,
                         FeeSetting::k1BESHT, FeeSetting::kKAMTARKHAS, FeeSetting::kBESHTAKHAS})
      s.set(k, QString::number(s.value(k).toLongLong() + 1000));
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
  }

  // Whatever a key or an exit opened is put away again: the messages answered, a line's
  // deletion abandoned, the count edit and the barcode strip closed.
  void settle() {
    testsupport::DropMessageWindows();
    if (form->Button8->isVisible()) form->Button8->click();
    if (form->Panel61->isVisible()) form->Button107->click();
    if (form->Panel13->isVisible()) form->Button17Click();
    if (form->Panel38->isVisible()) form->Panel38->Button41->click();
    testsupport::DropMessageWindows();
    QApplication::setActiveWindow(form);
  }

  // Every field of the screen that takes the focus now, entered and left, with Enter and
  // Esc pressed in it; every key of the table pressed.
  void pressEverything(bool windows, const std::function<void(const QString&)>& check) {
    for (const KeyCase& k : kKeys) {
      if (k.opensWindow && !windows) continue;
      key(k.key, k.modifiers);
      settle();
      check(QLatin1String(k.name));
    }
    std::vector<QWidget*> fields;
    for (QWidget* w : form->findChildren<QWidget*>())
      if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) &&
          w->isVisible() && w->isEnabled() && w->window() == form)
        fields.push_back(w);
    ASSERT_FALSE(fields.empty());
    for (QWidget* w : fields) {
      if (!w->isVisible() || !w->isEnabled()) continue;
      QApplication::setActiveWindow(form);
      w->setFocus();
      key(Qt::Key_Return, Qt::NoModifier, w);
      settle();
      if (w->isVisible() && w->isEnabled()) {
        w->setFocus();
        key(Qt::Key_Escape, Qt::NoModifier, w);
      }
      form->DBGrid2->setFocus();  // the field is left
      settle();
      check(w->objectName());
    }
  }

  qint64 registered = 0;
  std::map<QString, QString> stored;
};

// Review: no key and no field brings the registration back, F1 registers nothing, and
// nothing registered, no work line and no stock changes.  Its amounts are those kept,
// though the fee settings have changed since.
TEST_P(ScreenModes, ReviewIsReadOnlyWhateverIsPressedOrLeft) {
  raiseFees();
  key(Qt::Key_F4);
  ASSERT_EQ(form->Panel8->currentNumber(), registered);
  key(Qt::Key_F8);
  ASSERT_EQ(form->archiveMode(), Mode::kReview);
  EXPECT_EQ(form->MaskEdit12->text(), stored["HAGHFA"]);
  EXPECT_EQ(form->MaskEdit13->text(), stored["GHABEL"]);
  EXPECT_EQ(form->Edit17->text(), stored["JAMTOT"]);
  const QString before = registeredState();
  const QString lines = workLines();
  const auto check = [&](const QString& what) {
    SCOPED_TRACE(what.toStdString());
    EXPECT_EQ(form->archiveMode(), Mode::kReview);
    EXPECT_FALSE(form->Button3->isVisible()) << "\"F1 ثبت نسخه\" came back";
    EXPECT_EQ(form->MaskEdit13->text(), stored["GHABEL"]);
    EXPECT_EQ(form->MaskEdit12->text(), stored["HAGHFA"]);
    EXPECT_EQ(workLines(), lines);
    EXPECT_EQ(registeredState(), before);
  };
  pressEverything(true, check);
  // The discount's own ways in: the fee waived by a double click and by its box.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(form->MaskEdit12, &dbl);
  form->CheckBox13->click();
  settle();
  check(QStringLiteral("fee waived"));
  key(Qt::Key_F1);
  settle();
  check(QStringLiteral("F1"));
  EXPECT_EQ(rows("C2"), 1);
  key(Qt::Key_F9);
  EXPECT_EQ(form->archiveMode(), Mode::kArchive);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
}

// A reprint in review and in an unchanged correction, after the fee settings changed,
// carries the registered amounts (and their words), not today's.
TEST_P(ScreenModes, AReprintCarriesTheRegisteredAmounts) {
  conn().exec(QStringLiteral("UPDATE \"C2\" SET \"TARIWW\" = '14030815', \"TARIW1\" = '1403/08/15'"));
  raiseFees();
  key(Qt::Key_F4);
  for (int open : {int(Qt::Key_F8), int(Qt::Key_F7)}) {
    SCOPED_TRACE(open == Qt::Key_F8 ? "review" : "correction");
    key(open);
    ASSERT_EQ(form->archiveMode(), open == Qt::Key_F8 ? Mode::kReview : Mode::kEdit);
    for (const KeyCase& print : {KeyCase{"Ctrl+P", Qt::Key_P, Qt::ControlModifier}, KeyCase{"F2", Qt::Key_F2},
                                 KeyCase{"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier}}) {
      SCOPED_TRACE(print.name);
      documents.clear();
      key(print.key, print.modifiers);
      ASSERT_FALSE(documents.isEmpty());
      for (const printing::ReportDocument& doc : documents) {
        const QStringList values = doc.texts(-1, printing::ReportText::FieldValue);
        EXPECT_TRUE(values.contains(QString::number(registered)));
        const bool payable = values.contains(stored["GHABEL"]) ||
                             values.contains(common::FormatRials(stored["GHABEL"].toLongLong()));
        EXPECT_TRUE(payable) << values.join(QLatin1Char(' ')).toStdString();
        const qint64 today = stored["GHABEL"].toLongLong() + 1000;
        EXPECT_FALSE(values.contains(QString::number(today)) || values.contains(common::FormatRials(today)))
            << "today's payable printed";
      }
    }
    settle();
    key(Qt::Key_F9);
    ASSERT_EQ(form->archiveMode(), Mode::kArchive);
  }
}

// A correction: every key and field leaves it a correction with the registered amounts;
// F1 on the unchanged correction keeps them.  A changed count computes them again.
TEST_P(ScreenModes, ACorrectionKeepsTheRegisteredAmountsUntilSomethingChanges) {
  raiseFees();
  key(Qt::Key_F4);
  key(Qt::Key_F7);
  ASSERT_EQ(form->archiveMode(), Mode::kEdit);
  EXPECT_EQ(form->MaskEdit12->text(), stored["HAGHFA"]);
  EXPECT_EQ(form->MaskEdit13->text(), stored["GHABEL"]);
  const QString lines = workLines();
  const auto check = [&](const QString& what) {
    SCOPED_TRACE(what.toStdString());
    EXPECT_EQ(form->archiveMode(), Mode::kEdit);
    EXPECT_FALSE(form->Button3->isVisible());
    EXPECT_EQ(rows("C2"), 1);
    EXPECT_EQ(amounts(), stored);
  };
  pressEverything(false, check);
  ASSERT_EQ(workLines(), lines);
  EXPECT_EQ(form->MaskEdit13->text(), stored["GHABEL"]);
  key(Qt::Key_F1);
  ASSERT_TRUE(testsupport::AnswerMessages().isEmpty());
  ASSERT_EQ(form->archiveMode(), Mode::kArchive) << "registered again";
  EXPECT_EQ(amounts(), stored);
  EXPECT_EQ(field("SELECT \"VRAISH\" FROM \"C2\" WHERE \"NUMFA\" = ?", {registered}).toString(),
            dispensing::archive::kEditedMark);

  // Opened again and a count changed: today's settings give the amounts.
  key(Qt::Key_F7);
  ASSERT_EQ(form->archiveMode(), Mode::kEdit);
  conn().exec("UPDATE \"C\" SET \"NAMBER\" = '3' WHERE \"OPRUID\" = 7 AND \"COD1\" = ?", {a});
  form->recomputeTotals();
  EXPECT_NE(form->MaskEdit12->text(), stored["HAGHFA"]);
  const QString shown = form->MaskEdit13->text();
  key(Qt::Key_F1);
  ASSERT_TRUE(testsupport::AnswerMessages().isEmpty());
  ASSERT_EQ(form->archiveMode(), Mode::kArchive);
  EXPECT_EQ(field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {registered}).toString(), shown);
}

// Dispensing: no key but F1 and no field's exit registers the prescription being entered;
// F1 registers it once.
TEST_P(ScreenModes, DispensingRegistersByF1Alone) {
  addLines(7, {{c, "1"}});
  form->Edit214->setText(QStringLiteral("5"));
  form->Edit47->setText(kInsuredSale);
  form->Edit63->setText(payer::kInsured);
  form->DBEdit328->setText(QStringLiteral("30"));
  form->recomputeTotals();
  ASSERT_TRUE(form->Button3->isVisible());
  const auto check = [&](const QString& what) {
    SCOPED_TRACE(what.toStdString());
    EXPECT_EQ(form->archiveMode(), Mode::kDispensing);
    EXPECT_EQ(rows("C2"), 1) << "registered without F1";
  };
  pressEverything(false, check);
  // A field's keys may have started a new prescription: it is entered again.
  if (db::CountOperatorRows(conn(), "C", 7) == 0) addLines(7, {{c, "1"}});
  form->Edit47->setText(kInsuredSale);
  form->Edit63->setText(payer::kInsured);
  form->DBEdit328->setText(QStringLiteral("30"));
  form->recomputeTotals();
  ASSERT_TRUE(form->Button3->isVisible());
  key(Qt::Key_F1);
  testsupport::AnswerMessages();
  EXPECT_EQ(rows("C2"), 2);
  EXPECT_EQ(stock(c), "2");
  key(Qt::Key_F1);
  EXPECT_EQ(rows("C2"), 2) << "once";
}

// Closed with its title-bar button in review or in a correction, the screen opens again
// on a new prescription: the dispensing mode, no hold, no lines of the registered one.
// Its caption names the mode from the first opening on.
TEST_P(ScreenModes, OpenedAgainAfterClosingInReviewOrCorrectionItDispenses) {
  const QString dispensingCaption = QStringLiteral("***   نسخه پيچي سرپايي   ***");
  EXPECT_TRUE(form->windowTitle().endsWith(dispensingCaption)) << form->windowTitle().toStdString();
  for (int open : {int(Qt::Key_F8), int(Qt::Key_F7)}) {
    SCOPED_TRACE(open == Qt::Key_F8 ? "review" : "correction");
    key(Qt::Key_F4);
    key(open);
    ASSERT_NE(form->archiveMode(), Mode::kDispensing);
    form->close();
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    EXPECT_EQ(form->archiveMode(), Mode::kDispensing);
    EXPECT_TRUE(form->windowTitle().endsWith(dispensingCaption)) << form->windowTitle().toStdString();
    EXPECT_FALSE(form->Button14->isVisible());
    EXPECT_FALSE(form->Button12->isVisible());
    EXPECT_TRUE(form->Button2->isVisible());
    EXPECT_FALSE(form->Panel8->isVisible());
    EXPECT_FALSE(form->MaskEdit7->isReadOnly());
    EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7) + db::CountOperatorRows(conn(), "CC", 7), 0);
    EXPECT_TRUE(form->Edit12->isVisible());
    // A new prescription registers as new, its own stock taken.
    addLines(7, {{c, "1"}});
    form->Edit47->setText(kInsuredSale);
    form->Edit63->setText(payer::kInsured);
    form->DBEdit328->setText(QStringLiteral("30"));
    form->recomputeTotals();
    ASSERT_TRUE(form->Button3->isVisible());
    const int before = rows("C2");
    key(Qt::Key_F1);
    testsupport::AnswerMessages();
    EXPECT_EQ(rows("C2"), before + 1);
  }
  // The hold of the correction went: another workstation may open it.
  dispensing::archive::PrescriptionEditLock other(conn());
  EXPECT_TRUE(other.tryAcquire(registered, QStringLiteral("مريم")).isEmpty());
}

// Closed with its title-bar button during a correction, the screen lets the prescription
// go at once, not when it is opened again: another workstation corrects or deletes it
// meanwhile.
TEST_P(ScreenModes, ClosingDuringACorrectionReleasesItsHold) {
  key(Qt::Key_F4);
  key(Qt::Key_F7);
  ASSERT_EQ(form->archiveMode(), Mode::kEdit);
  const std::unique_ptr<db::Connection> other = testdb_->connect();
  {
    dispensing::archive::PrescriptionEditLock probe(*other);
    ASSERT_FALSE(probe.tryAcquire(registered, QStringLiteral("مريم")).isEmpty()) << "held during the correction";
  }
  form->close();
  EXPECT_EQ(form->archiveMode(), Mode::kDispensing);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7) + db::CountOperatorRows(conn(), "CC", 7), 0);

  dispensing::archive::PrescriptionEditLock hold(*other);
  EXPECT_TRUE(hold.tryAcquire(registered, QStringLiteral("مريم")).isEmpty());
  const int editNo = field(QStringLiteral("SELECT \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {registered}).toInt();
  const dispensing::archive::EditResult r = dispensing::archive::DeletePrescription(
      *other, {registered, editNo, QStringLiteral("مريم"), QStringLiteral("1403/08/20"), QStringLiteral("11:30:00")});
  EXPECT_TRUE(r.done()) << r.message.toStdString();
  EXPECT_EQ(rows("C2"), 0);
  hold.release();

  OpenDispensingScreen();
  EXPECT_EQ(form->archiveMode(), Mode::kDispensing);
  EXPECT_TRUE(form->Button2->isVisible());
}

// The connection ends during a correction and comes back: the hold is taken again before
// the screen goes on.  On PostgreSQL the hold died with the session, and another
// workstation that opened the prescription meanwhile has it now: the screen says so, the
// typed change stays, F1 stores nothing while the other holds it and stores the change
// once it has let go.  (SQLite's hold is a file lock of the program's own: the other is
// refused throughout.)
TEST_P(ScreenModes, ACorrectionHeldElsewhereAfterALostConnectionSaysSoAndKeepsTheTyping) {
  key(Qt::Key_F4);
  key(Qt::Key_F7);
  ASSERT_EQ(form->archiveMode(), Mode::kEdit);
  form->Edit9->clear();
  type(form->Edit9, QStringLiteral("سارا"));
  const std::unique_ptr<db::Connection> other = testdb_->connect();
  const QString holder = QStringLiteral("مريم - ايستگاه 2");
  dispensing::archive::PrescriptionEditLock theirs(*other);

  const bool postgres = conn().dialect().isPostgres();
  if (postgres) {
    const qint64 pid = conn().scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_TRUE(other->scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
    for (int i = 0; i < 500 && other->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0; ++i)
      QThread::msleep(10);
  } else {
    conn().database().close();
  }
  const QString taken = theirs.tryAcquire(registered, holder);
  EXPECT_EQ(taken.isEmpty(), postgres) << "only a hold that died with its session is free meanwhile";
  app::LoginService login(conn());
  ASSERT_EQ(app::ReconnectSession(conn(), login, [](const QString&) { return false; }), app::ReconnectOutcome::Resumed);

  const QStringList said = testsupport::AnswerMessages();
  EXPECT_EQ(form->archiveMode(), Mode::kEdit);
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("سارا")) << "the typed change stays on the screen";
  if (postgres) {
    const QString refusal = dispensing::archive::kPrescriptionInEditMessage.arg(holder);
    EXPECT_EQ(said, QStringList{db::HoldLostMessage(refusal)});
    key(Qt::Key_F1);
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList{refusal}) << "nothing stored while the other holds it";
    EXPECT_EQ(form->archiveMode(), Mode::kEdit);
    EXPECT_EQ(form->Edit9->text(), QStringLiteral("سارا"));
    EXPECT_NE(field("SELECT \"NUMEBK\" FROM \"C2\" WHERE \"NUMFA\" = ?", {registered}).toString(), QStringLiteral("سارا"));
    theirs.release();
  } else {
    EXPECT_EQ(said, QStringList{}) << "the hold was kept";
  }
  key(Qt::Key_F1);
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{});
  EXPECT_EQ(form->archiveMode(), Mode::kArchive) << "stored under the hold taken again";
  EXPECT_EQ(field("SELECT \"NUMEBK\" FROM \"C2\" WHERE \"NUMFA\" = ?", {registered}).toString(), QStringLiteral("سارا"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenModes, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
