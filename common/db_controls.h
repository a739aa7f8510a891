#pragma once
#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QVector>

#include "db/dataset.h"

// Data-aware controls: an edit bound to one column of a dataset's current row, and a
// grid over a dataset's rows whose selected row is the dataset's current row.
namespace common {

class DBEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DBEdit(QWidget* parent = nullptr);
  void setDataSource(db::Dataset* dataset, const QString& column);
  db::Dataset* dataset() const { return dataset_; }
  const QString& column() const { return column_; }

 private:
  void reload();
  void typed(const QString& text);
  QPointer<db::Dataset> dataset_;
  QString column_;
  bool loading_ = false;
};

// Columns of a grid: the dataset column and its caption.
struct GridColumn {
  QString field;
  QString caption;
  int width = -1;
};

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DatasetModel(QObject* parent = nullptr);
  void setDataset(db::Dataset* dataset);
  void setColumns(QVector<GridColumn> columns);  // empty: every column of the dataset
  db::Dataset* dataset() const { return dataset_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  int fieldOf(int column) const;
  QPointer<db::Dataset> dataset_;
  QVector<GridColumn> columns_;
  int rows_ = 0;
};

class DBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DBGrid(QWidget* parent = nullptr);
  void setDataSource(db::Dataset* dataset, QVector<GridColumn> columns = {});
  db::Dataset* dataset() const { return model_->dataset(); }
  DatasetModel* datasetModel() const { return model_; }

 private:
  void followDataset(int row);
  DatasetModel* model_;
  bool syncing_ = false;
};

}  // namespace common
