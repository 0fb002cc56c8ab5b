#pragma once
// The batch synchronisation with the live-results service: every second one
// step of what is pending goes out, in a fixed order (race header, deleted
// competitors, up to 1000 changed competitors, up to 1000 changed results,
// who is on course, then one queued task), one request at a time through
// the worker of SKRaceAuth. Only what the service confirms is recorded as
// sent, so a lost or refused request is simply sent again. The main
// window's timers and reply handler call in here; all of it runs on the GUI
// thread and none of it waits for the network.

#include <QString>
#include <cstdint>
#include <functional>

// What the engine needs of the main window. Unset hooks: the timer counts as
// stopped, nothing is refreshed or shown.
struct SKSyncHooksType {
  // SKTimer is enabled; no batch is posted while it is not.
  std::function<bool()> TimerEnabled;
  // The live-results page follows the registration (criteria, controls).
  std::function<void()> RefreshPage;
  // The status bar's live-results panel: what still waits, empty for none.
  std::function<void(const QString&)> ShowWaiting;
};
extern SKSyncHooksType SKSyncHooks;

// The request counters: batch and task requests started, replies accepted.
extern int32_t SKRequestsStarted;
extern int32_t SKRepliesAccepted;
void ResetSKCounters();

// SKTimer2: rebuilds the records of the next competitor.
void SKRebuildTick();
// SKTimer: one step of the sync.
void SKBatchTick();
// Starts one batch request; nothing while one is pending or SKTimer is off.
void PostSKMessage(const QString& message);
// The reply of a batch request (HTTP2025CallCompleted).
void SKBatchReply(const QString& reply, const QString& error);
// The next queued task, when nothing else waits.
void SendNextSKTask();
// Forgets what the service confirmed, so everything goes out again.
void SKResendAllData();

// What an unregistered race needs before it may register: country, state or
// province and ski area, a race name and at least one competitor.
bool SKRegistrationCriteriaMet();

// The text of the status bar's live-results panel for so many items.
QString SKWaitingText(int32_t items);
// The hex SHA-256 of a header, as the race keeps the confirmed one.
QString SKHeaderDigest(const QString& header);
