// The patient archive of the health-record window: a header with the operator's lines,
// stored together and brought back together.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/archive.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace {

namespace hr = eprescription::healthrecord;

const hr::Owner alice{1, QStringLiteral("علي رضايي")};
const hr::Owner bob{2, QStringLiteral("بهرام احمدي")};

// Each test runs once for each backend the suite is instantiated with, so the SQL and triggers
// used here must suit them all.
class HealthRecordArchive : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), hr::HealthRecordMigrations()});
  }

  // Stores one line through StoreLine and returns its key, which a test needs to link a substitute
  // to its main line. The name also goes into the "IRC-" text, so a line can be recognised by that
  // column after a round trip. A refused store fails the test but does not stop it.
  qint64 line(const hr::Owner& owner, const QString& name, const QString& insured = QStringLiteral("1000")) {
    hr::StoreLineInput in;
    in.drug = {"RX-1", name, "10038", "IRC-" + name, "20", "IRC"};
    in.item.NB = "tablet";
    in.item.SAATSV = "26643006";
    in.item.TAKNOS = "Oral route";
    in.item.N = "229798009";
    in.item.TOZHAT = QStringLiteral("ناشتا");
    in.sale = {"1", "5000", insured, "4000"};
    const hr::StoreLineResult r = hr::StoreLine(conn(), owner, in);
    EXPECT_TRUE(r.stored) << r.message.toStdString();
    return r.key;
  }

  static hr::FieldTexts header(const QString& first, const QString& family) {
    hr::FieldTexts f;
    // Each field first gets a text made from its own column name, so two columns swapped on the
    // way in or out would show when the maps are compared. The four fixed values must come after
    // this loop or it would overwrite them.
    for (const hr::ArchiveField& a : hr::ArchiveFields()) f.insert(a.field, a.column + "-value");
    f["Edit52"] = first;
    f["Edit53"] = family;
    f["Edit75"] = QStringLiteral("کارشناسي");
    f["Edit76"] = "3";
    return f;
  }

  // A table name cannot be bound as a parameter, so it is put into the SQL text; pass only
  // literals.
  int count(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
};

TEST_P(HealthRecordArchive, ASubstituteBroughtBackBesideOtherLinesKeepsItsLink) {
  const qint64 main = line(alice, "AMOXIL");
  line(alice, "CEFIXIME");
  const qint64 substitute = line(alice, "AMOXICLAV");
  ASSERT_TRUE(hr::EditLine(conn(), alice, substitute, "A1", QString::number(main)).ok);
  // Another owner's line, which the archive must leave out: three lines are expected, not four.
  line(bob, "BOB'S");
  const hr::FieldTexts fields = header(QStringLiteral("مريم"), QStringLiteral("کريمي"));
  const qint64 archived = hr::ArchivePrescription(conn(), alice, fields, "HID-1");
  EXPECT_EQ(hr::ArchivedLines(conn(), archived).size(), 3u);

  // Later the operator works on another patient; the archived one comes back beside it.
  hr::DeleteAllLines(conn(), alice);
  // This line takes number 1, so the archived ones must come back as 2 to 4 and with new keys.
  line(alice, "OTHER");
  ASSERT_EQ(hr::OwnerLineCount(conn(), alice), 1);
  const auto back = hr::BringBack(conn(), alice, archived, false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->hid, "HID-1");
  EXPECT_EQ(back->lines, 3);
  EXPECT_EQ(back->fields, fields);
  EXPECT_EQ(back->fields.value("Edit75") + back->fields.value("Edit76"), QStringLiteral("کارشناسي3"));

  const auto lines = hr::OwnerLines(conn(), alice);
  ASSERT_EQ(lines.size(), 4u);
  QStringList order;
  for (const auto& l : lines) {
    order << l.A2 + ':' + l.NAMEKHANEVADGIBEMAR;
    // AGHDAM repeats the line's own key, which is why the substitute's A1 can be compared with it
    // below.
    EXPECT_EQ(l.AGHDAM, QString::number(l.PRIMAR));
  }
  EXPECT_EQ(order, (QStringList{"1:OTHER", "2:AMOXIL", "3:CEFIXIME", "4:AMOXICLAV"}));
  EXPECT_EQ(lines[3].A1, lines[1].AGHDAM);  // the brought-back main line, not the old key
  EXPECT_NE(lines[3].A1, QString::number(main));
  // The columns the save needs came back too.
  EXPECT_EQ(lines[1].NAMEBEMAR + lines[1].ADRES + lines[1].IRC, QStringLiteral("229798009ناشتاIRC"));
  EXPECT_EQ(lines[1].TAREKHTAMAS, "IRC-AMOXIL");
  // Of four lines at 5000 each, three count: 15000.
  EXPECT_EQ(hr::OwnerSums(conn(), alice).total, 3 * 5000);  // the substitute stays out

  // Bringing it back over the operator's lines replaces them.
  ASSERT_TRUE(hr::BringBack(conn(), alice, archived, true));
  EXPECT_EQ(hr::OwnerLines(conn(), alice).size(), 3u);
  EXPECT_EQ(hr::OwnerLines(conn(), alice, hr::LineKind::kSubstitute).at(0).A1,
            hr::OwnerLines(conn(), alice).at(0).AGHDAM);
  EXPECT_EQ(hr::OwnerLines(conn(), bob).size(), 1u);
  // An unknown key must be noticed before the replacing deletes anything, so the three lines are
  // still there afterwards.
  EXPECT_FALSE(hr::BringBack(conn(), alice, archived + 100, true));
  EXPECT_EQ(hr::OwnerLines(conn(), alice).size(), 3u);
}

