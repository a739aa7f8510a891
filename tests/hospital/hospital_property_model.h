#pragma once
// What the hospital's property remembers of a sequence: what was chosen and typed, never
// what the program stored.  Per stay (or the consumables list) and item, the units held in
// the order the program replays them, with what each was charged; per location, the stock;
// per sheet, its fee; per discharged stay, its bill.
#include <QtGlobal>

#include <utility>
#include <vector>

namespace hospitalprop {

using Rials = qint64;
inline constexpr int kItems = 3;
inline constexpr int kPlaces = 2;    // the main pharmacy, sub-pharmacy 1
inline constexpr int kListHolder = -1;  // the consumables list, the holder of "C" sheets

// One unit's charge: its price and its price difference; and whether it left the shelf
// (its sheet moved stock).  Units added up count those that left it.
struct Unit {
  Rials price = 0, diff = 0;
  int moved = 0;
  void add(const Unit& u) { price += u.price, diff += u.diff, moved += u.moved; }
  bool operator==(const Unit& u) const { return price == u.price && diff == u.diff; }
};

// Units charged together: a sheet's line as registered, or what an edit added to it.  The
// replay places a lot at its key (the sheet's number, or the last number handed out when an
// edit added it), a registration's lot before an edit's.
struct Lot {
  int count = 0;
  Unit unit;
  int key = 0, phase = 0, serial = 0;
};

struct Line {
  int item = 0, count = 0, place = 0;
  std::vector<Lot> lots;  // an ordinary sheet's, oldest first
  Unit credit;            // a return's whole credit
  int moved = 0;          // a return's units put back on the shelf: those that left it
};

struct Sheet {
  int holder = 0;  // the stay's index, or kListHolder
  char kind = 'A';
  bool returned = false, single = false, moved = false, alive = true;
  int number = 0;  // its place in the order of registration
  Rials fee = 0;
  std::vector<Line> lines;
  const Line* line(int item) const {
    for (const Line& l : lines)
      if (l.item == item) return &l;
    return nullptr;
  }
  Line* line(int item) { return const_cast<Line*>(std::as_const(*this).line(item)); }
};

struct Stay {
  bool discharged = false;
  Rials total = 0;
};

struct Model {
  Rials approved[kItems] = {1000, 1500, 2000};
  Rials sale[kItems] = {2000, 2000, 2000};
  Rials fee = 5000;
  bool stockKept = true;
  long long stock[kItems][kPlaces] = {{500, 500}, {500, 500}, {500, 500}};
  std::vector<Stay> stays;
  std::vector<Sheet> sheets;
  int counter = 0;  // numbers handed out
  int serial = 0;   // lots made
};

}  // namespace hospitalprop
