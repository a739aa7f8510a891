#pragma once
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "goods/stock_document_parts.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;
class QWidget;
namespace db {
class Connection;
}
namespace printing {
class ReportViewer;
}

namespace goods::parts {

// The colours of the stock documents' screens: the search and line rows, and the read-only
// header and archive fields.
inline const QColor kSearchColour(228, 241, 224);
inline const QColor kHeaderColour(173, 197, 220);

// A stock document screen's mode: a document being entered, the archive open over the
// screen, a registered document reviewed or edited.
enum class DocumentMode { kEntry, kArchive, kReview, kEdit };

// What the windows of the stock documents entered line by line (the purchase return and
// the transfer sheet) have alike: the controls both have, under the names both give them,
// the state every key asks, and the building and wiring of the rows, keys, archive and
// prints they share.  A window derives from QWidget first and from this, builds its own
// controls between the shared parts, and gives the handlers the shared keys run.
class StockDocumentScreen {
 public:
  StockDocumentScreen(const StockDocumentScreen&) = delete;
  StockDocumentScreen& operator=(const StockDocumentScreen&) = delete;

  // The viewer the prints go to.
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }
  common::FunctionKeys* keys() const { return keys_; }

  // Header strip: the number typed by hand (a return's reference invoice, a sheet's
  // manual number), the number given at registration (read-only), the operator, the
  // clock and today; a registered document's own number typed by hand, registering
  // operator, time and date while it is edited or reviewed.
  QFrame* Panel2 = nullptr;
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit18 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QLineEdit* Edit11 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QLineEdit* Edit26 = nullptr;
  QLineEdit* Edit25 = nullptr;
  QLineEdit* Edit22 = nullptr;
  QLineEdit* Edit16 = nullptr;

  // Goods search: the fields over the goods list's columns (the optional code COD2, the
  // trade name NAME1 searched after a pause, FORM, DOZ, the computer code COD1, the
  // Persian name NAME3, the generic name NAME2), the start boxes of the trade and Persian
  // names, the current item's stock and the goods found.
  QFrame* Panel1 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QLabel* LabelStock = nullptr;
  QTimer* IdleTm = nullptr;
  db::Dataset* ADOQuery1 = nullptr;
  common::DBGrid* DBGrid1 = nullptr;

  // Line row: the count, the first location and the line number (red while a line is
  // chosen for deletion); the operator's work lines below it; the remarks.
  QFrame* Panel3 = nullptr;
  QLineEdit* MaskEdit2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* DBEdit10 = nullptr;
  db::Dataset* ADOQuery3 = nullptr;
  common::DBGrid* DBGrid2 = nullptr;
  QFrame* Panel4 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  // Button row.
  QFrame* Panel5 = nullptr;
  QPushButton* Button3 = nullptr;   // "F1 ثبت فاکتور"
  QPushButton* Button12 = nullptr;  // "F1 ثبت ويرايش فاکتور"
  QPushButton* Button7 = nullptr;   // "F1 ثبت حذف"
  QPushButton* Button6 = nullptr;   // "F3 حذف رديف"
  QPushButton* Button8 = nullptr;   // "F9 انصراف از ..." (line deletion given up)
  QPushButton* Button2 = nullptr;   // "F9 انصراف"
  QPushButton* Button9 = nullptr;   // "F5 جستجو"
  QPushButton* Button14 = nullptr;  // "F9 بازگشت" (review, edit)

  // Archive overlay: the filter fields over the list's columns (SHOMAR, NUMFAM, NUMEOP,
  // SAAT, TARIKH), the date range and edit mark VRAISH, the list, its keys and the line
  // telling who edited the current document last.
  QFrame* Panel8 = nullptr;
  QLineEdit* Edit23 = nullptr;
  QLineEdit* Edit15 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QLineEdit* MaskEdit9 = nullptr;
  QLineEdit* MaskEdit8 = nullptr;
  QLineEdit* MaskEdit37 = nullptr;  // from date
  QLineEdit* MaskEdit38 = nullptr;  // to date
  QComboBox* ComboBox10 = nullptr;
  db::Dataset* ADOQuery9 = nullptr;
  common::DBGrid* DBGrid3 = nullptr;
  QPushButton* Button10 = nullptr;  // "F9 بازگشت"
  QPushButton* Button13 = nullptr;  // "F8 بازبيني فاکتور"
  QPushButton* Button15 = nullptr;  // "F7 ويرايش فاکتور"
  QPushButton* Button11 = nullptr;  // "F3 حذف فاکتور"
  QPushButton* Button44 = nullptr;  // "F6 نام وتاريخ"
  QFrame* Panel40 = nullptr;
  QLabel* LabelEdited = nullptr;

