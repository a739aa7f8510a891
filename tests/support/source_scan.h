#pragma once
// Reading the program's own sources, for the checks that hold a rule over every place
// that does one thing (every UPDATE, every sum of sales lines): the string literals of a
// C++ source with their lines, and the definition (function or constant) each line
// belongs to.  The sources are those of the program, not of its tests, benchmarks,
// builds or tools.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace testsupport {

// The string literals of a C++ source with the line each begins on: comments, character
// literals and the digit separators are passed over; raw strings are read whole.
struct Literal {
  int line;
  QString text;
};
inline QVector<Literal> Literals(const QString& src) {
  QVector<Literal> out;
  const int n = int(src.size());
  int line = 1;
  auto identifierChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  for (int i = 0; i < n;) {
    const QChar c = src[i];
    if (c == u'\n') {
      ++line;
      ++i;
    } else if (src.mid(i, 2) == QLatin1String("//")) {
      const int end = int(src.indexOf(u'\n', i));
      i = end < 0 ? n : end;
    } else if (src.mid(i, 2) == QLatin1String("/*")) {
      const int end = int(src.indexOf(QLatin1String("*/"), i + 2));
      const int stop = end < 0 ? n : end + 2;
      line += int(src.mid(i, stop - i).count(u'\n'));
      i = stop;
    } else if (c == u'R' && i + 1 < n && src[i + 1] == u'"' &&
               (i == 0 || !identifierChar(src[i - 1]) || src.mid(i - 2, 2) == QLatin1String("u8") ||
                QStringLiteral("uUL").contains(src[i - 1]))) {
      const int open = int(src.indexOf(u'(', i + 2));
      const QString closing = u')' + src.mid(i + 2, open - i - 2) + u'"';
      const int end = int(src.indexOf(closing, open));
      out.push_back({line, src.mid(open + 1, end - open - 1)});
      line += int(src.mid(i, end - i).count(u'\n'));
      i = end + int(closing.size());
    } else if (c == u'"') {
      QString text;
      int j = i + 1;
      for (; j < n && src[j] != u'"'; ++j) {
        if (src[j] == u'\\') text += src[j++];
        text += src[j];
      }
      out.push_back({line, text});
      i = j + 1;
    } else if (c == u'\'' && !(i > 0 && src[i - 1].isDigit())) {
      int j = i + 1;
      while (j < n && src[j] != u'\'') j += src[j] == u'\\' ? 2 : 1;
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// The name a line at the left margin begins a definition with: a function's
// ("Class::name(") or a constant's ("kName ="); empty for any other line.
inline QString DefinitionStartedBy(const QString& l) {
  static const QRegularExpression skipped(
      QStringLiteral("^(namespace|using|template|class|struct|enum|union|extern|typedef|public|private|protected)\\b"));
  static const QRegularExpression constant(QStringLiteral("([A-Za-z_][\\w:]*)\\s*(\\[[^\\]]*\\])?\\s*$"));
  static const QRegularExpression function(QStringLiteral("([A-Za-z_~][\\w:~]*)\\s*$"));
  if (l.isEmpty() || !(l[0].isLetter() || l[0] == u'_') || skipped.match(l).hasMatch()) return {};
  const int paren = int(l.indexOf(u'('));
  const int equals = int(l.indexOf(u'='));
  if (equals >= 0 && (paren < 0 || equals < paren) && l.mid(equals + 1, 1) != QLatin1String("=")) {
    const QRegularExpressionMatch m = constant.match(l.left(equals));
    if (m.hasMatch()) return m.captured(1);
  }
  if (paren >= 0) {
    const QRegularExpressionMatch m = function.match(l.left(paren));
    if (m.hasMatch()) return m.captured(1);
  }
  return {};
}

// The definition a line (1-based) belongs to: the nearest line above it, or itself, that
// starts one; "?" before the first.
inline QString DefinitionOf(const QStringList& lines, int line) {
  for (int k = line - 1; k >= 0; --k) {
    const QString name = DefinitionStartedBy(lines[k]);
    if (!name.isEmpty()) return name;
  }
  return QStringLiteral("?");
}

// The definition of every line of a source, index 0 for line 1.
inline QStringList DefinitionsByLine(const QStringList& lines) {
  QStringList out;
  out.reserve(lines.size());
  QString current = QStringLiteral("?");
  for (const QString& l : lines) {
    const QString name = DefinitionStartedBy(l);
    if (!name.isEmpty()) current = name;
    out << current;
  }
  return out;
}

// The program's sources (*.cpp, *.h) under the source tree, by their path relative to it.
struct SourceFile {
  QString path;  // relative, "goods/core/stock_card.cpp"
  QString text;
};
inline QVector<SourceFile> ProgramSources(const QString& sourceDir) {
  const QDir root(sourceDir);
  const QStringList skippedFolders = {QStringLiteral("tests"),   QStringLiteral("bench"), QStringLiteral("cmake"),
                                      QStringLiteral("scripts"), QStringLiteral("run"),   QStringLiteral("docs"),
                                      QStringLiteral("test")};
  QVector<SourceFile> out;
  QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = root.relativeFilePath(path);
    const QString top = relative.section(u'/', 0, 0);
    if (!relative.contains(u'/') || skippedFolders.contains(top) || top.startsWith(u'.') ||
        top.startsWith(QLatin1String("build")))
      continue;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    out.push_back({relative, QString::fromUtf8(f.readAll())});
  }
  return out;
}

}  // namespace testsupport
