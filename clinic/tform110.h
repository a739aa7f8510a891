#pragma once
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "clinic/core/desk.h"
#include "clinic/core/pages.h"

namespace db {
class Connection;
}
namespace common {
class FunctionKeys;
}

// The drawing area of the desk ("Image"): a white bitmap the physician writes on with
// the mouse.  The pencil draws black lines, so a stroke crossing an earlier one keeps
// every pixel of both; the eraser whitens the rectangle from the pressed point to the
// pointer.
class TDrawingArea : public QWidget {
  Q_OBJECT
 public:
  enum class Tool { kPencil, kEraser };
  explicit TDrawingArea(QSize size, QWidget* parent = nullptr);

  const QImage& bitmap() const { return bitmap_; }
  // A page loaded back replaces the bitmap (a null image leaves a white one).
  void setBitmap(const QImage& image);
  void clear();
  void setTool(Tool tool) { tool_ = tool; }
  Tool tool() const { return tool_; }
  QSize sizeHint() const override { return bitmap_.size(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void drawTo(QPoint p);
  QImage bitmap_;
  Tool tool_ = Tool::kPencil;
  bool drawing_ = false;
  QPoint start_, current_;
};

// The physician's desk ("Form110", caption "پزشک"): the physician's admissions of the day
// by visit state, the searches, admitting one patient, the visit marks, the announcements
// on the waiting room's monitor, and the handwritten pages of the admitted patient.
// Everything the desk writes goes to the admitted admission by its key and only when it
// is the logged-in physician's (both names).  Created once and kept.
class TForm110 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm110(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm110() override;

  // Shows the desk maximised for the logged-in user (common::Session().userId).
  void showDesk();
  // The page folder as typed on this workstation's service panel.
  std::function<QString()> pageFolder;
  // "بازگشت": the window has closed.
  std::function<void()> onBack;
  // The main window's one-second tick: the clock, and the date after midnight.
  void clockTick(const QString& time);
  // The program ends: the physician's monitor row goes as on "بازگشت".
  void leaveOnExit();

  enum class DeskState { kStart, kAdmitted, kIdle };
  DeskState deskState() const { return state_; }
  std::optional<qint64> admittedKey() const { return admitted_; }
  bool editMode() const { return Button15->isVisible() || Button16->isVisible() || Button17->isVisible(); }
  // The queue's current row, if any.
  const clinic::Admission* currentRow() const;

  // Header strip.
  QFrame* Panel3;
  QLineEdit *Edit8, *Edit4, *Edit11, *MaskEdit1;  // name, work group, clock, desk date (read-only)
  QLineEdit* Edit1;                               // hidden: the admitted key
  // Drawing panel and tools.
  QFrame *Panel2, *Panel37, *Panel38;
  TDrawingArea* Image;
  QPushButton *Button9, *Button10;  // "F1 ثبت نسخه", "F4 ثبت آزمايش"
  QToolButton *Pencil, *Eraser;
  QPushButton *Button11, *Button12, *Button14, *Button20, *Button19, *Button8;
  // Lists and counters.
  QPushButton *Button87, *Button13, *Button21, *Button22;
  QLineEdit *Edit6, *Edit12, *Edit13, *Edit14;
  // Right column.
  QFrame* Panel52;
  QLineEdit *Edit17, *Edit18;        // lamps around the announce buttons
  QPushButton *Button23, *Button25;  // "بيماردرحال معاينه", "فراخواني بيمار"
  QLineEdit* Edit21;                 // the number last announced
  QPushButton* Button18;             // "جستجوي بيشتر"
  QLineEdit *Edit275, *Edit308;
  QRadioButton *RadioButton1, *RadioButton2;
  QFrame* Panel35;
  QLineEdit *Edit3, *Edit2, *Edit5;
  QPushButton* Button24;
  QTableWidget* DBGrid11;
  QLabel *Image1, *Image2, *Image3;
  QFrame* Panel34;
  QPushButton *Button15, *Button16, *Button17, *Button28, *Button88;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildHeader(QWidget* column);
  void buildDrawing(QWidget* column);
  void buildRight();
  void wireKeys();
  void readPhysician();
  void setRows(std::vector<clinic::Admission> rows);
  void showList(clinic::DeskList list);
  std::optional<qint64> pagesKey() const;
  void showThumbnails();
  void setDeskState(DeskState s);
  void admit();
  void changeVisit(const QString& state);
  void cancelOrDrop();
  void announce(clinic::Announcement what);
  void leave();
  void saveNewPage(clinic::PageOrder order);
  void saveEditedPage(QChar letter);
  void loadPage(QChar letter);
  void endEditMode();
  void newDrawing();
  QString folder() const { return pageFolder ? pageFolder() : QString(); }

  db::Connection* conn_;
  clinic::DeskPhysician physician_;
  std::vector<clinic::Admission> rows_;
  std::optional<qint64> admitted_;
  DeskState state_ = DeskState::kStart;
  bool announced_ = false;
  common::FunctionKeys* keys_ = nullptr;
};

extern TForm110* Form110;
