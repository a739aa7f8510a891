#pragma once
#include <QString>
#include <optional>
#include <utility>

namespace dispensing {

// What an insurer's electronic-prescription screen hands to the dispensing screen when it
// closes: its items are the owner's "PADRES" rows; this is the rest.
struct HandedBackPrescription {
  // The identity of the prescription panel ("Panel73"), when the screen handed one back.
  struct Identity {
    QString nationalCode;   // "Label286"
    QString councilNumber;  // "Label288"
    QString requestId;      // "Label289"
    QString physician;      // "Label298"
    QString orgShare;       // "Label294"
    QString sequenceNumber; // "Label295", the insurer's sequence number
    std::optional<QString> date;  // "Label287", when the screen gives one
  };
  std::optional<Identity> identity;
  QString originLetter;               // "Edit381": "T" for the social-security insurer
  QString firstName, lastName;        // the patient, taken over with the sale type
  QString quickCode;                  // picked as if typed with Enter, when not empty
  bool continueToPhysician = false;   // and on through the serial number to the physician
  // The one Enter of the quick code goes on through the serial number ("Edit380" "1").
  bool continueThroughSerial = false;
};

// What the social-security screen's eligibility inquiry tells the dispensing screen.
struct EligibilityAnswer {
  QString text;                      // the result text ("RichEdit1")
  std::optional<QString> birthDate;  // "yyyy/mm/dd", from a successful inquiry
  // The patient's names, when the dispensing screen drove the inquiry and it succeeded.
  std::optional<std::pair<QString, QString>> names;
  bool driven = false;               // started by Esc in the serial number
};

}  // namespace dispensing
