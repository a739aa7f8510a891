// Every sentence the program can show is Persian.  A failure nobody wrote a refusal for
// shows one Persian error box saying what failed and whether anything was stored; the
// technical text behind it is only in the box's closed details and in the log file.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include "common/message_window.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "platform/log_file.h"
#include "tests/support/test_db.h"

namespace {

bool HasLatinLetter(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ---------------------------------------------------------------------------------------
// The error box and the log.

class ErrorBoxTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"t", 1, {"CREATE TABLE \"T\" (\"RID\" {ID}, \"NAME1\" VARCHAR(20) UNIQUE)"}, {}}};
  }
  void TearDown() override { platform::RemoveLogFile(); }
  int rows() { return conn().scalar("SELECT COUNT(*) FROM \"T\"").toInt(); }
};

// A write the database refuses, met in a screen's handler: one Persian box that says so
// and whether anything of the handler's work was stored; the driver's words and the
// statement only in its details and in the log file.
TEST_P(ErrorBoxTest, AFailedStatementShowsOnePersianBoxWithTheTechnicalTextInDetailsAndLog) {
  QTemporaryDir dir;
  const QString logPath = dir.filePath(QStringLiteral("pharmacy.log"));
  ASSERT_TRUE(platform::InstallLogFile(logPath));
  EXPECT_EQ(platform::LogFilePath(), QFileInfo(logPath).absoluteFilePath());
  conn().exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('a')");
  const QString twice = QStringLiteral("INSERT INTO \"T\" (\"NAME1\") VALUES ('a')");
  const struct Case {
    const char* name;
    std::function<void(db::Connection&)> work;
    const char* closing;  // what the box says of the work stored
    int rowsAdded;
  } cases[] = {
      {"refused on its own", [&](db::Connection& c) { c.exec(twice); }, common::kNothingWritten, 0},
      {"refused inside a unit of work that wrote first",
       [&](db::Connection& c) {
         db::Transaction tx(c);
         c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('b')");
         c.exec(twice);
         tx.commit();
       },
       common::kNothingWritten, 0},
      {"refused after a write stored on its own",
       [&](db::Connection& c) {
         c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('c')");
         c.exec(twice);
       },
       common::kPartWritten, 1},
  };
  QWidget screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = rows();
    const int boxes = common::ErrorBoxesShown();
    EXPECT_FALSE(common::Guarded(&screen, [&] { c.work(conn()); }));
    EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1) << "one box";
    EXPECT_EQ(rows(), before + c.rowsAdded);
    const common::ShownErrorBox shown = common::LastErrorBox();
    EXPECT_EQ(shown.sentence, db::DbError::kFailedWriting + QLatin1Char('\n') + QString::fromUtf8(c.closing));
    EXPECT_FALSE(HasLatinLetter(shown.sentence)) << shown.sentence.toStdString();
    // The details: the driver's words, the statement and where the log is.
    const QString driverWords = shown.details.section(QLatin1Char('\n'), 0, 0);
    EXPECT_FALSE(driverWords.isEmpty());
    EXPECT_TRUE(HasLatinLetter(driverWords)) << "the driver's own words";
    EXPECT_TRUE(shown.details.contains(twice));
    EXPECT_TRUE(shown.details.contains(QFileInfo(logPath).absoluteFilePath()));
    // The log: the driver's words, then the sentence the user read.
    const QString log = ReadAll(logPath);
    EXPECT_TRUE(log.contains(driverWords)) << log.toStdString();
    EXPECT_TRUE(log.contains(shown.sentence));
  }
}

