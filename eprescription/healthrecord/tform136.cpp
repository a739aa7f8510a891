/*
 * Lets the operator pick a date and time range, collects the prescriptions in it and sends them to
 * the exchange as one run, then shows what was accepted and what was not. Button2Click checks the
 * range and fills found_; Button3Click checks the library, the stored settings and the address,
 * asks about repeats, and hands over to startRun. The run reports back through its signals to the
 * progress bar and to runEnded, which fills the result fields. found_, includeAccepted_ and
 * unrecorded_ carry state between these steps, so a retrieval has to come before a send. Settings
 * live in the database and pass through an overlay panel that is loaded on each show and saved
 * when it is left.
 */
#include "eprescription/healthrecord/tform136.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/overlay_panel.h"
#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_retrieval.h"
#include "eprescription/healthrecord/core/exchange_run.h"
#include "eprescription/healthrecord/core/exchange_security.h"
#include "eprescription/healthrecord/core/exchange_settings.h"
#include "eprescription/simulator_strip.h"
#include "platform/log_file.h"

// Set by the constructor and reset by the destructor, so it is null while no window exists.
eprescription::healthrecord::TForm136* Form136 = nullptr;

namespace eprescription::healthrecord {

namespace {

using common::Named;

QLabel* Caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Each line field of this window is made here, so that InstallField is applied to all of them; a
// QLineEdit created directly would miss it.
QLineEdit* Field(QWidget* parent, const char* name, common::FieldKind kind = common::FieldKind::Latin) {
  auto* e = Named(new QLineEdit(parent), name);
  common::InstallField(e, kind);
  return e;
}

// Outside a QDialog a push button does not take Enter by default. Auto-default turns that on, so
// Enter on a focused button clicks it, which the Enter chain ending on Button2 relies on.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = Named(new QPushButton(text, parent), name);
  b->setAutoDefault(true);
  return b;
}

}  // namespace

