#pragma once
#include <QString>
#include <QVariantMap>

#include "dispensing/archive/core/archive_reports.h"
#include "hospital/archive/core/archive_search.h"

// The reports of the sheets the archive lists: the goods of the listed patient
// prescriptions or operating-room sheets (covered by the insurance, or outside the
// coverage) and the lists of the prescriptions or sheets themselves.  Their headers
// travel with the report request; the goods rows come from one statement over the
// listed sheets' lines.
namespace hospital::reports {

using dispensing::archive::ReportStamp;

// Which listed sheets a report names: the patient prescriptions (kind "A") or the
// operating-room and consumables sheets.
enum class ListedSheets { kPrescriptions, kSheets };

// What the goods lists print besides the stamp, as the panel and the archive show it.
struct GoodsListChoice {
  ListedSheets sheets = ListedSheets::kPrescriptions;
  bool outsideCoverage = false;  // "خارج از تعهدبيمه" chosen
  QString listedCount;           // the archive's count of the listed sheets
  QString feeSum;                // the technical fees of the listed sheets, summed when the panel opened
  QString documentType;          // the archive's document-type box (printed for prescriptions only)
};

// The goods lists' header ("APRINT"): "TARIKH", "OPRATO", "NBE", "TNOSKH", "HAGHFA",
// "NUMESA", "MARJOO" (prescriptions only), "TITR1", "TITR2".
QVariantMap GoodsListHeader(const ReportStamp& stamp, const GoodsListChoice& choice);

// The document reports' header ("APRIN3"): "NBE", "OPRATO", "NOESAN" the document-type
// filter, "TAKNOS" the document-group filter ("همه اسناد" when none), and the captions of
// the ward or sheet name ("NOEB") and of the row number ("NOER").
QVariantMap DocumentListHeader(const ReportStamp& stamp, ListedSheets sheets, const QString& documentType,
                               const QString& documentGroup);
inline const QString kEveryDocument = QStringLiteral("همه اسناد");

// The goods on the lines ("AA22") of the sheets a listing statement lists, one row per
// goods item ("COD1", "NAME1", "FORM", "DOZ", "NAMBER" the count summed exactly to the
// hundredth, "SALTOT" the amount in rials), by name: the lines within the insurer's
// coverage (their "KHAREJ" is not "K"), or those outside it ("KHAREJ" "K"); the lines of
// a return sheet ("MARJOO" "مرجوعي") taken off.  Without a
// listing statement (nothing listed) the statement lists nothing.  The listing's own
// bound values go with it.
hospital::ArchiveStatement ListedGoods(const hospital::ArchiveStatement* listed, bool outsideCoverage);
// The listed sheets as the document reports (F4, F5) and the ward's goods request print
// them, in the list's order: a return sheet's goods total, fee and payable taken off
// (negative), as the goods lists take its lines off.
hospital::ArchiveStatement ListedSheetsSigned(const hospital::ArchiveStatement* listed);
inline const QString kOutsideCoverageMark = QStringLiteral("K");

}  // namespace hospital::reports
