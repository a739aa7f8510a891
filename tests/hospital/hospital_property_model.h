#pragma once
// What the hospital's property remembers of a sequence: what was chosen and typed, never
// what the program stored.  Per stay (or the consumables list) and item, the units held in
// the order the program replays them, with what each was charged; per location, the stock;
// per sheet, its fee; per discharged stay, its bill.
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>
#include <utility>
#include <optional>
#include <vector>

namespace hospitalprop {

using Rials = qint64;
inline constexpr int kItems = 3;
inline constexpr int kPlaces = 2;    // the main pharmacy, sub-pharmacy 1
inline constexpr int kListHolder = -1;  // the consumables list, the holder of "C" sheets

// One unit's charge: its price and its price difference.
struct Unit {
  Rials price = 0, diff = 0;
  void add(const Unit& u) { price += u.price, diff += u.diff; }
  bool operator==(const Unit&) const = default;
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

  Unit today(int item) const { return {approved[item], std::max<Rials>(sale[item] - approved[item], 0)}; }
  bool open(int holder) const {
    return holder == kListHolder ||
           (holder >= 0 && holder < int(stays.size()) && !stays[std::size_t(holder)].discharged);
  }
  int holding(int holder, int item, int leaving = -1) const {
    int n = 0;
    for (int s = 0; s < int(sheets.size()); ++s)
      if (const Line* l = sheets[std::size_t(s)].line(item);
          l && s != leaving && sheets[std::size_t(s)].alive && sheets[std::size_t(s)].holder == holder)
        n += sheets[std::size_t(s)].returned ? -l->count : l->count;
    return n;
  }
};

// The holder's units of an item replayed as the program replays them: each lot at its key,
// each return at its sheet's number taking the newest units held then, and what it finds
// short of, the next units dispensed.  A return of `count` may be added at a number (its
// units under index -1 of `took`).
struct Replayed {
  std::vector<Unit> held;      // oldest first
  std::map<int, Unit> took;    // per return sheet (index into Model::sheets)
  Unit credited, charged;      // over the registered returns
  Rials imbalance() const { return credited.price - charged.price; }
  Rials diffImbalance() const { return credited.diff - charged.diff; }
  Unit value() const {
    Unit v;
    for (const Unit& u : held) v.add(u);
    return v;
  }
};

inline Replayed Replay(const Model& m, int holder, int item, std::optional<std::pair<int, int>> returnAt = {}) {
  struct Event {
    int key, phase, serial, sheet, count;
    Unit unit;
    bool ret;
  };
  std::vector<Event> events;
  for (int s = 0; s < int(m.sheets.size()); ++s) {
    const Sheet& sh = m.sheets[std::size_t(s)];
    const Line* l = sh.line(item);
    if (!l || !sh.alive || sh.holder != holder) continue;
    if (sh.returned) events.push_back({sh.number, 0, -1, s, l->count, {}, true});
    else
      for (const Lot& lot : l->lots) events.push_back({lot.key, lot.phase, lot.serial, s, lot.count, lot.unit, false});
  }
  if (returnAt) events.push_back({returnAt->first, 0, -1, -1, returnAt->second, {}, true});
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.key, a.phase, a.serial) < std::tie(b.key, b.phase, b.serial);
  });
  Replayed r;
  std::deque<std::pair<int, int>> owed;
  for (const Event& e : events) {
    int n = e.count;
    if (e.ret) {
      Unit& t = r.took[e.sheet];
      for (; n > 0 && !r.held.empty(); --n) t.add(r.held.back()), r.held.pop_back();
      if (n > 0) owed.push_back({e.sheet, n});
      if (e.sheet >= 0) r.credited.add(m.sheets[std::size_t(e.sheet)].line(item)->credit);
      continue;
    }
    for (; n > 0 && !owed.empty(); --n) {
      r.took[owed.front().first].add(e.unit);
      if (--owed.front().second == 0) owed.pop_front();
    }
    r.held.insert(r.held.end(), std::size_t(n), e.unit);
  }
  for (const auto& [s, u] : r.took)
    if (s >= 0) r.charged.add(u);
  return r;
}

// What a stay's discharge bills: every ordinary sheet's charge and fee, less every return.
inline Rials Bill(const Model& m, int stay) {
  Rials total = 0;
  for (const Sheet& s : m.sheets) {
    if (!s.alive || s.holder != stay) continue;
    if (s.returned) {
      for (const Line& l : s.lines) total -= l.credit.price + l.credit.diff;
      continue;
    }
    total += s.fee;
    for (const Line& l : s.lines)
      for (const Lot& lot : l.lots) total += lot.count * (lot.unit.price + lot.unit.diff);
  }
  return total;
}

}  // namespace hospitalprop
