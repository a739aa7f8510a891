// The rules of one insurer's prescription, one sale, held over every place of the
// program's sources that does the same thing, so that a place added later is checked
// without anyone listing it:
// - every call that sends an insurer the delivery list goes through the one route that
//   first refuses lines not yet checked (eprescription/insurer/core/lines_call.h);
// - every withdrawal at an insurer is sent only after the sale claims are asked;
// - every hand-back of an insurer's prescription records what it hands back, which the
//   sale claims and prices its items by;
// - nothing on the sale's side prices a line from the insurers' work lines, which a fetch
//   after the confirmation leaves unchecked;
// - a line is priced and written by the handed-back item of its own goods, never by the
//   item the list of items happens to stand on;
// - every statement that writes the tracking code onto an operator's sale lines either is
//   a hand-back, which records the prescription whose code it writes, or asks first
//   whether an insurer's prescription is handed back to the counter, whose lines keep its
//   own code.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <map>

namespace {

const QDir kRoot(QStringLiteral(PHARMACY_SOURCE_DIR));

// The text without its comments (strings are kept: the statements are in them).
QString WithoutComments(const QString& src) {
  QString out;
  out.reserve(src.size());
  const int n = int(src.size());
  for (int i = 0; i < n;) {
    if (src[i] == u'"') {
      int j = i + 1;
      while (j < n && src[j] != u'"') j += src[j] == u'\\' ? 2 : 1;
      out += src.mid(i, j + 1 - i);
      i = j + 1;
    } else if (src.mid(i, 2) == QLatin1String("//")) {
      while (i < n && src[i] != u'\n') ++i;
    } else if (src.mid(i, 2) == QLatin1String("/*")) {
      const int end = int(src.indexOf(QLatin1String("*/"), i + 2));
      const QString skipped = src.mid(i, (end < 0 ? n : end + 2) - i);
      out += QString(int(skipped.count(u'\n')), u'\n');
      i = end < 0 ? n : end + 2;
    } else {
      out += src[i++];
    }
  }
  return out;
}

// The program's sources (not its tests, benchmarks, builds or tools), path → text
// without comments.
std::map<QString, QString> ProgramSources() {
  const QStringList skippedFolders = {QStringLiteral("tests"),   QStringLiteral("bench"), QStringLiteral("cmake"),
                                      QStringLiteral("scripts"), QStringLiteral("run"),   QStringLiteral("docs"),
                                      QStringLiteral("test")};
  std::map<QString, QString> out;
  QDirIterator it(kRoot.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = kRoot.relativeFilePath(path);
    const QString top = relative.section(u'/', 0, 0);
    if (!relative.contains(u'/') || skippedFolders.contains(top) || top.startsWith(u'.') ||
        top.startsWith(QLatin1String("build")))
      continue;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    out[relative] = WithoutComments(QString::fromUtf8(f.readAll()));
  }
  return out;
}

// The files that define an insurer's client interface: its declaration, the simulator and
// the site's client.
bool DefinesAClient(const QString& file) {
  static const QRegularExpression client(
      QStringLiteral("^eprescription/(insurer|social_security)/core/(client|simulator|site_client)\\.(h|cpp)$"));
  return client.match(file).hasMatch();
}

// The body of the function of that name defined in the text (from its line at the left
// margin to the closing brace at the left margin); empty when it is not defined there.
QString FunctionBody(const QString& text, const QString& name) {
  const QRegularExpression start(QStringLiteral("^\\S[^\\n]*\\b%1\\(").arg(name),
                                 QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = start.match(text);
  if (!m.hasMatch()) return {};
  const int end = int(text.indexOf(QLatin1String("\n}"), m.capturedStart()));
  return text.mid(m.capturedStart(), (end < 0 ? text.size() : end) - m.capturedStart());
}

struct Found {
  QString file;
  int line;
};
std::vector<Found> Matches(const std::map<QString, QString>& sources, const QRegularExpression& re,
                           const std::function<bool(const QString&)>& skip = {}) {
  std::vector<Found> out;
  for (const auto& [file, text] : sources) {
    if (skip && skip(file)) continue;
    for (auto it = re.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      out.push_back({file, int(text.left(m.capturedStart()).count(u'\n')) + 1});
    }
  }
  return out;
}

class InsurerSaleClaimsSources : public ::testing::Test {
 protected:
  void SetUp() override {
    sources = ProgramSources();
    ASSERT_GT(sources.size(), 200u) << "the sources are read from " << kRoot.path().toStdString();
  }
  std::map<QString, QString> sources;
};

TEST_F(InsurerSaleClaimsSources, EveryDeliveryListGoesThroughTheRouteThatWaitsForTheLinesChecks) {
  // Called directly (".Name(" or "->Name(") outside the client's own files: not through the route.
  const QRegularExpression direct(QStringLiteral(
      "(\\.|->)\\s*(ConfirmDeliverPrescription|DeliverPrescriptionByPrintCode|ConfirmDeliverPrescriptionPaper|"
      "DoDeliveredPrescription)\\s*\\("));
  for (const Found& f : Matches(sources, direct, DefinesAClient))
    ADD_FAILURE() << f.file.toStdString() << ":" << f.line
                  << ": the delivery list sent outside SendDeliveryList (eprescription/insurer/core/lines_call.h), "
                     "which refuses lines not yet checked";
  // Each of the four operations is one route's, and the route refuses before it sends.
  const QRegularExpression routed(QStringLiteral(
      "&Client::(ConfirmDeliverPrescription|DeliverPrescriptionByPrintCode|ConfirmDeliverPrescriptionPaper|"
      "DoDeliveredPrescription)\\b"));
  EXPECT_EQ(Matches(sources, routed).size(), 4u);
  const QString route = FunctionBody(sources.at(QStringLiteral("eprescription/insurer/core/lines_call.h")),
                                     QStringLiteral("SendDeliveryList"));
  ASSERT_FALSE(route.isEmpty());
  const qsizetype refusal = route.indexOf(QLatin1String("UncheckedLinesRefusal("));
  const qsizetype send = route.indexOf(QLatin1String("route.send"));
  EXPECT_GE(refusal, 0);
  EXPECT_LT(refusal, send);
}

TEST_F(InsurerSaleClaimsSources, EveryWithdrawalAtAnInsurerAsksTheSaleClaimsFirst) {
  const QRegularExpression withdrawal(
      QStringLiteral("(\\.|->)\\s*(DeletePrescriptionDeliveredByCheckCode|RemovePresc)\\s*\\("));
  const std::vector<Found> calls = Matches(sources, withdrawal, DefinesAClient);
  EXPECT_FALSE(calls.empty());
  for (const Found& f : calls) {
    // The function around the call, by the nearest definition above it.
    const QString& text = sources.at(f.file);
    const QStringList lines = text.split(u'\n');
    QString body;
    static const QRegularExpression definition(QStringLiteral("^[A-Za-z_][^;]*\\b([A-Za-z_]\\w*)\\("));
    for (int k = f.line - 1; k >= 0 && body.isEmpty(); --k)
      if (const QRegularExpressionMatch m = definition.match(lines[k]); m.hasMatch())
        body = FunctionBody(text, m.captured(1));
    // Asked under the prescription's turn, in the transaction of the journal's row: a sale
    // registered at the same moment is then seen, or sees the withdrawal.
    const qsizetype check = body.indexOf(QLatin1String("HoldForWithdrawal("));
    const qsizetype call = body.indexOf(withdrawal);
    EXPECT_TRUE(check >= 0 && check < call)
        << f.file.toStdString() << ":" << f.line
        << ": a withdrawal sent to the insurer without first taking its turn with the sales that claim the "
           "prescription (dispensing::HoldForWithdrawal)";
  }
}

TEST_F(InsurerSaleClaimsSources, EveryHandBackRecordsWhatItHandsBack) {
  const QRegularExpression handBack(
      QStringLiteral("(InsertRow\\([^;]*\"PADRES\"|INSERT INTO \\\\\"PADRES\\\\\")"));
  const std::vector<Found> writers = Matches(sources, handBack);
  EXPECT_GE(writers.size(), 2u);
  for (const Found& f : writers)
    EXPECT_TRUE(sources.at(f.file).contains(QLatin1String("RecordHandBack(")))
        << f.file.toStdString() << ":" << f.line
        << ": items handed back to the dispensing screen without the record the sale claims and prices them by "
           "(dispensing::RecordHandBack)";
}

TEST_F(InsurerSaleClaimsSources, NothingOnTheSaleSidePricesFromTheInsurersWorkLines) {
  const QRegularExpression workLines(QStringLiteral("\\b(CINTERNET|taminc2)\\b"));
  const auto notSaleSide = [](const QString& file) {
    return !(file.startsWith(QLatin1String("dispensing/")) || file.startsWith(QLatin1String("till/")));
  };
  for (const Found& f : Matches(sources, workLines, notSaleSide))
    ADD_FAILURE() << f.file.toStdString() << ":" << f.line
                  << ": the sale reads an insurer's work lines; the shares the insurer confirmed are those the "
                     "hand-back recorded (dispensing::HandedBackShare)";
}

// The function around a place of the text: the nearest line above it that opens a
// definition at the left margin (a name and its parenthesis, no statement's semicolon).
QString EnclosingFunction(const QString& text, qsizetype at) {
  static const QRegularExpression head(QStringLiteral("^[^\\s}#/][^\\n]*?(\\w+)\\s*\\("));
  const QStringList lines = text.left(at).split(u'\n');
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString& line = lines[i];
    if (line.trimmed().endsWith(u';')) continue;
    if (const QRegularExpressionMatch m = head.match(line); m.hasMatch()) return m.captured(1);
  }
  return {};
}

TEST_F(InsurerSaleClaimsSources, EveryLineIsPricedByTheHandedBackItemOfItsOwnGoods) {
  // The places that may read the item the list stands on: the list's own display, and
  // the tools that act on the item the dispenser picked in it (a click or Enter takes it
  // into the line entry, "انتخاب", "دستور").  The rest finds the item of the goods in
  // hand (TForm29::handedBackItemRow), so a count edit or a line typed by hand is never
  // priced by another item.
  const QStringList pickedItem = {QStringLiteral("buildHandBackPanel"), QStringLiteral("CurrentItem"),
                                  QStringLiteral("DBGrid27CellClick"), QStringLiteral("Button144Click"),
                                  QStringLiteral("Button149Click"), QStringLiteral("handedBackItemRow"),
                                  QStringLiteral("handedBackItemText")};
  const QRegularExpression itemColumn(QStringLiteral("\"ADRES\\d+\""));
  QSet<QString> found;
  for (const auto& [file, text] : sources) {
    if (!file.startsWith(QLatin1String("dispensing/")) || file.contains(QLatin1String("/core/"))) continue;
    QSet<QString> seen;
    for (auto it = itemColumn.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString function = EnclosingFunction(text, m.capturedStart());
      if (seen.contains(function)) continue;
      seen.insert(function);
      found.insert(function);
      if (pickedItem.contains(function)) continue;
      const QString body = FunctionBody(text, function);
      if (body.contains(QLatin1String("handedBackItemRow()"))) continue;
      ADD_FAILURE() << file.toStdString() << ":" << int(text.left(m.capturedStart()).count(u'\n')) + 1 << ": "
                    << function.toStdString()
                    << " reads a handed-back item's column without finding the item of the goods in hand "
                       "(TForm29::handedBackItemRow)";
    }
  }
  // The line's pricing and its written columns are among the places found.
  EXPECT_TRUE(found.contains(QStringLiteral("selectedItem")));
  EXPECT_TRUE(found.contains(QStringLiteral("lineDraft")));
}

TEST_F(InsurerSaleClaimsSources, EveryWriterOfTheSaleLinesCodeKeepsAHandedBackPrescriptionsOwn) {
  const QRegularExpression writesCode(QStringLiteral("UPDATE \\\\\"C\\\\\" SET [^;]*?\\\\\"DOZ1\\\\\""));
  const std::vector<Found> writers = Matches(sources, writesCode);
  // The two insurers' hand-backs and the tracking-code panel at least.
  EXPECT_GE(writers.size(), 3u);
  for (const Found& f : writers) {
    const QString& text = sources.at(f.file);
    qsizetype at = 0;
    for (int line = 1; line < f.line; ++line) at = text.indexOf(u'\n', at) + 1;
    const QString body = FunctionBody(text, EnclosingFunction(text, at));
    const qsizetype statement = body.indexOf(writesCode);
    const qsizetype asked = body.indexOf(QLatin1String("HandedBackPrescriptionInHand("));
    const bool handBack = body.contains(QLatin1String("RecordHandBack("));
    EXPECT_TRUE(statement >= 0 && (handBack || (asked >= 0 && asked < statement)))
        << f.file.toStdString() << ":" << f.line
        << ": the sale lines' tracking code written without asking whether an insurer's prescription is handed "
           "back to the counter (dispensing::HandedBackPrescriptionInHand), nor recording a hand-back";
  }
}

}  // namespace
