// The line entry's other ways in: the barcode strip, the count edit and goods swap of a
// stored line, prescription templates, the search by an exact price and the exchange
// count.  Each ends in the short line checks and the add button (tform29_lines.cpp).
#include <QKeyEvent>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_templates.h"
#include "dispensing/core/line_tools.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/line_dialogs.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/tform29.h"

namespace {

const QColor kModeSelected(68, 204, 219);
const QColor kModeOther(188, 211, 194);
const QString kCosmeticGroup = QStringLiteral("لوازم آرايشي-بهداشتي");
const QString kNoBarcodeHit = QStringLiteral("بارکد خوانده شده براي هيچ کالايي ثبت نشده است.");
const QString kTemplateCodesMissing = QStringLiteral("کالاي اين کدها در فهرست کالاها يافت نشد: ");

void colour(QWidget* w, const QColor& background) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  w->setPalette(p);
}

bool hasRow(const db::Dataset* ds) { return ds->isOpen() && ds->recNo() >= 0; }

}  // namespace

// ---- Barcode strip.

void TForm29::Button5Click() {
  Panel13->show();
  Edit194->setFocus();
}

void TForm29::Action12Execute() {
  if (!Panel1->isEnabled()) return;
  if (Panel13->isHidden()) Button5Click();
  else Button17Click();
}

void TForm29::Button17Click() {
  Panel13->hide();
  if (CheckBox5->isChecked()) Edit2->setFocus();
  else if (CheckBox6->isChecked()) Edit6->setFocus();
  else Edit7->setFocus();
}

void TForm29::selectBarcodeMode(bool unitSale) {
  lineState.unitSale = unitSale;
  colour(Edit264, unitSale ? kModeSelected : kModeOther);
  colour(Edit265, unitSale ? kModeOther : kModeSelected);
}

bool TForm29::unitSaleMode() const { return lineState.unitSale; }

void TForm29::scanBarcode() {
  if (Edit194->text().isEmpty()) return;
  dispensing::ScanResult scan;
  if (!common::Guarded(this, [&] { scan = dispensing::FindScannedGoods(*ADOQuery1, Edit194->text(), Edit21->text()); }))
    return;
  if (Edit194->text() != scan.code) Edit194->setText(scan.code);
  if (!scan.found()) {
    // Nothing is added for a code no goods item carries.
    common::ShowMessage(this, kNoBarcodeHit);
    return;
  }
  copyGoodsHints();
  enterCount();
  MaskEdit3->setText(QStringLiteral("1"));
  if (Form112->isVisible()) return;
  if (runShortChecks(dispensing::ShortEntry::Barcode) != dispensing::CheckAction::Offer) return;
  leaveCount();
  Button4->setFocus();
  if (!CheckBox10->isChecked()) return;
  if (unitSaleMode()) {
    Button4Click();
  } else {
    // Count sale: the dispenser types the count; Enter in the count field goes on.
    enterCount();
    MaskEdit3->clear();
  }
}

// ---- Exchange count and the search by price.

void TForm29::Button113Click() {
  if (DBEdit266->text().isEmpty()) DBEdit266->setText(QStringLiteral("0"));
  const QString lineTotal = hasRow(ADOQuery24) ? ADOQuery24->text(QStringLiteral("SALTOT")) : QString();
  std::optional<qint64> count;
  if (!common::Guarded(this, [&] { count = dispensing::ExchangeCount(lineTotal, DBEdit266->text(), DBEdit64->text()); }))
    return;
  if (!count) return;
  MaskEdit3->setText(QString::number(*count));
  enterCount();
}

void TForm29::priceSearch(QLineEdit* field) {
  if (field->text().isEmpty()) return;
  Edit223->setText(CheckBox4->isChecked() ? kCosmeticGroup : QString());
  const dispensing::PriceField which = field == Edit307 ? dispensing::PriceField::Approved : dispensing::PriceField::Sale;
  applySearch(dispensing::PriceSearchStatement(conn_->dialect(), which, field->text(), Edit21->text(), Edit223->text()));
  if (!DBEdit2->text().isEmpty()) copyGoodsHints();
}

// ---- The similar-drug key and re-adding a line as non-insured.

