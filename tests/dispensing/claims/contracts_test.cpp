// Sale types and insurer contracts: registration with its checks and quick code,
// correction with its renaming rules, deletion with its refusals, the access code.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "db/query.h"
#include "dispensing/claims/core/contracts.h"
#include "tests/support/listed_row.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

// The fixture starts each test with three sale types and helpers that go to the tables directly.
// What a contract call reports can thus be checked against what is really stored, independently of
// the code under test.
class ContractsTest : public claimstest::ClaimsDb {
 protected:
  void SetUp() override {
    ClaimsDb::SetUp();
    // A fatal failure or a skip in the base SetUp ends only that function, so it has to be checked
    // here before the connection is used.
    if (HasFatalFailure() || IsSkipped()) return;
    // The demonstration's first rows: codes 1..7.
    otc = addSaleType(QStringLiteral("OTC"), 1);
    // The quick codes 1, 2 and 5 leave a gap at 3 and 4, which lets a test tell the highest code
    // plus one from the first free code.
    addSaleType(QStringLiteral("نسخه آزاد"), 2);
    ordinary = addSaleType(QStringLiteral("تامين اجتماعي-بيماران عادي"), 5);
  }

  // A draft that passes every check as it stands, with no ceilings entered. Tests change just the
  // field they are about, so a refusal can be traced to that field. The insured share is not part
  // of it, since registration works it out.
  static ContractDraft draft(const QString& name) {
    ContractDraft d;
    d.name = name;
    d.organisationPercent = QStringLiteral("70");
    d.pharmacyCode = QStringLiteral("5501");
    d.reportFamily = QStringLiteral("NOS1");
    d.insurerCode = QStringLiteral("103");
    d.feePayer = QStringLiteral("سازمان");
    return d;
  }

  // Reads by key, which stays the same through a rename. A deleted row gives an empty string.
  QString nameOf(qint64 key) {
    return conn().scalar(QStringLiteral("SELECT \"NOF\" FROM \"CNOEFR\" WHERE \"COD\" = ?"), {key}).toString();
  }
  // A sale type's row as the list shows it.
  db::RowValues listed(qint64 key) { return testsupport::ListedRow(conn(), "CNOEFR", "COD", key); }
  // Gives 0 when no row has exactly this name; a name and its starred form are different texts
  // here. Look the key up before a rename, or with the new name after it.
  qint64 keyOf(const QString& name) {
    return conn().scalar(QStringLiteral("SELECT \"COD\" FROM \"CNOEFR\" WHERE \"NOF\" = ?"), {name}).toLongLong();
  }
  // A coverage row points to its sale type by name and not by key, which is why a rename has to
  // carry these rows along. No goods item is created for the number given.
  void addCoverage(qint64 goods, const QString& insurer) {
    db::InsertRow(conn(), QStringLiteral("CKHARG"), {{"COD1", goods}, {"NUMEBE", insurer}, {"KHAREJ", QStringLiteral("-")}});
  }

  // Database keys of the rows with quick codes 1 and 5, not the quick codes themselves. 0 until
  // SetUp has stored them.
  qint64 otc = 0, ordinary = 0;
};

TEST_P(ContractsTest, RegisteringGivesTheNextQuickCodeAndComputesTheInsuredShare) {
  ContractOutcome o = RegisterContract(conn(), draft(QStringLiteral("بيمه دانا")), QStringLiteral("AB12CD"));
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  // The highest stored quick code is 5, so the new one is 6; the free codes 3 and 4 are not handed
  // out.
  EXPECT_EQ(o.quickCode, 6);
  db::Query q(conn(), QStringLiteral("SELECT \"S\", \"S1\", \"PRDAHK\", \"CODBET\", \"CODAKH\", \"CODBAR\", \"MRDP\" "
                                     "FROM \"CNOEFR\" WHERE \"NOF\" = ?"));
  q.add(QStringLiteral("بيمه دانا")).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "70");
  // The draft gives only the organisation's 70; the 30 is the rest of a hundred.
  EXPECT_EQ(q.value(1).toString(), "30");
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("سازمان"));
  EXPECT_EQ(q.value(3).toString(), "103");
  EXPECT_EQ(q.value(4).toInt(), 6);
  EXPECT_EQ(q.value(5).toString(), "AB12CD");
  // A ceiling left out stays empty and is not stored as 0. The text form reads the same for NULL
  // and for an empty string.
  EXPECT_TRUE(q.value(6).toString().isEmpty());
}