// The main controls are built first and the three overlay panels after them, because children made
// later lie above earlier ones. The panels are not put into the grid: they float over it and are
// placed by move or setGeometry. conn may be null; the methods that need the database then return
// early.
TForm136::TForm136(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  common::LeaveByClose(this);  // its close is its leaving path
  Form136 = this;
  setObjectName(QStringLiteral("Form136"));
  // Centred, with no title-bar buttons: "بازگشت" is the way out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("HIX"));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  Label1 = SimulatorStrip(this, true, QStringLiteral("تبادل اطلاعات سلامت (HIX)"));
  Label1->setText(QStringLiteral("شبيه ساز: شناسه هاي رمز شده را کتابخانه ساختگي مي سازد؛ اين گزارش به سامانه "
                                 "تبادل اطلاعات سلامت داده نمي شود و پذيرفته شدن آن واقعي نيست."));
  grid->addWidget(Label1, 0, 0, 1, 4);

  Button8 = Button(this, "Button8", QStringLiteral("باز بيني اطلاعات داروخانه"));
  grid->addWidget(Button8, 1, 0, 1, 2);
  auto* lead = Caption(this, QStringLiteral("کار بر گرامي  ابتدا بازه تاريخ را تايپ کنيد  ودر صورت نياز بازه ساعت را نيز  "
                                            "طبق فرمت داده شده تايپ نماييد "));
  lead->setWordWrap(true);
  grid->addWidget(lead, 2, 0, 1, 4);

  MaskEdit1 = Field(this, "MaskEdit1");
  MaskEdit2 = Field(this, "MaskEdit2");
  MaskEdit3 = Field(this, "MaskEdit3");
  MaskEdit4 = Field(this, "MaskEdit4");
  // Each 9 demands a digit and the space after the semicolon is the blank character. QLineEdit
  // leaves blanks out of text() but keeps the separators, so an untouched date reads as "//" and
  // not as an empty string; code that tests these fields must reckon with that.
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) e->setInputMask(QStringLiteral("9999/99/99; "));
  for (QLineEdit* e : {MaskEdit3, MaskEdit4}) e->setInputMask(QStringLiteral("99:99:99; "));
  // The two times start as the whole day, 00:00:00 to 23:59:59, so typing the dates alone is
  // enough for a retrieval.
  MaskEdit3->setText(QStringLiteral("00:00:00"));
  MaskEdit4->setText(QStringLiteral("23:59:59"));
  const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 24;
  for (QLineEdit* e : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4}) {
    e->setLayoutDirection(Qt::LeftToRight);
    e->setMinimumWidth(fieldWidth);
  }
  // Right to left: column 0 is the rightmost, each caption on the right of its field.
  grid->addWidget(Caption(this, QStringLiteral(":از  تاريخ")), 3, 0);
  grid->addWidget(MaskEdit1, 3, 1);
  grid->addWidget(Caption(this, QStringLiteral(": تا تاريخ")), 3, 2);
  grid->addWidget(MaskEdit2, 3, 3);
  grid->addWidget(Caption(this, QStringLiteral(":از ساعت")), 4, 0);
  grid->addWidget(MaskEdit3, 4, 1);
  grid->addWidget(Caption(this, QStringLiteral(":تا ساعت")), 4, 2);
  grid->addWidget(MaskEdit4, 4, 3);
  grid->addWidget(Caption(this, QStringLiteral(":فرمت تاريخ  0000/00/00      :فرمت ساعت  00:00:00")), 5, 0, 1, 4);
  // Enter leads from the first date through the second date and both times to Button2, which is
  // linked further down once it exists. The tick box is not part of the chain.
  common::EnterMovesTo(MaskEdit1, MaskEdit2);
  common::EnterMovesTo(MaskEdit2, MaskEdit3);
  common::EnterMovesTo(MaskEdit3, MaskEdit4);

  CheckBox1 = Named(new QCheckBox(QStringLiteral("نسخه هايي هم که پيش از اين پذيرفته شده اند"), this), "CheckBox1");
  grid->addWidget(CheckBox1, 6, 0, 1, 4);
  Button2 = Button(this, "Button2", QStringLiteral("باز يابي نسخ"));
  common::EnterMovesTo(MaskEdit4, Button2);
  grid->addWidget(Button2, 7, 0, 1, 2);
  Edit1 = Field(this, "Edit1");
  Edit1->setReadOnly(true);
  // A read-only field takes no typing but still gets mouse events; eventFilter uses a double click
  // here as a second way to the settings panel.
  Edit1->installEventFilter(this);
  grid->addWidget(Caption(this, QStringLiteral(":تعداد نسخ بازيابي شده جهت ارسال")), 8, 0, 1, 2);
  grid->addWidget(Edit1, 8, 2, 1, 2);
  Label2 = Named(Caption(this, QString()), "Label2");
  Label2->setWordWrap(true);
  grid->addWidget(Label2, 9, 0, 1, 4);
  grid->addWidget(Caption(this, QStringLiteral("وبعد از مشاهده تعداد نسخ تکمه انتقال اطلاعات         را کليک نماييد")),
                  10, 0, 1, 4);
  Button3 = Button(this, "Button3", QStringLiteral("  HIX  انتقال اطلاعات به"));
  // Stays off until a retrieval has found at least one prescription; Button2Click turns it on.
  Button3->setEnabled(false);
  grid->addWidget(Button3, 11, 0, 1, 2);
  ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
  ProgressBar1->setValue(0);
  grid->addWidget(ProgressBar1, 11, 2, 1, 2);
  Memo3 = Named(new QPlainTextEdit(this), "Memo3");
  Memo3->setReadOnly(true);
  Memo3->setMaximumHeight(90);
  Memo3->hide();
  grid->addWidget(Memo3, 12, 0, 1, 4);
  grid->addWidget(Caption(this, QStringLiteral("انتقال اطلاعات را روزانه طي چند مرحله مي توانيد انجام دهيد")), 13, 0, 1, 4);
  Button1 = Button(this, "Button1", QStringLiteral("بازگشت"));
  grid->addWidget(Button1, 14, 2, 1, 2);
  grid->setRowStretch(15, 1);

  connect(Button1, &QPushButton::clicked, this, &TForm136::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm136::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm136::Button3Click);

  buildSettingsPanel();
  buildResultPanel();
  buildWorkPanel();
  // Shows the panel with the texts loadSettings put there at the last show of the window; nothing
  // is read again here. raise() keeps it above the other overlay panels.
  connect(Button8, &QPushButton::clicked, this, [this] {
    Panel1->move(8, 8);
    Panel1->show();
    Panel1->raise();
    DBEdit1->setFocus();
  });

  common::ApplyFormStyle(this);
  resize(560, 520);
}

