#pragma once
#include <QString>
#include <functional>

#include "printing/report_renderer.h"

class QWidget;
namespace db {
class Connection;
}

namespace eprescription {

// Prints a prescription form: stage writes the operator's staging row, the layout is built
// over it and the lines linesSql gives (bound ":owner"), then printed through print when
// set, else on the default printer.  A refusal or a failed print is said in a message.
using PrintDocument = std::function<bool(const printing::ReportDocument&, QString* error)>;
void PrintPrescriptionForm(QWidget* caller, db::Connection* conn, qint64 owner, const QString& layoutId,
                           const QString& linesSql, const std::function<void()>& stage, const PrintDocument& print);

}  // namespace eprescription
