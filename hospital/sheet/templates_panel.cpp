// The prescription templates of the sheet: the store kept on the panel, and a template
// applied to the sheet being entered through the ordinary line entry.
#include "hospital/sheet/templates_panel.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <utility>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "hospital/sheet/core/pricing.h"
#include "hospital/sheet/core/templates.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

const QColor kEntryColour(228, 241, 224);  // an entry field at rest
const QColor kPanel60Colour(128, 0, 128);  // the strip of the new name and line

// The refusals of a correction or an addition the store does not take.
const QString kNameMissing = QStringLiteral("نام نسخه را بنويسيد.");
const QString kBadLine = QStringLiteral("کد کامپيوتر يا تعداد معتبر نيست.");

// Keeps the navigator's buttons of in-place correction: edit, post, cancel, refresh.
std::vector<common::NavigatorButton> CorrectionButtons(std::vector<common::NavigatorButton> all) {
  std::vector<common::NavigatorButton> kept;
  for (common::NavigatorButton& b : all)
    if (!b.name.endsWith(QLatin1String("Insert")) && !b.name.endsWith(QLatin1String("Delete"))) kept.push_back(b);
  return kept;
}

void Refuse(dispensing::TemplateEdit edit, const QString& refusal) {
  if (edit == dispensing::TemplateEdit::kRefused) throw db::RowRefused(refusal);
  if (edit == dispensing::TemplateEdit::kGone) throw db::RowRefused(db::Dataset::kRowChangedElsewhere);
}

}  // namespace

TemplatesPanel::TemplatesPanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel59"));
  setFrameShape(QFrame::StyledPanel);
  build();
  wire();
  hide();
}

