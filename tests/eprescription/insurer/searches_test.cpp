// The health insurer's product searches, the found products by owner, their transfer into
// a line, the delete-all, and the line look-ups and accessories, against the simulator on
// SQLite and PostgreSQL.
#include "eprescription/insurer/core/lookups.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/delivery.h"
#include "tests/eprescription/insurer/insurer_fixture.h"

namespace {

using namespace insurer_test;

// Checks the insurer's search functions by running them against the fixture's simulator and
// reading back what they stored. Two tests of plain text reading come first and need no database;
// the rest share the connection, the sessions and the owners alice and bob. A search by generic
// code stores its products under the owner, a transfer turns one of them, by key, into a line, and
// the look-ups then rewrite that line's columns. Tests script the simulator before the call they
// check, with a one-time refusal, an answer set in advance or a priced family.
TEST(InsurerLookups, GenericCodeOfALine) {
  // An empty code still gives a value, an empty one; nullopt means that no generic code can be
  // read. The cut to seven characters applies after a minus: -12345678 loses its 8, while
  // IRC100011 has no minus and comes back whole.
  const std::pair<const char*, std::optional<const char*>> cases[] = {
      {"-10001", "10001"},            // the minus and nothing past seven characters
      {"-1234567890", std::nullopt},  // ten characters: an IRC
      {"-12345678", "1234567"},
      {" 10038 ", "10038"},
      {"IRC100011", "IRC100011"},     // nine characters
      {"6260000000000001", std::nullopt},
      {"", ""},
  };
  for (const auto& [a2, generic] : cases) {
    const std::optional<QString> got = hi::GenericCodeOfLine(QString::fromLatin1(a2));
    // Both sides must agree on having a value before the next line dereferences them. As an ASSERT
    // it ends the test at the first mismatch, so the rows after it are not tried.
    ASSERT_EQ(got.has_value(), generic.has_value()) << a2;
    if (generic) EXPECT_EQ(*got, QString::fromLatin1(*generic)) << a2;
  }
}

TEST(InsurerSearches, CountsTyped) {
  // A count is a whole number above zero, with blanks around it ignored and Persian digits
  // accepted. The texts are read as UTF-8 because the Persian four has no Latin-1 form.
  const std::pair<const char*, std::optional<qint64>> cases[] = {
      {"3", 3}, {" 12 ", 12}, {"۴", 4}, {"0", std::nullopt}, {"-2", std::nullopt}, {"2.5", std::nullopt},
      {"abc", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, n] : cases) EXPECT_EQ(hi::ReadCount(QString::fromUtf8(text)), n) << text;
  // The boundary: exactly 100 products give no message, 101 give one that names the limit.
  EXPECT_TRUE(hi::ProductLimitMessage(100).isEmpty());
  EXPECT_TRUE(hi::ProductLimitMessage(101).contains(QStringLiteral("100")));
}

// Adds nothing to the fixture, but gives these tests a suite name of their own, which the
// instantiation at the end refers to.
class InsurerSearchDb : public InsurerDb {};

// The steps build on each other: each search by an owner replaces what that owner found before,
// even when it brings nothing, and leaves the other owner's products alone.
TEST_P(InsurerSearchDb, SearchByGenericCodeKeepsEachOwnersProducts) {
  const hi::SearchText a = hi::SearchByGenericCode(conn(), sim, {}, sessions, alice, QStringLiteral("10001"),
                                                   hi::ListedIn::kResultText);
  ASSERT_EQ(a.message, QString());
  EXPECT_EQ(a.products, 2);
  const QStringList text = a.texts();
  // Two products of ten lines each: nine fields at 0 to 8 and a row of dashes at 9, so the second
  // product starts at 10. The dashes number 72 for the result text and 31 for the product list.
  ASSERT_EQ(text.size(), 20);
  EXPECT_EQ(text[0], QStringLiteral("isDefault True"));
  EXPECT_EQ(text[3], QStringLiteral("nationalNumber IRC100011"));
  EXPECT_EQ(text[6], QStringLiteral("basePrice %1").arg(BasePrice("IRC100011")));
  EXPECT_EQ(text[8], QStringLiteral("isCovered True"));
  EXPECT_EQ(text[9], QString(72, QLatin1Char('-')));
  EXPECT_EQ(text[10], QStringLiteral("isDefault False"));

  // Bob's search, from a code selected in the result text, is his own.
  const hi::SearchText b = hi::SearchByGenericCode(conn(), sim, {}, sessions, bob, QStringLiteral("10038"),
                                                   hi::ListedIn::kProductList);
  EXPECT_EQ(b.texts()[9], QString(31, QLatin1Char('-')));
  const std::vector<hi::FoundProduct> mine = hi::FoundProducts(conn(), alice);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].irc, QStringLiteral("IRC100011"));
  EXPECT_EQ(mine[0].genericCode, QStringLiteral("10001"));
  EXPECT_EQ(mine[0].basePrice, BasePrice("IRC100011"));
  EXPECT_EQ(mine[0].covered, QStringLiteral("True"));
  EXPECT_EQ(mine[1].irc, QStringLiteral("IRC100012"));
  ASSERT_EQ(hi::FoundProducts(conn(), bob).size(), 1u);
  // Alice's key asked for under bob finds nothing: a found product is reached by key and owner
  // together.
  EXPECT_FALSE(hi::FoundProductOf(conn(), bob, mine[0].key));

  // A search that finds nothing, and a refused one, leave the owner no products to transfer.
  EXPECT_EQ(hi::SearchByGenericCode(conn(), sim, {}, sessions, alice, QStringLiteral("99999"),
                                    hi::ListedIn::kResultText).lines.size(), 0u);
  EXPECT_TRUE(hi::FoundProducts(conn(), alice).empty());
  // Fills alice's products again. Without this the list would still be empty from the search
  // before, and the check after the refusal would prove nothing.
  hi::SearchByGenericCode(conn(), sim, {}, sessions, alice, QStringLiteral("10001"), hi::ListedIn::kResultText);
  sim.refuseNext(hi::Operation::kIrcByGeneric, QStringLiteral("کد ژنريک معتبر نيست."));
  const hi::SearchText refused = hi::SearchByGenericCode(conn(), sim, {}, sessions, alice, QStringLiteral("10001"),
                                                         hi::ListedIn::kResultText);
  EXPECT_EQ(refused.message, QStringLiteral("کد ژنريک معتبر نيست."));
  EXPECT_TRUE(refused.lines.empty());
  EXPECT_TRUE(hi::FoundProducts(conn(), alice).empty());
  EXPECT_EQ(hi::FoundProducts(conn(), bob).size(), 1u);

  // An answer claiming more than a list holds: the first hundred, and the limit named.
  hi::TProducts many;
  for (int i = 0; i < 100; ++i) many.products.append(Product(QStringLiteral("20001"), QStringLiteral("P%1").arg(i)));
  // The answer claims 150 but carries 100. The limit text has to follow the claimed count, since
  // ProductLimitMessage(100) is empty.
  many.products.count = 150;
  // A scripted answer stands in for the simulator's own until it is reset, so any search by
  // generic code added below would get these hundred products too.
  sim.byGeneric = many;
  const hi::SearchText capped = hi::SearchByGenericCode(conn(), sim, {}, sessions, alice, QStringLiteral("20001"),
                                                        hi::ListedIn::kResultText);
  EXPECT_TRUE(capped.limit.contains(QStringLiteral("100"))) << capped.limit.toStdString();
  EXPECT_EQ(hi::FoundProducts(conn(), alice).size(), 100u);
}

