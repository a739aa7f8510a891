#pragma once
#include <QString>
#include <QStringList>

#include "eprescription/social_security/core/client.h"

// The developer panel's log of one call: each answer entry as one line per field (the
// entry's number from 0, " : ", the field's label and value) and a rule after it, then the
// status, warning and error lines, whatever the status.
namespace eprescription::social_security {

QStringList LogHeads(const TGetHeadPrescsOut& out);
QStringList LogDetails(const TGetDetailsOfPrescOut& out);
template <class CodeList>
QStringList LogCodes(const CodeList& out);
QStringList LogDrugList(const TGetDrugListOut& out);
// One answer line of a registration: nine lines and the rule.
QStringList LogPostItem(const TPostPrescItem& item, int n);
// A patient inquiry's answer: the patient's fields when it was accepted, else each problem
// as an entry.
QStringList LogPatientInfo(const TPatientInfoOut& out, const CallStatus& s);
// The three closing lines.
QStringList LogStatus(const CallStatus& s);

}  // namespace eprescription::social_security
