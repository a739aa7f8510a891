// The health-record window's ways into the dispensing screen: the drug chosen there into
// the goods search, and the patient of its header handed back with the sale type's quick
// code and the insured number.
#include <QMetaObject>

#include "db/dataset.h"
#include "dispensing/tform29.h"

bool TForm29::searchHealthRecordDrugByCode(const QString& genericCode) {
  show();
  raise();
  activateWindow();
  Edit7->setFocus();
  // Emptying the field keeps the previous result; the code then searches afresh.
  Edit7->clear();
  Edit7->setText(genericCode);
  const bool found = !genericCode.isEmpty() && ADOQuery1->isOpen() && !ADOQuery1->isEmpty();
  // Several drugs of the code: the list opens with all of them and the dispenser stands on
  // it to choose, as for an insurer's item of such a code; Enter takes the row to the count.
  if (found && ADOQuery1->recordCount() > 1) {
    DBGrid1->setFocus(Qt::OtherFocusReason);
    setGridExpanded(true);
  }
  return found;
}

QStringList TForm29::searchHealthRecordDrugByName(const QString& tradeName) {
  show();
  raise();
  activateWindow();
  // A generic code left in its field (one that found no goods) would narrow the search.
  Edit7->clear();
  Edit2->setFocus();
  Edit2->setText(tradeName);
  // Searched now rather than after the typing pause: the window keeps what it listed.
  IdleTmTimer();
  QStringList listed;
  if (!ADOQuery1->isOpen()) return listed;
  const int column = ADOQuery1->fieldIndex(QStringLiteral("COD1"));
  if (column < 0) return listed;
  const int rows = ADOQuery1->recordCount();
  for (int i = 0; i < rows; ++i) listed << db::Dataset::displayText(ADOQuery1->valueAt(i, column)).trimmed();
  return listed;
}

void TForm29::receiveHealthRecordPatient(const QString& quickCode, const QString& insuredNumber) {
  raise();
  activateWindow();
  Edit214->setFocus();
  if (!quickCode.isEmpty()) {
    Edit214->setText(QString());
    Edit214->setText(quickCode);
  }
  MaskEdit18->setText(insuredNumber);
  if (quickCode.isEmpty()) return;
  queueEnter();
  // Queued after the Enter handling, which empties the number for an insured sale type.
  QMetaObject::invokeMethod(
      this, [this, insuredNumber] { MaskEdit18->setText(insuredNumber); }, Qt::QueuedConnection);
}

void TForm29::receiveHealthRecordInsuredNumber(const QString& insuredNumber) { MaskEdit18->setText(insuredNumber); }