// The global is cleared just when it still points at this object. If a second window was made
// meanwhile, Form136 belongs to that one and must survive this destructor.
TForm136::~TForm136() {
  if (Form136 == this) Form136 = nullptr;
}

void TForm136::buildSettingsPanel() {
  Panel1 = Named(new QFrame(this), "Panel1");
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setAutoFillBackground(true);
  auto* g = new QGridLayout(Panel1);
  DBEdit1 = Field(Panel1, "DBEdit1");
  DBEdit2 = Field(Panel1, "DBEdit2");
  DBEdit3 = Field(Panel1, "DBEdit3");
  DBEdit4 = Field(Panel1, "DBEdit4");
  Edit104 = Field(Panel1, "Edit104");
  Edit104->setEchoMode(QLineEdit::Password);
  g->addWidget(Caption(Panel1, QStringLiteral("کد داروخانه")), 0, 1);
  g->addWidget(DBEdit1, 0, 0);
  g->addWidget(Caption(Panel1, QStringLiteral("کد نظام پزشکي مسول فني داروخانه")), 1, 1);
  g->addWidget(DBEdit2, 1, 0);
  g->addWidget(Caption(Panel1, QStringLiteral("کد نظام پزشکي موسس داروخانه")), 2, 1);
  g->addWidget(DBEdit3, 2, 0);
  g->addWidget(Caption(Panel1, QStringLiteral("کد ملي نسخه پيچ (اختياري مي باشد)")), 3, 1);
  g->addWidget(DBEdit4, 3, 0);
  g->addWidget(Caption(Panel1, QStringLiteral("کد دسترسي")), 4, 1);
  g->addWidget(Edit104, 4, 0);

  // The address and the identifier sit in a frame of their own, so that one setVisible call in
  // showProtected shows or hides them together with their captions and Button5.
  Panel4 = Named(new QFrame(Panel1), "Panel4");
  auto* p = new QGridLayout(Panel4);
  p->setContentsMargins(0, 0, 0, 0);
  DBEdit5 = Field(Panel4, "DBEdit5");
  DBEdit5->setLayoutDirection(Qt::LeftToRight);
  DBEdit5->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("http://hix.ihio.local/dispatch")) + 24);
  Label10 = Named(Caption(Panel4, QStringLiteral("شناسه داروخانه")), "Label10");
  Label10->installEventFilter(this);
  DBEdit6 = Field(Panel4, "DBEdit6");
  Button5 = Button(Panel4, "Button5", QStringLiteral("a"));
  p->addWidget(Caption(Panel4, QStringLiteral("آدرس سايت")), 0, 1);
  p->addWidget(DBEdit5, 0, 0);
  p->addWidget(Label10, 1, 1);
  p->addWidget(DBEdit6, 1, 0);
  p->addWidget(Button5, 2, 0, Qt::AlignLeft);
  g->addWidget(Panel4, 5, 0, 1, 2);
  Panel4->hide();

  Button4 = Button(Panel1, "Button4", QStringLiteral("بازگشت"));
  g->addWidget(Button4, 6, 0, Qt::AlignLeft);
  Panel1->adjustSize();
  Panel1->hide();

  // The protected part shows only while the access field holds the service code.
  connect(Edit104, &QLineEdit::textChanged, this, [this] { showProtected(); });
  // After the reset the fields are filled from the database again, not set here, so they show what
  // is stored. Both steps run inside one guard, and a failed reset skips the reload.
  connect(Button5, &QPushButton::clicked, this, [this] {
    if (!conn_) return;
    common::Guarded(this, [&] {
      exchange::ResetSettings(*conn_);
      loadSettings();
    });
  });
  // A failed save leaves the panel open with the typed texts, so the operator can try again.
  // Clearing Edit104 fires textChanged, and through showProtected the protected part is judged
  // afresh for the next opening.
  connect(Button4, &QPushButton::clicked, this, [this] {
    if (!common::Guarded(this, [&] { saveSettings(); })) return;
    Edit104->clear();
    Panel1->hide();
    MaskEdit1->setFocus();
  });
}