TEST_P(ContractsTest, ANameAndItsStarredTwinAreOneName) {
  // The plain name is stored and the starred one is offered, so comparing the exact text alone
  // would let it through. The next call offers an exact duplicate, and the count of 3 shows that
  // neither left a row.
  EXPECT_FALSE(RegisterContract(conn(), draft(QStringLiteral("تامين اجتماعي-بيماران عادي*")), "X").ok);
  EXPECT_FALSE(RegisterContract(conn(), draft(QStringLiteral("OTC")), "X").ok);
  EXPECT_EQ(count("CNOEFR"), 3);
}

TEST_P(ContractsTest, EveryMissingOrWrongFieldIsNamedAndNothingIsStored) {
  struct Case {
    const char* what;
    // Breaks one field of an otherwise valid draft.
    std::function<void(ContractDraft&)> spoil;
    ContractField field;
  };
  const Case cases[] = {
      {"no name", [](ContractDraft& d) { d.name.clear(); }, ContractField::kName},
      {"no share", [](ContractDraft& d) { d.organisationPercent.clear(); }, ContractField::kOrganisationPercent},
      {"share above 100", [](ContractDraft& d) { d.organisationPercent = "101"; }, ContractField::kOrganisationPercent},
      {"share as text", [](ContractDraft& d) { d.organisationPercent = "7a"; }, ContractField::kOrganisationPercent},
      {"no pharmacy code", [](ContractDraft& d) { d.pharmacyCode.clear(); }, ContractField::kPharmacyCode},
      {"no report family", [](ContractDraft& d) { d.reportFamily.clear(); }, ContractField::kReportFamily},
      {"payer typed", [](ContractDraft& d) { d.feePayer = "سازمانی"; }, ContractField::kFeePayer},
      {"ceiling of eight digits", [](ContractDraft& d) { d.ceilings[2] = "12345678"; }, ContractField::kCeiling},
  };
  for (const Case& c : cases) {
    // A new draft for each case keeps the errors from adding up; otherwise the first spoiled field
    // would hide the later ones.
    ContractDraft d = draft(QStringLiteral("بيمه دانا"));
    c.spoil(d);
    const ContractOutcome reg = RegisterContract(conn(), d, "X");
    EXPECT_FALSE(reg.ok) << c.what;
    // The field matters as much as the refusal: a draft turned down for another reason would also
    // give ok as false.
    EXPECT_EQ(reg.field, c.field) << c.what;
    EXPECT_FALSE(reg.message.isEmpty()) << c.what;
  }
  EXPECT_EQ(count("CNOEFR"), 3);
  // Correction checks the same way: the stored row stays as it was.
  ASSERT_TRUE(RegisterContract(conn(), draft(QStringLiteral("بيمه دانا")), "X").ok);
  // The name is unchanged and only the share is out of range, so the refusal must come from the
  // field check and not from the renaming rules. The share read back is still 70.
  ContractDraft d = draft(QStringLiteral("بيمه دانا"));
  d.organisationPercent = "150";
  EXPECT_EQ(EditContract(conn(), keyOf(QStringLiteral("بيمه دانا")), QStringLiteral("بيمه دانا"), d).field,
            ContractField::kOrganisationPercent);
  EXPECT_EQ(conn().scalar("SELECT \"S\" FROM \"CNOEFR\" WHERE \"NOF\" = 'بيمه دانا'").toString(), "70");
}

