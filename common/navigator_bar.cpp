/*
 * Turns plain button descriptions into a bar of push buttons, and makes the descriptions for
 * moving in a dataset and editing its rows. MoveButtons, EditButtons and ListEditButtons only
 * return vectors; nothing appears until NavigatorBar is given one. The dataset's state is looked
 * at on the click, not when the bar is built, and the dataset calls run inside Guarded, which
 * shows a database error over the owner. Questions and messages return at once, so what follows an
 * answer lives in callbacks. These hold the owner weakly but the dataset by plain pointer, so the
 * dataset has to outlive them.
 */
#include "common/navigator_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/dataset.h"

namespace common {

// The returned bar belongs to parent, and the buttons to the bar. A click calls the action without
// testing it, so every description passed in needs one that can be called.
QFrame* NavigatorBar(QWidget* parent, const char* objectName, const std::vector<NavigatorButton>& buttons,
                     NavigatorFocus focus) {
  auto* bar = new QFrame(parent);
  bar->setObjectName(QLatin1String(objectName));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(1);
  h->setSizeConstraint(QLayout::SetFixedSize);
  for (const NavigatorButton& b : buttons) {
    auto* button = new QPushButton(b.caption, bar);
    button->setObjectName(b.name);
    button->setToolTip(b.tip);
    // Strong focus takes the keyboard on a click as well as by Tab, so with kTabStops a click does
    // move the focus out of the list.
    button->setFocusPolicy(focus == NavigatorFocus::kTabStops ? Qt::StrongFocus : Qt::NoFocus);
    // A sign is a small button; a word keeps its width.
    if (b.caption.size() <= 2) button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
    QObject::connect(button, &QPushButton::clicked, bar, b.action);
    h->addWidget(button);
  }
  return bar;
}

std::vector<NavigatorButton> MoveButtons(const QString& prefix, std::function<void(NavigatorMove)> move) {
  const struct {
    const char* name;
    const char* caption;
    QString tip;
    NavigatorMove step;
  } moves[] = {{"First", "|<", QStringLiteral("اولين"), NavigatorMove::kFirst},
               {"Prior", "<", QStringLiteral("قبلي"), NavigatorMove::kPrior},
               {"Next", ">", QStringLiteral("بعدي"), NavigatorMove::kNext},
               {"Last", ">|", QStringLiteral("آخرين"), NavigatorMove::kLast}};
  std::vector<NavigatorButton> buttons;
  for (const auto& m : moves)
    buttons.push_back({prefix + QLatin1String(m.name), QLatin1String(m.caption), m.tip, [move, step = m.step] { move(step); }});
  return buttons;
}

// The list is tested first, so allowed is not asked about a closed list; it is asked again on each
// click.
std::vector<NavigatorButton> MoveButtons(QWidget* owner, const QString& prefix, db::Dataset* list,
                                         std::function<bool()> allowed) {
  const QPointer<QWidget> errorsOver(owner);
  return MoveButtons(prefix, [errorsOver, list, allowed](NavigatorMove step) {
    if (!list->isOpen() || (allowed && !allowed())) return;
    Guarded(errorsOver, [&] {
      switch (step) {
        case NavigatorMove::kFirst: list->first(); break;
        case NavigatorMove::kPrior: list->prior(); break;
        case NavigatorMove::kNext: list->next(); break;
        case NavigatorMove::kLast: list->last(); break;
      }
    });
  });
}

// Gives nullptr for a closed list, no current row, or a row still being inserted, which has
// nothing stored to delete. The key and the row are taken before the question and copied into its
// answer, so moving to another row meanwhile does not change which one is deleted.
MessageWindow* AskToRemoveListedRow(QWidget* owner, db::Dataset* ds, const QString& keyColumn, ListRowRemoval remove,
                                    std::function<void()> afterRemoved) {
  if (!ds->isOpen() || ds->recNo() < 0 || ds->state() == db::Dataset::Insert) return nullptr;
  const QPointer<QWidget> over(owner);
  // The row as the operator sees it now (as read, while a change of it is being typed).
  const qint64 key = ds->value(keyColumn).toLongLong();
  const db::RowValues listed = ds->listedRow();
  return AskYesNo(owner, QStringLiteral("آيا براي حذف مطمئن هستيد؟"), DefaultAnswer::No,
                  [over, ds, key, listed, remove, afterRemoved] {
                    bool deleted = false;
                    // An error has already been shown by Guarded, so the list is left as it is. It
                    // is kept apart from remove returning false, which means that the row no
                    // longer matched.
                    if (!Guarded(over, [&] { deleted = remove(key, listed); })) return;
                    if (deleted) {
                      // Guarded apart from the deletion: the row is gone by now, so afterRemoved
                      // still runs when reading the list again fails.
                      Guarded(over, [&] { ds->refresh(); });
                      if (afterRemoved) afterRemoved();
                      return;
                    }
                    // Changed or deleted elsewhere: the list stays as the operator saw it until
                    // the message is read, then shows the rows as they are now.
                    ShowMessage(over, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), [over, ds] {
                      Guarded(over, [&] {
                        // The list may have been closed while the message waited for its answer.
                        if (ds->isOpen()) ds->refresh();
                      });
                    });
                  });
}

