#pragma once
#include <QString>
#include <optional>

#include "clinic/core/service_documents.h"
#include "clinic/core/services.h"

namespace clinic {

// What the billing window knows between two user actions; the boxes show it.
struct BillingState {
  qint64 userId = -1;
  QString operatorText, userName, userFamily, jobCode;
  QString workGroup;  // Edit4: the user's, or the admission's group after a double click
  QString medicalId;  // Edit23: the department shown
  ServicesHeader header;
  std::optional<Service> service;       // the catalogue row the line strip shows
  bool serviceTaken = false;            // the strip's service taken and not added as a line yet
  std::optional<ServiceTotals> totals;  // nothing: no line since the lines were last discarded
  std::optional<int> percent;           // the fraction box's percent
};

}  // namespace clinic