// A refusal written for the counter is shown as it stands, with no details.
TEST_P(ErrorBoxTest, ARefusalWrittenForTheCounterKeepsItsSentence) {
  QWidget screen;
  const QString sentence = QStringLiteral("شماره فايل گرفته نشد.");
  EXPECT_FALSE(common::Guarded(&screen, [&] { throw db::DbError(sentence); }));
  EXPECT_EQ(common::LastErrorBox().sentence, sentence);
  EXPECT_TRUE(common::LastErrorBox().details.isEmpty());
  // A failure of the program's own checks (an English text) is Persian to the counter.
  EXPECT_FALSE(common::Guarded(&screen, [&] { throw std::overflow_error("fee beyond 64 bits"); }));
  EXPECT_FALSE(HasLatinLetter(common::LastErrorBox().sentence));
  EXPECT_EQ(common::LastErrorBox().details, QStringLiteral("fee beyond 64 bits"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ErrorBoxTest, testsupport::AllBackends(), testsupport::BackendName);

// The box itself: the sentence, "ادامه", and "جزئيات" that opens and closes the technical
// text; with nothing technical behind it there is no "جزئيات".
TEST(ErrorBox, TheTechnicalTextIsOnlyInItsClosedDetails) {
  const QString sentence = db::DbError::kFailedWriting + QLatin1Char('\n') + QString::fromUtf8(common::kNothingWritten);
  const QString technical = QStringLiteral("UNIQUE constraint failed: T.NAME1");
  common::ErrorBox box(sentence, technical);
  box.show();
  QApplication::processEvents();
  EXPECT_EQ(box.windowTitle(), QStringLiteral("خطا"));
  EXPECT_EQ(box.Label1->text(), sentence);
  EXPECT_EQ(box.BitBtn1->text(), QStringLiteral("ادامه"));
  EXPECT_TRUE(box.BitBtn1->isDefault()) << "Enter continues";
  ASSERT_TRUE(box.DetailsButton->isVisible());
  EXPECT_EQ(box.DetailsButton->text(), QStringLiteral("جزئيات"));
  EXPECT_FALSE(box.DetailsText->isVisible()) << "closed at first";
  // Nothing Latin on the box as it opens.
  for (QLabel* l : box.findChildren<QLabel*>())
    if (l->isVisible()) EXPECT_FALSE(HasLatinLetter(l->text())) << l->text().toStdString();
  for (QPushButton* b : box.findChildren<QPushButton*>())
    if (b->isVisible()) EXPECT_FALSE(HasLatinLetter(b->text())) << b->text().toStdString();
  box.DetailsButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(box.DetailsText->isVisible());
  EXPECT_EQ(box.DetailsText->toPlainText(), technical);
  EXPECT_TRUE(box.DetailsText->isReadOnly());
  box.DetailsButton->click();
  EXPECT_FALSE(box.DetailsText->isVisible());
  box.BitBtn1->click();
  EXPECT_EQ(box.result(), QDialog::Accepted);

  common::ErrorBox plain(QStringLiteral("اين کاربر هم اکنون در ايستگاه ديگري وارد سيستم شده است."), QString());
  plain.show();
  QApplication::processEvents();
  EXPECT_FALSE(plain.DetailsButton->isVisible());
  EXPECT_FALSE(plain.DetailsText->isVisible());
}

// The log file: every warning with its time and kind, standard error as before; a log
// grown large is moved aside when the program starts.
TEST(LogFile, KeepsTheWarningsAndMovesALargeLogAside) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("logs/pharmacy.log"));
  ASSERT_TRUE(platform::InstallLogFile(path)) << "its folder is made";
  qWarning("first warning %d", 1);
  const QString once = ReadAll(path);
  EXPECT_TRUE(once.contains(QStringLiteral("warning: first warning 1"))) << once.toStdString();
  EXPECT_TRUE(once.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"))));
  platform::RemoveLogFile();
  qWarning("not in the file");
  EXPECT_FALSE(ReadAll(path).contains(QStringLiteral("not in the file")));

  // Past about 5 MB: moved to ".1" (replacing the one before), and a new log begun.
  {
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::Append));
    big.write(QByteArray(5 * 1024 * 1024 + 1, 'x'));
  }
  QFile(path + QStringLiteral(".1")).open(QIODevice::WriteOnly);  // an older one
  ASSERT_TRUE(platform::InstallLogFile(path));
  qWarning("after the move");
  EXPECT_GT(QFileInfo(path + QStringLiteral(".1")).size(), 5 * 1024 * 1024);
  EXPECT_LT(QFileInfo(path).size(), 1024);
  EXPECT_TRUE(ReadAll(path).contains(QStringLiteral("after the move")));
  platform::RemoveLogFile();
  EXPECT_TRUE(platform::LogFilePath().isEmpty());
}

// ---------------------------------------------------------------------------------------
// The texts the code hands to the message and question windows, to the standard error box
// and to the data layer's refusals, read from the source.

// A source file with its comments blanked and the place of each string literal.
struct SourceText {
  QString code;    // comments blanked; literals kept
  QString masked;  // comments and the inside of literals blanked (brackets and commas in
                   // them count for nothing)
  struct Literal {
    int begin;  // the opening quote
    int end;    // past the closing quote
    QString text;
  };
  QVector<Literal> literals;
  int lineOf(int at) const { return int(code.left(at).count(QLatin1Char('\n'))) + 1; }
};

