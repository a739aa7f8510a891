#include "app/modules.h"
#include <QComboBox>
#include <QLineEdit>

#include "till/accounts/core/ledger.h"
#include "till/accounts/tform71.h"
#include "app/core/app_schema.h"
#include "app/core/copied_names.h"
#include "app/core/clinic_station.h"
#include "app/core/users.h"
#include "platform/computer_name.h"
#include "clinic/core/services_schema.h"
#include "app/tform1.h"
#include "app/tform133.h"
#include "app/tform50.h"
#include "app/tform52.h"
#include "app/tform54.h"
#include "common/core/money.h"
#include "common/message_window.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/settings.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "till/core/charge_booking.h"
#include "till/core/terminal_settings.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/claims/core/claims_schema.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/archive_reports_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "dispensing/tform93.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/site_client.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/insurer/core/site_client.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/insurer/tform153.h"
#include "eprescription/healthrecord/core/schema.h"
#include "eprescription/healthrecord/core/site_client.h"
#include "eprescription/healthrecord/tform143.h"
#include "common/core/outside_services.h"
#include "common/core/session.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/upkeep_demo.h"
#include "goods/core/upkeep_schema.h"
#include "goods/goods_report_windows.h"
#include "goods/stock_card_panel.h"
#include "goods/goods_windows.h"
#include "goods/stock_list_report.h"
#include "goods/tdaroo.h"
#include "goods/tform2.h"
#include "goods/tform91.h"
#include "goods/tform4.h"
#include "printing/migrations.h"
#include "printing/printing_windows.h"
#include "purchases/core/purchase_demo.h"
#include "purchases/core/purchase_schema.h"
#include "purchases/purchase_windows.h"
#include "purchases/tform5.h"
#include "transfers/core/transfer_schema.h"
#include "transfers/tform15.h"
#include "returns/core/return_schema.h"
#include "returns/tform19.h"
#include "app/core/user_admin.h"
#include "till/core/till_schema.h"
#include "till/core/till_list.h"
#include "till/core/payment_record.h"
#include "till/core/attendance.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/healthrecord/core/schema.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/tform136.h"
#include "till/core/cash_book.h"
#include "till/till_session.h"
#include "till/till_windows.h"
#include "till/tform141.h"
#include "clinic/clinic_windows.h"
#include "clinic/tform100.h"
#include "clinic/tform110.h"
#include "clinic/tform111.h"
#include "clinic/tform114.h"
#include "clinic/tform97.h"
#include "clinic/tform98.h"
#include "clinic/core/work_groups.h"
#include "clinic/core/schema.h"
#include "clinic/core/referrals.h"
#include "clinic/core/patient_files.h"
#include "clinic/core/desk.h"
#include "clinic/core/equipment.h"
#include "triage/core/schema.h"
#include "triage/triage_windows.h"
#include "hospital/hospital_windows.h"
#include "hospital/sheet/tform38.h"
#include "hospital/sheet/core/schema.h"
#include "common/core/shamsi_date.h"

namespace app {

std::vector<db::Migration> AllMigrations() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& list : {AppMigrations(), printing::PrintingMigrations(), goods::GoodsMigrations(), goods::GoodsReportMigrations(),
                            dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                            dispensing::archive::ArchiveMigrations(), dispensing::claims::ClaimsMigrations(), till::TillMigrations(),
                            till::CashBookMigrations(), till::attendance::AttendanceMigrations(),
                            goods::GoodsUpkeepMigrations(),
                            accounts::AccountsMigrations(), purchases::PurchaseMigrations(),
                            transfers::TransferMigrations(), returns::ReturnMigrations(),
                            eprescription::social_security::EprescriptionMigrations(),
                            eprescription::journal::JournalMigrations(),
                            eprescription::insurer::InsurerMigrations(),
                            eprescription::healthrecord::HealthRecordMigrations(),
                            eprescription::healthrecord::exchange::ExchangeMigrations(),
                            clinic::ClinicMigrations(), clinic::ReferralMigrations(),
                            clinic::PatientFileMigrations(), clinic::EquipmentMigrations(),
                            clinic::DeskMigrations(), clinic::ServicesMigrations(), triage::TriageMigrations(),
                            hospital::HospitalMigrations(),
                            // Last: it widens columns of the tables above.
                            CopiedNameMigrations()}) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void SeedDentistDemo(db::Connection& conn) {
  const QString family = QString::fromUtf8(kDemoDentistFamily), name = QString::fromUtf8(kDemoDentistName);
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\" WHERE \"username\" = ?"),
                  {QString::fromLatin1(kDemoDentistCode)})
          .toInt() == 0) {
    UserRow dentist{-1, family, name, QString::fromLatin1(kDemoDentistCode), QStringLiteral("19")};
    CreateUser(conn, dentist, QString::fromLatin1(kDemoDentistPassword));
  }
  clinic::SeedServicesDemo(conn, common::ShamsiToday(), family, name);
}

