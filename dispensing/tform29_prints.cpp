// Printing on the dispensing screen: the print panel with this workstation's boxes, the
// full print of the prescription on the screen (Ctrl+P), of a registered one in review
// and edit, its text alone (Ctrl+Q), the patient's copy alone (F2), and the prints that
// follow a registration.  Which layouts print is decided in the archive's core; the
// header goes with each print.
#include <QBoxLayout>
#include <QCheckBox>
#include <QSignalBlocker>

#include "common/core/money.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/archive/core/prescription_print_data.h"
#include "dispensing/archive/core/print_options_store.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/prescription_print.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "dispensing/tform132.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"

using namespace dispensing::archive;

namespace {

QPushButton* PrintButtonNamed(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The box layout that holds the widget, searched from the root.
QBoxLayout* BoxHolding(QLayout* layout, QWidget* w) {
  if (!layout) return nullptr;
  // indexOf looks at the layout's own items alone, so a widget deeper down is found by the
  // recursion below. A grid layout fails the cast, yet its nested layouts are still searched.
  if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(w) >= 0) return box;
  // An item that holds a widget or a spacer has no layout() and ends at the null check above.
  // Layouts installed on child widgets are therefore not entered.
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* found = BoxHolding(layout->itemAt(i)->layout(), w)) return found;
  return nullptr;
}

}  // namespace

void TForm29::buildPrints() {
  Panel38 = new PrintPanel(this);
  Button1 = PrintButtonNamed(Panel5, "Button1", QStringLiteral(" چاپ نسخه Ctrl+P"));
  Button23 = PrintButtonNamed(Panel5, "Button23", QStringLiteral(" چاپ نسخه Ctrl+P"));
  Button40 = PrintButtonNamed(Panel5, "Button40", QStringLiteral("F4"));
  Button39 = PrintButtonNamed(Panel5, "Button39", QStringLiteral("F4"));
  // The buttons row is full at the counter's screen: the print buttons go under the
  // coverage display beside the lines grid.
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("PrintButtons"));
  auto* h = new QHBoxLayout(strip);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  // setParent takes the buttons out of Panel5. These two carry stretch 1; as a hidden widget takes
  // no room in a box layout, the one that showPrintButtons leaves visible fills the strip beside
  // its F4 button.
  for (QPushButton* b : {Button1, Button23}) {
    b->setParent(strip);
    h->addWidget(b, 1);
  }
  for (QPushButton* b : {Button40, Button39}) {
    b->setParent(strip);
    h->addWidget(b);
  }
  if (QBoxLayout* side = BoxHolding(layout(), Panel68)) side->insertWidget(side->indexOf(Panel68) + 1, strip);
  connect(Button1, &QPushButton::clicked, this, &TForm29::Button1Click);
  connect(Button23, &QPushButton::clicked, this, &TForm29::Button23Click);
  connect(Button40, &QPushButton::clicked, this, [this] { Panel38->showOver(this); });
  connect(Button39, &QPushButton::clicked, this, [this] { Panel38->showOver(this); });
  connect(Panel38->Button136, &QPushButton::clicked, this, &TForm29::Button136Click);
  // The letter goes to Edit377, where registrationHeader reads the payment kind; a held card
  // charge overrides it there.
  Panel38->paymentKindChosen = [this](const QString& letter) { Edit377->setText(letter); };
  connect(Panel38->Button162, &QPushButton::clicked, this, &TForm29::Button162Click);
  // Four of the options are stored under the text of Edit338, the same key loadPrintOptions reads
  // them back with. The others, such as report and english, are not passed on here.
  Panel38->optionsChanged = [this] {
    const PrintOptions o = Panel38->options();
    common::Guarded(this, [&] {
      StorePrintOptions(*conn_, Edit338->text(), o.insurerForm, o.patientCopy, o.text, o.withRegistration);
    });
  };
  showPrintButtons();
  // The archive's goods search: the sales card of one item.
  if (Panel8) {
    Panel8->Button125->setEnabled(true);
    connect(Panel8->Button125, &QPushButton::clicked, this, [this] { OpenGoodsSalesCard(conn_, this); });
  }
}

