#pragma once

namespace db {
class Connection;
}

namespace goods {

// A few national list entries and drug monographs for the demo goods' generic codes,
// once (the tables are filled from outside at a real site).
void SeedUpkeepDemo(db::Connection& conn);

}  // namespace goods
