#pragma once
#include <QString>
#include <QVariant>

#include "common/core/money.h"

namespace goods {

// The text of a database value as the screens show it: numbers in their shortest decimal
// text without exponent ("100000", "7.5"), null as "".
QString ValueText(const QVariant& value);

}  // namespace goods
