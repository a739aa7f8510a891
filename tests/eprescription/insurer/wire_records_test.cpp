// The process-wide records across the client library's layout: every field, the spare
// ones included, comes back as it went; the texts are freed once; a list is never read
// past its capacity whatever its count says.
#include <gtest/gtest.h>

#include <memory>

#include "eprescription/insurer/core/wire_records.h"

namespace {

namespace hi = eprescription::insurer;
namespace wire = eprescription::insurer::wire;

// Checks the conversion between the client records, which hold QStrings, and their wire forms,
// which hold numeric handles into a TextStore. Each record is filled with distinct values, sent
// through ToWire and FromWire, and compared field by field. All records of a test share one store,
// so its held count shows whether any text is still unreleased at the end. The order matters:
// FromWire needs the handles alive, so FreeTexts runs only after the last read. The second test
// reuses one wire record with altered counts to pin the bounds of the list.
TEST(InsurerWireRecords, SessionsGoAcrossWithTheirSpareFieldsAndLeaveNoTextBehind) {
  wire::TextStore texts;

  hi::THeader h;
  h.TerminalId = 4711;
  h.Token = QStringLiteral("tok");
  h.ClientInfo = QStringLiteral("داروخانه");  // ClientIP stays empty: a null handle
  wire::THeader wh = wire::ToWire(h, texts);
  EXPECT_EQ(wh.ClientIP, 0u);
  const hi::THeader h2 = wire::FromWire(wh, texts);
  EXPECT_EQ(h2.TerminalId, 4711);
  EXPECT_EQ(h2.Token, h.Token);
  EXPECT_EQ(h2.ClientInfo, h.ClientInfo);

  hi::TToken t;
  t.Token = QStringLiteral("abc");
  // Four different bytes, so a truncated or byte-swapped value would not compare equal.
  t.TokenSpare = 0xA1B2C3D4u;
  t.TokenNote = QStringLiteral("note");
  wire::TToken wt = wire::ToWire(t, texts);
  const hi::TToken t2 = wire::FromWire(wt, texts);
  EXPECT_EQ(t2.Token, t.Token);
  EXPECT_EQ(t2.TokenSpare, t.TokenSpare);
  EXPECT_EQ(t2.TokenNote, t.TokenNote);

  hi::TUserSession u;
  u.sessionId = QStringLiteral("user-1");
  // Needs more than 32 bits, so a narrower wire field would lose its upper part.
  u.GLN = 1234567890123LL;
  u.HIX = -5;
  u.RECIEPT_NO_DAYS = 3;
  u.RECIEPT_NO_DAYS_2 = 7;  // two integers under one label: both kept
  u.userId = 99;
  u.fullName = QStringLiteral("مريم احمدي");
  u.istwoStep = QStringLiteral("false");
  for (int i = 0; i < hi::kMaxLicences; ++i)
    ASSERT_TRUE(u.contractingPartyLicense.append({QStringLiteral("L%1").arg(i), QStringLiteral("%1").arg(100 + i)}));
  wire::TUserSession wu = wire::ToWire(u, texts);
  const hi::TUserSession u2 = wire::FromWire(wu, texts);
  EXPECT_EQ(u2.sessionId, u.sessionId);
  EXPECT_EQ(u2.GLN, u.GLN);
  EXPECT_EQ(u2.HIX, u.HIX);
  EXPECT_EQ(u2.RECIEPT_NO_DAYS, 3);
  EXPECT_EQ(u2.RECIEPT_NO_DAYS_2, 7);
  EXPECT_EQ(u2.userId, 99);
  EXPECT_EQ(u2.fullName, u.fullName);
  EXPECT_EQ(u2.istwoStep, u.istwoStep);
  // Fatal on a mismatch, because the next lines index entry 9, which was filled with L9 and 100 +
  // 9 = 109.
  ASSERT_EQ(u2.contractingPartyLicense.readable(), hi::kMaxLicences);
  EXPECT_EQ(u2.contractingPartyLicense[9].name, QStringLiteral("L9"));
  EXPECT_EQ(u2.contractingPartyLicense[9].noMedicalSystem, QStringLiteral("109"));

  hi::TCitizenSession c;
  c.sessionId = QStringLiteral("citizen-1");
  c.spareNumber = 17;
  c.age = 42;
  c.householdCount = 4;
  c.fundId = 3;
  c.lastName = QStringLiteral("رضايي");
  c.firstName = QStringLiteral("علي");
  c.bookletValidity = QStringLiteral("14051229");
  c.message = QStringLiteral("پيام");
  const QStringList spares = {"s1", "s2", "s3", "s4", "s5", "s6"};
  QString* spareFields[] = {&c.spareText1, &c.spareText2, &c.spareText3, &c.spareText4, &c.spareText5, &c.spareText6};
  for (int i = 0; i < 6; ++i) *spareFields[i] = spares[i];
  wire::TCitizenSession wc = wire::ToWire(c, texts);
  // A round trip alone would miss ToWire and FromWire swapping the same two fields, since the
  // swaps cancel out; looking the handle up from the wire record itself catches that.
  EXPECT_EQ(texts.get(wc.spareText4), QStringLiteral("s4"));  // each spare text where the layout puts it
  const hi::TCitizenSession c2 = wire::FromWire(wc, texts);
  EXPECT_EQ(c2.sessionId, c.sessionId);
  EXPECT_EQ(c2.spareNumber, 17);
  EXPECT_EQ(c2.age, 42);
  EXPECT_EQ(c2.householdCount, 4);
  EXPECT_EQ(c2.fundId, 3);
  EXPECT_EQ(c2.lastName, c.lastName);
  EXPECT_EQ(c2.firstName, c.firstName);
  EXPECT_EQ(c2.bookletValidity, c.bookletValidity);
  EXPECT_EQ(c2.message, c.message);
  const QString* spares2[] = {&c2.spareText1, &c2.spareText2, &c2.spareText3,
                              &c2.spareText4, &c2.spareText5, &c2.spareText6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(*spares2[i], spares[i]) << i;

  // The copies own their texts: freeing the received records leaves nothing held and the
  // copies whole.
  EXPECT_GT(texts.held(), 0);
  wire::FreeTexts(wh, texts);
  wire::FreeTexts(wt, texts);
  wire::FreeTexts(wu, texts);
  wire::FreeTexts(wc, texts);
  // Zero only if all four records were released, since they share the store.
  EXPECT_EQ(texts.held(), 0);
  // FreeTexts also resets the handles in the record it is given, so the freed record no longer
  // points at a released text.
  EXPECT_EQ(wc.lastName, 0u);
  EXPECT_EQ(c2.lastName, QStringLiteral("رضايي"));
}

TEST(InsurerWireRecords, APhysicianListIsReadUpToItsCapacityWhateverItsCount) {
  wire::TextStore texts;
  hi::TPartnerInfo p;
  for (int i = 0; i < hi::kMaxPartners; ++i) {
    hi::TPartner e;
    e.lastName = QStringLiteral("P%1").arg(i);
    e.nomedicalSystem = 1000 + i;
    e.partnerNote = QStringLiteral("n%1").arg(i);
    ASSERT_TRUE(p.partners.append(e));
  }
  hi::TPartner oneMore;
  EXPECT_FALSE(p.partners.append(oneMore));  // 101 is the most a list holds

  // Allocated on the heap and filled in place, which keeps the 101-slot record off the stack.
  auto w = std::make_unique<wire::TPartnerInfo>();
  wire::ToWire(p, texts, *w);
  // The refused append above must not have raised the count.
  ASSERT_EQ(w->Count, 101);

  // Pairs a count written into the record with the entries FromWire may return: within 0 to 101 it
  // is taken as is, 150 is cut to 101 and -3 becomes 0.
  struct Case {
    std::int32_t count;
    int read;
  } cases[] = {{0, 0}, {1, 1}, {101, 101}, {150, 101}, {-3, 0}};
  for (const Case& k : cases) {
    // Only the count changes; the slots stay filled, and reading does not use up their texts, so
    // the same record serves every case.
    w->Count = k.count;
    const hi::TPartnerInfo back = wire::FromWire(*w, texts);
    ASSERT_EQ(back.partners.readable(), k.read) << k.count;
    if (k.read > 0) {
      // Checks the last entry returned: for a count of 150 that is index 100, holding P100, 1100
      // and n100.
      EXPECT_EQ(back.partners[k.read - 1].lastName, QStringLiteral("P%1").arg(k.read - 1));
      EXPECT_EQ(back.partners[k.read - 1].nomedicalSystem, 1000 + k.read - 1);
      EXPECT_EQ(back.partners[k.read - 1].partnerNote, QStringLiteral("n%1").arg(k.read - 1));
    }
  }

  // Every slot's texts are freed, counted or not.
  w->Count = 0;
  // A release that stopped at Count would free nothing here and leave the texts of all 101
  // partners held.
  wire::FreeTexts(*w, texts);
  EXPECT_EQ(texts.held(), 0);
}

}  // namespace
