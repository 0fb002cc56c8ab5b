#pragma once
// The editor's live-results ID lookup, off the GUI thread: one HTTPS GET on
// a worker, its outcome handed back on the owner's thread. The timing
// screens' ticks go on while it waits, which a GET on the GUI thread (up to
// 25 s with its time-outs) would stop.

#include <QObject>
#include <QString>
#include <memory>

class QThread;
struct SKIDLookupJob;

class TSKIDLookup : public QObject {
  Q_OBJECT
 public:
  explicit TSKIDLookup(QObject* parent = nullptr);
  // A lookup still running is cancelled and its thread joined.
  ~TSKIDLookup() override;

  // Starts the GET; False (nothing started) while one runs.
  bool Start(const QString& url);
  bool Pending() const { return thread_ != nullptr; }

 signals:
  // ok: the reply of a 2xx answer; otherwise error holds the failure.
  void Finished(bool ok, const QString& reply, const QString& error);

 private:
  void collect();
  std::shared_ptr<SKIDLookupJob> job_;
  QThread* thread_ = nullptr;
};