// Shows one print button with its F4 button per mode: Button1 and Button40 while dispensing,
// Button23 and Button39 in review or edit. In any other mode all four are hidden and the panel is
// closed with them. While Button1 is still null the call does nothing.
void TForm29::showPrintButtons() {
  if (!Button1) return;
  const bool registered = archiveMode_ == ArchiveMode::kReview || archiveMode_ == ArchiveMode::kEdit;
  const bool dispensing = archiveMode_ == ArchiveMode::kDispensing;
  Button1->setVisible(dispensing);
  Button40->setVisible(dispensing);
  Button23->setVisible(registered);
  Button39->setVisible(registered);
  if (!dispensing && !registered) Panel38->hide();
}

void TForm29::loadPrintOptions() {
  common::Guarded(this, [this] { Panel38->applyStored(ReadPrintOptions(*conn_, Edit338->text())); });
}

void TForm29::Button1Click() {
  repaint();
  printFromScreen(PrintButton::kDispensing, false);
}

void TForm29::Button23Click() { printFromScreen(PrintButton::kRegistered, false); }

void TForm29::Button136Click() { printFromScreen(PrintButton::kTextOnly, false); }

void TForm29::Button162Click() { printFromScreen(PrintButton::kDispensing, true); }

// Two ways lead on from here. A registered prescription whose amounts are kept goes to
// printStored; any other, new or under correction, is printed from the fields and from this user's
// rows in "C". The checks for no lines, a negative payable and a stale number come before either.
void TForm29::printFromScreen(PrintButton button, bool patientCopyOnly) {
  const qint64 owner = common::Session().userId;
  int lines = 0;
  if (!common::Guarded(this, [&] {
        lines = conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?"), {owner}).toInt();
      }))
    return;
  if (lines == 0) return;  // no prescription on the screen: nothing to print
  const QString payableText = MaskEdit13->text().trimmed();
  if (!payableText.isEmpty()) {
    // A payable that is empty or does not parse is let through, and so is zero; one that parses
    // below zero, such as -5000, is refused.
    const common::Parsed<common::Rials> payable = common::ParseRials(payableText);
    if (payable && *payable < 0) {
      refuseNegativePayable();
      return;
    }
  }
  Timer1Timer();  // the time of printing

  // The registered number whenever there is one.
  std::optional<qint64> number;
  if (archiveMode_ == ArchiveMode::kReview || archiveMode_ == ArchiveMode::kEdit) {
    // A positive editNumber_ goes before the archive's current row. If neither gives a number, it
    // stays empty and the print goes on from the screen without the comparison with the stored
    // prescription.
    if (editNumber_ > 0) number = editNumber_;
    else if (Panel8) number = Panel8->currentNumber();
  }
  // A registered prescription deleted or registered again on another workstation since it
  // was opened is not printed as this screen shows it.
  if (number) {
    // A read that fails ends the print at the return below; one that succeeds may leave a message
    // here. For example, a prescription opened at edit 2 and now stored as edit 3 gets the changed
    // message.
    QString stale;
    if (!common::Guarded(this, [&] {
          const LoadedPrescription stored = ReadPrescription(*conn_, *number);
          if (!stored.found) stale = kPrescriptionGoneMessage;
          else if (stored.editNo != shownEditNo_) stale = kPrescriptionChangedMessage;
        }))
      return;
    if (!stale.isEmpty()) {
      common::ShowMessage(this, stale);
      return;
    }
    // Under review, or corrected in nothing: printed from what was stored, as at its
    // registration, never from today's settings.
    if (keepsRegisteredAmounts()) {
      printStored(*number, button, patientCopyOnly);
      return;
    }
  }
  const QString visit = MaskEdit22->text().trimmed();
  const QString validity = MaskEdit23->text().trimmed();
  // Takes the date by value, so visit and validity keep their slashes for TARIW1 and TARIA1:
  // 1403/05/12 stays as typed there and becomes 14030512 in TARIWW.
  const auto digits = [](QString d) { return d.remove(QLatin1Char('/')).trimmed(); };
  const QHash<QString, QString> columns = {
      {"NOEFRO", Edit47->text()},     {"NUMEBK", Edit9->text()},      {"NUMEBB", Edit54->text()},
      {"NUMBEM", MaskEdit18->text()}, {"NUMSAF", MaskEdit19->text()}, {"TARIWW", digits(visit)},
      {"TARIAT", digits(validity)},   {"AKHTEP", MaskEdit21->text()}, {"NUNZAM", MaskEdit20->text()},
      {"NUMEPZ", Edit43->text()},     {"NUMEPB", Edit44->text()},     {"TAKHAS", Edit45->text()},
      {"JAMBAH", Edit68->text()},     {"SAHMBE", MaskEdit2->text()},  {"SAHMSA", MaskEdit1->text()},
      {"GHABEL", payableText},        {"AKHTEL", MaskEdit6->text()},  {"HAGHFA", MaskEdit12->text()},
      {"TARIW1", visit},              {"TARIA1", validity},           {"TAKHFI", MaskEdit7->text()},
      {"JAMTOT", Edit17->text()},     {"MAAZAD", Edit69->text()},     {"TARIK1", Edit146->text()},
      {"JAMBEM", MaskEdit24->text()}};
  const common::SessionState& s = common::Session();
  PrintContext context;
  context.today = Edit12->text();
  context.time = Edit11->text();
  context.operatorName = Edit8->text().isEmpty() ? s.operatorName : Edit8->text();
  context.pharmacyName = s.pharmacyName;
  context.username = s.username;
  context.amountInWords = dispensing::PayableInWords(payableText);

  common::Guarded(this, [&] {
    const int sequence = PrescriptionSequence(*conn_, Edit47->text(), digits(visit), number);
    const PrintHeader header = MakePrintHeader(columns, context, number, sequence);
    // Kept in a member because finishPrint hands the raw pointer to the viewer's request, which
    // may use it after this method returns. The dataset of the previous print is destroyed here.
    printLines_ = std::make_unique<db::Dataset>(conn_);
    printLines_->setSql(QStringLiteral("SELECT * FROM \"C\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\""));
    printLines_->bind(QStringLiteral(":o"), owner);
    PrintOptions options = Panel38->options();
    PrintChoice choice;
    if (patientCopyOnly) {
      choice.layouts = QStringList{kPatientCopyLayout};
    } else {
      choice = ChoosePrescriptionPrints(options, ReadSaleTypePrint(*conn_, Edit47->text()),
                                        NonInsuredWorkLines(*conn_, owner), button);
      // options is a copy, so the text is turned on for this print though its box may be unticked,
      // and the panel is not changed.
      if (button == PrintButton::kTextOnly) options.text = true;
    }
    if (PrintsNothing(choice)) {
      common::ShowMessage(this, NothingToPrintMessage(Edit47->text()));
      return;
    }
    finishPrint(choice, options, header.main, header.amounts, printLines_.get(), button == PrintButton::kTextOnly);
  });
}