// Each search has its own layout, separator and colours, so the indexes below hold only for the
// search they follow. None of these searches is given the connection or an owner.
TEST_P(InsurerSearchDb, QuickSearchesListAsTheyShow) {
  const hi::SearchText irc = hi::QuickSearchIrc(sim, {}, sessions, QStringLiteral("IRC1000"));
  ASSERT_EQ(irc.products, 2);
  // Eleven lines a product: ten fields and a separator at index 10, so the second product starts
  // at 11. Its first line is blue where the first product's is default, because the separator's
  // colour carries on.
  ASSERT_EQ(irc.lines.size(), 22u);
  EXPECT_EQ(irc.lines[0].text, QStringLiteral("NORepeat 1"));
  EXPECT_EQ(irc.lines[0].colour, hi::TextColour::kDefault);
  EXPECT_EQ(irc.lines[4].text, QStringLiteral("genericCode 10001"));
  EXPECT_EQ(irc.lines[4].colour, hi::TextColour::kRed);
  EXPECT_EQ(irc.lines[9].colour, hi::TextColour::kRed);
  EXPECT_EQ(irc.lines[10].colour, hi::TextColour::kBlue);
  EXPECT_EQ(irc.lines[10].text.size(), 121);
  EXPECT_TRUE(irc.lines[10].text.startsWith(QStringLiteral("-*-*")));
  EXPECT_EQ(irc.lines[11].colour, hi::TextColour::kBlue);  // the next product until its code
  // The last argument caps the products listed: the same text that found two now gives one.
  EXPECT_EQ(hi::QuickSearchIrc(sim, {}, sessions, QStringLiteral("IRC1000"), 1).products, 1);

  // The test panel's search by generic code lists with 31 dashes and stores nothing.
  const hi::SearchText listed = hi::ListByGenericCode(sim, {}, sessions, QStringLiteral("10001"));
  ASSERT_EQ(listed.lines.size(), 20u);
  EXPECT_EQ(listed.lines[9].text, QString(31, QLatin1Char('-')));
  EXPECT_TRUE(hi::FoundProducts(conn(), alice).empty());

  const hi::SearchText generic = hi::QuickSearchGeneric(sim, {}, sessions, QStringLiteral("10038"));
  const QString name = hi::DemoProductOf(QStringLiteral("IRC100381")).name;  // "ACETAMINOPHEN TAB 325MG"
  // The whole list is compared, so order counts as well. An empty field keeps its line, as in
  // "description " with its trailing blank, and the product's name appears as both fullName and
  // interfaceName.
  EXPECT_EQ(generic.texts(),
            (QStringList{"fullName " + name, "shortName ACETAMINOPHEN", "nationalNumber IRC100381",
                         "genericCode 10038", "NORepeat 1", "interfaceName " + name, "description ",
                         "shape TAB", "isCovered True", "isSpecialDisease False", "hint ", QString(31, '-')}));

  const hi::SearchText combination = hi::SearchCombination(sim, {}, sessions, QStringLiteral("10038"), QStringLiteral("g"));
  ASSERT_EQ(combination.lines.size(), 11u);
  EXPECT_EQ(combination.lines[10].text, QString(31, QLatin1Char('-')));
  EXPECT_EQ(combination.lines[4].colour, hi::TextColour::kDefault);
  // Read before the bad kind is tried, so that the equal count afterwards shows "X" was refused
  // without a call to the insurer.
  const int calls = sim.calls(hi::Operation::kQuickCombination);
  EXPECT_EQ(hi::SearchCombination(sim, {}, sessions, QStringLiteral("10038"), QStringLiteral("X")).message,
            hi::kBadCombinationKind);
  EXPECT_EQ(sim.calls(hi::Operation::kQuickCombination), calls);

  const hi::SearchText family = hi::SearchFamily(sim, {}, sessions, QStringLiteral("10001"));
  // Two products of eleven lines, with 68 dashes at index 10. Unlike the other lists, this one
  // writes a colon between name and value.
  ASSERT_EQ(family.lines.size(), 22u);
  EXPECT_EQ(family.lines[7].text, QStringLiteral("state.isCovered : True"));
  EXPECT_EQ(family.lines[10].text, QString(68, QLatin1Char('-')));
  sim.refuseNext(hi::Operation::kCofamily, QStringLiteral("خطا"));
  const hi::SearchText refused = hi::SearchFamily(sim, {}, sessions, QStringLiteral("10001"));
  EXPECT_EQ(refused.message, QStringLiteral("خطا"));
  EXPECT_TRUE(refused.lines.empty());

  EXPECT_EQ(hi::GenericOfIrc(sim, {}, sessions, QStringLiteral("IRC100381")).texts(), QStringList{"10038"});
  EXPECT_EQ(hi::GenericOfIrc(sim, {}, sessions, QStringLiteral("nothing")).message, hi::kUnknownCheckCode);
}