TEST_P(ContractsTest, SharesAndCeilingsTypedInPersianOrArabicDigitsAreStoredAsNumbers) {
  ContractDraft d = draft(QStringLiteral("بيمه دانا"));
  d.organisationPercent = QStringLiteral("۷۰");
  // Persian and Arabic digits are different characters even where they look alike, so both sets
  // are tried, in registration and in correction. This ceiling has seven digits, the longest
  // length accepted here, as eight are refused.
  d.ceilings[0] = QStringLiteral("١٢٣٤٥٦٧");
  ASSERT_TRUE(RegisterContract(conn(), d, "X").ok);
  d.organisationPercent = QStringLiteral("٩٠");
  d.ceilings[3] = QStringLiteral("۵۰۰۰");
  const ContractOutcome edit = EditContract(conn(), keyOf(d.name), d.name, d);
  ASSERT_TRUE(edit.ok) << edit.message.toStdString();
  db::Query q(conn(), QStringLiteral("SELECT \"S\", \"S1\", \"MRDP\", \"MRPMTK\" FROM \"CNOEFR\" WHERE \"NOF\" = ?"));
  q.add(d.name).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "90");
  // Worked out from the converted share: the Arabic 90 leaves 10. The 70 from registration has
  // been replaced by the correction.
  EXPECT_EQ(q.value(1).toString(), "10");
  EXPECT_EQ(q.value(2).toString(), "1234567");
  EXPECT_EQ(q.value(3).toString(), "5000");
  EXPECT_EQ(InsuredPercentText(QStringLiteral("۱۰۰")), "0");
}

// Another workstation corrects a field while this one has the row open: the same field
// corrected here is refused and nothing is written; another field is kept beside it.
TEST_P(ContractsTest, ACorrectionOfAFieldChangedOnAnotherWorkstationIsRefused) {
  // Stands for the row as the list showed it when the user opened it. Passed as the last argument,
  // it lets EditContract tell which fields were corrected here and which were changed in the
  // database since.
  const ContractDraft shown = draft(QStringLiteral("بيمه دانا"));
  ASSERT_TRUE(RegisterContract(conn(), shown, "X").ok);
  const qint64 key = keyOf(shown.name);
  auto stored = [&](const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"CNOEFR\" WHERE \"COD\" = ?").arg(QLatin1String(column)),
                         {key})
        .toString();
  };
  // The share corrected elsewhere, the pharmacy code here: both kept.
  conn().exec("UPDATE \"CNOEFR\" SET \"S\" = '50', \"S1\" = '50' WHERE \"COD\" = ?", {key});
  ContractDraft mine = shown;
  mine.pharmacyCode = QStringLiteral("5502");
  // The draft still holds the old share of 70, but that equals the shown value, so it does not
  // count as a correction and the stored 50 stays. Only the pharmacy code differs from what was
  // shown.
  const ContractOutcome both = EditContract(conn(), key, shown.name, mine, &shown);
  EXPECT_TRUE(both.ok) << both.message.toStdString();
  EXPECT_EQ(stored("S"), "50");
  EXPECT_EQ(stored("CODB"), "5502");
  // The pharmacy code corrected elsewhere too, from a list read before: refused.
  conn().exec("UPDATE \"CNOEFR\" SET \"CODB\" = '5503' WHERE \"COD\" = ?", {key});
  ContractDraft again = shown;
  again.pharmacyCode = QStringLiteral("5504");
  // No one else touched the report family, so this field alone would be accepted. It is here to
  // prove that one conflicting field holds back the whole correction.
  again.reportFamily = QStringLiteral("NOS2");
  const ContractOutcome o = EditContract(conn(), key, shown.name, again, &shown);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.changedElsewhere);
  EXPECT_FALSE(o.message.isEmpty());
  EXPECT_EQ(stored("CODB"), "5503");
  EXPECT_EQ(stored("NUMEB"), shown.reportFamily) << "nothing of the refused correction is written";
  // Read again, the correction goes through.
  ContractDraft reread = shown;
  reread.organisationPercent = QStringLiteral("50");
  reread.pharmacyCode = QStringLiteral("5503");
  // The same typing is now compared with a fresh reading: shown and stored pharmacy code are both
  // 5503, so 5504 is a plain correction and no conflict.
  EXPECT_TRUE(EditContract(conn(), key, shown.name, again, &reread).ok);
  EXPECT_EQ(stored("CODB"), "5504");
  // Renamed elsewhere while renamed here, and removed elsewhere: both refused as changed
  // elsewhere, so the screen keeps the typing.
  ContractDraft renamedHere = reread;
  renamedHere.pharmacyCode = QStringLiteral("5504");
  renamedHere.name = QStringLiteral("بيمه دانا يک");
  conn().exec("UPDATE \"CNOEFR\" SET \"NOF\" = 'بيمه دانا دو' WHERE \"COD\" = ?", {key});
  // The same draft is passed as typed and as shown, so no field differs between them. The conflict
  // shows in the name argument, which is the one loaded before the other workstation renamed the
  // row.
  const ContractOutcome renamed = EditContract(conn(), key, shown.name, renamedHere, &renamedHere);
  EXPECT_FALSE(renamed.ok);
  EXPECT_TRUE(renamed.changedElsewhere);
  EXPECT_EQ(stored("NOF"), QStringLiteral("بيمه دانا دو"));
  conn().exec("DELETE FROM \"CNOEFR\" WHERE \"COD\" = ?", {key});
  // Here the name argument is the last one stored, so the refusal comes from the missing row and
  // not from an outdated name.
  const ContractOutcome removed = EditContract(conn(), key, QStringLiteral("بيمه دانا دو"), renamedHere, &renamedHere);
  EXPECT_FALSE(removed.ok);
  EXPECT_TRUE(removed.changedElsewhere);
}