void TForm136::buildResultPanel() {
  Panel2 = Named(new QFrame(this), "Panel2");
  Panel2->setFrameShape(QFrame::Box);
  Panel2->setAutoFillBackground(true);
  auto* g = new QGridLayout(Panel2);
  Label3 = Named(Caption(Panel2, QStringLiteral("نسخه به سايت انتقال يافت")), "Label3");
  Label3->setWordWrap(true);
  g->addWidget(Label3, 0, 0, 1, 2);
  Edit2 = Field(Panel2, "Edit2");
  Edit2->setReadOnly(true);
  g->addWidget(Caption(Panel2, QStringLiteral("تعداد")), 1, 1);
  g->addWidget(Edit2, 1, 0);
  Edit105 = Field(Panel2, "Edit105");
  Edit105->setEchoMode(QLineEdit::Password);
  g->addWidget(Edit105, 2, 0);
  Memo2 = Named(new QPlainTextEdit(Panel2), "Memo2");
  Memo2->setReadOnly(true);
  Memo2->hide();
  g->addWidget(Memo2, 3, 0, 1, 2);
  Button16 = Button(Panel2, "Button16", QStringLiteral("بستن  صفحه"));
  g->addWidget(Button16, 4, 0, Qt::AlignLeft);
  Panel2->hide();
  // The result lies over the window's upper part, as wide as the window less its margins,
  // whatever width the window has when it shows or takes later.
  common::LayOver(Panel2, [this] { return resultRegion(); }, common::OverRegion::kWhole, this);
  // The panel changes its size and Memo2 its visibility at each keystroke, since the text is
  // compared anew every time it changes.
  connect(Edit105, &QLineEdit::textChanged, this, [this] { enlargeResult(); });
  connect(Button16, &QPushButton::clicked, this, [this] {
    Panel2->hide();
    Button1->setFocus();
  });
  enlargeResult();
}

// Memo1 and Memo2 are filled by runEnded whether or not their panels are showing. The three
// buttons work on the memo texts alone and do not touch the database or the run.
void TForm136::buildWorkPanel() {
  Panel3 = Named(new QFrame(this), "Panel3");
  auto* v = new QVBoxLayout(Panel3);
  Memo1 = Named(new QPlainTextEdit(Panel3), "Memo1");
  v->addWidget(Memo1);
  auto* h = new QHBoxLayout;
  Button6 = Button(Panel3, "Button6", QStringLiteral("ذخيره پيام در فايل"));
  Button7 = Button(Panel3, "Button7", QStringLiteral("خواندن پيام از فايل"));
  Button9 = Button(Panel3, "Button9", QStringLiteral("پاک کردن"));
  for (QPushButton* b : {Button6, Button7, Button9}) h->addWidget(b);
  v->addLayout(h);
  Panel3->hide();
  // chooseFile is looked up at each click, so it can be set after the window is built; when it is
  // empty the ordinary dialogs are used. The button handlers copy this lambda, because the local
  // one is gone once buildWorkPanel returns.
  auto pick = [this](bool save) {
    if (chooseFile) return chooseFile(save);
    return save ? common::ChooseSaveFile(this, QStringLiteral("ذخيره پيام"), QString(), QStringLiteral("JSON (*.json *.txt)"))
                : common::ChooseOpenFile(this, QStringLiteral("خواندن پيام"), QString(), QStringLiteral("JSON (*.json *.txt)"));
  };
  connect(Button6, &QPushButton::clicked, this, [this, pick] {
    // An empty path means that no file was chosen, and nothing is written.
    const QString path = pick(true);
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Memo1->toPlainText().toUtf8()) < 0) {
      common::ShowMessage(this, platform::LoggedBehind(QStringLiteral("پيام در فايل \"%1\" نوشته نشد.").arg(path),
                                                       f.errorString()));
      return;
    }
  });
  connect(Button7, &QPushButton::clicked, this, [this, pick] {
    const QString path = pick(false);
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      common::ShowMessage(this, platform::LoggedBehind(QStringLiteral("فايل \"%1\" خوانده نشد.").arg(path),
                                                       f.errorString()));
      return;
    }
    // Read as UTF-8 to match the toUtf8 of the save above; another encoding on either side would
    // spoil the Persian text. The file's content replaces the whole memo.
    Memo1->setPlainText(QString::fromUtf8(f.readAll()));
  });
  connect(Button9, &QPushButton::clicked, this, [this] {
    Memo1->clear();
    Memo2->clear();
  });
}