SourceText ReadSource(const QString& path) {
  SourceText s;
  const QString in = ReadAll(path);
  s.code = in;
  s.masked = in;
  int i = 0;
  const int n = int(in.size());
  auto blank = [&](int from, int to, bool inCode) {
    for (int k = from; k < to && k < n; ++k)
      if (in[k] != QLatin1Char('\n')) {
        s.masked[k] = QLatin1Char(' ');
        if (inCode) s.code[k] = QLatin1Char(' ');
      }
  };
  while (i < n) {
    const QChar c = in[i];
    if (c == QLatin1Char('/') && i + 1 < n && in[i + 1] == QLatin1Char('/')) {
      const int e = int(in.indexOf(QLatin1Char('\n'), i));
      const int end = e < 0 ? n : e;
      blank(i, end, true);
      i = end;
    } else if (c == QLatin1Char('/') && i + 1 < n && in[i + 1] == QLatin1Char('*')) {
      const int e = int(in.indexOf(QStringLiteral("*/"), i + 2));
      const int end = e < 0 ? n : e + 2;
      blank(i, end, true);
      i = end;
    } else if (c == QLatin1Char('\'')) {
      int j = i + 1;
      while (j < n && in[j] != QLatin1Char('\'')) j += in[j] == QLatin1Char('\\') ? 2 : 1;
      blank(i + 1, j, false);
      i = j + 1;
    } else if (c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n && in[j] != QLatin1Char('"') && in[j] != QLatin1Char('\n')) j += in[j] == QLatin1Char('\\') ? 2 : 1;
      s.literals.append({i, j + 1, in.mid(i + 1, j - i - 1)});
      blank(i + 1, j, false);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return s;
}

// The end of a bracketed list that opens at `open` (its matching ")"), in masked code.
int MatchingBracket(const QString& masked, int open) {
  int depth = 0;
  for (int i = open; i < masked.size(); ++i) {
    const QChar c = masked[i];
    if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
    if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']'))
      if (--depth == 0) return i;
  }
  return int(masked.size());
}

// The arguments of a call whose "(" is at open: their ranges, split at the top level.
QVector<QPair<int, int>> Arguments(const QString& masked, int open) {
  QVector<QPair<int, int>> args;
  const int close = MatchingBracket(masked, open);
  int depth = 0, start = open + 1;
  for (int i = open + 1; i < close; ++i) {
    const QChar c = masked[i];
    if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
    else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) --depth;
    else if (c == QLatin1Char(',') && depth == 0) {
      args.append({start, i});
      start = i + 1;
    }
  }
  args.append({start, close});
  return args;
}

// A literal that is no text for the user: a format or a name handed to Qt.
bool IsFormatOrName(const SourceText& s, const SourceText::Literal& l) {
  QString before = s.masked.left(l.begin).trimmed();
  for (const char* wrapper : {"QStringLiteral(", "QLatin1String(", "QString::fromUtf8(", "QString::fromLatin1("})
    if (before.endsWith(QLatin1String(wrapper))) {
      before.chop(int(qstrlen(wrapper)));
      before = before.trimmed();
    }
  for (const char* call : {"toString(", "fromString(", "setObjectName(", "property(", "value(", "text("})
    if (before.endsWith(QLatin1String(call))) return true;
  return false;
}

// The Latin words of a text, its escapes and the placeholders of .arg() left out.
QStringList LatinWords(const QString& text) {
  QString t = text;
  t.replace(QRegularExpression(QStringLiteral("\\\\.")), QStringLiteral(" "));
  t.replace(QRegularExpression(QStringLiteral("%\\d")), QStringLiteral(" "));
  QStringList words;
  for (const auto& m : QRegularExpression(QStringLiteral("[A-Za-z][A-Za-z0-9_]*")).globalMatch(t)) words << m.captured();
  return words;
}

