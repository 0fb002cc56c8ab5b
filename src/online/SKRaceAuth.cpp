/*
 * Posts to the configured live-results service and lets one background request run at a time.
 * StartSKRequest claims SKRequestPending and starts a TSKWorker, whose thread calls SKPost and
 * then queues DoCallback to the application's thread. DoCallback delivers the reply or error,
 * releases the flag and deletes the worker; at shutdown ShutdownSKRequests does the cleanup
 * instead. Calling SKPost directly bypasses the flag and blocks the calling thread.
 */
#include "online/SKRaceAuth.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "online/KestruneHTTPS.h"
#include "platform/SettingsStore.h"

std::atomic<int32_t> SKRequestPending{0};

namespace {
const QString kUnit = QStringLiteral("SKRaceAuth");

// The worker in flight; touched on the GUI thread only.
TSKWorker* currentWorker = nullptr;

void releasePending() { SKRequestPending.exchange(0); }

// Post routines run when the application object is destroyed. The static flag keeps later requests
// from adding the same routine again.
void registerShutdown() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    qAddPostRoutine(ShutdownSKRequests);
  }
}
}  // namespace

QString SKBaseAddress() {
  QString base = ReadSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting)).toString().trimmed();
  // An address that is not HTTPS counts as no service at all, which callers recognise by the empty
  // result.
  if (!IsHttpsUrl(base)) return QString();
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base;
}

// Request 1 gives 7936 and request 99 gives 83977; ParseRaceAuthResponse uses it to tie a reply to
// its request.
int32_t SKReplyCheckValue(int32_t requestNumber) { return (requestNumber * 7919 + 17) % 100003; }

void SKPost(const QString& URL, const QString& Params, const QString& Key, QString& Reply, HttpsCancelToken* cancel,
            qint64 maxBytes) {
  const QString base = SKBaseAddress();
  // Without a configured service nothing is a valid destination.
  if (base.isEmpty()) throw ESKError("Invalid Skarvo destination");
  QString u = URL;
  // mid(5) drops "https", leaving the plain HTTP form of the base. An address starting with that
  // form is raised to HTTPS by inserting the "s" at position 4.
  const QString plainBase = QStringLiteral("http") + base.mid(5);
  if (u.toLower().startsWith(plainBase.toLower())) u.insert(4, QLatin1Char('s'));
  // The base ends in "/", so a host name that merely begins with the same letters does not match.
  if (!u.toLower().startsWith(base.toLower())) throw ESKError("Invalid Skarvo destination");
  if (u.contains(QLatin1Char('?'))) throw ESKError("Skarvo parameters must use POST");
  if (!Key.isEmpty() && !IsValidRaceKey(Key)) throw ESKError("Invalid Skarvo race key");
  QString body = Params;
  // Leading separators are removed, so "?R=12" is posted as "R=12&v=2", followed by "&k=" and the
  // key when there is one.
  int lead = 0;
  while (lead < body.size() && (body.at(lead) == QLatin1Char('&') || body.at(lead) == QLatin1Char('?'))) ++lead;
  body.remove(0, lead);
  body += QStringLiteral("&v=2");
  if (!Key.isEmpty()) body += QStringLiteral("&k=") + Key;
  try {
    HttpsPost(u, body, Reply, cancel, maxBytes);
  } catch (const EHttpsError& e) {
    // Errors without an HTTP status pass through unchanged; only an answer with a status is
    // reworded.
    if (e.Status() == 0) throw;
    throw ESKError(QStringLiteral("Skarvo rejected the request (HTTP %1). Check the software version and race "
                                  "registration.")
                       .arg(e.Status())
                       .toStdString());
  }
}

bool IsSKRequestPending() {
  int32_t expected = 0;
  // A compare-and-swap of 0 with 0: a plain atomic read.
  return !SKRequestPending.compare_exchange_strong(expected, 0);
}

