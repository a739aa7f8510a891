#pragma once

namespace db {
class Connection;
}

// The stock-taking snapshot "D1": the total stock of every usable goods item before the
// goods are counted ("SUPPLY") and after the counts were entered ("SUPPLY1"), printed
// side by side.  One snapshot for the whole pharmacy.
namespace goods {

// Empties the snapshot; returns how many rows went.
int EmptyStockTaking(db::Connection& conn);

enum class BeforeStatus { kTaken, kNotEmpty };
// Takes the "before" snapshot of every usable goods item, only into an empty snapshot:
// of two workstations pressing at once, one takes it and the other finds it taken.
BeforeStatus TakeStockBefore(db::Connection& conn, int* rows = nullptr);

// Writes every snapshot row's "SUPPLY1" from its goods item's present total; a goods
// item deleted since keeps an empty "SUPPLY1".  Returns the rows written (0 on an empty
// snapshot).
int TakeStockAfter(db::Connection& conn);

}  // namespace goods