void TemplatesPanel::build() {
  db::Connection* conn = screen_->connection();
  names_ = new db::Dataset(conn, this);
  names_->setWritable(true);
  lines_ = new db::Dataset(conn, this);
  lines_->setWritable(true);
  // Names, codes and counts are corrected in place under the store's own checks.
  names_->setPostHandler([conn](const db::Dataset& d) -> QVariant {
    const qint64 key = d.value(QStringLiteral("PRIMAR")).toLongLong();
    const db::RowValues read = d.readRow();
    Refuse(dispensing::RenameTemplate(*conn, kSheetTemplates, key, d.text(QStringLiteral("NAMENOSKHH")), &read),
           kNameMissing);
    return key;
  });
  lines_->setPostHandler([conn](const db::Dataset& d) -> QVariant {
    const qint64 key = d.value(QStringLiteral("PRIMAR1")).toLongLong();
    const db::RowValues read = d.readRow();
    Refuse(dispensing::ChangeTemplateLine(*conn, kSheetTemplates, key, d.text(QStringLiteral("COD1")),
                                          d.text(QStringLiteral("TEDAD")), &read),
           kBadLine);
    return key;
  });

  DBGrid4 = new common::DBGrid(this);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(names_, {{QStringLiteral("NAMENOSKHH"), QStringLiteral("نام نسخه"), 260}});
  DBGrid4->setCellEditing(common::CellEditing::kWhileEditing);
  DBGrid4->horizontalHeader()->setStretchLastSection(true);
  DBGrid27 = new common::DBGrid(this);
  DBGrid27->setObjectName(QStringLiteral("DBGrid27"));
  DBGrid27->setDataSource(lines_, {{QStringLiteral("COD1"), QStringLiteral("کدکامپيوتر"), 110},
                                   {QStringLiteral("TEDAD"), QStringLiteral("تعداد"), 50}});
  DBGrid27->setCellEditing(common::CellEditing::kWhileEditing);
  for (common::DBGrid* g : {DBGrid4, DBGrid27}) {
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
  }

  DBNavigator11 = common::NavigatorBar(
      this, "DBNavigator11",
      CorrectionButtons(common::ListEditButtons(screen_, QStringLiteral("DBNavigator11"), names_, QStringLiteral("PRIMAR"),
                                                [](qint64, const db::RowValues&) { return false; })));
  DBNavigator12 = common::NavigatorBar(
      this, "DBNavigator12",
      CorrectionButtons(common::ListEditButtons(screen_, QStringLiteral("DBNavigator12"), lines_,
                                                QStringLiteral("PRIMAR1"), [](qint64, const db::RowValues&) { return false; })));
  // What is typed after a navigator's button goes into its own list.
  for (auto [bar, grid] : {std::pair{DBNavigator11, DBGrid4}, std::pair{DBNavigator12, DBGrid27}})
    for (QPushButton* b : bar->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
      connect(b, &QPushButton::clicked, grid, [g = grid] { g->setFocus(Qt::OtherFocusReason); });

  Edit180 = parts::Field(this, QStringLiteral("Edit180"), kEntryColour, common::FieldKind::Latin);
  Edit180->setMaximumWidth(Edit180->fontMetrics().horizontalAdvance(QStringLiteral("999.99")) + 24);
  Button109 = parts::Button(this, QStringLiteral("Button109"), QStringLiteral("بازگشت"));
  Button110 = parts::Button(this, QStringLiteral("Button110"), QStringLiteral("حذف کددارو"));
  Button111 = parts::Button(this, QStringLiteral("Button111"), QStringLiteral("حذف نسخه"));

  Panel60 = parts::Frame(this, QStringLiteral("Panel60"));
  Panel60->setAutoFillBackground(true);
  {
    QPalette p = Panel60->palette();
    p.setColor(QPalette::Window, kPanel60Colour);
    p.setColor(QPalette::WindowText, Qt::white);
    Panel60->setPalette(p);
  }
  Edit282 = parts::Field(Panel60, QStringLiteral("Edit282"), kEntryColour, common::FieldKind::Persian);
  Edit283 = parts::Field(Panel60, QStringLiteral("Edit283"), kEntryColour, common::FieldKind::Latin);
  Edit284 = parts::Field(Panel60, QStringLiteral("Edit284"), kEntryColour, common::FieldKind::Latin);
  Button107 = parts::Button(Panel60, QStringLiteral("Button107"), QStringLiteral("ثبت نام نسخه"));
  Button108 = parts::Button(Panel60, QStringLiteral("Button108"), QStringLiteral("ثبت کد کامپيوتردارو"));
  {
    auto* g = new QGridLayout(Panel60);
    g->addWidget(parts::Label(Panel60, QStringLiteral("نام نسخه")), 0, 0);
    g->addWidget(parts::Label(Panel60, QStringLiteral("کد کامپيوتردارو")), 0, 2);
    g->addWidget(parts::Label(Panel60, QStringLiteral("تعداد")), 0, 3);
    g->addWidget(Edit282, 1, 0);
    g->addWidget(Button107, 1, 1);
    g->addWidget(Edit283, 1, 2);
    g->addWidget(Edit284, 1, 3);
    g->addWidget(Button108, 1, 4);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(3, 1);
  }

  // Right to left: the names on the right, their lines beside them.
  auto* grid = new QGridLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(parts::Label(this, QStringLiteral("ضريب:")));
  top->addWidget(Edit180);
  top->addStretch(1);
  top->addWidget(Button109);
  grid->addLayout(top, 0, 0, 1, 2);
  grid->addWidget(DBGrid4, 1, 0);
  grid->addWidget(DBGrid27, 1, 1);
  auto* under4 = new QHBoxLayout;
  under4->addWidget(DBNavigator11);
  under4->addStretch(1);
  under4->addWidget(Button111);
  auto* under27 = new QHBoxLayout;
  under27->addWidget(DBNavigator12);
  under27->addStretch(1);
  under27->addWidget(Button110);
  grid->addLayout(under4, 2, 0);
  grid->addLayout(under27, 2, 1);
  grid->addWidget(Panel60, 3, 0, 1, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
}

void TemplatesPanel::wire() {
  connect(Button107, &QPushButton::clicked, this, [this] { Button107Click(); });
  connect(Button108, &QPushButton::clicked, this, [this] { Button108Click(); });
  connect(Button110, &QPushButton::clicked, this, [this] { Button110Click(); });
  connect(Button111, &QPushButton::clicked, this, [this] { Button111Click(); });
  connect(Button109, &QPushButton::clicked, this, [this] {
    close();
    if (screen_->takesLines()) screen_->focusEntryField();
  });
  common::OnEnter(Edit180, [this] { DBGrid4->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  // Enter on a name applies it; not the Enter that ends a name's correction.
  common::OnEnter(DBGrid4, [this] { applySelected(); },
                  [this] { return !DBGrid4->cellEditorOpen() && names_->state() == db::Dataset::Browse; });
  connect(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] {
    if (!DBGrid4->cellEditorOpen() && names_->state() == db::Dataset::Browse) applySelected();
  });
  connect(names_, &db::Dataset::currentChanged, this, [this] {
    if (names_->state() == db::Dataset::Browse) readLines();
  });

  // The panel lies over the sheet below the kind strip, as the screen is sized.
  new parts::EventHook(this, [this](QEvent* e) {
    if (e->type() == QEvent::Show) place();
    return false;
  });
  new parts::EventHook(screen_, [this](QEvent* e) {
    if (e->type() == QEvent::Resize && !isHidden()) place();
    return false;
  });
  // The focus leaving the panel for another control of the screen hides it (a message
  // window over the screen, or the application's own moves of the focus, do not).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
    if (isHidden() || applying_ || !from || !isAncestorOf(from)) return;
    if (to && to->window() == window() && !isAncestorOf(to)) close();
  });

  // A prepared line goes with the goods it was prepared for: a new search, or the goods
  // list closed (the line written or refused, the fields reset), ends it.
  for (auto signal : {&db::Dataset::opened, &db::Dataset::closed})
    connect(screen_->search->ADOQuery1, signal, this, [this] {
      if (!writing_) prepared_.reset();
    });
}

void TemplatesPanel::place() {
  const int top = screen_->Panel2->mapTo(screen_, QPoint(0, screen_->Panel2->height())).y();
  setGeometry(0, top, screen_->width(), std::max(0, screen_->height() - top));
  raise();
}

// ---- The panel.

void TemplatesPanel::open() {
  // Templates go onto a sheet being entered; with none open the key does nothing.
  if (!screen_->takesLines()) return;
  prepared_.reset();
  screen_->search->reset();
  show();
  raise();
  common::Guarded(screen_, [this] { readNames(false); });
  Edit180->setText(QStringLiteral("1"));
  Edit180->setFocus(Qt::OtherFocusReason);
}

void TemplatesPanel::close() {
  // A name or line still being typed is stored first; a refused one goes only after "بله".
  common::SettleRows(screen_, {names_, lines_}, [this] {
    hide();
    names_->close();
    lines_->close();
  });
}

std::optional<qint64> TemplatesPanel::selectedTemplate() const {
  if (!names_->isOpen() || names_->recNo() < 0) return std::nullopt;
  return names_->value(QStringLiteral("PRIMAR")).toLongLong();
}

void TemplatesPanel::readNames(bool selectLast) {
  names_->setSql(QStringLiteral("SELECT \"PRIMAR\", \"NAMENOSKHH\" FROM \"ACT1\" ORDER BY \"PRIMAR\""));
  names_->setKeyTable(QStringLiteral("ACT1"), QStringLiteral("PRIMAR"));
  names_->open();
  if (selectLast) names_->last();
  readLines();
}

void TemplatesPanel::readLines() {
  lines_->close();
  const std::optional<qint64> key = selectedTemplate();
  if (!key) return;
  common::Guarded(screen_, [&] {
    lines_->setSql(QStringLiteral(
        "SELECT \"PRIMAR1\", \"PRIMAR\", \"COD1\", \"TEDAD\" FROM \"ACT2\" WHERE \"PRIMAR\" = :p ORDER BY \"PRIMAR1\""));
    lines_->bind(QStringLiteral(":p"), *key);
    lines_->setKeyTable(QStringLiteral("ACT2"), QStringLiteral("PRIMAR1"));
    lines_->open();
    lines_->first();
  });
}

void TemplatesPanel::Button107Click() {
  const QString name = Edit282->text();
  if (name.trimmed().isEmpty()) return;
  if (!common::Guarded(screen_, [&] {
        dispensing::CreateTemplate(*screen_->connection(), kSheetTemplates, name);
        readNames(true);
      }))
    return;
  Edit282->clear();
}

void TemplatesPanel::Button108Click() {
  if (Edit283->text().trimmed().isEmpty() || Edit284->text().trimmed().isEmpty()) return;
  const std::optional<qint64> key = selectedTemplate();
  if (!key) return;
  bool stored = false;
  if (!common::Guarded(screen_, [&] {
        stored = dispensing::AddTemplateLine(*screen_->connection(), kSheetTemplates, *key, Edit283->text(),
                                             Edit284->text());
      }))
    return;
  if (!stored) {
    // A code or count that is no number would stop every application of the template.
    common::ShowMessage(screen_, kBadLine);
    return;
  }
  readLines();
  Edit283->clear();
  Edit284->clear();
}

void TemplatesPanel::Button110Click() {
  if (!lines_->isOpen() || lines_->recNo() < 0) return;
  const qint64 key = lines_->value(QStringLiteral("PRIMAR1")).toLongLong();
  // The line as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = lines_->listedRow();
  bool deleted = false;
  if (!common::Guarded(screen_, [&] {
        deleted = dispensing::DeleteTemplateLine(*screen_->connection(), kSheetTemplates, key, listed);
      }))
    return;
  if (deleted) readLines();
  else common::ShowMessage(screen_, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), [this] { readLines(); });
}

