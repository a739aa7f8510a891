// The person list's colours and the employment names of the family found.
#include <QBrush>
#include <QColor>

#include "clinic/tform97.h"

namespace clinic {

// The employment names stay those of the family's first person while the list is walked.
void TForm97::showFirstRowNames(const EmploymentNames& names) {
  DBText4->setText(names.management);
  DBText2->setText(names.company);
  DBText3->setText(names.city);
  DBText7->setText(names.centre);
  DBText6->setText(names.employmentType);
}

// Each row in its relation's colour; rows of any other relation in the list's white.
void TForm97::paintPersonRows() {
  for (int r = 0; r < DBGrid1->rowCount() && r < int(state_.persons.size()); ++r) {
    const std::optional<Rgb> rgb = RelationColour(state_.persons[size_t(r)].relationCode);
    const QBrush brush(rgb ? QColor(rgb->red, rgb->green, rgb->blue) : QColor(Qt::white));
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
      if (QTableWidgetItem* item = DBGrid1->item(r, c)) item->setForeground(brush);
  }
}

}  // namespace clinic