// The system's own codes and names, which the Parts write in Latin letters.
bool IsPartsOwnName(const QString& word) {
  static const QSet<QString> names = {
      // Files, formats and the programs and services the Parts name.
      QStringLiteral("PDF"), QStringLiteral("HIX"), QStringLiteral("log"), QStringLiteral("ini"),
      QStringLiteral("xls"), QStringLiteral("Excel"), QStringLiteral("SDK"), QStringLiteral("OTP"),
      QStringLiteral("IP"), QStringLiteral("Port"), QStringLiteral("No"), QStringLiteral("GLN"),
      QStringLiteral("IRC"), QStringLiteral("IRX"), QStringLiteral("eRx"), QStringLiteral("OTC"),
      // Keys as the Parts name them.
      QStringLiteral("Enter"), QStringLiteral("ENTER"), QStringLiteral("Esc"), QStringLiteral("ESC"),
      QStringLiteral("Ctrl"), QStringLiteral("CTRL"), QStringLiteral("Shift"), QStringLiteral("Alt"),
      QStringLiteral("Insert"), QStringLiteral("Delete"), QStringLiteral("Ins"), QStringLiteral("Del"),
      QStringLiteral("Tab"),
      // The till's and the card-payment dialog's "set" key.
      QStringLiteral("set"),
  };
  if (names.contains(word)) return true;
  static const QRegularExpression functionKey(QStringLiteral("^F([1-9]|1[0-2])$"));
  // Codes such as HI1001, A4, FA2, H1N1 and the screens' control names (Edit214, Panel80).
  static const QRegularExpression code(QStringLiteral("^[A-Z]{1,5}\\d+[A-Z0-9]*$"));
  static const QRegularExpression control(
      QStringLiteral("^(Form|Panel|Edit|MaskEdit|Button|BitBtn|Label|ComboBox|CheckBox|RadioButton|DBGrid|DBEdit|"
                     "ADOQuery|Memo|GroupBox|StaticText|RichEdit)\\d+$"));
  return functionKey.match(word).hasMatch() || code.match(word).hasMatch() || control.match(word).hasMatch();
}

// How a helper's arguments are read: which are texts for the user, and whether a text
// with no Persian letter is technical by design (the data layer's, which the counter
// never reads).
struct Helper {
  const char* name;
  QSet<int> skipped;            // arguments that are no text (an object name, details)
  int onlyArgument = -1;        // the one text argument, or -1 for every one
  bool englishIsTechnical = false;
};

const Helper kHelpers[] = {
    {"ShowMessage", {}, -1, false},
    {"AskYesNo", {5}, -1, false},           // the last is the window's object name
    {"Question", {}, 0, false},
    {"MessageWindow", {}, -1, false},
    {"ShowErrorBox", {2}, -1, false},       // the details are technical
    {"RowRefused", {}, 0, false},
    {"DbError", {}, 0, true},               // a text with no Persian letter is technical
    {"say", {}, -1, false},                 // the screens' own short-hands for a message
    {"sayThenFocus", {}, -1, false},
    {"refuse", {}, -1, false},
    {"refused", {}, -1, false},
    {"refuseEdit", {}, -1, false},
    {"warnNextPost", {}, -1, false},
    {"Refused", {}, -1, false},
    {"fail", {}, -1, true},
};

// Fields and variables that carry a sentence to a message window.
const QRegularExpression kMessageField(QStringLiteral(
    "\\b(message|refusal|sentence|warning|notice|applyError|unrecorded|rowError|savedCopyError)\\s*=(?!=)"));

struct Finding {
  QString where;
  QStringList words;
  QString text;
};