TEST_P(ContractsTest, ARenameMovesTheCoverageRowsAndPrescriptionsKeepTheirName) {
  ASSERT_TRUE(RegisterContract(conn(), draft(QStringLiteral("بيمه دانا")), "X").ok);
  const qint64 key = keyOf(QStringLiteral("بيمه دانا"));
  addCoverage(11, QStringLiteral("بيمه دانا"));
  addCoverage(12, QStringLiteral("بيمه دانا"));
  // No shown draft is passed, so this covers a rename without the comparison of fields. Both
  // coverage rows must follow, or they would name a sale type that no longer exists.
  const ContractOutcome o = EditContract(conn(), key, QStringLiteral("بيمه دانا"), draft(QStringLiteral("بيمه دانا نو")));
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"NUMEBE\" = 'بيمه دانا نو'").toInt(), 2);
  // Once a prescription carries the name, only the starred twin may be taken.
  addRx({1, QStringLiteral("بيمه دانا نو"), "14030105"});
  EXPECT_FALSE(EditContract(conn(), key, QStringLiteral("بيمه دانا نو"), draft(QStringLiteral("بيمه سينا"))).ok);
  const ContractOutcome twin =
      EditContract(conn(), key, QStringLiteral("بيمه دانا نو"), draft(QStringLiteral("بيمه دانا نو*")));
  ASSERT_TRUE(twin.ok) << twin.message.toStdString();
  EXPECT_EQ(nameOf(key), QStringLiteral("بيمه دانا نو*"));
  // The registered prescription keeps the unstarred name although the row now has the star. This
  // works because the two forms count as one name.
  EXPECT_EQ(conn().scalar("SELECT \"NOEFRO\" FROM \"C2\"").toString(), QStringLiteral("بيمه دانا نو"));
  // A row loaded before another workstation renamed it is refused.
  EXPECT_FALSE(EditContract(conn(), key, QStringLiteral("بيمه دانا نو"), draft(QStringLiteral("بيمه دانا نو"))).ok);
}

