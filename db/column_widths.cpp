/*
 * Learns the widths of text columns from CREATE, ALTER and DROP TABLE statements and holds the
 * texts bound to an INSERT or UPDATE to them. DeclareColumns fills one registry shared by all
 * threads; CheckWriteTexts parses a statement once per thread into the places where a bare
 * placeholder goes into a column, then checks the value bound at each place. A text too long only
 * by trailing blanks is cut in the caller's list, and any other is refused by throwing
 * TextTooLong, whose message takes the column's name from ColumnCaption. A column has to be
 * declared before its texts can be checked: an unknown one has width 0, which means no check. The
 * registry's generation number tells the cached statements when their widths have to be read
 * again.
 */
#include "db/column_widths.h"
#include "db/column_captions.h"

#include <QCoreApplication>
#include <QThread>

#include <QHash>
#include <algorithm>
#include <atomic>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace db {
namespace {

// Every lookup and every store goes through this, so names match whatever their case. Quotes have
// to be taken off first (unquote), or "NAME" in quotes and plain NAME would become two entries.
QString key(const QString& name) { return name.toUpper(); }

// table → column → width, and (table, column) → caption, both by upper-case names.
struct Registry {
  // Guards widths and captions alike. It is not recursive, so code that holds it must not call
  // ColumnWidth, ColumnCaption or SetColumnCaption, which take it themselves.
  QReadWriteLock lock;
  // Holds only columns with a width above 0; a missing table or column reads as 0.
  QHash<QString, QHash<QString, int>> widths;
  // Raised under the write lock before every change of the widths: a write's shape keeps
  // the widths it looked up with the number they were read at.
  std::atomic<quint64> generation{1};
  // A change here does not raise the generation: cached statements keep widths only, and a caption
  // is looked up when a message needs it.
  QHash<QString, QString> captions;
};

Registry& registry() {
  static Registry r;
  return r;
}

QString unquote(QString name) {
  name = name.trimmed();
  if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
  return name;
}

// The text up to the first character at depth 0, outside quotes, for which stop says so;
// the scanner's position is left there.
struct Scanner {
  // Held by reference, so the text has to outlive the scanner.
  const QString& s;
  int pos = 0;
  // Splits the parenthesised list starting at pos (at its "(") into its top-level items;
  // pos ends after the ")".
  std::optional<QStringList> list() {
    while (pos < s.size() && s[pos].isSpace()) ++pos;
    // No list here is an ordinary answer, not only an error: parseWrite reads the rows of VALUES
    // until this comes back empty.
    if (pos >= s.size() || s[pos] != '(') return std::nullopt;
    ++pos;
    QStringList items;
    QString item;
    int depth = 0;
    while (pos < s.size()) {
      const QChar c = s[pos];
      // Quoted text is copied in one piece, so that a comma or parenthesis inside it splits
      // nothing: ('a,b', ?) has two items, not three.
      if (c == '\'' || c == '"') {
        const int end = closing(pos);
        item += s.mid(pos, end - pos);
        pos = end;
        continue;
      }
      ++pos;
      if (c == '(') ++depth;
      else if (c == ')') {
        // At depth 0 this is the list's own closing parenthesis; a deeper one belongs to an item.
        // So in (A NUMERIC(10,2), B INT) the comma between 10 and 2 stands at depth 1 and the list
        // has two items. An empty pair of parentheses gives one empty item.
        if (depth == 0) {
          items << item;
          return items;
        }
        --depth;
      } else if (c == ',' && depth == 0) {
        items << item;
        item.clear();
        continue;
      }
      item += c;
    }
    // The text ended before the list closed; the items read so far are thrown away rather than
    // taken for a whole list.
    return std::nullopt;
  }
  // The position after the quoted text that starts at i.
  int closing(int i) const {
    const QChar q = s[i];
    for (int j = i + 1; j < s.size(); ++j) {
      if (s[j] != q) continue;
      // A doubled quote is a quote character within the text, not its end. For 'it''s' starting at
      // 0, the quotes at 3 and 4 are stepped over together, the one at 6 closes, and the answer is
      // 7.
      if (j + 1 < s.size() && s[j + 1] == q) {
        ++j;
        continue;
      }
      return j + 1;
    }
    // An unclosed quote takes the rest of the text. The answer is always past i, so the loops that
    // jump to it move forward and end.
    return int(s.size());
  }
};

// Splits text at top-level commas (outside quotes and parentheses).
QStringList splitAtCommas(const QString& text) {
  Scanner sc{text};
  QStringList items;
  QString item;
  int depth = 0;
  while (sc.pos < text.size()) {
    const QChar c = text[sc.pos];
    if (c == '\'' || c == '"') {
      const int end = sc.closing(sc.pos);
      item += text.mid(sc.pos, end - sc.pos);
      sc.pos = end;
      continue;
    }
    ++sc.pos;
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) {
      items << item;
      item.clear();
      continue;
    }
    item += c;
  }
  // A blank item after a comma is kept, so that items stay in step with their columns; a text that
  // is blank altogether gives no items.
  if (!item.trimmed().isEmpty() || !items.isEmpty()) items << item;
  return items;
}