void TForm29::Action8Execute() {
  if (Panel8 && !Panel8->isHidden()) {
    // The archive's own F7 (its edit button), never the similar-drug key.
    if (Panel8->Button15->isEnabled()) Panel8->Button15->click();
    return;
  }
  Button97Click();
}

void TForm29::Button97Click() {
  // The mark belongs to the line in hand: none without a goods item, nothing while the
  // search row waits for a sale type (the key presses the button greyed or not).
  if (!Panel1->isEnabled() || !hasCurrentGoods()) return;
  const int similar = ComboBox8->findText(dispensing::kSimilarDrug);
  if (similar >= 0) ComboBox8->setCurrentIndex(similar);
  enterCount();
  if (MaskEdit3->text().isEmpty()) return;  // the count is typed first
  const dispensing::CheckOutcome out = dispensing::RunShortChecks(checkInput(), dispensing::ShortEntry::Similar);
  if (Edit261->text() != out.condition) Edit261->setText(out.condition);
  if (out.action == dispensing::CheckAction::Offer && CheckBox10->isChecked())
    Edit339->setText(QStringLiteral("1"));  // the line is added as a similar drug
  carryOut(out);
}

void TForm29::Button145Click() {
  if (!hasRow(ADOQuery24)) return;
  const qint64 rid = ADOQuery24->value(QStringLiteral("RID")).toLongLong();
  const QString code = ADOQuery24->text(QStringLiteral("COD1")).trimmed();
  const QString count = ADOQuery24->text(QStringLiteral("NAMBER"));
  if (code.isEmpty() || count.isEmpty()) return;
  Edit371->setText(QStringLiteral("1"));
  struct Reset {
    QLineEdit* e;
    ~Reset() { e->setText(QStringLiteral("0")); }
  } reset{Edit371};
  // The goods item first: a line whose goods item cannot be found or priced again stays
  // as it is rather than being deleted and lost.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit307, Edit310}) e->clear();
  IdleTm->stop();
  Edit1->setText(code);
  if (DBEdit1->text().trimmed() != code || !dispensing::PriceTextNotBelowZero(DBEdit64->text())) return;
  // The line goes in again as non-insured and replaces the old one in the same
  // transaction, so a refused addition (stock, duplicate, ceiling) leaves it as it was.
  MaskEdit3->setText(count);
  Button73->setFocus();
  line().mergeInto(rid, code.toLongLong());
  lineState.lastStatus = dispensing::AddLineStatus::Incomplete;
  freeAndAdd();
  if (line_) line_->dropMerge();
  if (lineState.lastStatus != dispensing::AddLineStatus::Added) {
    reopenLines();
    recomputeTotals();
  }
}

// ---- Count edit and goods swap.

void TForm29::Button106Click() {
  if (reviewing() || !hasRow(ADOQuery24)) return;
  const qint64 rid = ADOQuery24->value(QStringLiteral("RID")).toLongLong();
  DBGrid17->setEnabled(false);
  common::Guarded(this, [&] {
    // The operator's own line, by its key: never another operator's row of the same number.
    ADOQuery3->setSql(QStringLiteral("SELECT * FROM \"C\" WHERE \"RID\" = :r AND \"OPRUID\" = :u"));
    ADOQuery3->bind(QStringLiteral(":r"), rid);
    ADOQuery3->bind(QStringLiteral(":u"), common::Session().userId);
    ADOQuery3->open();
  });
  DBGrid17->setEnabled(true);
  if (!hasRow(ADOQuery3)) return;
  Panel61->show();
  Edit344->clear();
  common::Guarded(this, [this] {
    const int last = dispensing::LastLineNumber(*conn_, common::Session().userId);
    Edit343->setText(last > 0 ? QString::number(last) : QString());
  });
  Edit286->clear();
  Edit286->setFocus();
}

void TForm29::Button128Click() {
  if (Edit344->text().trimmed().isEmpty()) return;
  dispensing::LineMoveResult moved;
  if (!common::Guarded(this, [&] { moved = dispensing::MoveLastLine(*conn_, common::Session().userId, Edit344->text()); }))
    return;
  if (moved.status == dispensing::LineMoveStatus::kBadTarget) {
    common::ShowMessage(this, dispensing::kBadLineMoveTarget, QStringLiteral("اصلاح"), [this] {
      Edit344->setFocus();
      Edit344->selectAll();
    });
    return;
  }
  Edit344->clear();
  reopenLines();
  if (hasRow(ADOQuery24)) ADOQuery24->last();
  Button107Click();
}