void TForm136::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Half the frame is taken off the centre point. With an available area of 1920 by 1040 the
  // centre is (959, 519), so a frame of 560 by 520 goes to (679, 259).
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    move(r.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
  // The settings and the site's choice of the stand-in library are read each time.
  loadSettings();
  // The library fetched here serves just as a test for null and is dropped at once; Button3Click
  // fetches the one a run works with. Without a connection the strip stays hidden.
  Label1->setVisible(conn_ && exchange::SiteSecurityLibrary(conn_) != nullptr);
}

// Returning true ends the double click here, so Edit1 does not also select its text. Other events
// go on to their widgets unchanged.
bool TForm136::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (watched == Edit1) {
      Panel1->move(8, 216);
      Panel1->show();
      Panel1->raise();
      DBEdit1->setFocus();
      return true;
    }
    if (watched == Label10) {
      // isHidden tells the field's own state, whatever its parents do, so each double click flips
      // it: hidden becomes shown, shown becomes hidden.
      DBEdit6->setVisible(DBEdit6->isHidden());
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

// Everything is read into s before a field is touched. When the reading fails, the fields keep
// their earlier texts instead of being half replaced.
void TForm136::loadSettings() {
  if (!conn_) return;
  exchange::ExchangeSettings s;
  if (!common::Guarded(this, [&] { s = exchange::LoadSettings(*conn_); })) return;
  DBEdit1->setText(s.pharmacyCode);
  DBEdit2->setText(s.directorCode);
  DBEdit3->setText(s.founderCode);
  DBEdit4->setText(s.dispenserCode);
  DBEdit5->setText(s.endpoint);
  DBEdit6->setText(s.pharmacyId);
}

// Has no guard of its own, so a failure reaches the caller, who decides what follows: Button4
// keeps the panel open, leave() goes on regardless. DBEdit5 and DBEdit6 are written even while
// they are hidden, which is why loadSettings must have filled them first.
void TForm136::saveSettings() {
  if (!conn_) return;
  exchange::ExchangeSettings s;
  s.pharmacyCode = DBEdit1->text();
  s.directorCode = DBEdit2->text();
  s.founderCode = DBEdit3->text();
  s.dispenserCode = DBEdit4->text();
  s.endpoint = DBEdit5->text();
  s.pharmacyId = DBEdit6->text();
  exchange::SaveSettings(*conn_, s);
}

// Panel1 lies outside the grid and no layout resizes it, so it has to be fitted again whenever its
// lower part comes or goes.
void TForm136::showProtected() { Panel4->setVisible(Edit104->text() == exchange::kServiceAccessCode); Panel1->adjustSize(); }

// Edit105's text decides both the memo's visibility and, through resultRegion, the panel's height;
// the two must test the same condition or the memo would not fit its panel.
void TForm136::enlargeResult() {
  const bool open = Edit105->text() == exchange::kServiceAccessCode;
  Memo2->setVisible(open);
  Panel2->setMinimumHeight(0);
  Panel2->setGeometry(resultRegion());
}

// Gives 48 pixels of margin on each side. In a window 560 wide the panel is 464 wide: 113 high
// from y 64 normally, 273 high from y 8 when the last answer is shown.
QRect TForm136::resultRegion() const {
  const bool open = Edit105->text() == exchange::kServiceAccessCode;
  return open ? QRect(48, 8, width() - 96, 273) : QRect(48, 64, width() - 96, 113);
}

void TForm136::Button1Click() {
  leave();
  hide();
}

void TForm136::closeEvent(QCloseEvent* e) {
  // Button1Click calls leave() and then hides the window, so a close that reaches an already
  // hidden window must not call onBack a second time.
  if (isVisible()) leave();
  QWidget::closeEvent(e);
}

void TForm136::leave() {
  // A run still going is stopped before the dispensing screen gets control back through onBack at
  // the end.
  if (run_ && run_->running()) run_->stop();
  // Settings typed on the open panel are kept, as its own "بازگشت" keeps them.
  if (Panel1->isVisible()) common::Guarded(this, [&] { saveSettings(); });
  Edit104->clear();
  Panel1->hide();
  if (onBack) onBack();
}

// The new result replaces found_ only after the range has passed its check and the retrieval has
// succeeded; until then the earlier list, its count and its tick stay together. It is refused
// during a run, which was started from found_.
void TForm136::Button2Click() {
  if (!conn_ || (run_ && run_->running())) return;
  exchange::RetrievalRange r;
  r.fromDate = MaskEdit1->text();
  r.toDate = MaskEdit2->text();
  r.fromTime = MaskEdit3->text();
  r.toTime = MaskEdit4->text();
  r.includeAccepted = CheckBox1->isChecked();
  if (const auto problem = exchange::CheckRange(r)) {
    common::ShowMessage(this, *problem);
    return;
  }
  exchange::Retrieval found;
  if (!common::Guarded(this, [&] { found = exchange::Retrieve(*conn_, r); })) return;
  found_ = std::move(found.prescriptions);
  // Kept with the list, because ticking or unticking CheckBox1 afterwards must not change how the
  // prescriptions already found are treated in Button3Click and startRun.
  includeAccepted_ = r.includeAccepted;
  Edit1->setText(QString::number(found_.size()));
  Label2->setText(found.leftOutAccepted
                      ? QStringLiteral("%1 نسخه اين بازه را سامانه پيش از اين پذيرفته است و دوباره فرستاده نمي شود.")
                            .arg(found.leftOutAccepted)
                      : QString());
  // An empty result does not switch the button off again; Button3Click meets an empty list with a
  // message of its own.
  if (!found_.empty()) Button3->setEnabled(true);
  ProgressBar1->setValue(0);
}

// The checks go from the library through the settings and the address to the list, and each
// failure ends the attempt before anything is sent. Settings come from the database, so texts
// typed on an open panel count only once they are saved.
void TForm136::Button3Click() {
  if (!conn_ || (run_ && run_->running())) return;
  library_ = exchange::SiteSecurityLibrary(conn_);
  if (!library_) {
    common::ShowMessage(this, exchange::MissingSecurityLibraryMessage());
    return;
  }
  exchange::ExchangeSettings settings;
  if (!common::Guarded(this, [&] { settings = exchange::LoadSettings(*conn_); })) return;
  // isValid alone is not enough: a bare host name without a scheme parses as a valid relative
  // address with an empty scheme, and an address can have a scheme but no host. QUrl gives the
  // scheme in lower case, so capitals typed there do no harm.
  const QUrl url(settings.endpoint.trimmed());
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
      url.host().isEmpty()) {
    common::ShowMessage(this, QStringLiteral("آدرس سايت \"%1\" نشاني درستي نيست؛ آن را در اطلاعات داروخانه اصلاح کنيد.")
                                  .arg(settings.endpoint));
    return;
  }
  if (found_.empty()) {
    common::ShowMessage(this, QStringLiteral("نسخه اي براي ارسال بازيابي نشده است."));
    return;
  }
  // Prescriptions the exchange accepted go again only on the operator's word, given with
  // when and where each was accepted.
  // "بله" posts again exactly the acceptances the question names.
  std::vector<exchange::AcceptedAgain> accepted;
  if (includeAccepted_ && !common::Guarded(this, [&] { accepted = exchange::AcceptedToAskAbout(*conn_, found_); }))
    return;
  // Reached with an empty list both when the tick was off at the retrieval and when there is
  // nothing to ask about; the run then starts without a question.
  if (accepted.empty()) {
    startRun(settings, {});
    return;
  }
  std::vector<exchange::AcceptedRow> rows;
  for (const exchange::AcceptedAgain& a : accepted) rows.push_back(a.row);
  // "No" does not cancel the sending: the run starts with an empty postAgain list. The lambdas
  // hold copies of settings and accepted, as the answer may come after this method has returned.
  common::AskYesNo(
      this, exchange::AcceptedAgainQuestion(rows), common::DefaultAnswer::No,
      [this, settings, accepted] { startRun(settings, accepted); }, [this, settings] { startRun(settings, {}); },
      QStringLiteral("AcceptedAgainQuestion"));
}

