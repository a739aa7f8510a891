#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "eprescription/healthrecord/core/records.h"
#include "eprescription/healthrecord/core/rows.h"

// The two prescription messages of the health record, to and from the window's texts:
// the dispensed prescription composed from the header fields and the operator's lines,
// and the prescription fetched by health id read back into fields, items and the list of
// dose instructions.
namespace eprescription::healthrecord {

// The fixed identifiers of the pharmacy's messages.
inline const QString kSystemGuid = QStringLiteral("c8e52b17-9d40-4f6a-b3c1-2a7d58e09f61");
inline const QString kOrganizationGuid = QStringLiteral("5B2C9E84-1F63-4D7A-9C05-B86A13F2E4D9");
// The code system of a national product code that marks medical equipment.
inline const QString kEquipmentCodeSystem = QStringLiteral("Imed-ir");
// A save with no dispensed line: refused before anything is sent.
inline const QString kNothingDispensed = QStringLiteral(
    "در اين نسخه هيچ رديف نسخه پيچي شده اي نيست و چيزي به پرونده سلامت فرستاده نشد.\n"
    "ابتدا داروهاي تحويل شده را در رديف هاي نسخه پيچي وارد کنيد، سپس نسخه را ثبت کنيد.");

struct ComposeInput {
  FieldTexts fields;               // the header panel's texts by control name, "Edit22" included
  bool foreign = false;            // "اتباع" (CheckBox4)
  bool editMode = false;           // "ويرايش" (CheckBox1): resend under the earlier save's identifiers
  QString healthIdAssigner;        // the text of ComboBox1 ("TAMIN", "IHIO", "BITSA")
  std::vector<DispensedLineRow> mainLines;        // the operator's lines with an empty A1, in key order
  std::vector<DispensedLineRow> substituteLines;  // those with A1 set, in key order
  QString facilityName;            // the pharmacy's name as registered with the service
};

struct Composed {
  std::unique_ptr<DispensedPrescriptionMessage> message;  // null when refused
  QString refusal;  // why nothing may be sent: a bad date, time or count, too many lines
  bool ok() const { return message != nullptr; }
};

// Builds the whole message, zero wherever nothing is written.  Dates and times must be in
// their strict forms and counts numbers; more main lines than the message's twenty slots
// are refused with a message naming the limit.  The total is the main lines' totals (in
// 64 bits) plus the technical fee; substitutes stay outside it.
Composed ComposeDispensedMessage(const ComposeInput& in);

// The fetched prescription's header: the texts of the message panel's controls by name.
FieldTexts PrescriptionFields(const PrescriptionMessage& m);
// Its prescribed items as the rows the items table keeps; at most the list's twenty slots
// are read, whatever count the service gave.
std::vector<PrescribedItemRow> PrescribedItemRows(const PrescriptionMessage& m);
// The lines of the dose-instruction list: one per instruction, and a line of stars after
// every item that had any.  Empty when no item had one.
QStringList InstructionLines(const PrescriptionMessage& m);

// What the medical-council look-up shows of the provider found.
QString ProviderText(const ProviderLookupResult& r);

}  // namespace eprescription::healthrecord