void SeedDemo(db::Connection& conn) {
  SeedAppDemo(conn);
  goods::SeedGoodsDemo(conn);
  dispensing::SeedDispensingDemo(conn);
  dispensing::header::SeedDispensingHeaderDemo(conn);
  goods::SeedUpkeepDemo(conn);
  accounts::SeedAccountsDemo(conn);
  purchases::SeedPurchaseDemo(conn);
  eprescription::social_security::SeedEprescriptionDemo(conn);
  eprescription::insurer::SeedInsurerDemo(conn);
  eprescription::healthrecord::SeedHealthRecordDemo(conn);
  clinic::SeedClinicDemo(conn, common::ShamsiToday());
  hospital::SeedHospitalDemo(conn);
  // The demonstration pharmacy runs the outside services' simulators; a real pharmacy
  // never gets this row and its calls go to the makers' libraries.
  common::ChooseSimulators(conn, true);
}

QString CheckRealSite(const SiteSetup::RealSite& site) {
  if (site.pharmacyName.trimmed().isEmpty()) return QStringLiteral("نام داروخانه را وارد کنيد.");
  if (site.managerCode.trimmed().isEmpty()) return QStringLiteral("کد کاربر مدير را وارد کنيد.");
  if (site.managerName.trimmed().isEmpty() || site.managerFamily.trimmed().isEmpty())
    return QStringLiteral("نام و نام خانوادگي مدير را وارد کنيد.");
  if (site.managerPassword.isEmpty()) return QStringLiteral("کلمه عبور مدير را وارد کنيد.");
  if (site.accessCode.trimmed().isEmpty()) return QStringLiteral("کد دسترسي را وارد کنيد.");
  // A value longer than the column that keeps it, named as the set-up asks for it (the
  // widths are known once the schema is: always by the time the site is written).
  struct Kept {
    const QString& text;
    const char* table;
    const char* column;
    const char* what;
  };
  const Kept kept[] = {{site.pharmacyName, "N", "NAME", "نام داروخانه"},
                       {site.managerCode, "u", "username", "کد کاربر مدير"},
                       {site.managerName, "u", "family", "نام مدير"},
                       {site.managerFamily, "u", "name", "نام خانوادگي مدير"},
                       {site.accessCode, "ADASTR", "DASTRE", "کد دسترسي"}};
  for (const Kept& k : kept) {
    const int width = db::ColumnWidth(QLatin1String(k.table), QLatin1String(k.column));
    const int length = db::TextLength(k.text.trimmed());
    if (width > 0 && length > width)
      return QStringLiteral("%1 %2 حرف دارد و بيش از %3 حرف جا نمي شود؛ آن را کوتاه کنيد.")
          .arg(QString::fromUtf8(k.what))
          .arg(length)
          .arg(width);
  }
  return {};
}

