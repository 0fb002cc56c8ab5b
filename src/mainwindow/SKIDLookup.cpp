#include "mainwindow/SKIDLookup.h"

#include <QThread>

#include "online/KestruneHTTPS.h"
#include "online/SKRaceAuth.h"

// Shared by the worker and the owner, so a worker never writes into an
// owner that has gone.
struct SKIDLookupJob {
  QString url;
  bool ok = false;
  QString reply;
  QString error;
  HttpsCancelToken cancel;
};

TSKIDLookup::TSKIDLookup(QObject* parent) : QObject(parent) {}

TSKIDLookup::~TSKIDLookup() {
  if (thread_ == nullptr) return;
  job_->cancel.Cancel();
  thread_->wait();
  delete thread_;
}

bool TSKIDLookup::Start(const QString& url) {
  if (thread_ != nullptr) return false;
  auto job = std::make_shared<SKIDLookupJob>();
  job->url = url;
  job_ = job;
  thread_ = QThread::create([job] {
    try {
      // One competitor's fields come back; nothing larger is an answer.
      HttpsGet(job->url, job->reply, &job->cancel, kSKReplyMaxBytes);
      job->ok = true;
    } catch (const EHttpsError& e) {
      job->error = e.Message();
    } catch (const std::exception& e) {
      job->error = QString::fromLocal8Bit(e.what());
    } catch (...) {
      job->error = QStringLiteral("unknown failure");
    }
  });
  connect(thread_, &QThread::finished, this, &TSKIDLookup::collect, Qt::QueuedConnection);
  thread_->start();
  return true;
}

void TSKIDLookup::collect() {
  if (thread_ == nullptr) return;
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  const std::shared_ptr<SKIDLookupJob> job = std::move(job_);
  emit Finished(job->ok, job->reply, job->error);
}