// Button3Click calls this after afterRegistration has started the next prescription, so the
// screen's fields can no longer be relied on for this one. Lines and header are loaded by number,
// the operator comes from the session and not from Edit8, and a number that is not found ends
// without a message.
void TForm29::printRegistered(qint64 number) {
  const common::SessionState& s = common::Session();
  PrintContext context;
  context.today = Edit12->text();
  context.time = Edit11->text();
  context.operatorName = s.operatorName;
  context.pharmacyName = s.pharmacyName;
  context.username = s.username;
  common::Guarded(this, [&] {
    std::optional<dispensing::RegisteredPrescriptionPrint> p =
        dispensing::LoadRegisteredPrint(*conn_, number, Panel38->options(), PrintButton::kDispensing, context);
    if (!p) return;
    // Ownership moves to the member before finishPrint gets the pointer; p is destroyed at the end
    // of this lambda and would take the lines with it.
    printLines_ = std::move(p->lines);
    finishPrint(p->choice, Panel38->options(), p->header.main, p->header.amounts, printLines_.get());
  });
}

// Unlike printRegistered, this answers a button the user pressed, so a number that is gone or a
// choice with nothing in it is told with a message.
void TForm29::printStored(qint64 number, PrintButton button, bool patientCopyOnly) {
  const common::SessionState& s = common::Session();
  PrintContext context;
  context.today = Edit12->text();
  context.time = Edit11->text();
  context.operatorName = Edit8->text().isEmpty() ? s.operatorName : Edit8->text();
  context.pharmacyName = s.pharmacyName;
  context.username = s.username;
  common::Guarded(this, [&] {
    PrintOptions options = Panel38->options();
    std::optional<dispensing::RegisteredPrescriptionPrint> p =
        dispensing::LoadRegisteredPrint(*conn_, number, options, button, context);
    if (!p) {
      common::ShowMessage(this, kPrescriptionGoneMessage);
      return;
    }
    PrintChoice choice = p->choice;
    // The new PrintChoice leaves its other members at their defaults, dropping whatever the stored
    // prescription's own choice held.
    if (patientCopyOnly) choice = PrintChoice{.layouts = QStringList{kPatientCopyLayout}};
    else if (button == PrintButton::kTextOnly) options.text = true;
    if (PrintsNothing(choice)) {
      common::ShowMessage(this, NothingToPrintMessage(Edit47->text()));
      return;
    }
    // Taken over after the empty-choice check, so a print that ends there keeps the previous
    // print's lines.
    printLines_ = std::move(p->lines);
    finishPrint(choice, options, p->header.main, p->header.amounts, printLines_.get(),
                button == PrintButton::kTextOnly);
  });
}