SiteSetupResult SetUpSite(db::Connection& conn, const SiteSetup& setup) {
  db::UpgradeSchema(conn, AllMigrations());
  SiteSetupResult result;
  db::Transaction tx(conn);
  const bool fresh = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\"")).toInt() == 0;
  if (fresh && setup.realSite) {
    const SiteSetup::RealSite& site = *setup.realSite;
    const QString refusal = CheckRealSite(site);
    if (!refusal.isEmpty()) throw db::DbError(refusal);
    db::InsertRow(conn, QStringLiteral("N"), {{"NAME", site.pharmacyName.trimmed()}});
    db::InsertRow(conn, QStringLiteral("ADASTR"), {{"DASTRE", site.accessCode.trimmed()}});
    SeedFeeTable(conn);
    dispensing::SeedSaleTypes(conn, QString());
    dispensing::header::SeedSpecialtiesAndFees(conn);
    // The users' table keeps the given name in "family" and the family name in "name".
    UserRow manager{-1, site.managerName.trimmed(), site.managerFamily.trimmed(), site.managerCode.trimmed(),
                    QStringLiteral("1")};
    CreateUser(conn, manager, site.managerPassword);
    result.outcome = SiteSetupResult::kSiteCreated;
  } else if (fresh) {
    SeedDemo(conn);
    SeedDentistDemo(conn);
    result.outcome = SiteSetupResult::kDemonstrationCreated;
  } else {
    result.realSiteIgnored = setup.realSite.has_value();
  }
  for (const auto& [key, value] : setup.settings) db::WriteSetting(conn, key, value);
  // Where the simulators are chosen, the card payment at this workstation's till reaches
  // the terminal simulator: each workstation gets it when it runs the set-up.
  if (result.outcome != SiteSetupResult::kSiteCreated && !setup.workstation.trimmed().isEmpty() &&
      common::UsesSimulator(conn, common::OutsideService::kCardTerminal) &&
      !till::ActiveCompany(conn, setup.workstation)) {
    till::SeedDemoTerminal(conn, setup.workstation);
    result.terminalRegistered = till::ActiveCompany(conn, setup.workstation).has_value();
  }
  tx.commit();
  return result;
}