void TForm29::Button105Click() {
  if (Panel73 && !Panel73->isHidden()) Button35Click();
  if (Edit286->text().isEmpty() || !hasRow(ADOQuery3)) return;
  if (!dispensing::ParseLineCount(Edit286->text())) {
    reportBadCount(Edit286);
    return;
  }
  // A new insured price that is no price changes nothing and is typed again.
  std::optional<QString> newPrice;
  if (!Edit372->text().trimmed().isEmpty()) {
    newPrice = dispensing::ParseTypedApprovedPrice(Edit372->text());
    if (!newPrice) {
      common::ShowMessage(this, dispensing::kBadTypedApprovedPrice, QStringLiteral("ادامه"), [this] {
        Edit372->setFocus();
        Edit372->selectAll();
      });
      return;
    }
  }
  Edit1->setFocus();
  Edit1->clear();
  Edit1->setText(DBEdit330->text());
  if (DBEdit2->text().isEmpty()) return;
  if (newPrice) {
    // A new insured price holds for this line, logged like one typed on the line.
    DBEdit64Enter();
    DBEdit64->setText(*newPrice);
    DBEdit51->setText(*newPrice);
    DBEdit64Exit();
  }
  // A line sold outside insurance stays so at its new count, as «آزاد» entered it: the
  // goods' own mark and the sale type's share are not the line's.
  const bool nonInsured = ADOQuery3->text(QStringLiteral("ARTICL")) == dispensing::kNonInsured;
  if (nonInsured) {
    Edit309->setText(QStringLiteral("A"));
    line().setOverride(QStringLiteral("A"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit52), Edit66, Edit335}) e->setText(dispensing::kNonInsured);
  }
  enterCount();
  MaskEdit3->setText(Edit286->text());
  runShortChecks(dispensing::ShortEntry::CountEdit);
  if (nonInsured) {
    if (line_) line_->setOverride(QString());
    Edit309->clear();
  }
  Edit372->clear();
}

void TForm29::Button114Click() {
  if (!hasRow(ADOQuery3) || DBEdit2->text().isEmpty() || MaskEdit3->text().isEmpty()) return;
  enterCount();
  runShortChecks(dispensing::ShortEntry::Swap);
}

void TForm29::Button107Click() {
  // The count edit given up takes with it the line it loaded into the entry (a count refused
  // leaves it there to be typed again): nothing of it is added by a later key.
  const bool loaded = hasRow(ADOQuery3) && !Edit1->text().trimmed().isEmpty() &&
                      Edit1->text().trimmed() == DBEdit330->text().trimmed();
  Panel61->hide();
  ADOQuery3->close();
  if (loaded) resetLineFields();
  Edit2->setFocus();
}

// ---- Templates.

void TForm29::Button99Click() {
  Button35Click();
  Panel59->show();
  common::Guarded(this, [this] {
    ADOQuery68->setSql(QStringLiteral("SELECT * FROM \"Ct1\" ORDER BY \"PRIMAR\""));
    ADOQuery68->open();
  });
  DataSource69DataChange();
  DBGrid15->setFocus();
}

void TForm29::DataSource69DataChange() {
  ADOQuery69->close();
  if (!hasRow(ADOQuery68)) return;
  const qint64 key = ADOQuery68->value(QStringLiteral("PRIMAR")).toLongLong();
  common::Guarded(this, [&] {
    ADOQuery69->setSql(QStringLiteral("SELECT * FROM \"Ct2\" WHERE \"PRIMAR\" = :p ORDER BY \"RID\""));
    ADOQuery69->bind(QStringLiteral(":p"), key);
    ADOQuery69->open();
    ADOQuery69->first();
  });
}

