#pragma once
#include <QString>

#include "dispensing/core/sale_types.h"

// The goods a midwife may prescribe at the insurer's cost: four fixed lists of generic
// codes ("COD5"), one per kind of sale type.  A code matches only character for
// character, leading zeros included.
namespace dispensing {

enum class MidwifeList {
  SocialSecurityMidwife,   // "تامين اجتماعي-مامايي"
  SocialSecurityOrdinary,  // "تامين اجتماعي-بيماران عادي"
  ArmedForces,             // the three armed-forces sale types
  Other,                   // every other sale type
};

MidwifeList MidwifeListFor(const QString& saleType);
bool IsMidwifeListed(MidwifeList list, const QString& cod5);
int MidwifeListSize(MidwifeList list);

}  // namespace dispensing
