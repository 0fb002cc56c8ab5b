#include "online/KestruneHTTPS.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "platform/CodePage.h"

std::atomic<int> HttpsConnectTimeoutMs{10000};
std::atomic<int> HttpsResponseTimeoutMs{15000};

void HttpsCancelToken::Cancel() {
  QMutexLocker lock(&mutex_);
  cancelled_ = true;
  if (loop_) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
}

void HttpsCancelToken::attach(QEventLoop* loop) {
  QMutexLocker lock(&mutex_);
  loop_ = loop;
  if (cancelled_) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
}

void HttpsCancelToken::detach() {
  QMutexLocker lock(&mutex_);
  loop_ = nullptr;
}

bool IsHttpsUrl(const QString& url) { return url.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0; }

namespace {
// The body as the answer's declared character set says; UTF-8 when it
// names none or one we do not know.
QString DecodeBody(const QByteArray& body, const QString& contentType) {
  QString charset;
  for (const QString& part : contentType.split(QLatin1Char(';'))) {
    const QString p = part.trimmed();
    if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
      charset = p.mid(8).trimmed().remove(QLatin1Char('"')).toLower();
    }
  }
  if (charset == QLatin1String("windows-1252") || charset == QLatin1String("cp1252")) return FromCp1252(body);
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}
}  // namespace

// One exchange's client and timers, alive for the call alone.
class HttpsExchange {
 public:
  static void Run(const QString& url, const QString& body, bool isPost, QString& response, HttpsCancelToken* cancel,
                  qint64 maxBytes) {
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0);
    std::unique_ptr<QNetworkReply> reply;
    if (isPost) {
      request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
      reply.reset(nam.post(request, body.toUtf8()));
    } else {
      reply.reset(nam.get(request));
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool connected = false;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
      timedOut = true;
      loop.quit();
    });
    // The connection time-out runs until the secure channel stands; from
    // then on the answer has one deadline. Only our own request going out
    // moves it on (a large upload on a slow line); what the server sends
    // never does, or a byte every few seconds would hold the caller for good.
    auto answerPhase = [&] {
      connected = true;
      timer.start(HttpsResponseTimeoutMs.load());
    };
    QObject::connect(reply.get(), &QNetworkReply::encrypted, &loop, answerPhase);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64) {
      if (connected && sent > 0) timer.start(HttpsResponseTimeoutMs.load());
    });
    // An answer larger than the caller can use is refused as soon as it says
    // so or grows past it, before it fills the memory.
    auto refuseWhenTooLarge = [&](qint64 bytes) {
      if (bytes > maxBytes && !tooLarge) {
        tooLarge = true;
        loop.quit();
      }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid()) refuseWhenTooLarge(length.toLongLong());
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64) { refuseWhenTooLarge(received); });
    timer.start(HttpsConnectTimeoutMs.load());
    if (cancel) cancel->attach(&loop);
    if (!reply->isFinished() && !(cancel && cancel->Cancelled())) loop.exec();
    if (cancel) cancel->detach();
    if (tooLarge) {
      reply->abort();
      throw EHttpsError("HTTPS answer too large");
    }
    if (!reply->isFinished()) {
      reply->abort();
      if (cancel && cancel->Cancelled()) throw EHttpsError("HTTPS request cancelled");
      if (timedOut)
        throw EHttpsError(connected ? "HTTPS request timed out waiting for the answer"
                                    : "HTTPS request timed out while connecting");
      throw EHttpsError("HTTPS request did not finish");
    }
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid()) throw EHttpsError(reply->errorString().toStdString());
    const int status = statusAttr.toInt();
    if (status < 200 || status > 299)
      throw EHttpsError(QStringLiteral("HTTPS request failed (HTTP %1)").arg(status).toStdString(), status);
    // A 2xx status line over an answer that broke off (the connection closed
    // before the length it announced) is no answer.
    if (reply->error() != QNetworkReply::NoError) throw EHttpsError(reply->errorString().toStdString());
    const QByteArray bytes = reply->readAll();
    if (bytes.size() > maxBytes) throw EHttpsError("HTTPS answer too large");
    response = DecodeBody(bytes, reply->header(QNetworkRequest::ContentTypeHeader).toString());
  }
};

void HttpsRequest(const QString& url, const QString& body, bool isPost, QString& response, HttpsCancelToken* cancel,
                  qint64 maxBytes) {
  if (!IsHttpsUrl(url)) throw EHttpsError("HTTPS is required");
  HttpsExchange::Run(url, body, isPost, response, cancel, maxBytes);
}

void HttpsGet(const QString& url, QString& response, HttpsCancelToken* cancel, qint64 maxBytes) {
  HttpsRequest(url, QString(), false, response, cancel, maxBytes);
}

void HttpsPost(const QString& url, const QString& body, QString& response, HttpsCancelToken* cancel,
               qint64 maxBytes) {
  HttpsRequest(url, body, true, response, cancel, maxBytes);
}