TEST_P(InsurerSearchDb, TransferOfAFoundProduct) {
  hi::SearchByGenericCode(conn(), sim, {}, sessions, alice, QStringLiteral("10001"), hi::ListedIn::kResultText);
  // The second product found is IRC100012. No later step here may search as alice, since a new
  // search replaces her products and this key with them.
  const qint64 second = hi::FoundProducts(conn(), alice)[1].key;

  // Three outcomes are told apart: a line added, nothing done in silence, and a refusal with a
  // message. A blank count is the silent one; "abc", "0" and "1.5" are refused.
  struct Case {
    const char* count;
    bool added;
    bool nothing;
  };
  const Case cases[] = {{"", false, true}, {"  ", false, true}, {"abc", false, false}, {"0", false, false},
                        {"1.5", false, false}, {"۳", true, false}};
  for (const Case& c : cases) {
    const hi::TransferResult r = hi::TransferProduct(conn(), alice, second, QString::fromUtf8(c.count));
    EXPECT_EQ(r.nothing, c.nothing) << c.count;
    EXPECT_EQ(r.line >= 0, c.added) << c.count;
    EXPECT_EQ(r.message.isEmpty(), c.added || c.nothing) << c.count;
  }
  // Of the six counts only the Persian three adds a line, which also shows that the refused ones
  // wrote nothing.
  ASSERT_EQ(keys(alice).size(), 1u);
  const qint64 line = keys(alice)[0];
  const std::pair<const char*, QVariant> f8[] = {
      {"COD1", 1}, {"NAME1", hi::DemoProductOf(QStringLiteral("IRC100012")).name}, {"RADEF", 1}, {"NAMBER", 3},
      {"a7", 0}, {"SALEINTERNET", 3}, {"SALE", BasePrice("IRC100012")}, {"SALE1", 0}, {"TEDADROZE", 1}, {"TEDADJAM", 1}, {"CONTOROL3", 0}, {"COD5", "10001"},
      {"a2", "IRC100012"}, {"a1", "CAP"}, {"a8", "N"}, {"b1", 0}, {"a12", "true"}, {"OPRATO", alice.name}};
  // Compared as text, so an expected number matches whatever type the backend reads the column
  // back as.
  for (const auto& [column, value] : f8) EXPECT_EQ(col(line, column).toString(), value.toString()) << column;

  // The panel's own transfer: the code typed, the choices given; a choice that is no flag
  // or group is said and nothing written.
  EXPECT_EQ(hi::TransferProductAsChosen(conn(), alice, second, QStringLiteral("2"),
                                        {QStringLiteral("10001"), QString(), QStringLiteral("x")})
                .message,
            hi::kBadFreeFlag.arg(QStringLiteral("x")));
  EXPECT_EQ(hi::TransferProductAsChosen(conn(), alice, second, QStringLiteral("2"),
                                        {QStringLiteral("10001"), QStringLiteral("a"), QString()})
                .message,
            hi::kBadGroup.arg(QStringLiteral("a")));
  // With neither count nor choices the panel's transfer gives a message, where TransferProduct
  // takes a blank count in silence.
  EXPECT_FALSE(hi::TransferProductAsChosen(conn(), alice, second, QString(), {}).message.isEmpty());
  const hi::TransferResult chosen = hi::TransferProductAsChosen(
      conn(), alice, second, QStringLiteral("2"), {QStringLiteral("-10001"), QStringLiteral("2"), QStringLiteral("false")});
  ASSERT_EQ(chosen.message, QString());
  // The typed code is stored as it stands, minus included. The panel's line also differs from the
  // plain transfer's: TEDADROZE is 0 instead of 1, and a7 and a8 stay null instead of 0 and "N".
  EXPECT_EQ(col(chosen.line, "COD5").toString(), QStringLiteral("-10001"));
  EXPECT_EQ(col(chosen.line, "b1").toInt(), 2);
  EXPECT_EQ(col(chosen.line, "a12").toString(), QStringLiteral("false"));
  EXPECT_EQ(col(chosen.line, "TEDADROZE").toInt(), 0);
  EXPECT_TRUE(col(chosen.line, "a7").isNull());
  EXPECT_TRUE(col(chosen.line, "a8").isNull());

  // Another operator's product is not transferred; nor past the most lines a prescription holds.
  EXPECT_EQ(hi::TransferProduct(conn(), bob, second, QStringLiteral("1")).message, hi::kNoProductChosen);
  // Starts from the lines alice already has, so the total ends exactly at kMaxLines and the next
  // transfer is the first one too many.
  for (int i = keys(alice).size(); i < hi::kMaxLines; ++i) addLine(QStringLiteral("10001"), QStringLiteral("IRC100011"), 1);
  const hi::TransferResult full = hi::TransferProduct(conn(), alice, second, QStringLiteral("1"));
  EXPECT_TRUE(full.message.contains(QStringLiteral("100"))) << full.message.toStdString();
  EXPECT_EQ(keys(alice).size(), size_t(hi::kMaxLines));
}