namespace {
void untickWithoutStoring(QCheckBox* box) {
  // The box sends no signal until quiet goes out of scope, so the change does not run on to
  // optionsChanged, which would store it.
  const QSignalBlocker quiet(box);
  box->setChecked(false);
}
}  // namespace

// The common end of the three print paths. The printer comes first, and a failure there returns
// before any box is unticked, so a second try starts from the same options. keepPanelBoxes is true
// for the text-only button and spares both boxes.
void TForm29::finishPrint(const PrintChoice& choice, const PrintOptions& options, const QVariantMap& header,
                          const QVariantMap& amounts, db::Dataset* lines, bool keepPanelBoxes) {
  const dispensing::PrescriptionPrint print =
      dispensing::BuildPrescriptionPrint(choice, options, {header, amounts}, lines, conn_);
  // The number goes into the name passed with the documents: 1520 gives prescription-1520, while
  // an empty number or 0 gives plain prescription.
  const QString number = header.value(QStringLiteral("SHOMAR")).toString();
  const dispensing::PrintOutcome outcome = dispensing::PrintOnPrinter(
      print.documents, printDocument,
      number.isEmpty() || number == QLatin1String("0") ? QStringLiteral("prescription")
                                                        : QStringLiteral("prescription-%1").arg(number));
  if (!outcome.failure.isEmpty()) {
    common::ShowMessage(this, outcome.failure);
    return;  // the viewer is not shown after a failed print
  }
  if (!outcome.kept.isEmpty()) common::ShowMessage(this, dispensing::KeptPrintsMessage(outcome.kept));
  // The manager may have the text print be a one-print option; Ctrl+Q's own text print
  // leaves the panel's boxes as they were.  Neither is stored for the workstation.
  if (choice.text && !keepPanelBoxes && common::Session().options[common::kUntickAfterPrint])
    untickWithoutStoring(Panel38->CheckBox16);
  // A choice no layout answers (the sale invoice in Persian) is told by the viewer.
  if (choice.viewer && Form69) {
    // The radio buttons are passed as pairs of opposites, each pair from one flag, so exactly one
    // of a pair is on: with options.print true, RadioButton4 is set and RadioButton3 is not.
    printing::ReportRequest request;
    request.option(QStringLiteral("Form29.RadioButton3"), !options.print)
        .option(QStringLiteral("Form29.RadioButton4"), options.print)
        .option(QStringLiteral("Form29.RadioButton7"), options.report)
        .option(QStringLiteral("Form29.RadioButton8"), !options.report)
        .option(QStringLiteral("Form29.RadioButton1"), options.english)
        .option(QStringLiteral("Form29.RadioButton2"), !options.english)
        .shown(QStringLiteral("Form29.Button1"), Button1->isVisible())
        .shown(QStringLiteral("Form29.Button23"), Button23->isVisible())
        .data(QStringLiteral("Form29.ADOQuery3"), lines)
        .header(QStringLiteral("CPRIN1"), header)
        .header(QStringLiteral("CPRIN7"), amounts)
        .connection(conn_);
    Form69->showReport(request);
    // The patient's copy is a one-print option.
    if (!keepPanelBoxes) untickWithoutStoring(Panel38->CheckBox11);
  }
}

bool TForm29::openForCorrection(qint64 number, std::function<void()> back) {
  if (!Panel8) return false;
  showCaller();
  openArchive();
  if (Panel8->listNumber(number) == 0 || !Panel8->currentNumber()) return false;
  // The archive's own F7, with its rights and its one-editor hold.
  common::ClickButton(Panel8->Button15);
  // The mode after the click shows whether the edit was granted. back is stored after this test,
  // so a refused opening leaves correctionBack_ as it was.
  if (archiveMode_ != ArchiveMode::kEdit) return false;
  correctionBack_ = std::move(back);
  return true;
}

void TForm29::correctionFinished() {
  // The member is emptied before the call, so back runs once even if it leads here again, and it
  // may open another correction without its new callback being wiped afterwards.
  if (auto back = std::exchange(correctionBack_, {})) back();
}