void TemplatesPanel::Button111Click() {
  const std::optional<qint64> key = selectedTemplate();
  if (!key) return;
  const int row = names_->recNo();
  // The template as the list shows it: deleted only while its name row still holds that.
  const db::RowValues listed = names_->listedRow();
  bool deleted = false;
  if (!common::Guarded(screen_, [&] {
        deleted = dispensing::DeleteTemplate(*screen_->connection(), kSheetTemplates, *key, listed);
      }))
    return;
  const auto reread = [this, row] {
    common::Guarded(screen_, [&] {
      names_->open();
      // The template after it (or the new last one) becomes the selected one.
      const int count = names_->recordCount();
      if (count > 0) names_->moveTo(std::min(row, count - 1));
    });
    readLines();
  };
  if (deleted) reread();
  else common::ShowMessage(screen_, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), reread);
}

// ---- Applying a template.

void TemplatesPanel::applySelected() {
  const std::optional<qint64> key = selectedTemplate();
  if (!key || !screen_->takesLines()) return;
  // An empty factor is "1", and shows it.
  if (Edit180->text().trimmed().isEmpty()) Edit180->setText(QStringLiteral("1"));
  const QString factor = Edit180->text();
  std::vector<dispensing::TemplateLine> lines;
  if (!common::Guarded(screen_, [&] { lines = dispensing::TemplateLines(*screen_->connection(), kSheetTemplates, *key); }))
    return;
  // The lines go through the line entry: the focus leaves the panel for the code search.
  applying_ = true;
  screen_->search->Edit1->setFocus(Qt::OtherFocusReason);
  close();
  applying_ = false;
  if (lines.empty()) {
    screen_->focusEntryField();
    return;
  }
  applyLines(std::move(lines), factor);
}

