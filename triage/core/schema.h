#pragma once
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The triage's tables:
//   "ANFOLANZA1"  symptom reference list (COD, NAMEALAEM)
//   "ANFOLANZA2"  symptom order list: record N (by ascending RADEF) labels symptom row N
//   "ANFOLANZA3"  the centre's details, one row (NAMEMARKAZ, CODMARCAZ, NAMEBEHDARY, CODBEHDARY)
//   "ANFOLANZA4"  triage calls, one row per call, unique call number SHOMARH
//   "ANFOLANZA5"  answers of the calls (SHOMARH, javab "YES" or "N0")
//   "ANFOLANZA6"  call-number counter (column SHOMARH), one row
//   "ANFOLANZA7"  second-number counter (column SHOMARHDOVOM, 0 to 10), one row
//   "ANFOLANZA8"  the advice texts a1 … a12, one row with the key RID = 1
//   "ANFOLANZA9"  follow-up visits, one row per call number SHOMARH and action number
//                 "SHOMAR.AGDAM" (triage/core/visits.h)
namespace triage {

inline constexpr const char* kModule = "triage";
std::vector<db::Migration> TriageMigrations();

}  // namespace triage