// Replaces the previous run, whose connections end with it; its unrecorded acceptances were copied
// out when it ended. The options and connections are all set before start(), so no early signal is
// lost. run_ works with *library_, which is declared before it and therefore destroyed after it.
void TForm136::startRun(const exchange::ExchangeSettings& settings, std::vector<exchange::AcceptedAgain> postAgain) {
  if (run_ && run_->running()) return;
  run_ = std::make_unique<exchange::ExchangeRun>(*conn_, *library_);
  run_->setTransferTimeout(transferTimeoutMs);
  // "نسخه هايي هم که پيش از اين پذيرفته شده اند" also settles reports of unknown outcome;
  // the accepted ones go again only when the operator said so.
  run_->setSettleUnknown(includeAccepted_);
  run_->setPostAgain(std::move(postAgain));
  run_->setUnrecorded(unrecorded_);
  connect(run_.get(), &exchange::ExchangeRun::progress, this, [this](int done, int total) {
    // The maximum is set first because QProgressBar ignores a value outside its range.
    ProgressBar1->setMaximum(total);
    ProgressBar1->setValue(done);
  });
  connect(run_.get(), &exchange::ExchangeRun::finished, this, &TForm136::runEnded);
  // A failed run does not pass through runEnded, so the unrecorded acceptances are fetched and the
  // buttons freed here as well; without that the next run would lose the former and the operator
  // could not start one.
  connect(run_.get(), &exchange::ExchangeRun::failed, this, [this](const QString& message) {
    unrecorded_ = run_->unrecorded();
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    common::ShowErrorBox(this, message);
  });
  Panel2->hide();
  Memo3->hide();
  // Button3Click lets no empty list through, which matters here: a bar with both minimum and
  // maximum at 0 turns into a busy indicator.
  ProgressBar1->setMaximum(int(found_.size()));
  ProgressBar1->setValue(0);
  Button2->setEnabled(false);
  Button3->setEnabled(false);
  run_->start(found_, settings, exchange::ReadSiteIdentifiers());
}