// "?" placeholders in a piece of statement, outside quotes.
int countMarks(const QString& text) {
  // Only the scanner's closing() is used here. Parentheses do not matter, since a mark inside a
  // function call takes up a positional value as well.
  Scanner sc{text};
  int n = 0;
  while (sc.pos < text.size()) {
    const QChar c = text[sc.pos];
    if (c == '\'' || c == '"') {
      sc.pos = sc.closing(sc.pos);
      continue;
    }
    if (c == '?') ++n;
    ++sc.pos;
  }
  return n;
}

// It brings one capture group of its own, so each use in a larger pattern shifts the numbers of
// the groups after it; the captured(n) calls below count on that.
const QString kName = QStringLiteral("(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)");

// A column definition's width: "NAME" VARCHAR(50) ..., 0 for any other type.
std::optional<std::pair<QString, int>> columnDefinition(const QString& def) {
  // The sized type is optional, so a column of another type still matches and comes out with width
  // 0: NAME VARCHAR(50) NOT NULL gives 50 from group 3, PRICE NUMERIC(10,2) leaves group 3 empty.
  static const QRegularExpression re(
      QStringLiteral("^\\s*") + kName +
          QStringLiteral("\\s+((?:VARCHAR|CHARACTER\\s+VARYING|NVARCHAR|CHAR|CHARACTER|NCHAR)\\s*\\(\\s*(\\d+)\\s*\\))?"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression constraint(QStringLiteral("^\\s*(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK|EXCLUDE)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
  // Tested before the column pattern, which would take the word CONSTRAINT or PRIMARY for a
  // column's name. A column whose quoted name is such a word starts with the quote and is still
  // read as a column.
  if (constraint.match(def).hasMatch()) return std::nullopt;
  const auto m = re.match(def);
  if (!m.hasMatch()) return std::nullopt;
  return std::make_pair(unquote(m.captured(1)), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

// Width 0 takes the entry out, so a column altered from VARCHAR(20) to TEXT is no longer checked
// against 20.
void setWidth(QHash<QString, int>& table, const QString& column, int width) {
  if (width > 0) table.insert(key(column), width);
  else table.remove(key(column));
}

// Where in a write each checked value goes: the column, and the value's positional index
// or placeholder name.
struct Slot {
  QString column;
  // Stays -1 for a named placeholder; CheckWriteTexts tells the two kinds apart by this.
  int position = -1;
  QString name;
  int width = 0;  // the column's width when the shape's generation was read
};
struct WriteShape {
  QString table;
  QVector<Slot> places;
  quint64 generation = 0;  // of the registry, when the slots' widths were read; 0: never
};

// Adds a slot when an item of a VALUES list or a SET is a bare placeholder.
void addSlot(WriteShape& shape, const QString& column, const QString& expr, int position) {
  // Anchored at both ends: in UPPER(:N) or :N || 'x' the column receives something other than the
  // bound text, whose length would prove nothing, so such an item gets no slot. The colon stays in
  // the slot's name, and the names given to CheckWriteTexts have to carry it too.
  static const QRegularExpression named(QStringLiteral("^:[A-Za-z_][A-Za-z0-9_]*$"));
  const QString e = expr.trimmed();
  if (e == QLatin1String("?")) shape.places.append({column, position, {}});
  else if (named.match(e).hasMatch()) shape.places.append({column, -1, e});
}

// Where a list that starts the text ends: at the first of the words stop matches that
// stands outside quotes and parentheses (the text's length when none does).
int topLevelEnd(const QString& text, const QRegularExpression& stop) {
  // The stop pattern has to begin with ^, since it is tried on the rest of the text from each
  // position; without that a word far ahead, even one inside parentheses, would match at once and
  // end the list too early.
  Scanner sc{text};
  int depth = 0;
  while (sc.pos < text.size()) {
    const QChar c = text[sc.pos];
    if (c == '\'' || c == '"') {
      sc.pos = sc.closing(sc.pos);
      continue;
    }
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && (sc.pos == 0 || !text[sc.pos - 1].isLetterOrNumber()) &&
             stop.match(QStringView(text).mid(sc.pos)).hasMatch())
      return sc.pos;
    ++sc.pos;
  }
  return int(text.size());
}

// A statement of neither form, or an INSERT without a column list, gives a shape with no places.
// It is cached like any other, so that it is not parsed again at each call.
WriteShape parseWrite(const QString& sql) {
  WriteShape shape;
  static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+") + kName + QStringLiteral("\\s*(?=\\()"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+") + kName + QStringLiteral("\\s+SET\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression values(QStringLiteral("^\\s*VALUES\\s*"), QRegularExpression::CaseInsensitiveOption);
  if (const auto m = insert.match(sql); m.hasMatch()) {
    shape.table = unquote(m.captured(1));
    // The pattern only looks ahead at the parenthesis and does not consume it, so the scanner
    // starts right on it, as list() needs.
    Scanner sc{sql, int(m.capturedEnd(0))};
    const auto cols = sc.list();
    if (!cols) return {};
    QStringList columns;
    for (const QString& c : *cols) columns << unquote(c);
    const auto v = values.match(sql.mid(sc.pos));
    if (!v.hasMatch()) {
      // INSERT ... SELECT: a placeholder that is an item of the selection list goes into
      // the column of its place.
      static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+(?:ALL\\s+)?"),
                                             QRegularExpression::CaseInsensitiveOption);
      static const QRegularExpression listEnd(
          QStringLiteral("^(FROM|WHERE|GROUP|HAVING|ORDER|LIMIT|UNION|EXCEPT|INTERSECT|RETURNING|ON)\\b"),
          QRegularExpression::CaseInsensitiveOption);
      const QString rest = sql.mid(sc.pos);
      const auto sel = select.match(rest);
      if (!sel.hasMatch()) return shape;
      const QString list = rest.mid(sel.capturedEnd(0));
      const QStringList items = splitAtCommas(list.left(topLevelEnd(list, listEnd)));
      int position = 0;
      for (int i = 0; i < items.size(); ++i) {
        // The slot takes the count of marks before the item, and the count then grows by all the
        // marks in it, whether or not it got a slot. Items beyond the column list are counted too,
        // but have no column to be checked against.
        if (i < columns.size()) addSlot(shape, columns[i], items[i], position);
        position += countMarks(items[i]);
      }
      return shape;
    }
    // The match was made on the text from sc.pos on, so its end is added to the position instead
    // of replacing it.
    sc.pos += int(v.capturedEnd(0));
    // Runs on across the rows and is not reset for each. For (A, B, C) VALUES (?, COALESCE(?, 0),
    // ?) A gets position 0, B gets no slot but uses up position 1, and C gets 2; a second row
    // would start at 3.
    int position = 0;
    for (;;) {
      const auto row = sc.list();
      if (!row) break;
      for (int i = 0; i < row->size(); ++i) {
        if (i < columns.size()) addSlot(shape, columns[i], (*row)[i], position);
        position += countMarks((*row)[i]);
      }
      while (sc.pos < sql.size() && sql[sc.pos].isSpace()) ++sc.pos;
      // Only a comma leads to another row; anything else, such as RETURNING, ends the reading.
      if (sc.pos >= sql.size() || sql[sc.pos] != ',') break;
      ++sc.pos;
    }
    return shape;
  }
  if (const auto m = update.match(sql); m.hasMatch()) {
    shape.table = unquote(m.captured(1));
    // The SET list ends at the first WHERE, FROM or RETURNING outside quotes and
    // parentheses.
    const QString rest = sql.mid(m.capturedEnd(0));
    static const QRegularExpression stop(QStringLiteral("^(WHERE|FROM|RETURNING)\\b"), QRegularExpression::CaseInsensitiveOption);
    const int end = topLevelEnd(rest, stop);
    int position = 0;
    // Each item is cut at its first = outside quotes. With SET A = UPPER(?), B = ? the first item
    // gets no slot but moves the position on to 1, which is where B's value is bound.
    for (const QString& item : splitAtCommas(rest.left(end))) {
      Scanner is{item};
      int eq = -1;
      while (is.pos < item.size()) {
        const QChar c = item[is.pos];
        if (c == '\'' || c == '"') {
          is.pos = is.closing(is.pos);
          continue;
        }
        if (c == '=') {
          eq = is.pos;
          break;
        }
        ++is.pos;
      }
      if (eq > 0) addSlot(shape, unquote(item.left(eq)), item.mid(eq + 1), position);
      position += countMarks(item);
    }
  }
  return shape;
}

QString generalName(const QString& table, const QString& column) {
  // Names that mean one thing in one table only.
  static const QHash<QString, QString> inTable = {
      {QStringLiteral("C2.SANDOGOPRATOR"), QStringLiteral("نام صندوقدار")},
      {QStringLiteral("C2.SANDOGSAATEND"), QStringLiteral("نام خانوادگي صندوقدار")},
      {QStringLiteral("AAA.N"), QStringLiteral("اپراتور")},
      {QStringLiteral("AAA.KHAREJ"), QStringLiteral("نام خانوادگي")},
      {QStringLiteral("AAA.SB"), QStringLiteral("نام")},
  };
  // Asked before the general names, because the more particular meaning has to win where a column
  // name is used in several tables.
  if (const auto it = inTable.constFind(key(table) + '.' + key(column)); it != inTable.cend()) return *it;
  // The pharmacy's name at the head of a print ("DPRIN1", "FPRIN1", ...).
  if (key(column) == QLatin1String("NBE") && key(table).contains(QLatin1String("PRIN")))
    return QStringLiteral("نام داروخانه");
  // The copies of a patient's stay in the hospital's sheets.
  static const QHash<QString, QString> stay = {
      {QStringLiteral("N"), QStringLiteral("نام بيمار")},
      {QStringLiteral("NK"), QStringLiteral("نام خانوادگي بيمار")},
      {QStringLiteral("P"), QStringLiteral("شماره پرونده")},
      {QStringLiteral("NB"), QStringLiteral("نام بيمه")},
  };
  static const QStringList stayTables = {QStringLiteral("A"), QStringLiteral("AA"), QStringLiteral("AA2"),
                                         QStringLiteral("AA22"), QStringLiteral("ZAA2")};
  // These names count only in the tables listed; in any other table the same column goes on to the
  // names below.
  if (stayTables.contains(key(table)))
    if (const auto it = stay.constFind(key(column)); it != stay.cend()) return *it;
  static const QHash<QString, QString> names = {
      {QStringLiteral("OPRATO"), QStringLiteral("نام کاربر")},
      {QStringLiteral("OPRATOR"), QStringLiteral("نام کاربر")},
      {QStringLiteral("OPERATOR"), QStringLiteral("نام کاربر")},
      {QStringLiteral("OPERATORHAZF"), QStringLiteral("نام کاربر")},
      {QStringLiteral("NUMEOP"), QStringLiteral("نام اپراتور")},
      {QStringLiteral("NUMEOV"), QStringLiteral("نام اپراتور ويرايش")},
      {QStringLiteral("NAMEOPRATR"), QStringLiteral("نام اپراتور")},
      {QStringLiteral("FAMILYOPRATR"), QStringLiteral("نام اپراتور")},
      {QStringLiteral("NUMEFR"), QStringLiteral("نام فروشنده")},
      {QStringLiteral("NUMEBK"), QStringLiteral("نام بيمار")},
      {QStringLiteral("NUMEBB"), QStringLiteral("نام خانوادگي بيمار")},
      {QStringLiteral("NAMEBEMAR"), QStringLiteral("نام بيمار")},
      {QStringLiteral("NAMEBEMARB"), QStringLiteral("نام خانوادگي بيمار")},
      {QStringLiteral("NAME"), QStringLiteral("نام")},
      {QStringLiteral("NAME1"), QStringLiteral("نام")},
      {QStringLiteral("FAMILY"), QStringLiteral("نام خانوادگي")},
      {QStringLiteral("TARIKH"), QStringLiteral("تاريخ")},
      {QStringLiteral("SAAT"), QStringLiteral("ساعت")},
      {QStringLiteral("TOZIH"), QStringLiteral("توضيحات")},
      {QStringLiteral("TOZIHT"), QStringLiteral("توضيحات")},
      {QStringLiteral("ADRES"), QStringLiteral("نشاني")},
      {QStringLiteral("TEL"), QStringLiteral("تلفن")},
      {QStringLiteral("DRYFT"), QStringLiteral("دريافت")},  // the till status, as the till's lists head it
  };
  // An empty text when the name is unknown, which ColumnCaption answers with the column's own
  // name.
  return names.value(key(column));
}

}  // namespace

void DeclareColumns(const QString& ddl) {
  static const QRegularExpression create(
      QStringLiteral("^\\s*CREATE\\s+(?:(?:TEMP|TEMPORARY|UNLOGGED)\\s+)?TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?") + kName +
          QStringLiteral("\\s*(?=\\()"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression drop(QStringLiteral("^\\s*DROP\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?") + kName +
                                           QStringLiteral("(?:\\s+(?:CASCADE|RESTRICT))?\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression alter(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?(?:ONLY\\s+)?") + kName +
                                            QStringLiteral("\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression addColumn(QStringLiteral("^ADD\\s+(?:COLUMN\\s+)?(?:IF\\s+NOT\\s+EXISTS\\s+)?(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression alterType(QStringLiteral("^ALTER\\s+(?:COLUMN\\s+)?") + kName +
                                                QStringLiteral("\\s+(?:SET\\s+DATA\\s+)?TYPE\\s+(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression renameTable(QStringLiteral("^RENAME\\s+TO\\s+") + kName,
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression renameColumn(QStringLiteral("^RENAME\\s+(?:COLUMN\\s+)?") + kName +
                                                   QStringLiteral("\\s+TO\\s+") + kName,
                                               QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression dropColumn(QStringLiteral("^DROP\\s+(?:COLUMN\\s+)?(?:IF\\s+EXISTS\\s+)?") + kName,
                                             QRegularExpression::CaseInsensitiveOption);
  // The patterns are tried in turn, and a statement that is no CREATE, DROP or ALTER of a table
  // leaves the registry and its generation untouched.
  Registry& r = registry();
  if (const auto m = create.match(ddl); m.hasMatch()) {
    Scanner sc{ddl, int(m.capturedEnd(0))};
    const auto defs = sc.list();
    if (!defs) return;
    // Built before the lock is taken, so that writers checking their texts wait only for the
    // finished table to be put in.
    QHash<QString, int> table;
    for (const QString& d : *defs)
      if (const auto c = columnDefinition(d)) setWidth(table, c->first, c->second);
    QWriteLocker w(&r.lock);
    ++r.generation;
    r.widths.insert(key(unquote(m.captured(1))), table);
    return;
  }
  if (const auto m = drop.match(ddl); m.hasMatch()) {
    QWriteLocker w(&r.lock);
    ++r.generation;
    r.widths.remove(key(unquote(m.captured(1))));
    return;
  }
  const auto m = alter.match(ddl);
  if (!m.hasMatch()) return;
  const QString table = key(unquote(m.captured(1)));
  const QString action = m.captured(2).trimmed();
  QWriteLocker w(&r.lock);
  // Raised even if the action turns out to change no width, such as a new default; that costs the
  // cached statements one more lookup and nothing else.
  ++r.generation;
  if (const auto a = renameTable.match(action); a.hasMatch()) {
    // The widths move to the new name as a whole; a table never declared stays unknown under both
    // names.
    if (r.widths.contains(table)) r.widths.insert(key(unquote(a.captured(1))), r.widths.take(table));
  } else if (const auto a = renameColumn.match(action); a.hasMatch()) {
    auto it = r.widths.find(table);
    if (it != r.widths.end() && it->contains(key(unquote(a.captured(1)))))
      it->insert(key(unquote(a.captured(2))), it->take(key(unquote(a.captured(1)))));
  } else if (const auto a = addColumn.match(action); a.hasMatch()) {
    // ADD CONSTRAINT comes this way too, and columnDefinition turns it down. For a table not yet
    // known, the index operator makes an entry, so its added columns are checked from here on.
    if (const auto c = columnDefinition(a.captured(1))) setWidth(r.widths[table], c->first, c->second);
  } else if (const auto a = alterType.match(action); a.hasMatch()) {
    // Name and new type are put together again as a definition, so one parser serves both: ALTER
    // COLUMN A TYPE VARCHAR(80) is read as A VARCHAR(80) and gives 80.
    if (const auto c = columnDefinition(a.captured(1) + ' ' + a.captured(2))) setWidth(r.widths[table], c->first, c->second);
  } else if (const auto a = dropColumn.match(action); a.hasMatch()) {
    auto it = r.widths.find(table);
    if (it != r.widths.end()) it->remove(key(unquote(a.captured(1))));
  }
}

int ColumnWidth(const QString& table, const QString& column) {
  Registry& r = registry();
  QReadLocker l(&r.lock);
  const auto it = r.widths.constFind(key(table));
  return it == r.widths.cend() ? 0 : it->value(key(column));
}

// Counts characters as the database does, not UTF-16 units: a character outside the basic plane is
// a surrogate pair, so a letter followed by an emoji has size 3 but length 2.
int TextLength(const QString& text) {
  int n = int(text.size());
  for (const QChar c : text)
    if (c.isLowSurrogate()) --n;
  return n;
}

void SetColumnCaption(const QString& table, const QString& column, const QString& caption) {
  // A blank caption is passed over and does not erase one set earlier.
  if (caption.trimmed().isEmpty()) return;
  Registry& r = registry();
  QWriteLocker w(&r.lock);
  // A line break joins the two names, so that different pairs of table and column do not run
  // together into one key.
  r.captions.insert(key(table) + '\n' + key(column), caption.trimmed());
}

namespace {
CaptionResolver& resolver() {
  static CaptionResolver r;
  return r;
}
}  // namespace

// Stored without a lock, while ColumnCaption looks at it from whichever thread calls; it has to be
// installed before other threads can ask for captions.
void SetCaptionResolver(CaptionResolver r) { resolver() = std::move(r); }

QString ColumnCaption(const QString& table, const QString& column) {
  {
    // The lock ends with this block, before the resolver is called, so a resolver that sets a
    // caption itself does not wait for a lock its own thread holds.
    Registry& r = registry();
    QReadLocker l(&r.lock);
    const QString c = r.captions.value(key(table) + '\n' + key(column));
    if (!c.isEmpty()) return c;
  }
  // A field of a screen, named by the caption beside it (read on the GUI thread only).
  if (resolver() && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    if (const QString c = resolver()(table, column).trimmed(); !c.isEmpty()) return c;
  const QString general = generalName(table, column);
  return general.isEmpty() ? column : general;
}

// The message is put together here, on the thread that throws. Off the GUI thread the resolver is
// not asked, so the same column may be named there by its general name or its bare column name.
TextTooLong::TextTooLong(const QString& table, const QString& column, int width, int length)
    : RowRefused(QStringLiteral("متن «%1» بيش از اندازه بلند است: %2 حرف دارد و بيش از %3 حرف جا نمي شود.\n"
                                "آن را کوتاه کنيد؛ چيزي ثبت نشد.")
                     .arg(ColumnCaption(table, column))
                     .arg(length)
                     .arg(width)),
      table_(table),
      column_(column),
      width_(width),
      length_(length) {}

namespace {

// A text bound for a column of the width given: kept, cut of its trailing blanks, or refused.
void CheckText(const QString& table, const QString& column, int width, QVariant& value) {
  // Numbers, dates, byte arrays and other values that are not texts pass unchanged, whatever the
  // column's width.
  if (value.typeId() != QMetaType::QString) return;
  const QString text = value.toString();
  if (width <= 0 || text.size() <= width) return;  // never more characters than UTF-16 units
  const int length = TextLength(text);
  if (length <= width) return;
  // The characters past the width, as PostgreSQL finds them: blanks alone are cut off.
  int units = 0;
  // Finds how many units the first width characters take up, so that the cut never splits a pair.
  // With width 2 and an emoji, a letter and a blank (4 units, 3 characters), units goes to 2 and
  // then 3; the blank left over is dropped and the first 3 units are kept.
  for (int chars = 0; chars < width; ++chars) units += text[units].isHighSurrogate() ? 2 : 1;
  const QStringView excess = QStringView(text).mid(units);
  if (std::all_of(excess.begin(), excess.end(), [](QChar c) { return c == ' '; })) {
    // Written back through the reference, so the caller's own value is the shortened one from here
    // on.
    value = text.left(units);
    return;
  }
  throw TextTooLong(table, column, width, length);
}

}  // namespace

void CheckColumnText(const QString& table, const QString& column, QVariant& value) {
  // CheckText asks the same; asked here first, it spares other values the lock and the lookup.
  if (value.typeId() != QMetaType::QString) return;
  CheckText(table, column, ColumnWidth(table, column), value);
}

void CheckWriteTexts(const QString& sql, QVariantList& positional, QVector<QPair<QString, QVariant>>& named) {
  // Only an INSERT or an UPDATE writes texts into columns.
  int i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  if (i >= sql.size()) return;
  // A cheap test that keeps SELECT and DELETE statements out of the cache.
  const QChar first = sql[i].toUpper();
  if (first != 'I' && first != 'U') return;
  // One cache per thread, so it needs no lock. The key is the exact text of the statement: values
  // written into the text instead of bound would make a new entry each time.
  thread_local QHash<QString, WriteShape> shapes;
  auto it = shapes.find(sql);
  if (it == shapes.end()) {
    // Emptied as a whole to bound the memory. This has to come before the insert, since clearing
    // afterwards would leave the iterator pointing at nothing.
    if (shapes.size() > 4000) shapes.clear();
    it = shapes.insert(sql, parseWrite(sql));
  }
  // The widths are looked up once per shape, and again only after a table changed.
  const quint64 generation = registry().generation.load();
  // A new shape has generation 0 and the registry starts at 1, so the first use always reads the
  // widths. The number was loaded before the widths: should a table change in between, the shape
  // keeps the older number and reads them again at the next call.
  if (it->generation != generation) {
    for (Slot& s : it->places) s.width = ColumnWidth(it->table, s.column);
    it->generation = generation;
  }
  for (const Slot& s : std::as_const(it->places)) {
    if (s.width <= 0) continue;
    if (s.position >= 0) {
      // A place without a bound value is passed over. When a later value is refused, earlier ones
      // may already have lost their trailing blanks in the caller's list.
      if (s.position < positional.size()) CheckText(it->table, s.column, s.width, positional[s.position]);
    } else {
      // One name may stand at several places, each with its own column, so its value is checked
      // against each of those widths in turn.
      for (auto& b : named)
        if (b.first == s.name) CheckText(it->table, s.column, s.width, b.second);
    }
  }
}

}  // namespace db