namespace {

// The social-security screen's client: the simulator where the site chose it, else the
// insurer's own library (missing here, so that every call is refused naming it).
std::unique_ptr<eprescription::social_security::Client> socialSecurityService;

void CreateSocialSecurityWindows(db::Connection* conn) {
  namespace ss = eprescription::social_security;
  socialSecurityService = ss::SiteClient(conn);
  auto* screen = new ss::TForm148(conn, socialSecurityService.get());
  Form29->socialSecurityTokenAge = [] { return ss::ProgramToken().fresh() ? ss::ProgramToken().ageUnits() : -1; };
  Form29->openSocialSecurity = [screen](const TForm29::SocialSecurityOpening& o) {
    screen->openFor({o.owner, o.saleType, o.visitDate, o.councilNumber, o.serial});
  };
  screen->onTokenFetched = [] { Form29->showSocialSecurityTokenAge(); };
  screen->onBack = [] {
    Form29->show();
    Form29->raise();
    Form29->activateWindow();
  };
  screen->onHandBack = [](const dispensing::HandedBackPrescription& h) { Form29->receiveHandBack(h); };
  Form29->onHandedBackRegistered = [screen] { screen->Edit2->clear(); };
  screen->onEligibility = [](const dispensing::EligibilityAnswer& a) { Form29->receiveEligibility(a); };
  Form29->startSocialSecurityEligibility = [screen](const QString& code) { screen->Form146->startFor(code); };
  Form29->fetchSocialSecurityToken = [screen] { screen->Button1Click(); };
}

void DestroySocialSecurityWindows() {
  delete Form148;
  socialSecurityService.reset();
}

// The health insurer's window, with its client chosen as the social-security one is.
std::unique_ptr<eprescription::insurer::Client> healthInsurerService;

void CreateHealthInsurerWindows(db::Connection* conn) {
  namespace hi = eprescription::insurer;
  healthInsurerService = hi::SiteClient(conn);
  auto* window = new hi::TForm131(conn, healthInsurerService.get());
  window->context = [] {
    return hi::DispensingContext{Form29->lineOwner(), Form29->MaskEdit20->text(), Form29->MaskEdit22->text(),
                                 Form29->MaskEdit18->text()};
  };
  window->onBack = [] {
    Form29->show();
    Form29->raise();
    Form29->activateWindow();
  };
  window->onHandBack = [](const dispensing::HandedBackPrescription& h) { Form29->receiveHandBack(h); };
  // The log of the prescriptions' summaries, of both insurers' screens, opened from the
  // dispensing screen's totals strip.
  auto* summaryLog = new hi::TForm153(conn);
  Form29->openSummaryLog = [summaryLog] { summaryLog->openFromDispensing(); };
  // Esc in the serial number: the token, the user and the citizen sessions in the wait dialog;
  // the patient found comes back to the dispensing screen.
  Form29->startHealthInsurerInquiry = [window](const dispensing::HealthInsurerInquiry& q) {
    window->startInquiry(q.nationalCode);
  };
  window->onCitizenForDispensing = [](const dispensing::HealthInsurerCitizen& c) {
    Form29->receiveHealthInsurerCitizen(c);
  };
  // Esc in the council number: the window's physician look-up; the physicians found go to
  // the dispensing screen's list.
  Form29->lookUpHealthInsurerPhysicians = [window](const dispensing::PhysicianLookupRequest& r) {
    window->Edit27->setText(r.nationalCode);
    window->Edit29->setText(r.councilNumber);
    window->Edit28->setText(r.visitDate);
    window->ComboBox4->setCurrentText(r.grade);
    window->Button7Click();
  };
  window->onPhysiciansFound = [] { Form29->showHealthInsurerPhysicians(); };
  // A physician picked in that list: with Enter or a double click the paper prescription's
  // SAMAD code is asked for; the grade list's text goes with it.
  Form29->onHealthInsurerPhysicianChosen = [window](const TForm29::PhysicianChoice& c) {
    if (c.requestCode)
      window->startSamadRequest(c.contractingPartyId);
    else
      window->Edit61->setText(c.contractingPartyId);
  };
  Form29->onPhysicianGradeLeft = [window](const QString& grade) { window->gradeEdited(grade); };
  window->physicianGrade = [] { return Form29->ComboBox17->currentText(); };
  window->onSamadRequested = [] { Form29->Edit2->setFocus(); };
  QObject::connect(Form29, &TForm29::prescriptionStarted, window, [window] { window->prescriptionStarted(); });
}

void DestroyHealthInsurerWindows() {
  if (Form29) Form29->openSummaryLog = nullptr;
  delete Form153;
  delete Form131;
  healthInsurerService.reset();
}

// The national health record's window, beside the dispensing screen; its client chosen as
// the insurers' are.
std::unique_ptr<eprescription::healthrecord::Client> healthRecordService;

void CreateHealthRecordWindow(db::Connection* conn) {
  namespace hr = eprescription::healthrecord;
  healthRecordService = hr::SiteClient(conn);
  auto* window = new hr::TForm143(conn, healthRecordService.get());
  window->clock = [] { return Form1->Edit4->text(); };
  window->facilityName = [] { return Form1->Edit1->text(); };
  ConnectHealthRecordToCounter(window, Form29);
}

}  // namespace