  // Print languages: the document's (its panel, English, Persian, back) over the screen,
  // the list's radio buttons (the window names their panel and back key).
  QFrame* Panel38 = nullptr;
  QRadioButton* RadioButton5 = nullptr;
  QRadioButton* RadioButton6 = nullptr;
  QPushButton* Button41 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;

 protected:
  using Mode = DocumentMode;

  StockDocumentScreen(QWidget* self, db::Connection* conn);
  virtual ~StockDocumentScreen();

  // What the shared keys and rows run: the window's handlers, named as its buttons.
  virtual void Button3Click() = 0;   // register a new document
  virtual void Button12Click() = 0;  // register the edited one
  virtual void Button7Click() = 0;   // delete the chosen line
  virtual void Button6Click() = 0;   // start choosing a line to delete
  virtual void Button8Click() = 0;   // give the deletion up
  virtual void Button2Click() = 0;   // cancel the document
  virtual void Button9Click() = 0;   // open the archive
  virtual void Button14Click() = 0;  // back from a review or an edit
  virtual void Button10Click() = 0;  // back from the archive
  virtual void Button13Click() = 0;  // review the archive's current document
  virtual void Button15Click() = 0;  // edit it
  virtual void Button11Click() = 0;  // delete it
  virtual void reloadLines() = 0;
  virtual void focusEntryStart() = 0;
  virtual void showCurrentGoods() = 0;
  virtual void runTradeNameSearch() = 0;
  virtual void archiveButtonsEnabled() = 0;

  // The window named and captioned, in the form's style; its layout top to bottom.
  QVBoxLayout* startWindow(const QString& name, const QString& caption);
  // The clock running, the window at its designed size scaled to the screen.
  void finishWindow(QSize designed);
  // A hidden field holding a print's report code.
  QLineEdit* hiddenCodeField(const QString& name);

  // The header's stamp of a new document (number, operator, clock, today: read-only, the
  // number in numberColour), and of a registered one (operator, time, date), each built
  // where the window's focus order has it; then laid out after the number's caption.
  void buildStampFields(QColor numberColour);
  void buildStoredStampFields();
  void addStampFields(QHBoxLayout* header, const QString& numberCaption);

  // The goods search row (its layout, for the window's own keys); the goods list (in the
  // window, with the columns given) with the trade name searched after a pause; Enter and
  // Esc in the search fields they share.
  QHBoxLayout* buildSearchRow();
  void buildGoodsList(QVector<common::GridColumn> columns);
  void wireSearchKeys();
  // The goods list's current item ("COD1"), or 0.
  qint64 currentGoods() const;
  // The current item's stock in format (pharmacy, store, maker); false with the label
  // emptied when no item is current.
  bool showGoodsStock(const QString& format);
  // The search fields as a goods filter, with the usable mark given.
  template <class Filter>
  Filter searchFilter(const QString& usable) const;
  // The search fields emptied, from the computer code to the optional code.
  void clearSearchFields();
  // Line-deletion mode on or off: the state, the line number's colours, the search
  // fields emptied.
  void markLineDeletion(bool on);
  // The header, search, line and amounts rows enabled or disabled, in that order.
  void enableEntryRows(bool on);

  // The line row with its count (its layout, for the window's own fields), and the line
  // number at its end; the operator's work lines read by sql into the columns given; the
  // remarks, which Enter leaves for the key that registers.
  QHBoxLayout* buildLineRow();
  void addLineNumber(QHBoxLayout* line);
  void buildWorkLines(const QString& sql, QVector<common::GridColumn> columns);
  void buildRemarks(QWidget* panel);

  // The button row: register, register the edit, register the deletion, delete a line,
  // give the deletion up (its caption given), cancel, then search and back in the order
  // given, then the four print keys named as given (two "F2 چاپ فاکتور", two "F4"); the
  // shared keys run the handlers, the two "F4" show the document's print language.
  struct ButtonRow {
    QHBoxLayout* layout = nullptr;
    std::array<QPushButton*, 4> prints{};
  };
  ButtonRow buildButtonRow(const QString& cancelDeletion, bool searchBeforeBack,
                           const std::array<QString, 4>& printNames);