TSKWorker::TSKWorker(const QString& URL, const QString& Data, const QString& Key, TSKReply Callback)
    : FURL(URL), FData(Data), FKey(Key), FCallback(std::move(Callback)), cancel_(new HttpsCancelToken) {
  // Remembers which race was open at the start, for the comparison in DoCallback.
  FContextVersion = RaceGeneration.load();
}

TSKWorker::~TSKWorker() {
  // The order matters: the thread uses the token until it ends, so it is cancelled and joined
  // before the token is deleted.
  Cancel();
  wait();
  delete cancel_;
}

void TSKWorker::Cancel() { cancel_->Cancel(); }

void TSKWorker::run() {
  try {
    QString r;
    SKPost(FURL, FData, FKey, r, cancel_);
    FReply = r;
  } catch (const std::exception& e) {
    FError = QString::fromUtf8(e.what());
    FReply.clear();
  } catch (...) {
    FError = QStringLiteral("Skarvo request failed");
    FReply.clear();
  }
  // The key does not stay in the worker's memory.
  FKey.clear();
  FData.clear();
  // A cancelled request queues no callback, so whoever cancels has to release the pending flag, as
  // ShutdownSKRequests does.
  if (cancel_->Cancelled()) return;
  // If the worker is deleted before the queued call runs, this pointer becomes null and the call
  // does nothing.
  QPointer<TSKWorker> self(this);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [self] {
        if (self) self->DoCallback();
      },
      Qt::QueuedConnection);
}

void TSKWorker::DoCallback() {
  if (currentWorker == this) currentWorker = nullptr;
  // run() queues this call before it returns, so the thread may still be finishing; it must have
  // ended before the object is deleted.
  wait();
  // A reply for a race that is no longer open is thrown away, but the callback still runs and gets
  // an error.
  if (FContextVersion != RaceGeneration.load()) {
    FReply.clear();
    FError = QStringLiteral("Race changed");
  }
  try {
    if (FCallback) FCallback(FReply, FError);
  } catch (...) {
    LogCurrentException(kUnit, 21);
  }
  // Released after the callback, so a callback that calls StartSKRequest itself gets the "already
  // pending" exception.
  releasePending();
  delete this;
}

void StartSKRequest(const QString& URL, const QString& Data, const QString& Key, TSKReply Callback) {
  int32_t expected = 0;
  // Checks and claims the flag in one atomic step, so two callers cannot both get through.
  if (!SKRequestPending.compare_exchange_strong(expected, 1)) throw ESKError("A Skarvo request is already pending");
  try {
    registerShutdown();
    auto* worker = new TSKWorker(URL, Data, Key, std::move(Callback));
    currentWorker = worker;
    worker->start();
  } catch (...) {
    currentWorker = nullptr;
    releasePending();
    throw;
  }
}

void ShutdownSKRequests() {
  if (!currentWorker) return;
  TSKWorker* w = currentWorker;
  // Cleared before the delete, so no pointer to a dying worker remains.
  currentWorker = nullptr;
  delete w;  // cancels and joins; its queued callback goes with it
  releasePending();
}

// Expects "check~id" for a race that has an id and "check~id~key" for a new one. With Seq 1 and
// RaceID 12, "7936~12" is accepted if the stored key is valid. RaceID and RaceKey are written
// after the last check, so a refused reply leaves both as they were.
bool ParseRaceAuthResponse(const QString& Reply, int32_t Seq, int32_t& RaceID, QString& RaceKey) {
  try {
    const QStringList fields = Reply.trimmed().split(QLatin1Char('~'));
    if (fields.size() < 2 || fields.size() > 3) return false;
    bool ok = false;
    const int check = fields[0].toInt(&ok);
    if (!ok || check != SKReplyCheckValue(Seq)) return false;
    const int id = fields[1].toInt(&ok);
    if (!ok || id < 1) return false;
    if (RaceID != 0) return fields.size() == 2 && id == RaceID && IsValidRaceKey(RaceKey);
    if (fields.size() != 3) return false;
    const QString& key = fields[2];
    if (!IsValidRaceKey(key)) return false;
    RaceID = id;
    RaceKey = key;
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 22);
    return false;
  }
}