void ConnectHealthRecordToCounter(eprescription::healthrecord::TForm143* window, TForm29* form) {
  namespace hr = eprescription::healthrecord;
  window->dispensingScreen = [form] { return hr::DispensingScreenState{form->lineOwner(), form->Edit12->text()}; };
  window->searchGoodsByCode = [form](const QString& code) { return form->searchHealthRecordDrugByCode(code); };
  window->searchGoodsByName = [form](const QString& name) { return form->searchHealthRecordDrugByName(name); };
  window->onHandBack = [form](const hr::PatientForDispensing& p) {
    form->receiveHealthRecordPatient(p.quickCode, p.insuredNumber);
  };
  window->onInsuredNumber = [form](const QString& n) { form->receiveHealthRecordInsuredNumber(n); };
  form->openHealthRecord = [window] {
    window->show();
    window->raise();
    window->activateWindow();
  };
  form->healthRecordLineChosen = [window](TForm29::SaleLineFields& f) {
    hr::SaleLineTexts sale{f.count, f.lineAmount, f.insuredShare, f.orgShare, f.freeSale, f.cod1, f.cod5, f.nonInsured};
    if (!window->prepareSaleLine(sale)) return false;
    f.insuredShare = sale.insuredShare;
    f.orgShare = sale.orgShare;
    return true;
  };
  form->healthRecordLineWritten = [window](const TForm29::SaleLineFields& f) {
    window->saleLineWritten({f.count, f.lineAmount, f.insuredShare, f.orgShare, f.freeSale, f.cod1, f.cod5, f.nonInsured});
  };
  form->healthRecordLineDropped = [window] { window->saleLineDropped(); };
  QObject::connect(form, &TForm29::prescriptionStarted, window, [window](bool afterRegistration) {
    if (!afterRegistration) window->prescriptionGivenUp();
  });
}

namespace {

void DestroyHealthRecordWindow() {
  if (Form29) {
    Form29->openHealthRecord = nullptr;
    Form29->healthRecordLineChosen = nullptr;
    Form29->healthRecordLineWritten = nullptr;
    Form29->healthRecordLineDropped = nullptr;
  }
  delete Form143;
  healthRecordService.reset();
}

}  // namespace

