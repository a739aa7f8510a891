#pragma once
// F1 on a document screen stores what every field shows, whichever field has the keyboard.
// For every field an operator can type into (as the document stands just before F1), a
// figure is typed there and F1 pressed at once; its twin leaves the field by Tab first.
// The messages on the way (each answered with its default key) and the rows stored must
// be equal.  Each run is undone by rolling back a transaction around it, so both twins
// start from the same database (the screen's own transactions nest inside it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSqlRecord>
#include <QStringList>
#include <functional>

#include "common/message_window.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/support/typed_fields.h"

namespace testsupport {

struct F1Twins {
  std::function<QWidget*()> window;      // the screen (it may be made anew by prepare)
  std::function<void()> prepare;         // the screen opened afresh and the document entered
  std::function<QStringList()> stored;   // the rows the document's F1 writes, without ids or times
  QString typed = QStringLiteral("3");
  int atLeast = 3;                       // the fields the walk must reach
};

namespace f1twins {

inline void Press(QWidget* to, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &release);
  QApplication::processEvents();
}

inline QWidget* Focused(QWidget* window) {
  QWidget* f = QApplication::focusWidget();
  return f ? f : window;
}

inline common::MessageWindow* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

}  // namespace f1twins

// Every row of a table as text, in the order given, each column but the keys the
// database draws (a rolled-back run does not give them back on PostgreSQL).
inline QStringList RowsOf(db::Connection& conn, const QString& table, const QString& orderBy) {
  QStringList out;
  db::Query q(conn, QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"").arg(table, orderBy));
  q.exec();
  while (q.next()) {
    const QSqlRecord r = q.raw().record();
    QStringList row;
    for (int i = 0; i < r.count(); ++i)
      if (r.fieldName(i).compare(QLatin1String("RID"), Qt::CaseInsensitive) != 0 &&
          r.fieldName(i).compare(QLatin1String("PRIMAR"), Qt::CaseInsensitive) != 0)
        row << r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
    out << row.join(QLatin1Char('|'));
  }
  return out;
}

// The rows a query gives, each as its values joined by "|".
inline QStringList QueryRows(db::Connection& conn, const QString& sql) {
  QStringList out;
  db::Query q(conn, sql);
  q.exec();
  while (q.next()) {
    QStringList row;
    for (int i = 0; i < q.raw().record().count(); ++i) row << q.value(i).toString();
    out << row.join(QLatin1Char('|'));
  }
  return out;
}

inline void ExpectF1SettlesEveryField(db::Connection& conn, const F1Twins& t) {
  using namespace f1twins;
  const auto run = [&](const QString& name, bool tabFirst) {
    QStringList seen;
    db::Transaction undo(conn);
    t.prepare();
    QWidget* window = t.window();
    auto* w = window->findChild<QWidget*>(name);
    if (!w || !w->isVisible() || !w->isEnabled()) return QStringList{QStringLiteral("not reached")};
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    for (QChar c : t.typed) Press(Focused(window), 0, QString(c));
    if (tabFirst) Press(Focused(window), Qt::Key_Tab, QStringLiteral("\t"));
    Press(Focused(window), Qt::Key_F1);
    for (int i = 0; i < 4; ++i) {
      common::MessageWindow* m = Shown();
      if (!m) break;
      seen << m->Label1->text();
      Press(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Return, QStringLiteral("\r"));
    }
    seen << t.stored();
    // Whatever the field's leaving still does happens inside the run, and is undone with it.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
      if (common::MessageWindow* m = Shown()) Press(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Return, QStringLiteral("\r"));
    undo.rollback();
    return seen;
  };
  QStringList fields;
  {
    db::Transaction undo(conn);
    t.prepare();
    fields = TypedFieldNames(t.window());
    undo.rollback();
  }
  EXPECT_GE(fields.size(), t.atLeast) << fields.join(' ').toStdString();
  for (const QString& name : fields) {
    const QStringList direct = run(name, false);
    const QStringList tabbed = run(name, true);
    EXPECT_EQ(direct.join('\n').toStdString(), tabbed.join('\n').toStdString()) << name.toStdString();
  }
}

}  // namespace testsupport
