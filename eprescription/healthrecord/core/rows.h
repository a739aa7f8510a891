#pragma once
#include <QMap>
#include <QString>
#include <QtGlobal>

#include "dispensing/core/line_store.h"

// The rows the health-record window keeps in the database, as plain values: the
// prescribed items of the fetched prescription and the operator's dispensed lines.
namespace eprescription::healthrecord {

using Owner = dispensing::LineOwner;  // "OPRUID" and the operator's display name

// One prescribed item of the prescription fetched by health id ("APRIN4"), every
// column text as written.
struct PrescribedItemRow {
  QString SAATSA;  // drug name: the item's name, else its product's text
  QString NUMEOP;  // the item's name, when it has one
  QString TARIKS;  // the product's code (matched with the national list's RxCode), when unnamed
  QString NBKHSH;  // the product's code system, when unnamed
  QString TARIKV;  // first quantity: magnitude, blank, unit
  QString NB;      // unit of the quantity
  QString TB;      // magnitude of the quantity
  QString SB;      // patient instruction
  QString BB;      // method
  QString TAKNOS, P, SAATSV;   // route: text, code system, code
  QString MARJOO, NK, RNOSHK;  // dosage form: text, code system, code
  QString MAHASE, VRAISH, N;   // frequency: text, code system, code
  QString LEISTJ;  // priority
  QString TOZHAT;  // description
};

// One dispensed line of the operator ("EHRLINES"); B, B1 and SHOMARHDOVOM are whole
// rials, the rest text.
struct DispensedLineRow {
  qint64 PRIMAR = 0;
  QString AGHDAM;  // the row's own key, copied; substitutes point at it
  QString A1;      // empty on a main line; on a substitute the AGHDAM of the line it replaces
  QString A2;      // line number
  QString NAMEKHANEVADGIBEMAR;  // goods name
  QString CN;                   // count
  QString SHOMARHTAMAS;         // unit of the count
  QString NAMEKHANEVADGITAMAS, NAMEBEMAR;  // frequency text and code
  QString TRYAJ, NAMETAMAS;                // dosage form text and code
  QString NESBAT, SAATTAMAS;               // route text and code
  QString ADRES;                           // description
  qint64 B = 0;             // insured person's share
  qint64 B1 = 0;            // organisation's share
  qint64 SHOMARHDOVOM = 0;  // line total
  QString GENSIT;           // count in one package
  QString SHOMAREPERSONELY; // five-digit generic code
  QString TAREKHTAMAS;      // national product code (IRC)
  QString IRC;              // code system of that code; "Imed-ir" marks medical equipment
};

// The texts of the window's header fields by control name ("Edit52" …, "Memo3"), as
// the save composes them and the archive stores them.
using FieldTexts = QMap<QString, QString>;

}  // namespace eprescription::healthrecord