void CreateModuleWindows(db::Connection* conn) {
  printing::CreatePrintingWindows(conn);
  CreateGoodsWindows(conn);
  CreateDispensingWindows(conn);
  CreatePurchaseWindows(conn);
  Form5->setReportViewer(Form70);
  Form5->OnBackToMain = [] {
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
  };
  transfers::CreateTransferWindows(conn, Form70);
  returns::CreateReturnWindows(conn, Form70);
  // The fee settings carry the pharmacy kind and the day hours that the main window's
  // night-and-holiday clock follows.
  Form29->OnFeeSettingsClosed = [](const QString& kind, const QString& from, const QString& to) {
    Form1->Edit40->setText(kind);
    Form1->Edit38->setText(from);
    Form1->Edit39->setText(to);
    common::Session().pharmacyKind = kind;
  };
  // The till: the cashier's stamps come from the main window's user and clock.
  till::CreateTillWindows(conn);
  new TForm141(conn);
  till::SetStampSource([] {
    till::TillStamp t;
    t.date = common::Session().today;
    t.time = Form53->Edit4->text();
    t.cashierName = Form1->DBEdit2->text();
    t.cashierFamily = Form1->DBEdit1->text();
    t.cashierId = common::Session().userId;
    return t;
  });
  Form142->accessCode = [conn] { return conn ? app::ReadAccessCode(*conn) : QString(); };
  Form53->onBack = [] {
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
  };
  // The dispensing screen's card payment: a registered prescription still waiting is
  // booked at the till by key; one being dispensed gets the card payment kind.
  Form29->sendToCardTerminal = [conn](const TForm29::CardHandOff& h) {
    if (frmPosInterface->isVisible() || !conn) return;
    CardPaymentRequest r;
    r.origin = PaymentOrigin::kDispensing;
    r.caller = Form29;
    r.amount = h.amount;
    if (!h.registeredNumber.isEmpty()) {
      till::RegisteredCardPayment p;
      // Read again for the version the screen loaded: one taken or changed elsewhere since
      // is not charged, nor an amount other than the registered payable (a correction under
      // edit not registered yet).
      if (!common::Guarded(Form29, [&] {
            p = till::CardPaymentOfRegistered(*conn, h.registeredDate, h.registeredNumber, h.registeredEditCount,
                                              h.amount);
          }))
        return;
      if (!p.refusal.isEmpty()) {
        common::ShowMessage(Form29, p.refusal);
        return;
      }
      r.rows = p.rows;
    }
    // The success lands on the prescription the payment was sent for, never on another one
    // that has taken the screen meanwhile.
    r.onSuccess = [conn, paid = h.paid, byKey = !r.rows.empty()](const CardPaymentSuccess& s) {
      // The card was charged for a registered prescription booked elsewhere meanwhile.
      if (!s.message.isEmpty()) common::ShowMessage(Form29, s.message);
      if (!paid) return;
      const TForm29::CardPaidOutcome o = paid({s.record, s.amount, s.rrn});
      using Where = TForm29::CardPaidOutcome::Where;
      const till::Charge charge{s.record, s.amount, s.rrn};
      if (o.where == Where::kRegisteredSince) {
        const till::SplitResult booked = till::BookChargeOfKey(*conn, charge, o.registeredKey, till::CurrentStamp());
        if (!booked.message.isEmpty()) common::ShowMessage(Form29, booked.message);
      } else if (o.where == Where::kChargedTwice) {
        till::RecordChargeGivenUp(*conn, charge, QStringLiteral("the prescription on the screen holds a charge already"),
                                  till::kChargedTwiceMark);
        common::ShowMessage(Form29, till::ChargedNotBookedMessage(charge, {}, till::NotBookedWhy::kChargedTwice));
      } else if (o.where == Where::kGone && !byKey) {
        till::RecordChargeGivenUp(*conn, charge, QStringLiteral("the prescription it was sent for was given up unregistered"));
        common::ShowMessage(Form29, till::ChargedNotBookedMessage(charge, {}, till::NotBookedWhy::kGivenUp));
      }
    };
    frmPosInterface->openFor(std::move(r));
  };
  // A charge the dispensing screen held until the prescription was registered or given up.
  Form29->cardChargeRegistered = [conn](const TForm29::CardCharge& c, qint64 number, bool booked) {
    if (!conn) return;
    const till::Charge charge{c.record, c.amount, c.rrn};
    if (booked) till::RecordRegisteredCharge(*conn, charge, number, till::CurrentStamp());
    else
      till::RecordChargeOutcome(*conn, charge, {}, {number},
                                QStringLiteral("registered with a payable other than the amount charged"));
  };
  Form29->counterPaymentStamp = [] {
    const till::TillStamp t = till::CurrentStamp();
    return dispensing::header::RegistrationHeader::CounterPayment{t.date, t.time, t.cashierName, t.cashierFamily,
                                                                  t.cashierId};
  };
  Form29->cardChargeGivenUp = [conn](const TForm29::CardCharge& c) {
    if (conn)
      till::RecordChargeGivenUp(*conn, {c.record, c.amount, c.rrn},
                                QStringLiteral("the prescription was given up unregistered on the dispensing screen"));
  };
  // The exit entry (and the main window's close) asks while a charge is held; a program
  // ending with no choice gives the charge up, recorded, before the connection closes.
  // So does a card request the terminal has not answered, marked its answer unknown.
  // (thenEnd asks again about whatever is still in hand.)
  Form1->askBeforeEnding = [](std::function<void()> thenEnd) {
    return (Form29 && Form29->askBeforeGivingUpCharge(thenEnd)) ||
           (frmPosInterface && frmPosInterface->askBeforeEnding(thenEnd));
  };
  QObject::connect(Form1, &TForm1::ending, Form29, [] { Form29->giveUpHeldCharge(); });
  QObject::connect(Form1, &TForm1::ending, frmPosInterface, [] { frmPosInterface->markRequestsOut(); });
  Form29->openTerminalChoice = [] { Form142->openPreloaded(); };
  CreateSocialSecurityWindows(conn);
  CreateHealthInsurerWindows(conn);
  CreateHealthRecordWindow(conn);
  // The exchange window: "HIX" on the dispensing screen's insurance report panel opens it
  // and disables the screen; its "بازگشت" gives the screen back.
  (new eprescription::healthrecord::TForm136(conn))->onBack = [] {
    Form29->setEnabled(true);
    Form29->raise();
    Form29->activateWindow();
  };
  // The sales exchange with the clinic's reception: "انتقال اطلاعات" on the insurance
  // report panel (the dispensing screen waits) and the main window's clinic link; the
  // period is the panel's either way.
  auto* salesExchange = new TForm93(conn);
  salesExchange->period = [] {
    if (Form29 && Form29->Panel36) return Form29->Panel36->period();
    dispensing::claims::PeriodCheck none;
    none.message = QStringLiteral("دوره گزارش بيمه در دسترس نيست.");
    return none;
  };
  salesExchange->onBack = [] {
    QWidget* back = Form29->isEnabled() ? static_cast<QWidget*>(Form1) : static_cast<QWidget*>(Form29);
    Form29->setEnabled(true);
    back->raise();
    back->activateWindow();
  };
  UseStockListViewer(Form70, [] { return Form1 && Form1->Panel3->isVisible(); });
  if (Form29->Panel16) Form29->Panel16->servicePanelShown = [] { return Form1 && Form1->Panel3->isVisible(); };
  auto* accountsWindow = new TForm71(conn, Form70);
  accountsWindow->clock = [] { return Form1->Edit4->text(); };
  accountsWindow->OnBackToMain = [] {
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
  };
  UseStockCardViewer(Form70);
  clinic::CreateClinicWindows(conn);
  triage::CreateTriageWindows(conn);
  hospital::CreateHospitalWindows(conn);
  // The hospital screen's sheet date follows the main window's day after midnight.
  QObject::connect(Form1, &TForm1::ticked, Form38, [] { Form38->followMainWindowDate(); });
  Form97->accessCode = [conn] { return conn ? app::ReadAccessCode(*conn) : QString(); };
}

