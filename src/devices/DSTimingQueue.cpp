#include "devices/DSTimingQueue.h"

TDSTimingQueue DSTimingQueue;

void TDSTimingQueue::AddToQueue(const QString& bib) {
  if (!Showing || bib.isEmpty() || Bibs.size() >= kDSTimingQueueSize) return;
  Bibs.append(bib);
}

void TDSTimingQueue::RemoveFromQueue(const QString& bib) { Bibs.removeAll(bib); }
