#pragma once
// The finishers waiting for the digital-scoreboard window. The timing
// screens queue a finisher here; the window, while it shows, takes them in
// turn. At most ten wait; nothing is queued while the window is hidden.

#include <QString>
#include <QStringList>

inline constexpr int kDSTimingQueueSize = 10;

struct TDSTimingQueue {
  // Set by the window as it shows and hides.
  bool Showing = false;
  QStringList Bibs;  // oldest first

  void AddToQueue(const QString& bib);
  void RemoveFromQueue(const QString& bib);
  void Clear() { Bibs.clear(); }
};

extern TDSTimingQueue DSTimingQueue;
