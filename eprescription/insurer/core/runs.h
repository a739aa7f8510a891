#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/line_edit.h"
#include "eprescription/insurer/core/searches.h"

// The checking runs of the owner's lines ("F5 شروع" and the others): one line at a time,
// driven by a timer so the window stays responsive, with the pauses the insurer's service
// asks for between calls.  A run reads its own calls' answers only, never a flag another
// call left behind.  Also the brand choice of a line.
namespace eprescription::insurer {

// The pauses the service asks for: after each paper check and each search of the
// generic-code run, and after the 4th, 8th and 12th line of the electronic run.
inline constexpr int kPauseAfterCallMs = 900;
inline constexpr int kPauseAfterGroupMs = 3000;

enum class RunKind {
  kPaper,            // "F5 شروع" on the paper route: the rule check of each line, then the totals
  kElectronic,       // "F5 شروع" on the electronic route: the delivery check of each line, the
                     // totals, then the re-check of the lines delivered in part
  kPaperPrice,       // "shape do 36 1": the paper price check of each line, then the totals
  kElectronicPrice,  // "Button68": the electronic price check of each line, then the totals
  kGenericSearch,    // "Button80": the product data of each line from the current one to the last
  kPartialRecheck,   // "Button102": the re-check of the lines delivered in part
};

struct RunContext {
  db::Connection* conn = nullptr;
  Client* client = nullptr;
  CallSwitches sw;
  Sessions* sessions = nullptr;
  Owner owner;
  // The combination shown ("Edit62"): only lines whose "b1" begins with it; empty: every line.
  QString combination;
  // The generic-code run starts at this line (the grid's current one); -1: the first.
  qint64 currentLine = -1;
};

struct RunPause {
  int afterLine = 0;  // the position of the line it follows, from 1
  int ms = 0;         // the pause the service asks for
};
struct RunLine {
  qint64 line = -1;
  QString message;  // what went wrong with this line; empty when it went through
  bool checked = false;  // a check, price check or search was sent for it
};
struct RunOutcome {
  bool completed = false;  // every line of the run went
  bool stopped = false;    // F9 ended it
  QString message;         // the refusal that stopped the run (its totals unchanged)
  // The paper runs' last answers, kept by the window as its last rule and price checks.
  std::optional<TCheckSubscriptionPaperResult> lastPaperRule, lastPaperPrice;
  QString invalidCode;     // the paper run found lines with nothing to deliver: the first one's
                           // generic code ("TForm144"); nothing was checked
  int lines = 0;           // the lines of the run ("Edit63")
  std::vector<RunLine> results;
  std::vector<RunPause> pauses;
  std::optional<Totals> totals;  // recomputed at the end
};

class CheckingRun : public QObject {
  Q_OBJECT

 public:
  CheckingRun(RunKind kind, RunContext context, QObject* parent = nullptr);

  // How long a pause really lasts, given the one the service asks for (tests: 0).
  void setPauseLength(std::function<int(int ms)> length) { length_ = std::move(length); }
  // The paper route's check of an edited line, for the re-checks (the window's).
  void setPaperChecker(PaperChecker paper) { paper_ = std::move(paper); }

  // Picks the run's lines and starts; the first line runs from the event loop.
  void start();
  // F9: the run ends before its next line; the totals are not recomputed.
  void stop();
  bool running() const { return running_; }
  RunKind kind() const { return kind_; }
  const RunOutcome& outcome() const { return outcome_; }

 signals:
  // Before a line's call: the window moves its grid to it.
  void lineStarted(qint64 line, int position);
  void lineFinished(qint64 line, const QString& message);
  // The run ended (outcome() says how); it may be emitted from inside stop().  A slot
  // that wants the run gone uses deleteLater().
  void finished();

 private:
  void step();
  void next(int pauseMs);
  void finish(bool computeTotals);
  void startPartialRechecks();
  RunLine runLine(qint64 line, int position);

  RunKind kind_;
  RunContext c_;
  std::function<int(int)> length_;
  PaperChecker paper_;
  QTimer timer_;
  bool running_ = false;
  bool rechecking_ = false;  // the electronic run's second part
  std::vector<qint64> lines_;
  size_t at_ = 0;
  RunOutcome outcome_;
};

// The owner's lines of a combination in order (every line when it is empty).
std::vector<qint64> RunLines(db::Connection& conn, const Owner& owner, const QString& combination);
// The lines delivered in part: a count to deliver neither 0 nor the count prescribed.
std::vector<qint64> PartlyDeliveredLines(db::Connection& conn, const Owner& owner, const QString& combination);

// The brand choice ("برند خود را انتخاب کنيد"): the insurer's products of the line's generic
// code (the owner's found products), the one the line holds chosen (the first when none),
// and the pharmacy's own goods of that code.
struct PharmacyGoods {
  QString code, name, sale1, sale;  // "COD5", "NAME1", "SALE1", "SALE" of "D"
};
struct BrandList {
  QString message;  // the search's message
  std::vector<FoundProduct> products;
  int current = 0;
  std::vector<PharmacyGoods> pharmacy;
};
BrandList OpenBrandChoice(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                          const Owner& owner, qint64 line);
// The chosen product into the line (its IRC, its base price as the insurer's and the
// pharmacy's price), then the line re-checked as after Enter on it: this line, whatever
// the grid shows.  The panel closes when a check ran.
struct BrandResult {
  QString message;
  bool checked = false;
  std::optional<Totals> totals;
};
BrandResult ChooseBrand(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                        const Owner& owner, qint64 line, qint64 product, const PaperChecker* paper = nullptr);

}  // namespace eprescription::insurer
