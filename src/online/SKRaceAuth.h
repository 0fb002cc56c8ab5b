#pragma once
// The only road to the live-results service: one checked HTTPS form post
// to a page of the service (SKPost), a worker thread that runs one post and
// hands the reply back to the GUI thread, the one-request-pending flag, and
// the checks of the service's replies. The race generation (GeneralLib)
// turns a reply for a race that has since been replaced into "Race changed".

#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>

// Settings-store value (product scope): the service's base address, one
// HTTPS address; every page name is relative to it. Empty: nothing is sent.
inline constexpr const char* kLiveResultsServiceSetting = "Endpoints/LiveResultsService";

// The base address ending in "/", empty when unset or not HTTPS.
QString SKBaseAddress();

// The value the service answers for a request number (a batch's r, a
// task's X). The test service uses the same function.
int32_t SKReplyCheckValue(int32_t requestNumber);

class ESKError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString Message() const { return QString::fromUtf8(what()); }
};

// One synchronous post of Params (with "&v=2" and, given a key, "&k=" + key
// appended) to URL, which must lie under the base address; a plain-HTTP
// form of it is upgraded. Raises ESKError or the HTTPS helper's EHttpsError
// for every failure. A cancel token ends it at once from another thread.
// An answer longer than the caller's limit raises: a batch, task or removal
// reply is a few hundred bytes, the logo list a few thousand names, an
// attached report or the list of them a few MB.
inline constexpr qint64 kSKReplyMaxBytes = 16 * 1024;
inline constexpr qint64 kSKLogoListMaxBytes = 1024 * 1024;
inline constexpr qint64 kSKReportMaxBytes = 4 * 1024 * 1024;
class HttpsCancelToken;
void SKPost(const QString& URL, const QString& Params, const QString& Key, QString& Reply,
            HttpsCancelToken* cancel = nullptr, qint64 maxBytes = kSKReplyMaxBytes);

// The reply callback; runs on the GUI thread.
using TSKReply = std::function<void(const QString& Reply, const QString& Error)>;

// 0 idle, 1 a request is in flight; changed only by atomic operations.
extern std::atomic<int32_t> SKRequestPending;
bool IsSKRequestPending();

// Claims the pending flag and starts a worker; raises "A Skarvo request is
// already pending" when one is. The callback comes later on the GUI thread
// (the thread of the application object) and the flag is released after it.
void StartSKRequest(const QString& URL, const QString& Data, const QString& Key, TSKReply Callback);

// Ends a request still in flight at once (program exit, tests): its callback
// never runs and the flag is released. Call on the GUI thread.
void ShutdownSKRequests();

class TSKWorker : public QThread {
 public:
  TSKWorker(const QString& URL, const QString& Data, const QString& Key, TSKReply Callback);
  ~TSKWorker() override;
  // The part that runs on the GUI thread.
  void DoCallback();
  void Cancel();

  QString FURL;
  QString FData;
  QString FKey;
  QString FReply;
  QString FError;
  TSKReply FCallback;
  int32_t FContextVersion = 0;

 protected:
  void run() override;  // Execute

 private:
  HttpsCancelToken* cancel_;
};

// Checks a batch reply ("check~id" or, registering, "check~id~key") against
// the request number and the race's registration; on a registration it
// stores the new id and key.
bool ParseRaceAuthResponse(const QString& Reply, int32_t Seq, int32_t& RaceID, QString& RaceKey);