TEST_P(ContractsTest, ABaseNameStaysButMayTakeItsStar) {
  const QString base = QStringLiteral("تامين اجتماعي-بيماران عادي");
  EXPECT_FALSE(EditContract(conn(), ordinary, base, draft(QStringLiteral("تامين"))).ok);
  EXPECT_EQ(nameOf(ordinary), base);
  ASSERT_TRUE(EditContract(conn(), ordinary, base, draft(base + "*")).ok);
  // The name argument must be the one stored at that moment, so the way back starts from the
  // starred form.
  ASSERT_TRUE(EditContract(conn(), ordinary, base + "*", draft(base)).ok);
  EXPECT_EQ(nameOf(ordinary), base);
  // Quick codes up to 4 are not corrected at all.
  EXPECT_FALSE(EditContract(conn(), otc, QStringLiteral("OTC"), draft(QStringLiteral("OTC"))).ok);
}

TEST_P(ContractsTest, DeletionIsRefusedWhileSomethingStillNeedsTheRow) {
  ASSERT_TRUE(RegisterContract(conn(), draft(QStringLiteral("بيمه دانا")), "X").ok);
  ASSERT_TRUE(RegisterContract(conn(), draft(QStringLiteral("بيمه سينا")), "X").ok);
  ASSERT_TRUE(RegisterContract(conn(), draft(QStringLiteral("بيمه ما")), "X").ok);
  addCoverage(11, QStringLiteral("بيمه دانا"));
  // The prescription carries the starred name while the contract is stored without the star, so
  // the deletion check has to look for both forms. No row has the starred name, so addRx falls
  // back to its default payer and percentage.
  addRx({1, QStringLiteral("بيمه سينا*"), "14030105"});

  const ContractOutcome base = DeleteContract(conn(), otc, listed(otc));
  EXPECT_FALSE(base.ok);
  EXPECT_TRUE(base.message.contains(QStringLiteral("OTC")));
  const ContractOutcome covered = DeleteContract(conn(), keyOf(QStringLiteral("بيمه دانا")), listed(keyOf(QStringLiteral("بيمه دانا"))));
  EXPECT_FALSE(covered.ok);
  // Tells a refusal because of coverage rows apart from the other refusals, which a caller could
  // not do from ok alone.
  EXPECT_TRUE(covered.hasCoverage);
  EXPECT_FALSE(DeleteContract(conn(), keyOf(QStringLiteral("بيمه سينا")), listed(keyOf(QStringLiteral("بيمه سينا")))).ok);
  EXPECT_EQ(count("CNOEFR"), 6);
  // Nothing refers to this contract, so it goes: three starting rows and three registered make 6,
  // and 5 remain.
  EXPECT_TRUE(DeleteContract(conn(), keyOf(QStringLiteral("بيمه ما")), listed(keyOf(QStringLiteral("بيمه ما")))).ok);
  EXPECT_EQ(count("CNOEFR"), 5);
}

TEST_P(ContractsTest, TwoWorkstationsRegisteringAtOnceGetDistinctQuickCodes) {
  constexpr int kEach = 15;
  // Holds each thread until both have a connection, so that the registrations overlap instead of
  // running one after the other.
  std::latch start(2);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        try {
          if (!RegisterContract(*cn, draft(QStringLiteral("قرارداد %1-%2").arg(w).arg(i)), "X").ok) ++failures;
        } catch (const std::exception& e) {
          // An exception leaving a thread function would end the whole test program, so it is
          // caught and counted here.
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(count("CNOEFR"), 3 + 2 * kEach);
  // With 15 registrations from each of two threads there are 3 + 30 = 33 rows, and as many
  // different codes. A code read by both threads before either stored it would lower this number.
  EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT \"CODAKH\") FROM \"CNOEFR\"").toInt(), 3 + 2 * kEach);
}

INSTANTIATE_TEST_SUITE_P(Backends, ContractsTest, testsupport::AllBackends(), testsupport::BackendName);

// A database kept before names and quick codes were unique: the upgrade separates the
// twins instead of failing, and loses no row, setting or coverage row.
class DuplicateSaleTypesUpgradeTest : public claimstest::ClaimsDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = ClaimsDb::migrations();
    // Leaves out the claims module's migrations, so the tables start without its uniqueness rules
    // and the twins below can be inserted.
    std::erase_if(all, [](const db::Migration& m) { return m.module == QLatin1String(kModule); });
    return all;
  }
};

