/*
 * Builds the message window for a generic code that is not valid, using the base window's single
 * button under a second name.
 */
#include "eprescription/insurer/tform144.h"

namespace eprescription::insurer {

TForm144::TForm144(const QString& code, QWidget* parent)
    : common::MessageWindow(QString(), QStringLiteral("بازگشت"), parent), Button1(BitBtn1) {
  setObjectName(QStringLiteral("Form144"));
  setWindowTitle(QStringLiteral("کد ژنريک"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Label1->setTextFormat(Qt::RichText);
  // The label is rich text, so the code is escaped; a "<" in it would otherwise be read as markup.
  Label1->setText(QStringLiteral("کد  ژنريک <span style=\"background:yellow;color:black\">&nbsp;%1&nbsp;</span> "
                                 "معتبر نمي باشد <br>براي پيدا کردن کد جايگزين مي توانيد تکمه کد جايگزين را "
                                 "کليک کنيد")
                      .arg(code.toHtmlEscaped()));
}

TForm144* ShowInvalidCode(QWidget* caller, const QString& code) {
  auto* w = new TForm144(code);
  // The returned pointer dangles once the window is closed.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->showFor(caller);
  return w;
}

}  // namespace eprescription::insurer
