// The goods search row of the dispensing screen: the immediate searches of the fields,
// the debounced trade-name search with its fall-backs, the keys of the row and the grid.
#include <QKeyEvent>

#include "common/core/typed_text.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "common/screen_conventions.h"
#include "dispensing/tform29.h"

namespace {

const QColor kSearchFieldColour(228, 241, 224);
const QString kCosmeticGroup = QStringLiteral("لوازم آرايشي-بهداشتي");

}  // namespace

void TForm29::wireSearch() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7})
    common::InstallField(e, common::FieldKind::Latin, kSearchFieldColour);
  common::InstallField(Edit6, common::FieldKind::Persian, kSearchFieldColour);
  for (QObject* o : {static_cast<QObject*>(Edit1), static_cast<QObject*>(Edit2), static_cast<QObject*>(Edit3),
                     static_cast<QObject*>(Edit4), static_cast<QObject*>(Edit5), static_cast<QObject*>(Edit6),
                     static_cast<QObject*>(Edit7), static_cast<QObject*>(DBGrid1)})
    o->installEventFilter(this);

  // Edit2 is left out of this table because its search waits for the pause of IdleTm; the six here
  // query on each change that leaves text in the field.
  const std::pair<QLineEdit*, dispensing::SearchField> immediate[] = {
      {Edit1, dispensing::SearchField::Cod1},  {Edit3, dispensing::SearchField::Form},
      {Edit4, dispensing::SearchField::Doz},   {Edit5, dispensing::SearchField::Name2},
      {Edit6, dispensing::SearchField::Name3}, {Edit7, dispensing::SearchField::Code}};
  for (const auto& [edit, which] : immediate) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit, which](const QString& t) {
      // Emptying a field keeps the previous result.
      if (t.isEmpty()) return;
      runFieldSearch(which);
      if (edit == Edit6 && !DBEdit2->text().isEmpty()) setGridExpanded(true);
    });
  }
  connect(Edit2, &QLineEdit::textChanged, this, &TForm29::Edit2Change);
  connect(DBEdit2, &QLineEdit::textChanged, this, &TForm29::DBEdit2Change);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { MaskEdit3->setFocus(); });
  connect(CheckBox4, &QCheckBox::clicked, this, [this] { Edit47->setFocus(); });
}

dispensing::SearchFields TForm29::searchFields() const {
  dispensing::SearchFields f;
  f.cod1 = Edit1->text();
  f.name1 = Edit2->text();
  f.form = Edit3->text();
  f.doz = Edit4->text();
  f.name2 = Edit5->text();
  f.name3 = Edit6->text();
  f.code = Edit7->text();
  f.usable = Edit21->text();
  f.group = Edit223->text();
  return f;
}