  // The archive overlay and its layout; its range row (the count field named as given);
  // its list read from headerTable under the filters given (the list's changes enable
  // the archive's keys); its keys (the report and language keys named as given).
  QVBoxLayout* buildArchivePanel();
  common::parts::ArchiveRangeRow buildArchiveRange(const QString& countName);
  common::parts::EditInfo buildArchiveList(QVBoxLayout* archive, const QString& headerTable,
                                           QVector<common::GridColumn> columns,
                                           const std::vector<common::parts::ColumnFilter>& filters);
  common::parts::ArchiveKeys buildArchiveKeys(const QString& reportName, const QString& languageName);
  // The archive's keys wired: a change of a filter field (chain, in Enter's order, then
  // the date range and the edit mark) runs changed; Esc rings the keys (the report key
  // and those after it given); the edit-info key tells who edited the document editedBy
  // finds.  The archive is hidden at first.
  void wireArchive(const common::parts::ArchiveKeys& keys, const common::parts::EditInfo& edited,
                   const std::vector<QLineEdit*>& chain, std::function<void()> changed,
                   const std::vector<QPushButton*>& ringAfter, std::function<std::optional<EditedBy>()> editedBy);

  // The print-language panels: the document's into the shared names, the list's returned.
  common::parts::LanguageChoice buildPrintLanguages(const QString& listPanel, const QString& listBack);
  // The archive over the window, the language panels in their places.
  void placeArchiveOverlays(QWidget* listLanguage);

  // The barcode row's switch (the F12 key goes with it, below).
  void wireBarcodeSwitch(QPushButton* open, QPushButton* back, QWidget* row, QLineEdit* code);

  // The function keys the windows give alike: Esc in the optional code, F1, F3, F5 to F8
  // (f1Covers and f3Covers shown, those keys do nothing), F4 (the list's language over the
  // archive, else the document's), F9 (the panels of f9First, the list's language, the
  // archive, the document's language, then back, give the deletion up, cancel) and F12
  // (the barcode switch, while the search row is enabled and no f12Blocker is shown).
  struct KeyTable {
    QPushButton* listLanguageKey = nullptr;
    std::array<QPushButton*, 2> documentLanguageKeys{};
    QWidget* listLanguage = nullptr;
    QPushButton* listLanguageBack = nullptr;
    std::vector<common::KeyCandidate> f9First;
    std::vector<QWidget*> f1Covers, f3Covers;
    QPushButton *barcodeOpen = nullptr, *barcodeBack = nullptr;
    QWidget* f12Blocker = nullptr;
  };
  void bindKeys(const KeyTable& table);

  // The chosen work row deleted by remove (its row key), then the deletion given up;
  // false, with nothing done, when no line is being chosen.
  bool deleteChosenLine(const std::function<void(qint64 rid)>& remove);
  // open runs at once, or after "yes" to question when the work lines hold a document.
  void askBeforeDiscarding(const QString& question, std::function<void()> open);
  // The deletion of the archive's current document asked (the question named as given):
  // yes runs remove, no goes back to the reference filter.
  void askToDelete(const QString& questionName, std::function<void()> remove);
  // Whether an old document may be changed by this operator, by the core's rule.
  static bool MayChangeOld(bool (*rule)(bool, const QString&, const QString&, const QString&), const QString& date);

  // The archive's filter as its fields hold it, the hand-typed number (NUMFAM) into the
  // filter's member given.
  template <class Filter>
  Filter archiveFilterOf(QString Filter::*typedNumber) const;

  // The print fields every document gives: the operator, today, the pharmacy and user.
  QVariantMap printFields() const;
  // The work lines printed into table under header (code as given, in codeField), and the
  // archive's list as it is shown.
  void printDocument(const QString& table, const QString& code, QLineEdit* codeField, const QVariantMap& header);
  void printArchiveList(const QString& table, const QString& code, QLineEdit* codeField);

  QWidget* self_;
  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  printing::ReportViewer* viewer_ = nullptr;
  Mode mode_ = Mode::kEntry;
  bool deleting_ = false;  // line-deletion mode
  bool barcodeMode_ = false;
};

template <class Filter>
Filter StockDocumentScreen::searchFilter(const QString& usable) const {
  Filter f;
  f.cod1 = Edit1->text();
  f.name1 = Edit2->text();
  f.form = Edit3->text();
  f.doz = Edit4->text();
  f.name2 = Edit5->text();
  f.name3 = Edit6->text();
  f.cod2 = Edit7->text();
  f.usable = usable;
  return f;
}

template <class Filter>
Filter StockDocumentScreen::archiveFilterOf(QString Filter::*typedNumber) const {
  Filter f;
  f.number = Edit23->text();
  f.*typedNumber = Edit15->text();
  f.registeredBy = Edit13->text();
  f.time = MaskEdit9->text();
  f.date = MaskEdit8->text();
  f.fromDate = MaskEdit37->text();
  f.toDate = MaskEdit38->text();
  f.editMark = ComboBox10->currentText();
  return f;
}

}  // namespace goods::parts
