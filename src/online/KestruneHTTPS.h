#pragma once
// The one routine for a single HTTPS exchange: a GET or a form POST to an
// address that must use the HTTPS scheme, redirects never followed, fixed
// time-outs, the body of a 2xx answer as text and an exception for every
// other outcome. Synchronous on the calling thread; each call has its own
// client, so several threads may call at once. The helper catches nothing:
// every caller wraps the call in its own handler.

#include <QString>
#include <QMutex>
#include <atomic>
#include <stdexcept>

class QEventLoop;

// What an exchange raises: "HTTPS is required", "HTTPS request failed
// (HTTP %d)", or the client's own text for network, TLS and time-out
// failures.
class EHttpsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EHttpsError(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
  QString Message() const { return QString::fromUtf8(what()); }
  // The answer's HTTP status when it was not 2xx; 0 for every other failure.
  int Status() const { return status_; }

 private:
  int status_ = 0;
};

// 10000 ms to connect (TLS handshake included), then 15000 ms for the
// whole answer from the moment the request is out: a server that trickles
// its answer does not hold the caller longer. Tests shorten them.
extern std::atomic<int> HttpsConnectTimeoutMs;
extern std::atomic<int> HttpsResponseTimeoutMs;

// Lets another thread end a running exchange at once (program exit, a
// window that goes away); the exchange then raises.
class HttpsCancelToken {
 public:
  void Cancel();
  bool Cancelled() const { return cancelled_; }

 private:
  friend class HttpsExchange;
  void attach(QEventLoop* loop);
  void detach();
  QMutex mutex_;
  QEventLoop* loop_ = nullptr;
  std::atomic<bool> cancelled_{false};
};

// True when the first 8 characters are "https://" in any case.
bool IsHttpsUrl(const QString& url);

// The most an answer body may hold unless the caller says less: an attached
// report or the list of them is a few MB at most. A larger answer raises
// "HTTPS answer too large" and is not read on.
inline constexpr qint64 kHttpsAnswerMaxBytes = 4 * 1024 * 1024;

void HttpsRequest(const QString& url, const QString& body, bool isPost, QString& response,
                  HttpsCancelToken* cancel = nullptr, qint64 maxBytes = kHttpsAnswerMaxBytes);
void HttpsGet(const QString& url, QString& response, HttpsCancelToken* cancel = nullptr,
              qint64 maxBytes = kHttpsAnswerMaxBytes);
void HttpsPost(const QString& url, const QString& body, QString& response, HttpsCancelToken* cancel = nullptr,
               qint64 maxBytes = kHttpsAnswerMaxBytes);
