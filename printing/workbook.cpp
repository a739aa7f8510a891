/*
 * Writes a table held in memory to a spreadsheet through libxlsxwriter. WriteWorkbook creates the
 * workbook, its sheet and three formats, fills the captions and then the cells by column kind, and
 * closes it. The content reaches the disk at the close, so success is known only there.
 */
#include "printing/workbook.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

#include "platform/log_file.h"

namespace printing {

QString WorkbookPath(const QString& folder, const QString& baseName) {
  return QDir(folder).filePath(baseName + QStringLiteral(".xlsx"));
}

bool WriteWorkbook(const Workbook& book, const QString& path, QString* error) {
  const QByteArray file = QFile::encodeName(path);
  lxw_workbook* wb = workbook_new(file.constData());
  if (!wb) {
    if (error) *error = QStringLiteral("فايل %1 ساخته نشد.").arg(path);
    return false;
  }
  const QByteArray sheetName = book.sheetName.toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
  worksheet_right_to_left(ws);
  worksheet_set_footer(ws, "&CPage &P of &N");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* integer = workbook_add_format(wb);
  format_set_num_format(integer, "#,###,##0");
  lxw_format* decimal = workbook_add_format(wb);
  format_set_num_format(decimal, "#,###,##0.00");
  for (int c = 0; c < book.columns.size(); ++c) {
    const QByteArray caption = book.columns[c].caption.toUtf8();
    worksheet_write_string(ws, 0, lxw_col_t(c), caption.constData(), bold);
    worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
  }
  for (int r = 0; r < book.rows.size(); ++r) {
    const auto& row = book.rows[r];
    // A row may be shorter or longer than the column list: missing cells stay blank and surplus
    // ones are dropped.
    for (int c = 0; c < row.size() && c < book.columns.size(); ++c) {
      const QVariant& v = row[c];
      if (v.isNull() || v.toString().isEmpty()) continue;
      const WorkbookColumn::Kind kind = book.columns[c].kind;
      bool ok = false;
      // ok stays false for a Text column, so a code such as 00123 keeps its zeros; a numeric
      // column's value that does not parse is written as text too.
      const double number = kind == WorkbookColumn::Text ? 0 : v.toString().toDouble(&ok);
      if (ok) {
        worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), number,
                               kind == WorkbookColumn::Integer ? integer : decimal);
      } else {
        const QByteArray text = v.toString().toUtf8();
        worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), text.constData(), nullptr);
      }
    }
  }
  // Closing also frees wb with its sheet and formats, so none of them may be used afterwards.
  const lxw_error rc = workbook_close(wb);
  if (rc != LXW_NO_ERROR) {
    if (error)
      *error = platform::LoggedBehind(QStringLiteral("فايل %1 نوشته نشد.").arg(path), QString::fromUtf8(lxw_strerror(rc)));
    return false;
  }
  return true;
}

}  // namespace printing
