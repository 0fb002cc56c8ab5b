#include "online/MyHTTPPostThreaded.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <list>
#include <memory>

#include "online/KestruneHTTPS.h"
#include "online/KestruneID.h"

std::atomic<bool> PostBusy{false};
int PostFormTimeoutMs = 20000;

namespace {
// The state of one post. The caller and the worker share it; a worker that
// finishes after its caller gave up writes only into its own job, never into
// the next call's.
struct PostJob {
  QString url;
  QString params;
  QString response;
  std::atomic<bool> done{false};
};

class PostWorker : public QThread {
 public:
  explicit PostWorker(std::shared_ptr<PostJob> job) : job_(std::move(job)) {}

  void abortPost() {
    https_.Cancel();
    QMutexLocker lock(&mutex_);
    aborted_ = true;
    if (loop_) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
  }

 protected:
  void run() override {
    QString reply;
    try {
      if (IsHttpsUrl(job_->url)) {
        // The one HTTPS exchange of the program, with its scheme, redirect
        // and time-out rules; any failure is an empty reply here.
        HttpsPost(job_->url, job_->params, reply, &https_);
      } else {
        reply = plainPost();
      }
    } catch (...) {
      reply.clear();
    }
    job_->response = reply;
    job_->done = true;
  }

 private:
  QString plainPost() {
    QString reply;
    {
      QNetworkAccessManager nam;
      QNetworkRequest request{QUrl(job_->url)};
      request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
      // The form goes to the page that was set and nowhere else: a redirect
      // is an answer outside 2xx, not a new destination.
      request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
      // The worker never outlives a stuck server for long, so shutdown can join it.
      request.setTransferTimeout(PostFormTimeoutMs + 5000);
      QNetworkReply* r = nam.post(request, job_->params.toUtf8());
      QEventLoop loop;
      QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
      {
        QMutexLocker lock(&mutex_);
        loop_ = &loop;
      }
      if (!aborted_ && !r->isFinished()) loop.exec();
      {
        QMutexLocker lock(&mutex_);
        loop_ = nullptr;
      }
      const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      if (r->isFinished() && r->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        reply = QString::fromUtf8(r->readAll());
      if (!r->isFinished()) r->abort();
      delete r;
    }
    return reply;
  }

  std::shared_ptr<PostJob> job_;
  HttpsCancelToken https_;
  QMutex mutex_;
  QEventLoop* loop_ = nullptr;
  std::atomic<bool> aborted_{false};
};

QMutex& workersMutex() {
  static QMutex m;
  return m;
}

std::list<std::unique_ptr<PostWorker>>& workers() {
  static std::list<std::unique_ptr<PostWorker>> w;
  return w;
}

// Joins the workers that have finished; the others stay listed.
void reapWorkers() {
  QMutexLocker lock(&workersMutex());
  auto& w = workers();
  for (auto it = w.begin(); it != w.end();) {
    if ((*it)->isFinished()) {
      (*it)->wait();
      it = w.erase(it);
    } else {
      ++it;
    }
  }
}

void registerShutdown() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    qAddPostRoutine(ShutdownFormPosts);
  }
}
}  // namespace

QString FormField(const QString& name, const QString& value) {
  return name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void PostFormThreaded(const QString& url, const QString& params, QString& response) {
  response.clear();
  bool expected = false;
  if (!PostBusy.compare_exchange_strong(expected, true)) return;
  try {
    reapWorkers();
    registerShutdown();
    auto job = std::make_shared<PostJob>();
    job->url = url;
    job->params = params;
    if (!job->params.isEmpty() && job->params.at(0) == QLatin1Char('?')) job->params[0] = QLatin1Char('&');

    auto worker = std::make_unique<PostWorker>(job);
    PostWorker* w = worker.get();
    {
      QMutexLocker lock(&workersMutex());
      workers().push_back(std::move(worker));
    }
    // The caller's events go on while it waits: timers, clicks, repaints.
    QEventLoop wait;
    QObject::connect(w, &QThread::finished, &wait, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    timeout.start(PostFormTimeoutMs);
    w->start();
    if (!job->done) wait.exec();
    if (job->done) response = job->response;
    reapWorkers();
  } catch (const std::exception& e) {
    CaughtError err{ExceptionClassName(e), QString::fromLocal8Bit(e.what()), QString()};
    LogException(QStringLiteral("MyHTTPPostThreaded"), 1, err.className, &err);
  }
  PostBusy = false;
}

void ShutdownFormPosts() {
  QMutexLocker lock(&workersMutex());
  for (auto& w : workers()) {
    w->abortPost();
    w->wait();
  }
  workers().clear();
}