std::vector<NavigatorButton> ListEditButtons(QWidget* owner, const QString& prefix, db::Dataset* ds,
                                             const QString& keyColumn, ListRowRemoval remove) {
  const QPointer<QWidget> over(owner);
  const auto editing = [ds] { return ds->state() == db::Dataset::Edit || ds->state() == db::Dataset::Insert; };
  return EditButtons(
      prefix,
      {.insert = {[over, ds] {
         Guarded(over, [&] {
           if (ds->isOpen()) ds->append();
         });
       }, {}},
       .remove = {[over, ds, keyColumn, remove] { AskToRemoveListedRow(over, ds, keyColumn, remove); }, {}},
       .edit = {[over, ds] {
         Guarded(over, [&] {
           if (ds->isOpen() && ds->recNo() >= 0) ds->edit();
         });
       }, {}},
       .post = {[over, ds] {
         // The post first takes a value still being typed in the grid's cell.
         bool posted = false;
         // A post can fail by an error or by returning false; either way the list is not read
         // again, which would lose the row as typed.
         if (!ds->isOpen() || !Guarded(over, [&] { posted = ds->post(); }) || !posted) return;
         Guarded(over, [&] { ds->refresh(); });
       }, {}},
       .cancel = {[over, ds] { DropRow(over, ds); }, {}},
       .refresh = {[over, ds] {
         // A row still being typed is stored before the list is read again.
         SettleRows(over, {ds}, [over, ds] {
           Guarded(over, [&] {
             if (ds->isOpen()) ds->refresh();
           });
         });
       }, {}}});
}

// The table fixes the order of the buttons, whatever order the caller fills edits in. With only
// insert and post set and the prefix "Nav", the result is "NavInsert" and "NavPost". The table
// refers to the actions in edits, but each button gets its own copy, so edits may be a temporary,
// as in ListEditButtons.
std::vector<NavigatorButton> EditButtons(const QString& prefix, const NavigatorEdits& edits) {
  const struct {
    const char* name;
    QString caption;
    QString plainTip;
    const NavigatorEdits::Action& action;
  } kinds[] = {{"Insert", QStringLiteral("+"), QStringLiteral("رديف جديد"), edits.insert},
               {"Delete", QStringLiteral("-"), QStringLiteral("حذف رديف"), edits.remove},
               {"Edit", QStringLiteral("^"), QStringLiteral("اصلاح رديف"), edits.edit},
               {"Post", QStringLiteral("\u2713"), QStringLiteral("ثبت"), edits.post},
               {"Cancel", QStringLiteral("x"), QStringLiteral("انصراف"), edits.cancel},
               {"Refresh", QStringLiteral("\u21bb"), QStringLiteral("خواندن دوباره"), edits.refresh}};
  std::vector<NavigatorButton> buttons;
  for (const auto& k : kinds)
    if (k.action.run)
      buttons.push_back({prefix + QLatin1String(k.name), k.caption, k.action.tip.isEmpty() ? k.plainTip : k.action.tip,
                         k.action.run});
  return buttons;
}

QPushButton* NavigatorBarButton(const QFrame* bar, const QString& name) {
  return bar->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

}  // namespace common
