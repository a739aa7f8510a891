// The health-record window's inquiries: a person's identity, the library's version, the
// active prescriptions, a drug's and a piece of equipment's information, the eligibility
// call-up, and the copies of the identity and eligibility answers into the header and of
// the fetched message's national code into the inquiries.  The calls and texts are the
// health record's inquiries module's; here they are shown.
#include <QPlainTextEdit>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "eprescription/healthrecord/core/inquiries.h"
#include "eprescription/healthrecord/tform143.h"

namespace eprescription::healthrecord {

// Wires the inquiry buttons to their handlers, so the widgets must already exist: Edit1 to Edit9
// and Button12 come from buildInquiryPanels, Button46 from buildMessagePanel, and both have to run
// before this.
void TForm143::buildInquiries() {
  // Keyed by field name, because the identity answer and HeaderFromIdentity name the fields the
  // same way. Edit1 and Edit2 hold the question and stay out, so an answer cannot overwrite them.
  identity_ = {{QStringLiteral("Edit3"), Edit3}, {QStringLiteral("Edit4"), Edit4}, {QStringLiteral("Edit5"), Edit5},
               {QStringLiteral("Edit6"), Edit6}, {QStringLiteral("Edit7"), Edit7}, {QStringLiteral("Edit8"), Edit8},
               {QStringLiteral("Edit9"), Edit9}};
  for (QLineEdit* e : {Edit1, Edit2, Edit20}) common::InstallField(e, common::FieldKind::Latin);
  connect(Button1, &QPushButton::clicked, this, &TForm143::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm143::Button2Click);
  connect(Button5, &QPushButton::clicked, this, &TForm143::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm143::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm143::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm143::Button8Click);
  connect(Button12, &QPushButton::clicked, this, &TForm143::Button12Click);
  connect(Button35, &QPushButton::clicked, this, &TForm143::Button35Click);
  connect(Button36, &QPushButton::clicked, this, &TForm143::Button36Click);
  connect(Button46, &QPushButton::clicked, this, &TForm143::Button46Click);
  // Enter in an inquiry's last field asks.
  common::OnEnter(Edit2, [this] { Button1Click(); });
  common::OnEnter(Edit20, [this] { Button12Click(); });
  common::OnEnter(Edit235, [this] { Button7Click(); });
  common::OnEnter(Edit236, [this] { Button8Click(); });
}

void TForm143::Button1Click() {
  if (!client_) return;
  const InquiryAnswer a = AskIdentity(*client_, Edit1->text(), Edit2->text());
  if (!a.ok()) {
    common::ShowMessage(this, a.refusal);
    return;
  }
  // A key with no field in identity_ gives a null pointer and is skipped, while a field the answer
  // does not mention keeps its earlier text.
  for (auto it = a.fields.begin(); it != a.fields.end(); ++it)
    if (QLineEdit* e = identity_.value(it.key())) e->setText(it.value());
}

void TForm143::Button2Click() {
  if (!client_) return;
  common::ShowMessage(this, VersionText(*client_));
}

// Asks with the identity panel's code, Edit1, and not with the eligibility panel's Edit20. The
// text goes to a message and also into Memo6, where it can still be read once the message is gone.
void TForm143::Button5Click() {
  if (!client_) return;
  const InquiryAnswer a = ActivePrescriptionsByNationalCode(*client_, Edit1->text());
  if (!a.ok()) {
    common::ShowMessage(this, a.refusal);
    return;
  }
  common::ShowMessage(this, a.text);
  Memo6->setPlainText(a.text);
  showOverlay(Panel13, 352, 104);
}

void TForm143::Button6Click() {
  if (!client_) return;
  const InquiryAnswer a = ActivePrescriptionsByPersonIdentifier(*client_, Edit22->text());
  common::ShowMessage(this, a.ok() ? a.text : a.refusal);
}

void TForm143::Button7Click() {
  if (!client_) return;
  const InquiryAnswer a = AskDrug(*client_, Edit235->text());
  common::ShowMessage(this, a.ok() ? a.text : a.refusal);
}

void TForm143::Button8Click() {
  if (!client_) return;
  const InquiryAnswer a = AskEquipment(*client_, Edit236->text());
  common::ShowMessage(this, a.ok() ? a.text : a.refusal);
}

void TForm143::Button12Click() {
  if (!client_) return;
  const InquiryAnswer a = CallUpEligibility(*client_, Edit20->text());
  if (!a.ok()) {
    common::ShowMessage(this, a.refusal);
    return;
  }
  // Memo1 is a plain text box and cannot be in the map of line edits, so its key is tested first.
  // Edit20 was taken out of that map when the panel was built, so the code asked with stays as
  // typed.
  for (auto it = a.fields.begin(); it != a.fields.end(); ++it) {
    if (it.key() == QLatin1String("Memo1")) Memo1->setPlainText(it.value());
    else if (QLineEdit* e = eligibility.value(it.key())) e->setText(it.value());
  }
  Memo2->setPlainText(a.text);
}

// Each pair names a header field and its source in identity_. Both names must exist in their maps,
// since the lookups are dereferenced directly. An empty source empties the header field.
void TForm143::Button35Click() {
  for (const auto& [to, from] : HeaderFromIdentity()) header_.value(to)->setText(identity_.value(from)->text());
}

void TForm143::Button36Click() {
  for (const auto& [to, from] : HeaderFromEligibility()) header_.value(to)->setText(eligibility.value(from)->text());
}

// Fills the question fields of both inquiries from the fetched message but asks nothing itself. A
// name absent from the result gives an empty text, which clears an earlier entry.
void TForm143::Button46Click() {
  const FieldTexts f = InquiriesFromMessage(message_.value(QStringLiteral("Edit100"))->text(),
                                            message_.value(QStringLiteral("Edit117"))->text());
  Edit1->setText(f.value(QStringLiteral("Edit1")));
  Edit2->setText(f.value(QStringLiteral("Edit2")));
  Edit20->setText(f.value(QStringLiteral("Edit20")));
}

}  // namespace eprescription::healthrecord
