#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/rows.h"
#include "eprescription/healthrecord/core/save.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace common {
class DBGrid;
class DBEdit;
class FunctionKeys;
}  // namespace common
namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace eprescription::healthrecord {

class Client;

// What the window takes from the dispensing screen each time it is shown.
struct DispensingScreenState {
  Owner owner;       // the operator ("Form29.Edit8" and the user behind it)
  QString date;      // the dispensing date ("Form29.Edit12"), "yyyy/mm/dd"
};

// The patient handed to the dispensing screen: the sale type's quick code (empty: none
// matches) and the insured number.
struct PatientForDispensing {
  QString quickCode;
  QString insuredNumber;
};

// The national health record's window ("نسخ الکترونيک"): the prescription fetched by health
// id and its items, the drug chosen for each item and handed to the dispensing screen's
// goods search, the health-record lines stored as the dispensing screen registers their
// sale lines, the prescription's header, the value sets, the save and the patient archive.
// Created with the program and kept; shown beside the dispensing screen, which stays
// enabled.
class TForm143 : public QWidget {
  Q_OBJECT
 public:
  TForm143(db::Connection* conn, Client* client, QWidget* parent = nullptr);
  ~TForm143() override;

  // Read each time the window is shown.
  std::function<DispensingScreenState()> dispensingScreen;
  // The drug chosen, into the dispensing screen's goods search by code ("Form29.Edit7"):
  // true when that search found goods.  By name ("Form29.Edit2").
  std::function<bool(const QString& genericCode)> searchGoodsByCode;
  // The goods items ("COD1") the name search listed.
  std::function<QStringList(const QString& tradeName)> searchGoodsByName;
  // The hand-back of the header's patient ("انتقال سر نسخه"), and of the insured number
  // alone.
  std::function<void(const PatientForDispensing&)> onHandBack;
  std::function<void(const QString& insuredNumber)> onInsuredNumber;

  // The dispensing screen asks before it writes a sale line whether the line was chosen
  // here ("Edit51" is "1"); if so the window sets the line's shares as the sale line is to
  // carry them (an empty insured share 0; with the insured share 0 the whole amount the
  // organisation's).  After writing it, the dispensing screen hands over the line's texts
  // and the window stores its line once, ends the choice and shows itself again.
  bool lineChosenHere() const;
  // A line of another goods item than the chosen drug (IsChosenDrug) is not this
  // window's: the choice ends and nothing is set or stored.
  bool prepareSaleLine(SaleLineTexts& sale);
  void saleLineWritten(const SaleLineTexts& sale);
  // The line the drug was chosen for ended unwritten (refused or abandoned): the choice
  // ends with it, as after a line written.
  void saleLineDropped();
  // The dispensing screen gave its prescription up (F9, Ins) and starts the next one: the
  // window starts as just opened, nothing of the patient, the items fetched or the lines
  // kept for the record stays.  A registered prescription keeps them: its save to the
  // record (" ثبت نسخه پيچيده شده ") comes after the registration.
  void prescriptionGivenUp();

  // A header field by its name ("Edit52" …, "Memo3" as text): the texts the save composes
  // and the archive stores.
  QLineEdit* headerField(const QString& name) const { return header_.value(name); }
  FieldTexts headerTexts() const;
  void setHeaderTexts(const FieldTexts& texts);
  // A field of the fetched message's panel by its name ("Edit23" …).
  QLineEdit* messageField(const QString& name) const { return message_.value(name); }

  QLabel* Label1;  // says that the window talks to the simulator

  // The button strip.
  QFrame* Panel14;
  QPushButton* Button3;   // "استعلام هويت"
  QPushButton* Button4;   // " استحقاق درمان"
  QPushButton* Button2;   // " مشخصات SDK"
  QPushButton* Button5;   // active prescriptions by national code
  QPushButton* Button34;  // "سر نسخه"
  QPushButton* Button19;  // "ثبت نسخه": the archive
  QPushButton* Button20;  // "آرشيو": the value sets
  QLineEdit* Edit29;      // the operator key of the lines
  QLineEdit* Edit51;      // "1": the sale line in hand was chosen here (until it ends)
  QLineEdit* Edit203;     // "1": the next stored line takes no usage codes from the item

  // The prescription by health id.
  QFrame* Panel3;
  QComboBox* ComboBox1;   // "TAMIN", "IHIO", "BITSA"
  QLineEdit* Edit22;      // health id
  QPushButton* Button10;  // "  دريافت نسخه تجويزشده"
  QPushButton* Button38;  // the header and the message panels
  QPushButton* Button6;   // active prescriptions by person identifier

  // The identity inquiry.
  QFrame* Panel1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
  QPushButton* Button1;   // "فراخواني   استعلام هويت"
  QPushButton* Button35;  // "انتقال"
  // The eligibility call-up.
  QFrame* Panel2;
  QHash<QString, QLineEdit*> eligibility;  // "Edit10" … "Edit21", "Edit28", "Edit204" … "Edit216"
  QLineEdit* Edit20;                       // national code
  QPlainTextEdit *Memo1, *Memo2;
  QPushButton* Button12;  // "فراخواني  استحقاق درمان"
  QPushButton* Button36;  // "انتقال به فرم پذيرش"
  // The drug, equipment and medical-council inquiries.
  QFrame* Panel9;
  QLineEdit *Edit235, *Edit236, *Edit237;
  QPushButton* Button7;   // " استعلام قيمت دارو"
  QPushButton* Button8;   // " دريافت  تجهيزات پزشکي"
  QPushButton* Button55;  // "نظام پزشکي"
  // The active prescriptions' list.
  QFrame* Panel13;
  QPlainTextEdit* Memo6;
  QPushButton* Button58;  // "پنهان"

  // The fetched message (its fields in messageField()).
  QFrame* Panel8;
  QPlainTextEdit* Memo4;  // address
  QPushButton* Button52;  // "2": into the header
  QPushButton* Button37;  // "بازگشت"
  QPushButton* Button44;  // "پزشک": the physicians' codes
  QPushButton* Button46;  // "1": the national code into the inquiries
  QFrame* Panel10;        // the physicians' codes
  QPushButton* Button45;  // "بازگشت"
  // The items' dose instructions.
  QFrame* Panel12;
  QPlainTextEdit* Memo5;
  QPushButton* Button57;  // "پنهان"

  // The header (its fields in headerField()).
  QFrame* Panel7;
  QPlainTextEdit* Memo3;    // address
  QCheckBox* CheckBox4;     // "اتباع"
  QPushButton* Button43;    // moves the panel between the left edge and 528
  QPushButton* Button40;    // "بازگشت"
  QPushButton* Button51;    // "Reset"
  QPushButton* Button60;    // the second clear
  QPushButton* Button54;    // "ساعت نسخه پيچي"
  QPushButton* Button59;    // the health id into the unique id
  QPushButton* Button56;    // blanks for the zeros of the dispensing date's month and day
  QPushButton* Button62;    // "انتقال سر نسخه"
  QPushButton* Button63;    // the insured number alone
  // The main window's clock, for the dispensing time.
  std::function<QString()> clock;
  // The pharmacy's name as registered with the service, for the save.
  std::function<QString()> facilityName;
  // The sale type's quick code for the header's insurer and insurance box (empty: none).
  static QString QuickCodeOf(const QString& insurerCode, const QString& boxCode);

  // The prescribed items and the drug choice.
  QFrame* Panel4;
  common::DBGrid* DBGrid2;  // items ("APRIN4")
  common::DBGrid* DBGrid3;  // the national drug list ("IRX")
  common::DBEdit *DBEdit1, *DBEdit2, *DBEdit3;  // RxCode, GenericCode, FullEnBrandName
  QLineEdit* Edit88;        // name search
  QPushButton* Button13;    // "انتخاب  دارو"
  QPushButton* Button14;    // "ثبت با کد"
  QPushButton* Button15;    // "ثبت با نام"
  QPushButton* Button53;    // "کالاي جديد"
  QCheckBox* CheckBox3;     // "ترکيبي"
  QPushButton* Button48;    // "حذف کلي" of the items
  QPushButton* R1;          // the items again

  // The lines.
  QFrame* Panel5;
  common::DBGrid* DBGrid1;
  QPushButton* Button16;  // "ثبت دارو"
  QPushButton* Button39;  // "جايگزين"
  QPushButton* Button18;  // "حذف رديف"
  QPushButton* Button17;  // "حذف کلي" of the lines
  QPushButton* R;         // the lines and sums again
  QLineEdit *DBEdit4, *DBEdit5, *DBEdit6;  // sums: insured's share, organisation's share, total
  QPushButton* Button11;  // " ثبت نسخه پيچيده شده "
  QCheckBox* CheckBox1;   // "ويرايش"
  QCheckBox* CheckBox2;   // "TESTSPAS"

  // The value sets.
  QFrame* Panel6;
  QHash<QString, QPushButton*> valueSetButtons;  // "Button21" … "Button32", "Button41"
  common::DBGrid* DBGrid4;
  QLineEdit* Edit66;      // the table last opened
  QPushButton* Button33;  // "بازگشت"
  QPushButton* Button61;  // the table again

  // The patient archive.
  QFrame* Panel11;
  QLineEdit *Edit113, *Edit114;  // first and family name
  QPushButton* Button50;         // the list again
  common::DBGrid* DBGrid5;       // patients
  common::DBGrid* DBGrid6;       // their lines
  QFrame *DBNavigator2, *DBNavigator1;
  QPushButton* Button47;  // "ثبت"
  QPushButton* Button49;  // "باز بيني نسخه"
  QPushButton* Button42;  // "باز گشت"

  // Handlers.
  void Button3Click();
  void Button4Click();
  void Button34Click();
  void Button43Click();
  void Button51Click();
  void Button52Click();
  void Button54Click();
  void Button56Click();
  void Button59Click();
  void Button60Click();
  void Button62Click();
  void Button63Click();
  void Button10Click();
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button16Click();
  void Button17Click();
  void Button18Click();
  void Button39Click();
  void Button48Click();
  void Button11Click();
  // The save, again over an earlier save of the same prescription when againOver names
  // its journal row (the operator agreed to send it again).
  void saveDispensed(qint64 againOver);
  void Button47Click();
  void Button49Click();
  void Button55Click();
  void RClick();
  void R1Click();
  void Edit88Change();
  void openValueSet(const QString& table);
  void pickValue();
  void Button33Click();
  void Edit113Change();
  void patientChanged();
  bool pressKey(int key);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The operator's saves still open in the journal, offered once each while the program
  // runs: an accepted one is finished, one of unknown outcome may be set aside.
  void offerOpenSaves();
  // Sets a save of unknown outcome aside after the operator's "بله"; says why when it cannot be.
  void setSaveAside(qint64 entry);
  void build();
  void endChoice();  // "Edit51", "Edit203" and "ترکيبي" back to their start
  DrugChoice choice_;  // the drug in hand while "Edit51" is "1"
  void buildStrip();
  void buildInquiryPanels();
  void buildMessagePanel();
  void buildHeaderPanel();
  void buildDrugChoice();
  void buildLines();
  void buildValueSets();
  void buildArchive();
  void wireKeys();
  void placeOverlays();
  void showOverlay(QFrame* panel, int left, int top);
  Owner owner() const;
  void reopenItems();
  void reopenLines();
  void readLines();  // the lines read again as stored
  // Writes a value typed in the lines grid and not yet written; false when it was refused
  // (the typing is then dropped).
  bool postPendingLine();
  void renewSums();
  void showSums(const LineSums& sums);
  void postLineEdit();
  PrescribedItemRow currentItem() const;
  qint64 currentLineKey() const;
  bool clientSimulated() const;
  qint64 currentPatientKey() const;
  void bringBack(qint64 key, bool replaceExisting);
  void deletePatient();
  db::Connection* conn_;
  Client* client_;
  Owner owner_;
  // A save the service accepted whose answer the database refused: written at the next save
  // of that prescription, without sending again.
  std::optional<SaveOutcome> unrecordedSave_;
  QSet<qint64> offeredSaves_;
  QHash<QString, QLineEdit*> header_;
  QHash<QString, QLineEdit*> message_;
  db::Dataset* items_;
  db::Dataset* drugs_;
  db::Dataset* lines_;
  db::Dataset* valueSet_;
  db::Dataset* patients_;
  db::Dataset* archivedLines_;
  common::FunctionKeys* keys_ = nullptr;
  QWidget* main_ = nullptr;  // the area the overlay panels lie over
  bool panel7Left_ = true;

  // The inquiries: identity, version, active prescriptions, drug and equipment, the
  // eligibility call-up, and the copies of their answers into the header and of the
  // fetched message's national code into the inquiries.  Wired once by the constructor.
  void buildInquiries();
  void Button1Click();
  void Button2Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button12Click();
  void Button35Click();
  void Button36Click();
  void Button46Click();
  QHash<QString, QLineEdit*> identity_;  // the identity answer's fields by name
};

}  // namespace eprescription::healthrecord

extern eprescription::healthrecord::TForm143* Form143;
