#pragma once
// What the hospital's model implies, worked out from it alone: a unit's charge today,
// whether a holder takes sheets, what it holds, its units replayed as the program replays
// them, and a stay's bill.  The property compares what the program stored with these.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/hospital/hospital_property_model.h"

namespace hospitalprop {

// One unit of an item charged today: its approved price and what the sale price exceeds it
// by.
inline Unit Today(const Model& m, int item) {
  return {m.approved[item], std::max<Rials>(m.sale[item] - m.approved[item], 0)};
}

// Whether sheets may still be written for the holder: the consumables list, or a stay not
// discharged.
inline bool IsOpen(const Model& m, int holder) {
  return holder == kListHolder ||
         (holder >= 0 && holder < int(m.stays.size()) && !m.stays[std::size_t(holder)].discharged);
}

// The units of an item the holder holds: its sheets' less its returns' (the sheet
// `leaving` aside).
inline int Holding(const Model& m, int holder, int item, int leaving = -1) {
  int n = 0;
  for (int s = 0; s < int(m.sheets.size()); ++s)
    if (const Line* l = m.sheets[std::size_t(s)].line(item);
        l && s != leaving && m.sheets[std::size_t(s)].alive && m.sheets[std::size_t(s)].holder == holder)
      n += m.sheets[std::size_t(s)].returned ? -l->count : l->count;
  return n;
}

// The holder's units of an item replayed as the program replays them: each lot at its key,
// each return at its sheet's number taking the newest units held then, and what it finds
// short of, the next units dispensed.  A return of `count` may be added at a number (its
// units under index -1 of `took`).
struct Replayed {
  std::vector<Unit> held;      // oldest first
  std::map<int, Unit> took;    // per return sheet (index into Model::sheets)
  Unit credited, charged;      // over the registered returns
  int shelfOff = 0;            // units the returns put on the shelf other than those that left it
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
      for (const Lot& lot : l->lots) {
        Unit u = lot.unit;
        u.moved = sh.moved ? 1 : 0;
        events.push_back({lot.key, lot.phase, lot.serial, s, lot.count, u, false});
      }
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
    if (s >= 0) {
      r.charged.add(u);
      r.shelfOff += std::abs(u.moved - m.sheets[std::size_t(s)].line(item)->moved);
    }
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