void TemplatesPanel::applyLines(std::vector<dispensing::TemplateLine> lines, const QString& factor) {
  db::Connection& conn = *screen_->connection();
  const qint64 owner = screen_->workOwner().id;
  for (size_t i = 0; i < lines.size(); ++i) {
    prepared_.reset();
    TemplateLinePlan plan;
    if (!common::Guarded(screen_, [&] {
          plan = PlanTemplateLine(conn, owner, lines[i], factor, screen_->ComboBox8->currentText());
        }))
      return;
    if (plan.status == TemplateLineStatus::kBadCount) {
      screen_->focusEntryField();
      common::ShowMessage(screen_, plan.message);
      return;
    }
    // The line in the entry fields: the goods of the code current, the count typed.
    if (!common::Guarded(screen_, [&] { screen_->search->showCode(plan.cod1); })) return;
    screen_->MaskEdit3->setText(plan.count);
    const auto leavePrepared = [&] {
      prepared_ = PreparedLine{plan.cod1, plan.replaces, {}, factor};
    };
    switch (plan.status) {
      case TemplateLineStatus::kNoPrice:
        screen_->search->Edit7->setFocus(Qt::OtherFocusReason);
        return;
      case TemplateLineStatus::kAboveCeiling:
        leavePrepared();
        screen_->Button4->setFocus(Qt::OtherFocusReason);
        showCeiling(plan.count, plan.ceiling);
        return;
      case TemplateLineStatus::kNoLocation:
        leavePrepared();
        screen_->ComboBox8->setFocus(Qt::OtherFocusReason);
        return;
      case TemplateLineStatus::kReady:
      case TemplateLineStatus::kBadCount:
        break;
    }
    if (!screen_->Panel3->CheckBox4->isChecked()) {
      // Automatic registration off: the line waits for the operator's "ثبت ", and the
      // template goes on after it.
      leavePrepared();
      prepared_->rest.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
      screen_->Button4->setFocus(Qt::OtherFocusReason);
      return;
    }
    // A line the line entry refuses (with its window) or fails to write ends the
    // application there.
    if (!writeLine(plan.replaces, false)) return;
  }
}

