#include "eprescription/healthrecord/core/exchange_run.h"

#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_retrieval.h"
#include "eprescription/healthrecord/core/exchange_security.h"
#include "platform/clock.h"
#include "platform/computer_name.h"

namespace eprescription::healthrecord::exchange {

namespace {

// Every report goes through the journal of outside calls, the pharmacy's (owner 0): a row
// before the post, the exchange's acceptance written into it the moment it arrives, and
// the log row written with the row marked applied.
// The message posted, readable once: should the connection drop before the exchange
// answers, the network layer cannot post it again on its own (the exchange may have taken
// the first one), and the report is left of unknown outcome.
class OnceOnlyBody : public QIODevice {
 public:
  OnceOnlyBody(QByteArray data, QObject* parent) : QIODevice(parent), data_(std::move(data)) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return data_.size() - at_ + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* into, qint64 most) override {
    const qint64 n = std::min(most, qint64(data_.size()) - at_);
    if (n <= 0) return at_ >= data_.size() ? -1 : 0;
    std::memcpy(into, data_.constData() + at_, size_t(n));
    at_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  qint64 at_ = 0;
};

const QString kJournalService = QStringLiteral("hix");
const QString kJournalReport = QStringLiteral("report");
constexpr qint64 kPharmacy = 0;
// The request a report is claimed by: its sale's number; the post that sends it names it
// the same way.
QString ReportKey(const ExchangePrescription& p) { return QString::number(p.number); }

}  // namespace

const QString kReportUnknown =
    QStringLiteral("نتيجه ارسال قبلي اين نسخه معلوم نيست؛ براي ارسال دوباره، نسخ ارسال شده را هم بازيابي کنيد.");
const QString kRefusedByStatus =
    QStringLiteral("سامانه نسخه را نپذيرفت (خطاي %1 در سرور)؛ نسخه در فهرست ارسال مي ماند.");
const QString kRefusedByAnswer =
    QStringLiteral("سامانه نسخه را نپذيرفت؛ پاسخ آن با کد دسترسي در صفحه نتيجه ديده مي شود و نسخه در فهرست ارسال مي ماند.");
const QString kNoAnswer =
    QStringLiteral("پاسخي از سامانه نرسيد؛ نتيجه ارسال اين نسخه معلوم نيست و دوباره فرستاده نمي شود.");

const QString kAcceptedSinceTheQuestion = QStringLiteral("پس از پرسش شما دوباره فرستاده و پذيرفته شده است: %1");

std::vector<AcceptedAgain> AcceptedToAskAbout(db::Connection& conn, const std::vector<ExchangePrescription>& list) {
  std::vector<AcceptedAgain> out;
  for (const ExchangePrescription& p : list) {
    // The journal's row first: an acceptance that replaces it after this read is newer
    // than the question, whatever the log row then shows.
    const std::optional<journal::Entry> held =
        journal::Holder(conn, kJournalService, kJournalReport, ReportKey(p));
    std::optional<AcceptedRow> row = Recorded(conn, p.number);
    if (!row) continue;
    out.push_back({*row, held && held->state == journal::State::kApplied ? held->id : -1});
  }
  return out;
}

QString RunOutcomeText(int posted, int accepted, int alreadyAccepted, int unsent, int unanswered) {
  if (accepted > 0) return QStringLiteral("نسخه به سايت انتقال يافت");
  if (posted == 0) {
    if (alreadyAccepted > 0 && unsent == 0)
      return QStringLiteral("نسخه اي فرستاده نشد: سامانه همه آنها را پيش از اين پذيرفته بود.");
    return QStringLiteral("نسخه اي فرستاده نشد.");
  }
  // A post without an answer may have arrived: it is not told as refused.
  if (unanswered >= posted)
    return QStringLiteral("از سامانه پاسخي نرسيد: نتيجه %1 نسخه فرستاده شده معلوم نيست و دوباره فرستاده نمي شوند.")
        .arg(posted);
  if (unanswered > 0)
    return QStringLiteral("هيچ نسخه اي پذيرفته نشد: سامانه %1 نسخه را نپذيرفت و از %2 نسخه پاسخي نرسيد (نتيجه آنها "
                          "معلوم نيست).")
        .arg(posted - unanswered)
        .arg(unanswered);
  return QStringLiteral("هيچ نسخه اي به سايت انتقال نيافت: سامانه هيچ يک از %1 نسخه فرستاده شده را نپذيرفت.")
      .arg(posted);
}

ExchangeRun::ExchangeRun(db::Connection& conn, SecurityLibrary& library, QObject* parent)
    : QObject(parent), conn_(conn), library_(library), workstation_(platform::ComputerName()) {}

void ExchangeRun::setPostAgain(std::vector<AcceptedAgain> agreed) {
  agreed_ = std::move(agreed);
  includeAccepted_ = !agreed_.empty();
}

const AcceptedAgain* ExchangeRun::agreedFor(qint64 number) const {
  for (const AcceptedAgain& a : agreed_)
    if (a.row.number == number) return &a;
  return nullptr;
}

bool ExchangeRun::start(std::vector<ExchangePrescription> prescriptions, const ExchangeSettings& settings,
                        const SiteIdentifiers& site) {
  if (running_) return false;
  list_ = std::move(prescriptions);
  settings_ = settings;
  site_ = site;
  index_ = 0;
  running_ = true;
  stopping_ = false;
  accepted_ = 0;
  posted_ = 0;
  unanswered_ = 0;
  alreadyAccepted_ = 0;
  lastAnswer_.clear();
  unsent_.clear();
  QTimer::singleShot(0, this, &ExchangeRun::next);
  return true;
}

void ExchangeRun::fail(const QString& message) {
  running_ = false;
  emit failed(message);
}

void ExchangeRun::next() {
  // Prescriptions that cannot be sent are listed and passed over in one go.
  while (true) {
    if (stopping_ || index_ >= list_.size()) {
      running_ = false;
      emit finished(stopping_ && index_ < list_.size());
      return;
    }
    ExchangePrescription& p = list_[index_];
    // Accepted since the retrieval (an earlier run of this list, another workstation):
    // posting it again would report it twice.  Only an acceptance the operator agreed to
    // is posted again.
    const AcceptedAgain* agreed = agreedFor(p.number);
    bool accepted = false;
    try {
      accepted = !agreed && IsRecorded(conn_, p.number);
      if (!accepted) LoadLines(conn_, p);
    } catch (const db::DbError& e) {
      fail(e.message());
      return;
    }
    const auto kept = std::find_if(unrecorded_.begin(), unrecorded_.end(),
                                   [&](const AcceptedReport& r) { return r.number == p.number; });
    if (accepted && kept != unrecorded_.end()) unrecorded_.erase(kept);
    if (accepted) {
      ++alreadyAccepted_;
      ++index_;
      emit progress(int(index_), int(list_.size()));
      continue;
    }
    // Accepted by the exchange in an earlier run whose write the database refused: written
    // now from the answer kept, not posted again.
    if (kept != unrecorded_.end()) {
      try {
        const std::optional<journal::Entry> row = journal::Find(conn_, kept->entry);
        if (row && row->state == journal::State::kSent)
          journal::Accept(conn_, kept->entry, QString::number(kept->number), kept->answer);
        logAccepted(kept->number, kept->entry, kept->answer);
      } catch (const db::DbError& e) {
        fail(e.message());
        return;
      }
      unrecorded_.erase(kept);
      ++accepted_;
      ++index_;
      emit progress(int(index_), int(list_.size()));
      continue;
    }
    // The report of this prescription another post holds (this or another workstation):
    // accepted there but not logged here, it is logged now without posting; another
    // workstation's post still waiting for its answer is listed as such; one of unknown
    // outcome waits unless the operator settles it.  An applied one was accepted: posted
    // again only when asked for, over that row.
    std::optional<journal::Entry> holder;
    QStringList heldReasons;
    qint64 replacing = -1;
    try {
      holder = journal::Holder(conn_, kJournalService, kJournalReport, ReportKey(p));
      if (holder && holder->state == journal::State::kAccepted) {
        // Another workstation's acceptance is logged under its name and sending time.
        logAccepted(p.number, holder->id, holder->answer, holder->workstation,
                    journal::SentAtShown(holder->sentAt));
        ++alreadyAccepted_;
        ++index_;
        emit progress(int(index_), int(list_.size()));
        continue;
      }
      if (holder && holder->state == journal::State::kSent) {
        if (stillWaiting(*holder)) {
          heldReasons << journal::ClaimedText(*holder);
        } else if (includeAccepted_ || settleUnknown_) {
          journal::Drop(conn_, holder->id, timeoutMs_ / 1000);
        } else {
          heldReasons << kReportUnknown
                      << QStringLiteral("فرستاده شده در %1 از ايستگاه %2")
                             .arg(journal::SentAtShown(holder->sentAt), holder->workstation);
        }
      }
      if (holder && holder->state == journal::State::kApplied) {
        if (!agreed) {
          ++alreadyAccepted_;
          ++index_;
          emit progress(int(index_), int(list_.size()));
          continue;
        }
        // Posted again only over the acceptance the question named: one made since (the
        // other window's "بله" a moment earlier) is theirs, and not posted from here.
        if (holder->id != agreed->entry) {
          unsent_.push_back({p.number, p.date, {kAcceptedSinceTheQuestion.arg(journal::ClaimedText(*holder))}});
          ++index_;
          emit progress(int(index_), int(list_.size()));
          continue;
        }
        replacing = holder->id;
      }
    } catch (const db::DbError& e) {
      fail(e.message());
      return;
    }
    QStringList reasons = Refusals(p);
    reasons << heldReasons;
    if (reasons.isEmpty()) {
      replacing_ = replacing;
      break;
    }
    unsent_.push_back({p.number, p.date, reasons});
    ++index_;
    emit progress(int(index_), int(list_.size()));
  }
  const ExchangePrescription& p = list_[index_];
  Envelope e;
  e.senderId = settings_.pharmacyId.trimmed();
  e.plainId = PlainId(platform::Now());
  e.encryptedId = library_.encryptedId(e.plainId, e.senderId);
  const std::string text = MessageText(Payload(p, settings_, site_), e);
  lastMessage_ = QString::fromStdString(text);
  QNetworkRequest request(QUrl(settings_.endpoint.trimmed()));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setRawHeader(QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("UTF-8"));
  request.setTransferTimeout(timeoutMs_);
  try {
    entry_ = journal::Begin(conn_, kJournalService, kJournalReport, ReportKey(p), kPharmacy, replacing_);
  } catch (const journal::Claimed& c) {
    // Another workstation took this prescription a moment ago: it is theirs to post.
    unsent_.push_back({p.number, p.date, {c.message()}});
    ++index_;
    emit progress(int(index_), int(list_.size()));
    QTimer::singleShot(0, this, &ExchangeRun::next);
    return;
  } catch (const db::DbError& e) {
    fail(e.message());  // not written down: not posted
    return;
  }
  // The post changes what the exchange holds: it goes on the pass of the row just begun.
  if (!journal::TakePass(kJournalService, {kJournalReport}, ReportKey(p), "post")) {
    fail(journal::kCallWithoutJournal);
    return;
  }
  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(text.size()));
  ++posted_;
  auto* body = new OnceOnlyBody(QByteArray::fromStdString(text), nullptr);
  QNetworkReply* reply = network_.post(request, body);
  body->setParent(reply);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void ExchangeRun::answered(QNetworkReply* reply) {
  reply->deleteLater();
  const bool ok = reply->error() == QNetworkReply::NoError;
  // Only a status the exchange sent is its answer; without one (the time-out, a dropped or
  // refused connection) nobody knows whether the report arrived.
  const bool cameBack = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  if (ok) {
    lastAnswer_ = QString::fromUtf8(reply->readAll());
  } else {
    // A refusal by status, a failed connection or the time-out: the error and the status.
    lastAnswer_ = reply->errorString() + QStringLiteral("\r\n") +
                  reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  }
  const ExchangePrescription& p = list_[index_];
  if (ok && IsAccepted(lastAnswer_)) {
    ++accepted_;
    try {
      journal::Accept(conn_, entry_, ReportKey(p), lastAnswer_);
    } catch (const db::DbError& e) {
      // The acceptance is kept and written later; the prescription is not posted again.
      unrecorded_.push_back({p.number, entry_, lastAnswer_});
      fail(e.message());
      return;
    }
    try {
      logAccepted(p.number, entry_, lastAnswer_);
    } catch (const db::DbError& e) {
      fail(e.message());  // accepted in the journal: the next run writes it from there
      return;
    }
  } else if (!cameBack) {
    // Left "sent": the next run lists it as of unknown outcome.
    ++unanswered_;
    unsent_.push_back({p.number, p.date, {kNoAnswer}});
  } else {
    // Refused: still to send.  The raw answer stays for the result panel behind its code.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    unsent_.push_back({p.number, p.date, {ok ? kRefusedByAnswer : kRefusedByStatus.arg(status)}});
    try {
      journal::Refuse(conn_, entry_);
    } catch (const db::DbError&) {
      // Left "sent": the next run lists it as of unknown outcome.
    }
  }
  ++index_;
  emit progress(int(index_), int(list_.size()));
  next();
}

bool ExchangeRun::stillWaiting(const journal::Entry& e) const {
  return journal::StillWaiting(e, timeoutMs_ / 1000);
}

void ExchangeRun::logAccepted(qint64 number, qint64 entry, const QString& answer, const QString& workstation,
                              const QString& at) {
  QString when = at;
  if (when.isEmpty()) {
    const QDateTime now = platform::Now();
    when = common::MiladiToShamsi(now.date()) + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss"));
  }
  db::Transaction tx(conn_);
  if (journal::MarkApplied(conn_, entry))
    RecordLatestAcceptance(conn_, {number, when, workstation.isEmpty() ? workstation_ : workstation, answer});
  tx.commit();
}

}  // namespace eprescription::healthrecord::exchange