// Runs for finished and for stopped runs alike, so the fields are filled in both cases.
// unrecorded_ is taken over first, to be handed to the next run.
void TForm136::runEnded(bool stopped) {
  unrecorded_ = run_->unrecorded();
  Button2->setEnabled(true);
  Button3->setEnabled(true);
  Memo1->setPlainText(run_->lastMessage());
  Memo2->setPlainText(run_->lastAnswer());
  QStringList unsent;
  // The date and the reasons are filled in by one arg() call, so a percent sign followed by a
  // digit in the date is not mistaken for a place marker when the reasons are put in.
  for (const exchange::Unsent& u : run_->unsent())
    unsent << QStringLiteral("نسخه %1 (%2): %3").arg(u.number).arg(u.date, u.reasons.join(QStringLiteral("؛ ")));
  Memo3->setPlainText(unsent.isEmpty() ? QString()
                                       : QStringLiteral("%1 نسخه فرستاده نشد:\n").arg(unsent.size()) +
                                             unsent.join(QLatin1Char('\n')));
  Memo3->setVisible(!unsent.isEmpty());
  // What happened: the count accepted, or when none why nothing reached the exchange.
  Label3->setText(
      exchange::RunOutcomeText(run_->posted(), run_->accepted(), run_->alreadyAccepted(), int(run_->unsent().size()),
                               run_->unanswered()));
  Edit2->setText(QString::number(run_->accepted()));
  // With a count of 0 the text from the retrieval stays, so the prescriptions left out there
  // remain reported.
  if (run_->alreadyAccepted())
    Label2->setText(QStringLiteral("%1 نسخه را سامانه پيش از اين پذيرفته بود و دوباره فرستاده نشد.")
                        .arg(run_->alreadyAccepted()));
  // leave() stops a run on the way out, so a stopped run opens no result panel and takes no focus.
  if (stopped) return;
  enlargeResult();
  Panel2->show();
  Panel2->raise();
  Button16->setFocus();
}

}  // namespace eprescription::healthrecord