void DestroyModuleWindows() {
  hospital::DestroyHospitalWindows();
  triage::DestroyTriageWindows();
  clinic::DestroyClinicWindows();
  DestroyHealthRecordWindow();
  delete Form136;  // The exchange window
  delete Form93;   // The sales exchange window
  DestroyHealthInsurerWindows();
  DestroySocialSecurityWindows();
  till::DestroyTillWindows();
  delete Form141;
  delete Form71;
  DestroyPurchaseWindows();
  DestroyDispensingWindows();
  DestroyGoodsReportWindows();
  transfers::DestroyTransferWindows();
  returns::DestroyReturnWindows();
  delete Form2;
  delete Form4;
  delete Form7;
  delete Form124;
  delete Form91;
  delete DAROO;
  Form124 = nullptr;
  Form91 = nullptr;
  DAROO = nullptr;
  Form2 = nullptr;
  Form4 = nullptr;
  Form7 = nullptr;
  printing::DestroyPrintingWindows();
}

void WireClinicButtons();

void WireMainWindowEntries() {
  Form1->setEntryOpener(kF1, [] {
    // The dispensing screen obeys the stored options on every workstation, also where
    // the user has no administration entry to load them.
    Form54->loadForDispensing();
    OpenDispensingScreen();
  });
  Form1->setEntryOpener(kF7, [] { Form54->openFromMainWindow(); });
  Form1->setEntryOpener(kF8, [] { Form50->openFromMainWindow(); });
  Form1->setEntryOpener(kF11, [] { Form52->openFromMainWindow(); });
  // F6 opens the cashier's invoice view while the service panel asks for it, else the
  // till with the options it obeys.
  Form1->setEntryOpener(kF6, [] {
    if (Form1->CheckBox11->isChecked()) {
      Form133->openFor(Form1->Edit2->text(), Form1->operatorFullName());
      return;
    }
    Form54->loadForTill();
    Form53->openFromMainWindow();
  });
  Form1->wireWebLink(db::SiteSetting(QStringLiteral("PHARMACY_WEB_ADDRESS")));
  Form1->setEntryOpener(kF3, [] { Form5->openFromMainWindow(); });
  Form1->setEntryOpener(kF12, [] { Form71->openFromMainWindow(); });
  Form1->setEntryOpener(kF10, [] { Form2->openFromMainWindow(); });
  Form1->setEntryOpener(kF2, [] { OpenCalculations(common::Session().today); });
  WirePriceUpdateLink(Form1->Label22, Form1);
  till::WireAttendanceLink(Form1->Label25, Form1);
  hospital::WireHospitalLink(Form1->Label27, Form1, Form1->ActionList1);
  Form1->setEntryOpener(kF4, [] {
    Form54->loadForDispensing();
    Form19->openFromMainWindow();
  });
  Form1->setEntryOpener(kF5, [] {
    Form54->loadForDispensing();
    Form15->openFromMainWindow();
  });
  WireClinicButtons();
}