TEST(PersianMessages, TheTextsTheCodeShowsNameNoLatinWordButTheSystemsOwn) {
  const QDir root(QStringLiteral(PHARMACY_SOURCE_DIR));
  const QStringList skippedFolders = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("build"),
                                      QStringLiteral("cmake"), QStringLiteral("scripts"), QStringLiteral("run")};
  QHash<QString, SourceText> sources;
  QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = root.relativeFilePath(path);
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    if (skippedFolders.contains(top) || top.startsWith(QLatin1Char('.')) || top.startsWith(QLatin1String("build")) ||
        !relative.contains(QLatin1Char('/')))
      continue;
    sources.insert(relative, ReadSource(path));
  }
  ASSERT_GT(sources.size(), 200) << "the source tree is read from " << root.path().toStdString();

  // Named texts (kName = "...", Class::kName = "..."), by file: a use finds the definition
  // in its own file first, then in the headers.
  struct Definition {
    QString file;
    QStringList texts;
  };
  QHash<QString, QVector<Definition>> constants;  // by "kName" or "Class::kName"
  const QRegularExpression definition(
      QStringLiteral("\\b((?:[A-Za-z_]\\w*::)*)(k[A-Z]\\w*)\\s*(\\[\\s*\\])?\\s*=(?!=)"));
  for (auto s = sources.cbegin(); s != sources.cend(); ++s)
    for (const auto& m : definition.globalMatch(s.value().masked)) {
      const int end = int(s.value().masked.indexOf(QLatin1Char(';'), m.capturedEnd()));
      Definition d{s.key(), {}};
      for (const SourceText::Literal& l : s.value().literals)
        if (l.begin >= m.capturedEnd() && l.end <= end) d.texts << l.text;
      const QString owner = m.captured(1).section(QStringLiteral("::"), -2, -2);
      const bool member = !owner.isEmpty() && owner[0].isUpper();
      constants[member ? owner + QStringLiteral("::") + m.captured(2) : m.captured(2)].append(d);
    }
  // A use "kName" or "Class::kName" (an enumerator of an enum class has no text).
  auto textsOf = [&](const QString& file, const QString& use) {
    const QVector<Definition> defs = constants.value(use);
    QStringList own, headers;
    for (const Definition& d : defs) {
      if (d.file == file) own << d.texts;
      else if (d.file.endsWith(QLatin1String(".h"))) headers << d.texts;
    }
    if (!own.isEmpty()) return own;
    if (!headers.isEmpty() || use.contains(QLatin1Char(':'))) return headers;
    // A class's own constant used inside its own code.
    for (auto c = constants.cbegin(); c != constants.cend(); ++c)
      if (c.key().endsWith(QStringLiteral("::") + use))
        for (const Definition& d : c.value())
          if (d.file == file) own << d.texts;
    return own;
  };

  QVector<Finding> findings;
  int textsRead = 0;
  auto check = [&](const QString& where, const QString& text, bool englishIsTechnical) {
    ++textsRead;
    if (englishIsTechnical && !db::IsPersianText(text)) return;
    QStringList foreign;
    for (const QString& w : LatinWords(text))
      if (!IsPartsOwnName(w)) foreign << w;
    if (!foreign.isEmpty()) findings.append({where, foreign, text});
  };
  const QRegularExpression named(QStringLiteral("\\b(?:([A-Za-z_]\\w*)::)?(k[A-Z]\\w*)"));
  for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
    const SourceText& src = s.value();
    for (const Helper& h : kHelpers) {
      const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(QLatin1String(h.name)));
      for (const auto& m : call.globalMatch(src.masked)) {
        const QVector<QPair<int, int>> args = Arguments(src.masked, m.capturedEnd() - 1);
        for (int a = 0; a < args.size(); ++a) {
          if (h.skipped.contains(a) || (h.onlyArgument >= 0 && a != h.onlyArgument)) continue;
          const QString where = QStringLiteral("%1:%2").arg(s.key()).arg(src.lineOf(args[a].first));
          for (const SourceText::Literal& l : src.literals)
            if (l.begin >= args[a].first && l.end <= args[a].second && !IsFormatOrName(src, l))
              check(where, l.text, h.englishIsTechnical);
          const QString argument = src.masked.mid(args[a].first, args[a].second - args[a].first);
          for (const auto& k : named.globalMatch(argument)) {
            const QString owner = k.captured(1);
            const QString use = !owner.isEmpty() && owner[0].isUpper() ? k.captured() : k.captured(2);
            for (const QString& text : textsOf(s.key(), use))
              check(where + QStringLiteral(" (") + use + QLatin1Char(')'), text, h.englishIsTechnical);
          }
        }
      }
    }
    // Sentences put into a message's field: those written in Persian.
    for (const auto& m : kMessageField.globalMatch(src.masked)) {
      const int end = int(src.masked.indexOf(QLatin1Char(';'), m.capturedEnd()));
      for (const SourceText::Literal& l : src.literals)
        if (l.begin >= m.capturedEnd() && l.end <= end && db::IsPersianText(l.text) && !IsFormatOrName(src, l))
          check(QStringLiteral("%1:%2").arg(s.key()).arg(src.lineOf(l.begin)), l.text, false);
    }
  }
  EXPECT_GT(textsRead, 500) << "the helpers' calls are found";
  for (const Finding& f : findings)
    ADD_FAILURE() << f.where.toStdString() << ": " << f.words.join(QStringLiteral(", ")).toStdString() << " in \""
                  << f.text.toStdString() << "\"";
}

}  // namespace
