#pragma once
#include <vector>

#include "db/schema.h"

// The tables of the purchase invoices: the work table "FA" (the lines being entered, one
// row per line, owned by the operator's user id "OPRUID"), the stored invoices "FA2"
// (header, its number unique) and "FA2-2" (lines, by number and line), and the counter
// "FFFFF".  The pack size that the purchase screen's pack panel keeps per goods item has
// a goods column of its own, "TBASTE".  The prints stage their header rows in "FPRIN1" (an
// invoice) and "FPRIN2" (the list).
namespace purchases {

std::vector<db::Migration> PurchaseMigrations();

}  // namespace purchases