void WireClinicButtons() {
  // The clinic's windows open beside the main window, which stays as it is; leaving one
  // brings the main window forward again.
  const auto backToMain = [] {
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
  };
  if (Form97) {
    Form97->onBack = backToMain;
    Form1->setClinicOpener(Form1->Button12, [] { Form97->showReception(); });
  }
  if (Form114) {
    Form114->onBack = backToMain;
    Form1->setClinicOpener(Form1->Button23, [] { Form114->showRegister(); });
  }
  if (Form110) {
    Form110->onBack = backToMain;
    Form110->pageFolder = [] { return Form1->Edit31->text(); };
    QObject::connect(Form1, &TForm1::ticked, Form110, [](const QString& time) { Form110->clockTick(time); });
    QObject::connect(Form1, &TForm1::ending, Form110, [] { Form110->leaveOnExit(); });
    Form1->setClinicOpener(Form1->Button20, [] { Form110->showDesk(); });
  }
  if (Form93) Form1->setClinicOpener(Form1->Button16, [] { Form93->open(); });
  if (Form111) {
    QObject::connect(Form1, &TForm1::ticked, Form111, [](const QString& time) { Form111->clockTick(time); });
    Form1->setClinicOpener(Form1->Button22, [] { Form111->showMonitor(); });
  }
  if (Form98) {
    Form98->onBack = backToMain;
    Form98->clinicMode = [] { return Form1->Button17->isVisible(); };
    QObject::connect(Form1, &TForm1::ticked, Form98, [](const QString& time) { Form98->clockTick(time); });
    using clinic::Department;
    // The department buttons open the billing on the user's admissions of today: the
    // user's council number from the work groups (else the department's warning), the
    // window shown, then the department's list.  The dentist's opens only on a list with
    // rows; the physiotherapist is warned again over an empty one.
    Form1->setClinicOpener(Form1->Button14, [] {
      const std::optional<QString> code = Form1->departmentCode(Department::kDentist);
      if (!code) return;
      if (Form98->departmentAdmissions(*code) == 0) {
        common::ShowMessage(Form1, clinic::DepartmentWarning(Department::kDentist));
        return;
      }
      Form98->showDepartment(*code);
    });
    Form1->setClinicOpener(Form1->Button25, [] {
      const std::optional<QString> code = Form1->departmentCode(Department::kPhysiotherapy);
      if (!code) return;
      Form98->showDepartment(*code);
      if (Form98->departmentAdmissions(*code) == 0)
        common::ShowMessage(Form98, clinic::DepartmentWarning(Department::kPhysiotherapy));
    });
    const std::pair<QPushButton*, Department> plain[] = {
        {Form1->Button26, Department::kEmergency}, {Form1->Button27, Department::kImaging},
        {Form1->Button28, Department::kLaboratory}};
    for (const auto& [button, department] : plain)
      Form1->setClinicOpener(button, [department] {
        if (const std::optional<QString> code = Form1->departmentCode(department)) Form98->showDepartment(*code);
      });
  }
  if (Form100) {
    Form100->radiographPrefix = [] { return Form1->Edit37->text(); };
    Form100->captureFile = [] {
      return app::ReadClinicStation(*Form1->ADOConnection1, platform::ComputerName()).captureFile;
    };
  }
}

}  // namespace app
