/*
 * Turns a mask notation into Qt's inputMask and reads a masked field back as the text to store.
 * TranslateEditMask builds the Qt mask together with a map of input and literal places;
 * ApplyEditMask sets that mask and keeps the notation as a property of the field. MaskedText and
 * the click filter translate the property again to tell typed characters from literals.
 */
#include "common/input_mask.h"

#include <QEvent>
#include <QLineEdit>
#include <QVariant>

namespace common {
namespace {

const char* const kMaskProperty = "pharmacyEditMask";

// Characters with a meaning of their own in Qt's inputMask; as literals they are escaped.
bool qtSpecial(QChar c) {
  // H or D, for example, is plain text in the notation but an input place to Qt.
  return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};").contains(c);
}

// A click into a masked field that holds nothing puts the cursor at the field's first
// place: typed characters fill the mask from its start instead of falling off its end.
class EmptyFieldClick : public QObject {
 public:
  explicit EmptyFieldClick(QLineEdit* field) : QObject(field), field_(field) { field->installEventFilter(this); }

 protected:
  // Acts on the release, when the press has already placed the cursor; returning false leaves the
  // event to the field.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::MouseButtonRelease && !field_->inputMask().isEmpty() &&
        isEmpty())
      field_->setCursorPosition(0);
    return false;
  }

 private:
  bool isEmpty() const {
    const QVariant mask = field_->property(kMaskProperty);
    if (!mask.isValid()) return false;
    const EditMask m = TranslateEditMask(mask.toString());
    const QString shown = field_->displayText();
    for (int i = 0; i < m.positions.size(); ++i)
      if (m.positions.at(i) == QLatin1Char('i') && i < shown.size() && shown.at(i) != m.blank) return false;
    return true;
  }

  QLineEdit* field_;
};

}  // namespace

// With "9999/99/99;1;-" a display of 1402/5-/-- keeps its length and slashes, and each - is stored
// as a space. With "99999;0; " a display of 12 and three blanks gives 12; blanks between digits
// stay.
QString EditMask::stored(const QString& display) const {
  QString out;
  for (int i = 0; i < positions.size(); ++i) {
    const QChar c = i < display.size() ? display.at(i) : blank;
    if (positions.at(i) == QLatin1Char('l')) {
      if (saveLiterals) out += c;
    } else {
      out += c == blank ? QLatin1Char(' ') : c;
    }
  }
  if (!saveLiterals) {
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  }
  return out;
}

EditMask TranslateEditMask(const QString& mask) {
  EditMask m;
  QString body = mask;
  const QStringList parts = mask.split(QLatin1Char(';'));
  // Read from the end: 9999/99/99;1;- gives the blank -, saved literals and the body 9999/99/99,
  // which becomes 0000/00/00;- with positions iiiiliilii.
  if (parts.size() >= 3) {
    const QString blank = parts.last();
    m.blank = blank.isEmpty() ? QLatin1Char(' ') : blank.at(0);
    m.saveLiterals = parts.at(parts.size() - 2) != QLatin1String("0");
    body = parts.mid(0, parts.size() - 2).join(QLatin1Char(';'));
  } else if (parts.size() == 2) {
    m.saveLiterals = parts.last() != QLatin1String("0");
    body = parts.first();
  }
  QString qt;
  for (int i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    auto input = [&](char q) {
      qt += QLatin1Char(q);
      m.positions += QLatin1Char('i');
    };
    auto literal = [&](QChar l) {
      if (qtSpecial(l)) qt += QLatin1Char('\\');
      qt += l;
      m.positions += QLatin1Char('l');
    };
    switch (c.unicode()) {
      // 9 and 0 change places: Qt's 0 is the optional digit and its 9 the required one.
      case '9': input('0'); break;
      case '0': input('9'); break;
      case 'L': input('A'); break;
      case 'l': input('a'); break;
      case 'A': input('N'); break;
      case 'a': input('n'); break;
      case 'C': input('X'); break;
      case 'c': input('x'); break;
      case '#': input('#'); break;
      case '>':
        // A case pair in either order becomes Qt's !, which ends case conversion. Case marks fill
        // no place in the field, so positions gets no entry.
        if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('<')) {
          qt += QLatin1Char('!');
          ++i;
        } else {
          qt += QLatin1Char('>');
        }
        break;
      case '<':
        if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
          qt += QLatin1Char('!');
          ++i;
        } else {
          qt += QLatin1Char('<');
        }
        break;
      case '!': break;  // trims blanks in the stored text; entry is the same
      case '\\':
        if (i + 1 < body.size()) literal(body.at(++i));
        break;
      case '_': literal(QLatin1Char(' ')); break;
      default: literal(c); break;
    }
  }
  qt += QLatin1Char(';');
  qt += m.blank;
  m.qtMask = qt;
  return m;
}

void ApplyEditMask(QLineEdit* field, const QString& mask) {
  const EditMask m = TranslateEditMask(mask);
  field->setInputMask(m.qtMask);
  // Read before the property is set, so a later call changes the mask without adding a second
  // click filter.
  const bool first = !field->property(kMaskProperty).isValid();
  field->setProperty(kMaskProperty, mask);
  if (first) new EmptyFieldClick(field);
}

QString MaskedText(const QLineEdit* field) {
  const QVariant mask = field->property(kMaskProperty);
  if (!mask.isValid() || field->inputMask().isEmpty()) return field->text();
  return TranslateEditMask(mask.toString()).stored(field->displayText());
}

}  // namespace common