TEST_P(DuplicateSaleTypesUpgradeTest, TwinNamesAndQuickCodesAreSeparatedAndNothingIsLost) {
  const QString army = QStringLiteral("نيروهاي مسلح");
  const qint64 first = addSaleType(army, 6);
  const qint64 starred = addSaleType(army + QLatin1Char('*'), 7, QStringLiteral("سازمان"), QStringLiteral("90"));
  // Repeats both the name and the quick code of the first row, while the next row repeats only the
  // code 7 of the starred one. Names and codes therefore have to be separated independently.
  const qint64 again = addSaleType(army, 6);
  const qint64 other = addSaleType(QStringLiteral("بيمه دانا"), 7);
  const qint64 plain = addSaleType(QStringLiteral("كميته امداد عادي"), 8);
  db::InsertRow(conn(), QStringLiteral("CKHARG"), {{"COD1", 1}, {"NUMEBE", army}, {"KHAREJ", QStringLiteral("-")}});

  // The base class's full list adds the omitted claims migrations to a database that already holds
  // the conflicting rows.
  ASSERT_NO_THROW(db::UpgradeSchema(conn(), ClaimsDb::migrations()));

  auto text = [&](const char* column, qint64 key) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"CNOEFR\" WHERE \"COD\" = ?").arg(QLatin1String(column)), {key})
        .toString();
  };
  EXPECT_EQ(count("CNOEFR"), 5);
  EXPECT_EQ(text("NOF", first), army);
  // The first row keeps the name. The starred one is its twin, so it gets its own key added: with
  // key 2 the name would end in "* (2)". The key makes the new name unique.
  EXPECT_EQ(text("NOF", starred), army + QStringLiteral("* (%1)").arg(starred));
  EXPECT_EQ(text("NOF", again), army + QStringLiteral(" (%1)").arg(again));
  EXPECT_EQ(text("S", starred), "90");
  EXPECT_EQ(text("NOF", other), QStringLiteral("بيمه دانا"));
  EXPECT_EQ(text("CODAKH", first), "6");
  EXPECT_EQ(text("CODAKH", starred), "7");
  EXPECT_EQ(text("CODAKH", plain), "8");
  // The first holders keep 6, 7 and 8, so the two rows that repeated a code must have received new
  // ones. Which codes they get is left open.
  EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT \"CODAKH\") FROM \"CNOEFR\"").toInt(), 5);
  // The coverage row still carries the plain name, which now belongs to the first row alone.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"NUMEBE\" = ?", {army}).toInt(), 1);
  // From now on the database itself keeps them unique.
  EXPECT_ANY_THROW(addSaleType(army + QLatin1Char('*'), 40));
  // The name is new, so what the database refuses is the code 6, still held by the first row. The
  // insert before it used the free code 40 and failed on the starred twin instead.
  EXPECT_ANY_THROW(addSaleType(QStringLiteral("بيمه نو"), 6));
}

INSTANTIATE_TEST_SUITE_P(Backends, DuplicateSaleTypesUpgradeTest, testsupport::AllBackends(),
                         testsupport::BackendName);

// These are plain text functions, so no database is needed. A share above 100 or one that is no
// number gives an empty text, which cannot be confused with a real share of 0. Taking the twin
// twice leads back to the first name.
TEST(Shares, TheInsuredShareIsTheRestOfAHundred) {
  EXPECT_EQ(InsuredPercentText("100"), "0");
  EXPECT_EQ(InsuredPercentText("0"), "100");
  EXPECT_EQ(InsuredPercentText("70"), "30");
  EXPECT_EQ(InsuredPercentText("101"), "");
  EXPECT_EQ(InsuredPercentText("x"), "");
  EXPECT_EQ(StarredTwin(QStringLiteral("نيروهاي مسلح")), QStringLiteral("نيروهاي مسلح*"));
  EXPECT_EQ(StarredTwin(QStringLiteral("نيروهاي مسلح*")), QStringLiteral("نيروهاي مسلح"));
}

}  // namespace