// One held code on one line blocks the whole deletion: the line without a code stays as well, and
// the message gives the number of codes held.
TEST_P(InsurerSearchDb, DeleteAllWaitsForHeldCodes) {
  const qint64 a1 = addLine(QStringLiteral("10001"), QStringLiteral("IRC100011"), 2);
  addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  addLine(conn(), bob, QStringLiteral("10001"), QStringLiteral("IRC100011"), 1);
  hi::AddPackCode(conn(), alice, a1, QStringLiteral("UID-1"), 1);
  const hi::DeleteAllResult held = hi::DeleteAllLines(conn(), alice);
  EXPECT_EQ(held.message, hi::kCodesStillHeld.arg(1));
  EXPECT_EQ(keys(alice).size(), 2u);

  // Removes the code by SQL, with no release at the insurer, so that only the lines are left for
  // the second attempt. Bob's line must survive it.
  conn().exec(QStringLiteral("DELETE FROM \"insurer_pack_code\""));
  EXPECT_EQ(hi::DeleteAllLines(conn(), alice).deleted, 2);
  EXPECT_TRUE(keys(alice).empty());
  EXPECT_EQ(keys(bob).size(), 1u);
}

TEST_P(InsurerSearchDb, LineLookupsEachOnTheirOwn) {
  // The two lines start from opposite states: this one has no IRC, so the look-up must fill it;
  // the other holds an IRC that its code does not lead to, so the look-up must empty it.
  const qint64 known = addLine(QStringLiteral("10038"), QString(), 2);
  const qint64 unknown = addLine(QStringLiteral("55555"), QStringLiteral("IRC100011"), 2);
  ASSERT_EQ(hi::LookUpLine(conn(), sim, {}, sessions, alice, known).message, QString());
  EXPECT_EQ(col(known, "a2").toString(), QStringLiteral("IRC100381"));
  EXPECT_EQ(col(known, "SALE1").toLongLong(), BasePrice("IRC100381"));
  EXPECT_EQ(col(known, "a1").toString(), QStringLiteral("TAB"));
  EXPECT_EQ(col(known, "a5").toString(), QStringLiteral("-1"));

  // A code the insurer answers with no product: empty IRC and shape, no price, not covered.
  ASSERT_FALSE(hi::LookUpLine(conn(), sim, {}, sessions, alice, unknown).failed);
  EXPECT_EQ(col(unknown, "a2").toString(), QString());
  EXPECT_EQ(col(unknown, "SALE1").toLongLong(), 0);
  EXPECT_EQ(col(unknown, "a5").toString(), QStringLiteral("0"));

  sim.refuseNext(hi::Operation::kIrcByGeneric, QStringLiteral("کد ژنريک معتبر نيست."));
  const hi::LookupResult refused = hi::LookUpLine(conn(), sim, {}, sessions, alice, unknown);
  EXPECT_TRUE(refused.failed);
  EXPECT_EQ(col(unknown, "SALEINTERNET").toLongLong(), 0);
  // The column a5 tells three results apart: "-1" for a covered product, "0" for an answer with no
  // product, "TRUE" for a refused call. A refusal also sets the count to deliver to 0 and puts its
  // words in NAME3, but keeps the line's code.
  EXPECT_EQ(col(unknown, "a5").toString(), QStringLiteral("TRUE"));
  EXPECT_EQ(col(unknown, "NAME3").toString(), hi::kNoProductForGeneric);
  EXPECT_EQ(col(unknown, "COD5").toString(), QStringLiteral("55555"));

  // The substitute: the quick search of the line's code gives the insurer's generic code.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"COD5\" = 'IRC100012' WHERE \"PRIMAR\" = ?"), {unknown});
  // Traced: COD5 holds IRC100012, whose generic code is 10001, and that goes into COD5. The line's
  // IRC then becomes IRC100011, the first product of 10001, and not the IRC that was searched for.
  const hi::SubstituteResult s = hi::SubstituteCode(conn(), sim, {}, sessions, alice, unknown);
  ASSERT_TRUE(s.substituted) << s.message.toStdString();
  EXPECT_EQ(col(unknown, "COD5").toString(), QStringLiteral("10001"));
  EXPECT_EQ(col(unknown, "SALEINTERNET").toLongLong(), 2);  // its prescribed count again
  EXPECT_EQ(col(unknown, "NAME3").toString(), QString());
  EXPECT_EQ(col(unknown, "a2").toString(), QStringLiteral("IRC100011"));
  // None found: nothing changes.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"COD5\" = 'ZZZ' WHERE \"PRIMAR\" = ?"), {unknown});
  EXPECT_FALSE(hi::SubstituteCode(conn(), sim, {}, sessions, alice, unknown).substituted);
  EXPECT_EQ(col(unknown, "COD5").toString(), QStringLiteral("ZZZ"));
  // Nor for another operator's line.
  EXPECT_FALSE(hi::SubstituteCode(conn(), sim, {}, sessions, bob, known).substituted);
}

