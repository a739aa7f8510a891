#include "eprescription/healthrecord/core/exchange_run.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <exception>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_retrieval.h"
#include "eprescription/healthrecord/core/exchange_security.h"
#include "platform/clock.h"
#include "platform/computer_name.h"

namespace eprescription::healthrecord::exchange {

ExchangeRun::ExchangeRun(db::Connection& conn, SecurityLibrary& library, QObject* parent)
    : QObject(parent), conn_(conn), library_(library), workstation_(platform::ComputerName()) {}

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
    // posting it again would report it twice.
    bool accepted = false;
    try {
      accepted = !includeAccepted_ && IsRecorded(conn_, p.number);
      if (!accepted) LoadLines(conn_, p);
    } catch (const db::DbError& e) {
      fail(e.message());
      return;
    }
    if (accepted) {
      ++alreadyAccepted_;
      ++index_;
      emit progress(int(index_), int(list_.size()));
      continue;
    }
    const QStringList reasons = Refusals(p);
    if (reasons.isEmpty()) break;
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
  ++posted_;
  QNetworkReply* reply = network_.post(request, QByteArray::fromStdString(text));
  connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void ExchangeRun::answered(QNetworkReply* reply) {
  reply->deleteLater();
  const bool ok = reply->error() == QNetworkReply::NoError;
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
    const QDateTime now = platform::Now();
    try {
      RecordAccepted(conn_, {p.number, common::MiladiToShamsi(now.date()) + QLatin1Char(' ') +
                                           now.toString(QStringLiteral("HH:mm:ss")),
                             workstation_, lastAnswer_});
    } catch (const db::DbError& e) {
      fail(e.message());
      return;
    }
  }
  ++index_;
  emit progress(int(index_), int(list_.size()));
  next();
}

}  // namespace eprescription::healthrecord::exchange