void TForm29::enterTemplate() {
  if (!hasRow(ADOQuery68)) return;
  LineEntryState& st = lineState;
  std::vector<dispensing::TemplateLine> lines;
  if (!common::Guarded(this, [&] {
        lines = dispensing::TemplateLines(*conn_, ADOQuery68->value(QStringLiteral("PRIMAR")).toLongLong());
      }))
    return;
  QStringList missing;
  bool stopped = false;
  st.templateRunning = true;
  for (const dispensing::TemplateLine& line : lines) {
    if (line_) line_->dropMerge();
    const QString code = QString::number(line.cod1);
    Edit1->setFocus();
    Edit1->clear();
    Edit1->setText(code);
    if (DBEdit2->text().isEmpty()) {
      // No usable goods item of this code: no line for it, the template goes on.
      missing << code;
      continue;
    }
    enterCount();
    MaskEdit3->setText(line.count);
    // A line the operator already has of the item is merged: the new line takes its
    // place once it is in.
    bool badCount = false;
    common::Guarded(this, [&] {
      const std::optional<dispensing::StoredLine> existing =
          dispensing::LastLineOfGoods(*conn_, lineOwner().userId, line.cod1);
      if (!existing) return;
      const std::optional<QString> merged = dispensing::MergedCount(line.count, existing->count);
      if (!merged) {
        badCount = true;
        return;
      }
      MaskEdit3->setText(*merged);
      this->line().mergeInto(existing->rid, line.cod1);
    });
    if (badCount) {
      if (line_) line_->dropMerge();
      reportBadCount();
      stopped = true;
      break;
    }
    if (Form112->isVisible()) {
      stopped = true;
      break;
    }
    const dispensing::CheckAction action = runShortChecks(dispensing::ShortEntry::Template);
    if (action == dispensing::CheckAction::AskCoverage || action == dispensing::CheckAction::RefusePrice ||
        action == dispensing::CheckAction::BadCount || !isEnabled()) {
      // A line refused here goes in no more: its merge goes with it.
      if (action == dispensing::CheckAction::BadCount && line_) line_->dropMerge();
      stopped = true;
      break;
    }
  }
  st.templateRunning = false;
  if (!stopped) {
    if (line_) line_->dropMerge();
    ADOQuery69->close();
    ADOQuery68->close();
    Panel59->hide();
    Edit7->setFocus();
  }
  if (!missing.isEmpty()) common::ShowMessage(this, kTemplateCodesMissing + missing.join(QStringLiteral("، ")));
}

void TForm29::Button100Click() {
  if (Edit282->text().isEmpty()) return;
  common::Guarded(this, [this] {
    dispensing::CreateTemplate(*conn_, Edit282->text());
    ADOQuery68->setSql(QStringLiteral("SELECT * FROM \"Ct1\" ORDER BY \"PRIMAR\""));
    ADOQuery68->open();
    ADOQuery68->last();
  });
  Edit282->clear();
}

void TForm29::Button101Click() {
  if (Edit283->text().isEmpty() || Edit284->text().isEmpty() || !hasRow(ADOQuery68)) return;
  bool stored = false;
  common::Guarded(this, [&] {
    stored = dispensing::AddTemplateLine(*conn_, ADOQuery68->value(QStringLiteral("PRIMAR")).toLongLong(),
                                         Edit283->text(), Edit284->text());
  });
  if (!stored) {
    reportBadCount(Edit284);
    return;
  }
  DataSource69DataChange();
  Edit283->clear();
  Edit284->clear();
}

void TForm29::Button102Click() {
  Panel59->hide();
  ADOQuery68->close();
  ADOQuery69->close();
}

void TForm29::Button103Click() {
  if (!hasRow(ADOQuery69)) return;
  // The line as the list shows it: deleted only while it still holds that.
  bool deleted = false;
  if (!common::Guarded(this, [&] {
        deleted = dispensing::DeleteTemplateLine(*conn_, ADOQuery69->value(QStringLiteral("RID")).toLongLong(),
                                                 ADOQuery69->listedRow());
      }))
    return;
  if (deleted) DataSource69DataChange();
  else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), [this] { DataSource69DataChange(); });
}

void TForm29::Button104Click() {
  if (!hasRow(ADOQuery68)) return;
  // The template as the list shows it: deleted only while its name row still holds that.
  bool deleted = false;
  if (!common::Guarded(this, [&] {
        deleted = dispensing::DeleteTemplate(*conn_, ADOQuery68->value(QStringLiteral("PRIMAR")).toLongLong(),
                                             ADOQuery68->listedRow());
      }))
    return;
  const auto reread = [this] {
    common::Guarded(this, [this] { ADOQuery68->open(); });
    DataSource69DataChange();
  };
  if (deleted) reread();
  else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), reread);
}
