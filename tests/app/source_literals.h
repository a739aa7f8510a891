// The program's own sources read as text, for the checks that walk every statement of a
// kind: the string literals of a source with their lines, and the definition (function
// or constant) a line belongs to.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace source_literals {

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

// The definition a line belongs to: the nearest line above it that starts at the left
// margin with a name, a function's ("Class::name(") or a constant's ("kName =").
inline QString DefinitionOf(const QStringList& lines, int line) {
  static const QRegularExpression skipped(
      QStringLiteral("^(namespace|using|template|class|struct|enum|union|extern|typedef|public|private|protected)\\b"));
  static const QRegularExpression constant(QStringLiteral("([A-Za-z_][\\w:]*)\\s*(\\[[^\\]]*\\])?\\s*$"));
  static const QRegularExpression function(QStringLiteral("([A-Za-z_~][\\w:~]*)\\s*$"));
  for (int k = line - 1; k >= 0; --k) {
    const QString& l = lines[k];
    if (l.isEmpty() || !(l[0].isLetter() || l[0] == u'_') || skipped.match(l).hasMatch()) continue;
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
  }
  return QStringLiteral("?");
}

// Calls visit with the path (relative to the source tree) and the text of every source
// of the program: not its tests, benchmarks, builds or tools.  Returns how many it read.
inline int ForEachProgramSource(const std::function<void(const QString& relative, const QString& src)>& visit) {
  const QDir root(QStringLiteral(PHARMACY_SOURCE_DIR));
  const QStringList skippedFolders = {QStringLiteral("tests"),   QStringLiteral("bench"), QStringLiteral("cmake"),
                                      QStringLiteral("scripts"), QStringLiteral("run"),   QStringLiteral("docs"),
                                      QStringLiteral("test")};
  int sources = 0;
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
    if (!f.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << relative.toStdString() << " cannot be read";
      continue;
    }
    visit(relative, QString::fromUtf8(f.readAll()));
    ++sources;
  }
  return sources;
}

}  // namespace source_literals
