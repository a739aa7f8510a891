// A text box of several lines written into a text column stops at its width, typed or
// pasted, and names the field in the width message as its screen does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "common/window_owner.h"
#include "db/column_widths.h"

namespace {

TEST(TextBoxLimit, TypedOrPastedTextStopsAtTheColumnsWidth) {
  db::DeclareColumns(QStringLiteral("CREATE TABLE \"LIMTB\" (\"RID\" INTEGER, \"NOTE\" VARCHAR(10))"));
  const QString b = QStringLiteral("ب"), p = QStringLiteral("پ");
  const struct {
    const char* what;
    QString before;  // already in the box, the cursor at its end
    int typed;       // letters "پ" typed one by one
    QString pasted;  // then pasted at the cursor
    QString kept;
  } cases[] = {
      {"typed past the width", QString(), 12, QString(), p.repeated(10)},
      {"pasted past the width", QString(), 0, p.repeated(300), p.repeated(10)},
      {"pasted into a text that fills part", b.repeated(4), 0, p.repeated(20), b.repeated(4) + p.repeated(6)},
      {"within the width", b.repeated(4), 3, QString(), b.repeated(4) + p.repeated(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QPlainTextEdit box;
    common::LimitToColumn(&box, QStringLiteral("LIMTB"), QStringLiteral("NOTE"), QStringLiteral("يادداشت"));
    box.setPlainText(c.before);
    box.moveCursor(QTextCursor::End);
    for (int i = 0; i < c.typed; ++i) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, p);
      QApplication::sendEvent(&box, &key);
    }
    if (!c.pasted.isEmpty()) {
      QApplication::clipboard()->setText(c.pasted);
      box.paste();
    }
    EXPECT_EQ(box.toPlainText(), c.kept);
  }
  EXPECT_EQ(db::ColumnCaption(QStringLiteral("LIMTB"), QStringLiteral("NOTE")), QStringLiteral("يادداشت"));
}

}  // namespace
