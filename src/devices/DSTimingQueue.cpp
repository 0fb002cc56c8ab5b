/*
 * Keeps finishers in arrival order and gives the first one the display time, which Tick counts
 * down; adding to an empty queue or removing the first entry starts that time afresh.
 */
#include "devices/DSTimingQueue.h"

#include "devices/TimingHub.h"

TDSTimingQueue DSTimingQueue;
TDualDSTimingQueue DualDSTimingQueue;

int32_t DSQueueDisplayTicks() { return int32_t(TimingHub.TimingData.SBDT) * 10; }

void TDSTimingQueue::AddToQueue(const QString& bib) {
  if (!Showing || bib.isEmpty() || Bibs.size() >= kDSTimingQueueSize) return;
  Bibs.append(bib);
  if (Bibs.size() == 1) QueueItemCounter = DSQueueDisplayTicks();
}

void TDSTimingQueue::RemoveFromQueue(const QString& bib) {
  if (!Showing || Bibs.isEmpty()) return;
  const qsizetype p = Bibs.indexOf(bib);
  if (p < 0) return;
  Bibs.removeAt(p);
  if (p == 0) QueueItemCounter = DSQueueDisplayTicks();
}

QString TDSTimingQueue::Tick() {
  if (Bibs.isEmpty()) return {};
  const int32_t full = DSQueueDisplayTicks();
  QString show;
  // With SBDT 3 the counter starts at 30: the first tick returns the bib and the thirtieth drops
  // the entry.
  if (QueueItemCounter > 0 && QueueItemCounter == full) show = Bibs.first();
  if (--QueueItemCounter <= 0) {
    Bibs.removeFirst();
    QueueItemCounter = full;
  }
  return show;
}
