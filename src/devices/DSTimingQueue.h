#pragma once
// The finishers waiting for the digital-scoreboard windows. The timing
// screens queue a finisher here; the window, while it shows, takes them in
// turn, each for the scoreboard display time (SBDT seconds of the hub's
// timing settings). At most ten wait; nothing is queued or removed while
// the window is hidden. The dual-course window has one queue per course.

#include <QString>
#include <QStringList>
#include <cstdint>

inline constexpr int kDSTimingQueueSize = 10;

// 100 ms ticks a queued finisher stays on view: SBDT × 10.
int32_t DSQueueDisplayTicks();

struct TDSTimingQueue {
  // Set by the window as it shows and hides.
  bool Showing = false;
  QStringList Bibs;  // oldest first; the first one is on view
  // Ticks left for the entry on view.
  int32_t QueueItemCounter = 0;

  int32_t NumInQueue() const { return int32_t(Bibs.size()); }
  void AddToQueue(const QString& bib);
  // Removes the first entry holding exactly this bib. Removing the entry on
  // view restarts the display time, so the next one gets its full time.
  void RemoveFromQueue(const QString& bib);
  void Clear() {
    Bibs.clear();
    QueueItemCounter = 0;
  }
  // One 100 ms tick of the window: the bib to show now (on the first tick of
  // an entry, else empty), then the entry's time runs down and an entry whose
  // time is up leaves the queue.
  QString Tick();
};

extern TDSTimingQueue DSTimingQueue;

// The dual-course window's two queues, left course (course 1) and right.
struct TDualDSTimingQueue {
  TDSTimingQueue Left, Right;
  void SetShowing(bool showing) { Left.Showing = Right.Showing = showing; }
  void LeftAddToQueue(const QString& bib) { Left.AddToQueue(bib); }
  void RightAddToQueue(const QString& bib) { Right.AddToQueue(bib); }
  void LeftRemoveFromQueue(const QString& bib) { Left.RemoveFromQueue(bib); }
  void RightRemoveFromQueue(const QString& bib) { Right.RemoveFromQueue(bib); }
  void Clear() {
    Left.Clear();
    Right.Clear();
  }
};

extern TDualDSTimingQueue DualDSTimingQueue;
