#pragma once
#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

// Report layouts: what a printed report shows.  Each layout names its header values
// (columns of the caller's print staging row), its table columns with Persian and English
// captions, where its rows come from, their grouping and totals, and its language, which
// decides the captions and the direction (Persian right to left, English left to right).
// A layout's id is its name within its area folder, "FA/A-EN1", "C/HOZOR".
namespace printing {

enum class Language { Persian, English };

// How a value is printed.
enum class ValueKind {
  Text,    // as stored
  Number,  // a whole number without grouping (codes, numbers of documents)
  Money,   // whole rials, grouped by thousands; summed exactly
  Count,   // a count of goods, up to two decimals; summed in hundredths
  Date,    // a date text, as stored
  Answer,  // a questionnaire's stored answer "YES" or "N0" (a zero), printed "بله" or "خير"
};

// One header value: a column of one of the layout's header rows.
struct LayoutField {
  QString column;
  QString captionFa, captionEn;
  ValueKind kind = ValueKind::Text;
  QString table;  // the header table; empty for the layout's first one
  // A fixed value printed instead of the column's (the rule of the rows a report lists).
  QString text;
};

// One column of the report's table.
struct LayoutColumn {
  QString column;
  QString captionFa, captionEn;
  ValueKind kind = ValueKind::Text;
  int width = 10;      // share of the table's width
  bool total = false;  // summed per group and for the whole report
  // A header column whose value, when the report has one, is the caption instead (the
  // caller names the column: "نام بخش" or "نام برگه"); a colon around it is dropped.
  QString captionHeader;
};

// The paper a layout prints on.
enum class Paper {
  A4,
  A5,
  Roll80,  // an 80 mm receipt roll: one page, as long as what it prints
  Custom,  // ReportLayout::paperMm (a cheque leaf, a pre-printed form)
};

// A field placed on a form at a fixed place (cheques, pre-printed forms, label sheets):
// a header value printed as text, as a barcode, or as an image (the value holds the
// image's bytes or the path of its file).  Places are measured in millimetres from the
// page's top left corner, whatever the layout's direction.
struct PlacedField {
  enum Kind { Text, Code39, Code128, Image };
  QString name;    // the field's name, as its place is stored; also the header column it prints
  Kind kind = Text;
  double xMm = 0, yMm = 0;
  double widthMm = 50;
  double heightMm = 0;  // texts: 0 for as many lines as the value needs
  double pointSize = 10;
  Qt::Alignment align = Qt::AlignRight;  // horizontal; a text longer than the width wraps
  bool bold = false;
  QString table;   // the header table; empty for the layout's first one
};

// Where a layout's rows come from.
enum class RowSource {
  Dataset,  // the dataset the caller hands over
  Table,    // the layout reads a table itself (deletion logs, stock-taking snapshot)
  None,     // a form without rows (a cheque)
};

// Read access to one row while a layout filters rows.
class RowView {
 public:
  virtual ~RowView() = default;
  virtual QVariant value(const QString& column) const = 0;
  QString text(const QString& column) const;
  // The value as a number; 0 for empty or unreadable text.
  double number(const QString& column) const;
};

struct ReportLayout {
  QString id;
  QString titleFa, titleEn;
  Language language = Language::Persian;

  // Header rows: the print staging tables the caller fills before the show, in order;
  // with headerFromData the handed dataset's first row is the header instead (the
  // one-row datasets of the cover forms and the stock-taking list).
  QStringList headerTables;
  bool headerFromData = false;
  // The header's "NBE" is the pharmacy's name printed as the title; a staging row that
  // holds something else there (the patient's first name of a prescription's form) says
  // no, and the program's pharmacy name is printed instead.
  bool headerNamesPharmacy = true;
  QVector<LayoutField> fields;

  // No columns: every column of the rows, captioned by its name (tables whose columns
  // the caller builds itself).
  QVector<LayoutColumn> columns;
  RowSource rows = RowSource::Dataset;
  QString rowsTable;          // RowSource::Table: the table read
  QStringList rowsOrder;      // its order
  std::function<bool(const RowView&)> rowFilter;  // rows the layout leaves out
  // Rows given back (customer returns among sales, return sheets among the hospital's):
  // their summed amounts and counts print, and are summed, with the opposite sign.
  std::function<bool(const RowView&)> negatedRow;
  // A record layout: each row that passes the filter is printed alone, from a page of its
  // own, as the layout's fields (caption: value) read from the values `record` gives for
  // it (upper-case names, in the first header's place); no table.
  std::function<QVariantMap(const RowView&)> record;
  QString groupBy;            // a column, or columns joined by "+"; rows with the same values form
                              // a group (with subtotals), headed by the values in that order
  // A grouped layout that prints each group's heading and its subtotal (the rows counted,
  // the amounts summed) without the rows themselves.
  bool groupsOnly = false;
  bool landscape = false;     // wide tables
  Paper paper = Paper::A4;
  QSizeF paperMm;             // Paper::Custom: width and height in millimetres

  // A form: its fields at their places, one page without title or page numbers.  The
  // places given here are the defaults; a form's places stored in the database (see
  // form_positions.h) take their place.
  QVector<PlacedField> placed;

  bool isRightToLeft() const { return language == Language::Persian; }
  QString title() const { return language == Language::Persian ? titleFa : titleEn; }
  bool hasTotals() const;
  bool isForm() const { return !placed.isEmpty(); }
  // The paper's size in millimetres, turned for landscape (a roll's length is its
  // content's, so its height here is 0).
  QSizeF paperSizeMm() const;
};

// Every layout of the system, by id.
class ReportRegistry {
 public:
  void add(ReportLayout layout);  // a second layout with the same id replaces the first
  const ReportLayout* find(const QString& id) const;
  QStringList ids() const;
  int size() const { return int(layouts_.size()); }

 private:
  std::vector<ReportLayout> layouts_;
  QHash<QString, int> index_;
};

// The system's layouts.
const ReportRegistry& Reports();

// Caption of a layout's own words (totals, page numbers) in its language.
QString ReportWord(Language language, const char* key);

}  // namespace printing
