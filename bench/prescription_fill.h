#pragma once
// The fill of the prescription benchmarks (registration, archive): the fee settings, a
// small catalogue of drugs and the five work lines the line entry leaves for a
// prescription.
#include <utility>

#include "db/connection.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/header/core/fee_settings.h"

namespace bench {

constexpr int kDrugs = 200;
constexpr int kPrescriptionLines = 5;

// The fees and the drugs "DRUG 0" .. "DRUG 199", in use and with their price.
inline void FillFeesAndDrugs(db::Connection& conn) {
  using dispensing::header::FeeSetting;
  dispensing::header::FeeSettings s;
  const std::pair<FeeSetting, const char*> values[] = {
      {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "300000"}, {FeeSetting::kKAMTAR, "5000"},
      {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
      {FeeSetting::kB39, "0"}};
  for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
  dispensing::header::StoreFeeSettings(conn, s);
  db::Transaction tx(conn);
  for (int i = 0; i < kDrugs; ++i)
    db::InsertRow(conn, QStringLiteral("D"),
                  {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"GROHKA", QStringLiteral("دارو")},
                   {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "1000000"}});
  tx.commit();
}

// Five lines of a prescription in the work table of operator `owner`, over drugs
// that `seed` picks.
inline void AddWorkLines(db::Connection& conn, qint64 owner, int seed) {
  for (int i = 0; i < kPrescriptionLines; ++i)
    db::InsertRow(conn, QStringLiteral("C"),
                  {{"OPRUID", owner}, {"OPRATO", QStringLiteral("رضا کريمي")}, {"RADEF", i + 1},
                   {"COD1", 1 + (seed * 7 + i * 13) % kDrugs}, {"NAME1", QStringLiteral("DRUG")}, {"NAMBER", "2"},
                   {"SALE", 25000}, {"SALTOT", 50000}, {"SAHMSA", 35000}, {"SAHMBE", 15000}, {"AKHTEL", 0},
                   {"SATOTM", "0"}, {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", QStringLiteral("-")}});
}

}  // namespace bench