// searchCount_ grows before the statement is run, so a search that fails is counted too.
void TForm29::applySearch(const goods::GoodsStatement& statement) {
  ++searchCount_;
  common::Guarded(this, [&] {
    statement.applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void TForm29::runFieldSearch(dispensing::SearchField field) {
  // Set before searchFields() is called, since that reads the group filter from Edit223; in the
  // other order the search would run with the filter of the one before.
  Edit223->setText(CheckBox4->isChecked() ? kCosmeticGroup : QString());
  applySearch(dispensing::FieldSearchStatement(conn_->dialect(), field, searchFields()));
  if (!DBEdit2->text().isEmpty()) copyGoodsHints();
}

void TForm29::Edit2Change() {
  // Every change starts the pause again; the search runs once typing stops.
  IdleTm->stop();
  IdleTm->start();
}

void TForm29::IdleTmTimer() {
  IdleTm->stop();
  // Read and cleared before the early return, so an Enter left from one search cannot move the
  // focus after a later one. A 13-character barcode followed by Enter before the pause ends gets
  // its search here first and then, if an item is found, the jump to MaskEdit3.
  const bool pending = BarcodeEnterPending;
  BarcodeEnterPending = false;
  if (Edit2->text().isEmpty()) return;
  tradeNameSearch();
  if (!DBEdit2->text().isEmpty()) {
    copyGoodsHints();
    if (pending) MaskEdit3->setFocus();
  }
}

// The stage that answered decides what follows. A long barcode puts its text in Edit357 and, like
// the four-character code, leaves the grid alone; a find at another stage expands the grid when an
// item is current.
void TForm29::tradeNameSearch() {
  Edit223->setText(CheckBox4->isChecked() ? kCosmeticGroup : QString());
  ++searchCount_;
  common::Guarded(this, [this] {
    const dispensing::TradeNameResult r = dispensing::RunTradeNameSearch(*ADOQuery1, searchFields());
    if (r.stage == dispensing::TradeNameStage::LongBarcode) Edit357->setText(r.barcodeText);
    // The barcode stages keep the grid's height.
    if (r.found() && r.stage != dispensing::TradeNameStage::LongBarcode &&
        r.stage != dispensing::TradeNameStage::FourCharCode)
      setGridExpanded(!DBEdit2->text().isEmpty());
  });
}

void TForm29::nameAnywhereSearch() {
  // The group filter stays as the previous search left it.
  applySearch(dispensing::AllFieldsStatement(conn_->dialect(), searchFields(), true));
  if (!DBEdit2->text().isEmpty()) copyGoodsHints();
}

// The callers check DBEdit2 first, so the copies are refreshed when a search leaves an item
// current; a search with no result does not touch them.
void TForm29::copyGoodsHints() {
  Edit66->setText(DBEdit52->text());
  Edit70->setText(DBEdit64->text());
  Edit72->setText(DBEdit101->text());
  Edit74->setText(DBEdit102->text());
  Edit217->setText(DBEdit46->text());
}

void TForm29::DBEdit2Change() {
  // A line can be deleted only while no goods item is current.
  Button6->setEnabled(DBEdit2->text().isEmpty());
}

bool TForm29::isSearchField(QObject* w) const {
  return w == Edit1 || w == Edit2 || w == Edit3 || w == Edit4 || w == Edit5 || w == Edit6 || w == Edit7;
}

bool TForm29::moveInResult(QObject* w, QKeyEvent* k) {
  if (DBEdit2->text().isEmpty()) return false;
  const bool press = k->type() == QEvent::KeyPress;
  if (k->key() == Qt::Key_Down && press) {
    ADOQuery1->next();
    return true;
  }
  // The trade-name field moves up on the key's press, the others on its release.
  if (k->key() == Qt::Key_Up && press == (w == Edit2)) {
    ADOQuery1->prior();
    return true;
  }
  return false;
}

bool TForm29::handleKey(QObject* w, QKeyEvent* k) {
  if (isSearchField(w)) {
    // Asked before the key-press test below, because Up in the fields other than Edit2 acts on the
    // release, which that test would turn away.
    if (moveInResult(w, k)) return true;
    if (k->type() != QEvent::KeyPress) return false;
    // Tab reaches the handed-back prescription's items, when they are shown.
    if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier && Panel73 && Panel73->isVisible() &&
        ADOQuery100->isOpen() && !ADOQuery100->isEmpty()) {
      DBGrid27->setFocus(Qt::TabFocusReason);
      return true;
    }
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool esc = k->key() == Qt::Key_Escape;
    if (w == Edit2) {
      if (k->key() == Qt::Key_Shift && !DBEdit2->text().isEmpty()) {
        nameAnywhereSearch();
        return false;
      }
      if (esc) {
        // The focus moves first, and leaving Edit2 shrinks the grid through handleFocus. Clearing
        // a filled field then starts IdleTm, whose handler stops at the empty text, so the
        // previous result stays.
        Edit7->setFocus();
        Edit2->clear();
        return true;
      }
      if (enter) {
        const QString t = Edit2->text();
        // Thirteen characters or more are treated as a barcode whose search may still be waiting:
        // Enter then leaves the jump to IdleTmTimer. A shorter text, say eight characters, goes on
        // to MaskEdit3 at once.
        BarcodeEnterPending = t.size() >= 13;
        // A long name typed by hand whose search has already run and found an item: the
        // search waits for nothing more, so Enter goes on to the count.
        if (BarcodeEnterPending && !IdleTm->isActive() && !DBEdit2->text().isEmpty()) BarcodeEnterPending = false;
        // An empty field sends Enter on to Edit6. While Panel30 is shown, as it is during a
        // registration, the key is consumed without moving the focus.
        if (t.isEmpty() && Panel30->isHidden()) Edit6->setFocus();
        if (!t.isEmpty() && Panel30->isHidden() && !BarcodeEnterPending) MaskEdit3->setFocus();
        return true;
      }
    } else if (w == Edit3 || w == Edit4) {
      if (esc) {
        DBGrid1->setFocus();
        return true;
      }
      if (enter) {
        (w == Edit3 ? static_cast<QWidget*>(Edit4) : static_cast<QWidget*>(MaskEdit3))->setFocus();
        return true;
      }
    } else if (w == Edit7) {
      if (esc) {
        MaskEdit20->setFocus();
        // The textChanged handler set in wireSearch ignores an empty text, so clearing does not
        // search again and the result stays.
        Edit7->clear();
        return true;
      }
      if (enter) {
        (Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit2) : static_cast<QWidget*>(MaskEdit3))->setFocus();
        return true;
      }
    } else {  // Edit1, Edit5, Edit6
      if (enter) {
        MaskEdit3->setFocus();
        return true;
      }
      if (esc && w == Edit5) {
        Edit2->setFocus();
        return true;
      }
      if (esc && w == Edit6) {
        Edit5->setFocus();
        return true;
      }
    }
    return false;
  }
  if (w == DBGrid1 && k->type() == QEvent::KeyPress) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      MaskEdit3->setFocus();
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      setGridExpanded(false);
      return true;
    }
    return false;
  }
  if (k->type() != QEvent::KeyPress) return false;
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (w == Edit322 && enter) {
    MaskEdit3->setFocus();
    return true;
  }
  if (w == Edit258 && enter) {
    MaskEdit3->setFocus();
    return true;
  }
  if (w == Edit238) {
    if (enter) {
      showApprovedPriceQuestion();
      return true;
    }
    // Only digits, blanks and the editing keys reach the price field.
    const QString t = k->text();
    // Arrow keys carry no text and Backspace a control character that is not printable, so both
    // pass; 7 and a blank pass as well, while a letter is consumed here.
    if (!t.isEmpty() && t.at(0).isPrint() && !common::IsTypedDigit(t.at(0)) && t.at(0) != QLatin1Char(' '))
      return true;
    return false;
  }
  if (w == Edit242 && enter) {
    // Enter on an empty field counts as 0 and asks the question; leaving the field empty by moving
    // the focus hides it without asking, in handleFocus.
    if (Edit242->text().isEmpty()) Edit242->setText(QStringLiteral("0"));
    setEnabled(true);
    showCodeQuestion();
    return true;
  }
  if ((w == DBComboBox1 || w == DBComboBox2) && enter) {
    (w == DBComboBox1 ? static_cast<QWidget*>(DBComboBox2) : static_cast<QWidget*>(DBEdit216))->setFocus();
    return true;
  }
  return false;
}