TEST_P(HealthRecordArchive, AFailureAfterTheHeaderLeavesNothing) {
  line(alice, "AMOXIL");
  line(alice, "CEFIXIME");
  // PostgreSQL triggers need a separate function, while the other dialect takes the RAISE inside
  // the trigger body. Both refuse the first line insert.
  if (conn().dialect().isPostgres()) {
    conn().exec("CREATE FUNCTION refuse_insert() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                "LANGUAGE plpgsql");
    conn().exec("CREATE TRIGGER refuse BEFORE INSERT ON \"ANFOLANZA44\" FOR EACH ROW EXECUTE FUNCTION refuse_insert()");
  } else {
    conn().exec("CREATE TRIGGER refuse BEFORE INSERT ON \"ANFOLANZA44\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  EXPECT_THROW(hr::ArchivePrescription(conn(), alice, header("a", "b"), "HID-1"), db::DbError);
  // The header goes in before the lines, so an empty header table shows that the failed line
  // insert took it back as well.
  EXPECT_EQ(count("ANFOLANZA444"), 0);
  EXPECT_EQ(count("ANFOLANZA44"), 0);
  EXPECT_EQ(hr::OwnerLines(conn(), alice).size(), 2u);
}

TEST_P(HealthRecordArchive, PatientsAreFoundByNamePrefixesAndKeptApart) {
  line(alice, "AMOXIL");
  // Two patients without a health id, and one prescription archived twice.
  const qint64 first = hr::ArchivePrescription(conn(), alice, header(QStringLiteral("مريم"), QStringLiteral("کريمي")), "");
  // The first line is still in the work list, so the second archive holds two lines, and so does
  // the third.
  line(alice, "CEFIXIME");
  const qint64 second = hr::ArchivePrescription(conn(), alice, header(QStringLiteral("مرتضي"), QStringLiteral("کاظمي")), "");
  hr::ArchivePrescription(conn(), alice, header("50%_off", "x"), "H");
  EXPECT_EQ(hr::ArchivedLines(conn(), first).size(), 1u);
  EXPECT_EQ(hr::ArchivedLines(conn(), second).size(), 2u);

  auto names = [&](const QString& a, const QString& b) {
    QStringList n;
    for (const auto& p : hr::FindArchived(conn(), a, b)) n << p.NAME;
    return n;
  };
  // As LIKE patterns, "5_%" would match "50%_off" and "%" would match every name, so finding
  // nothing shows that the wildcards are escaped. With "مر" both first names fit, and the family
  // prefix "کا" leaves one.
  const struct {
    QString first, family;
    QStringList found;
  } cases[] = {
      {"", "", {QStringLiteral("مريم"), QStringLiteral("مرتضي"), "50%_off"}},
      {QStringLiteral("مر"), "", {QStringLiteral("مريم"), QStringLiteral("مرتضي")}},
      {QStringLiteral("مر"), QStringLiteral("کا"), {QStringLiteral("مرتضي")}},
      {"50%", "", {"50%_off"}},
      {"5_%", "", {}},  // typed characters are matched as they stand
      {"%", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.first, c.family), c.found) << c.first.toStdString();

  // The row is read before the delete because DeleteArchived takes it as it was listed. The second
  // call finds it gone and returns false.
  const db::RowValues listed = testsupport::ListedRow(conn(), "ANFOLANZA444", "PRIMAR", second);
  EXPECT_TRUE(hr::DeleteArchived(conn(), second, listed));
  EXPECT_FALSE(hr::DeleteArchived(conn(), second, listed));
  EXPECT_EQ(count("ANFOLANZA444"), 2);
  EXPECT_EQ(count("ANFOLANZA44"), 1 + 2);  // the first patient's line and the third's two
  // The first patient has an empty health id too, so a delete that went by that id would have
  // taken these lines along.
  EXPECT_EQ(hr::ArchivedLines(conn(), first).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, HealthRecordArchive, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
