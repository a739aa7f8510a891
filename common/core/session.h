#pragma once
#include <QString>
#include <array>

// The session the main window holds and every screen reads: who is logged in, today's
// date, the pharmacy, the night-and-holiday flag and the global options as loaded.
// The main window writes it; the other screens only read it.
namespace common {

struct SessionState {
  qint64 userId = -1;        // the logged-in user's id; -1 before the login
  QString operatorName;      // display name: given name, a blank, family name (the "OPRATO" key)
  QString username;          // the user code
  QString jobCode;           // "1" .. "26"
  QString pharmacyName;      // printed as the title of reports
  QString today;             // Solar Hijri "yyyy/mm/dd" as the main window shows it
  QString pharmacyKind;      // "عادي" or "شبانه روزي"
  bool nightFlag = false;    // night-and-holiday technical fee
  // The seven global options as last loaded (index 1..7; index 0 unused).
  std::array<bool, 8> options{};

  bool loggedIn() const { return userId >= 0; }
  bool isManager() const { return jobCode == QLatin1String("1"); }
};

SessionState& Session();

// Numbers of the global options.
enum GlobalOption {
  kRoundPayableTo500 = 1,
  kTillReportNeedsManager = 2,
  kWarnStockBelowZero = 3,
  kPriceChangeNeedsManager = 4,
  kEditOldDocumentsNeedsManager = 5,
  kUntickAfterPrint = 6,
  kDispensingFocusOrder = 7,
};

}  // namespace common