bool TemplatesPanel::writeLine(const std::optional<qint64>& replaces, bool byOperator) {
  db::Connection& conn = *screen_->connection();
  bool pressed = false, written = false;
  writing_ = true;
  const bool ran = common::Guarded(screen_, [&] {
    written = WriteTemplateLine(conn, screen_->workOwner().id, replaces, [&] {
      pressed = true;
      return screen_->Panel3->Button4Click();
    });
  });
  writing_ = false;
  if (ran && !pressed && byOperator) {
    // The sheet's line was taken away meanwhile (its count is in the count field): the
    // operator's press writes the line as shown.
    written = screen_->Panel3->Button4Click();
  } else if (replaces && pressed && !written) {
    // Refused or failed: the sheet keeps its line; show it as it is again.
    common::Guarded(screen_, [this] {
      screen_->showLines();
      screen_->showTotals();
    });
  }
  return written;
}

bool TemplatesPanel::preparedLineShown() {
  if (!prepared_ || writing_) return false;
  const std::optional<CurrentGoods> goods = screen_->search->current();
  if (goods && goods->cod1 == prepared_->cod1) return true;
  prepared_.reset();
  return false;
}

bool TemplatesPanel::registerPrepared() {
  if (!preparedLineShown()) return false;
  const PreparedLine line = *prepared_;
  prepared_.reset();
  if (writeLine(line.replaces, true) && !line.rest.empty()) applyLines(line.rest, line.factor);
  return true;
}

void TemplatesPanel::showCeiling(const QString& count, const QString& ceiling) {
  // The line entry's ceiling warning: its "ادامه" brings the focus back to "ثبت ", where
  // the operator may still register the prepared line.
  const auto counted = common::Quantity::Parse(count);
  const auto capped = common::Quantity::ParseStored(ceiling);
  if (!counted || !capped) return;
  QPointer<QPushButton> button4 = screen_->Button4;
  Form61 = screen_->Panel3->showCeilingWarning(CeilingWarning{*counted, *capped}, [button4] {
    if (button4) button4->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace hospital
