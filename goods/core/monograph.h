#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace db {
class Connection;
}

// Drug monographs ("DAROO", filled from outside and only read): ten topic texts per
// generic code.
namespace goods {

inline constexpr int kMonographTopics = 10;

// The topics' captions and columns, in the order of the viewer's memos (DBMemo1 ..
// DBMemo10): "موارد و مقدار مصرف" DR1 ... "ساير" STO2, "اشكال دارويي" STO3.
const std::array<QString, kMonographTopics>& MonographTopicCaptions();
const std::array<QString, kMonographTopics>& MonographTopicColumns();
// The topic shown first: "اشكال دارويي" (the tenth memo).
inline constexpr int kFirstMonographTopic = 9;

struct Monograph {
  QString name, cod5;
  std::array<QString, kMonographTopics> topics;
};

// The first monograph of the generic code (by its key); nullopt when there is none.
std::optional<Monograph> ReadMonograph(db::Connection& conn, const QString& cod5);

}  // namespace goods