TEST_P(InsurerSearchDb, CheapestOfAFamily) {
  struct Case {
    const char* name;
    std::initializer_list<int> prices;
    std::optional<const char*> irc;
  };
  // Products are named P1, P2 and so on by position. A zero price is skipped, so {500, 0, 300,
  // 400} gives P3 at 300; equal prices keep the first; prices from 1000000000 up are not taken.
  const Case cases[] = {
      {"lowest non-zero", {500, 0, 300, 400}, "P3"},
      {"first of equals", {300, 300}, "P1"},
      {"all free", {0, 0}, std::nullopt},
      {"too dear", {1000000000, 1500000000}, std::nullopt},
      {"none", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    sim.family = ProductsPriced(c.prices);
    const hi::FamilyResult r = hi::CheapestOfFamily(sim, {}, sessions, QStringLiteral("20001"));
    // A family with no usable price is no failure: the message stays empty and only the IRC is
    // missing. The refusal after the loop lacks the IRC too, but carries the insurer's words.
    EXPECT_EQ(r.message, QString()) << c.name;
    ASSERT_EQ(r.irc.has_value(), c.irc.has_value()) << c.name;
    if (c.irc) EXPECT_EQ(*r.irc, QString::fromLatin1(*c.irc)) << c.name;
  }
  sim.refuseNext(hi::Operation::kCofamily, QStringLiteral("خطا"));
  const hi::FamilyResult refused = hi::CheapestOfFamily(sim, {}, sessions, QStringLiteral("20001"));
  EXPECT_EQ(refused.message, QStringLiteral("خطا"));
  EXPECT_FALSE(refused.irc);
}

TEST_P(InsurerSearchDb, AccessoryLines) {
  struct Case {
    const char* name;
    const char* code;
    const char* count;
    int products;  // a scripted answer of so many products; -1 the simulator's
    bool refuse;
    const char* irc;  // of the line added; empty: no line
  };
  // The code 01311 takes the sixth product of the answer, so five products give no line. The code
  // may be typed in Persian digits. Any code that is not an accessory's is refused, as is a count
  // that cannot be read.
  const Case cases[] = {
      {"serum set", "66661", "2", -1, false, "IRC666611"},
      {"distilled water, the sixth make", "۰۱۳۱۱", "1", -1, false, "IRC013116"},
      {"distilled water with five makes", "01311", "1", 5, false, ""},
      {"another code", "10001", "1", -1, false, ""},
      {"a refused search", "66661", "1", -1, true, ""},
      {"no count", "66661", "x", -1, false, ""},
  };
  for (const Case& c : cases) {
    // Back to the simulator's own answer; otherwise the five scripted products would also answer
    // the rows after theirs.
    sim.byGeneric.reset();
    if (c.products >= 0) {
      hi::TProducts five;
      for (int i = 0; i < c.products; ++i) five.products.append(Product(QStringLiteral("01311"), QStringLiteral("W%1").arg(i)));
      sim.byGeneric = five;
    }
    if (c.refuse) sim.refuseNext(hi::Operation::kIrcByGeneric, QStringLiteral("خطا"));
    // Lines pile up from row to row, so a refused row is checked against the count just before it
    // and not against zero.
    const size_t before = keys(alice).size();
    const hi::AddedLine r = hi::AddAccessoryLine(
        conn(), sim, {}, sessions, alice,
        {QString::fromUtf8(c.code), QString::fromUtf8(c.count), QStringLiteral("Twice a day"), QStringLiteral("3")});
    // An empty IRC marks a row that must add nothing. It ends here, as there is no new line whose
    // columns could be read.
    if (*c.irc == '\0') {
      EXPECT_FALSE(r.message.isEmpty()) << c.name;
      EXPECT_EQ(keys(alice).size(), before) << c.name;
      continue;
    }
    ASSERT_EQ(r.message, QString()) << c.name;
    EXPECT_EQ(col(r.line, "a2").toString(), QString::fromLatin1(c.irc)) << c.name;
    // The count to deliver starts equal to the prescribed count. The frequency text goes to b5 and
    // the last input, "3", to TEDADROZE, while no group is set.
    EXPECT_EQ(col(r.line, "SALEINTERNET").toString(), col(r.line, "NAMBER").toString()) << c.name;
    EXPECT_EQ(col(r.line, "a12").toString(), QStringLiteral("true")) << c.name;
    EXPECT_EQ(col(r.line, "b5").toString(), QStringLiteral("Twice a day")) << c.name;
    EXPECT_EQ(col(r.line, "TEDADROZE").toInt(), 3) << c.name;
    EXPECT_TRUE(col(r.line, "b1").isNull()) << c.name;
  }
  EXPECT_EQ(hi::AccessoryProduct(sim, {}, sessions, QStringLiteral("10001")).message,
            hi::kNotAnAccessory.arg(QStringLiteral("10001")));
}

// Runs every TEST_P above once for each backend. The two plain tests at the top are not part of
// this suite and run once.
INSTANTIATE_TEST_SUITE_P(Backends, InsurerSearchDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