void TForm29::handleFocus(QObject* w, bool in) {
  if (isSearchField(w)) {
    if (in) Panel71->hide();
    // Among the search fields these two open the grid on focus, provided an item is current.
    // Moving from Edit2 to DBGrid1 shrinks it on the way out, and the branch below expands it
    // again.
    if (w == Edit2 || w == Edit6) setGridExpanded(in && !DBEdit2->text().isEmpty());
    if (w == Edit2 && !in) Edit339->setText(QStringLiteral("0"));
    return;
  }
  if (w == DBGrid1) {
    setGridExpanded(in);
    return;
  }
  if (w == MaskEdit3) {
    if (in) MaskEdit3Enter();
    else MaskEdit3Exit();
    return;
  }
  if (w == DBEdit64) {
    if (in) DBEdit64Enter();
    else DBEdit64Exit();
    return;
  }
  if (w == DBEdit266 && in) {
    DBEdit266Enter();
    return;
  }
  if (w == Edit258) {
    if (in) Edit258Enter();
    else Edit258Exit();
    return;
  }
  if (w == Edit238 && !in) {
    // The test keeps a field that is already hidden from asking the question again when it loses
    // the focus.
    if (!Edit238->isHidden()) showApprovedPriceQuestion();
    return;
  }
  if (w == Edit242 && !in) {
    if (Edit242->isHidden()) return;
    if (Edit242->text().isEmpty()) Edit242->hide();
    else showCodeQuestion();
    return;
  }
  if (w == DBComboBox1 || w == DBComboBox2) {
    if (in) optionBoxEnter(static_cast<QComboBox*>(w));
    else optionBoxExit(static_cast<QComboBox*>(w));
    return;
  }
  if (w == CheckBox17 && !in) {
    CheckBox17Exit();
    return;
  }
  // These four fields act on leaving alone; entering one matches nothing here and falls through.
  for (QLineEdit* fee : {DBEdit318, DBEdit319, DBEdit320, DBEdit321})
    if (w == fee && !in) specialFeeExit(fee);
}
