#include "online/SKSync.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "online/SKMessages.h"
#include "online/SKRaceAuth.h"

SKSyncHooksType SKSyncHooks;
int32_t SKRequestsStarted = 0;
int32_t SKRepliesAccepted = 0;

namespace {
const QString kUnit = QStringLiteral("SKSync");

bool timerEnabled() { return SKSyncHooks.TimerEnabled && SKSyncHooks.TimerEnabled(); }

void showWaiting(int32_t items) {
  if (SKSyncHooks.ShowWaiting) SKSyncHooks.ShowWaiting(SKWaitingText(items));
}

// Competitor (results false) or result records that differ from what the
// service confirmed: all of them counted, the first 1000 gathered into the
// batch tables. A competitor batch begins with "~", a result batch ends
// with one.
int32_t gatherChanged(bool results, QString* batch) {
  int32_t due = 0;
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    const CompType& c = Race.Comps[i];
    const QString& toSend = results ? c.SKRToSend : c.SKToSend;
    if (toSend.isEmpty() || toSend == (results ? c.SKRSent : c.SKSent)) continue;
    ++due;
    if (!batch || SKSendCount >= kSKBatchSize) continue;
    ++SKSendCount;
    SKSendIndex[SKSendCount] = i;
    SKSendText[SKSendCount] = toSend;
    if (results) {
      *batch += toSend;
      *batch += QLatin1Char('~');
    } else {
      *batch += QLatin1Char('~');
      *batch += toSend;
    }
  }
  return due;
}

// The task request in flight: where it was read and its check number.
int32_t taskSlot = 0;
int32_t taskCheck = 0;

void taskReply(const QString& reply, const QString& error) {
  RTQueueBusy = false;
  if (!error.isEmpty()) return;
  const int star = int(reply.indexOf(QLatin1Char('*')));
  if (star < 0 || StrToIntSafe(reply.left(star)) != SKReplyCheckValue(taskCheck)) return;
  // The ring may have been emptied at start-up meanwhile.
  if (RTQueueRead != taskSlot || RTQueueRead == RTQueueNext) return;
  ++SKRepliesAccepted;
  RTQueueRead = RTQueueRead % kRTQueueSize + 1;
}
}  // namespace

void ResetSKCounters() {
  SKRequestsStarted = 0;
  SKRepliesAccepted = 0;
}

bool SKRegistrationCriteriaMet() {
  const RaceOptionsType& o = RaceOptions;
  return !o.RTCountryCombo.trimmed().isEmpty() && !o.RTStateCombo.trimmed().isEmpty() &&
         !o.SKResortEdit.trimmed().isEmpty() && !o.HeaderLine1.trimmed().isEmpty() && Race.NumComps >= 1;
}

QString SKWaitingText(int32_t items) {
  if (items <= 0) return QString();
  return QStringLiteral("Skarvo: ") + QString::number(items) + (items == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
         QStringLiteral(" to send");
}

QString SKHeaderDigest(const QString& header) {
  return QString::fromLatin1(QCryptographicHash::hash(header.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void SKRebuildTick() {
  try {
    ++SKTimer2Cursor;
    if (SKTimer2Cursor > Race.NumComps) SKTimer2Cursor = 1;
    if (Race.NumComps >= 1) {
      BuildSKCompMessage(Race.Comps[SKTimer2Cursor]);
      BuildSKResultMessage(Race.Comps[SKTimer2Cursor]);
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void SKBatchTick() {
  try {
    // The tables belong to the request in flight until its reply is in.
    if (FileBusy || IsSKRequestPending()) return;
    if (SKSyncHooks.RefreshPage) SKSyncHooks.RefreshPage();
    // Nothing can go without a service, and a race registers only when the
    // operator asked for it and its listing is complete; nothing waits then.
    const bool registering = RaceOptions.SKSendDataCheckbox && SKRegistrationCriteriaMet();
    if ((Race.RTRaceID != 0 && RaceOptions.SKSuspendSending) || (Race.RTRaceID == 0 && !registering) ||
        SKBaseAddress().isEmpty()) {
      showWaiting(0);
      return;
    }
    ClearSKSendTables();

    const QString header = BuildSKHeaderMessage();
    const bool headerDue = Race.RTRaceID == 0 || SKHeaderDigest(header) != Race.SKRaceSent;
    const bool deletionsDue = !Race.SKDeletions.isEmpty();
    QString ids, detail;
    BuildSKOnCourseMessage(Race, ids, detail);
    const bool onCourseDue = ids != Race.SKOnCourseSent;

    QString compBatch, resultBatch;
    const bool earlier = headerDue || deletionsDue;
    const int32_t compsDue = gatherChanged(false, earlier ? nullptr : &compBatch);
    const int32_t gathered = SKSendCount;
    const int32_t resultsDue = gatherChanged(true, earlier || gathered > 0 ? nullptr : &resultBatch);
    showWaiting(int32_t(headerDue) + int32_t(deletionsDue) + compsDue + resultsDue + int32_t(onCourseDue) +
                RTQueueCount());

    if (headerDue) {
      ClearSKSendTables();
      SKStep = 1;
      SKSendText[1] = header;
      PostSKMessage(header);
    } else if (deletionsDue) {
      ClearSKSendTables();
      SKStep = 2;
      SKSendText[1] = Race.SKDeletions;
      PostSKMessage(BuildSKDeletionMessage(Race));
    } else if (gathered > 0) {
      SKStep = 3;
      PostSKMessage(compBatch);
    } else if (SKSendCount > 0) {
      SKStep = 4;
      PostSKMessage(resultBatch);
    } else if (onCourseDue) {
      SKStep = 5;
      SKSendText[1] = ids;
      PostSKMessage(detail);
    } else {
      SendNextSKTask();
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void PostSKMessage(const QString& message) {
  try {
    if (IsSKRequestPending() || !timerEnabled()) return;
    SKRequestSeq = int32_t(QRandomGenerator::global()->bounded(1, 100));
    QString body = QStringLiteral("r=") + QString::number(SKRequestSeq) + QStringLiteral("&id=") +
                   QString::number(Race.RTRaceID);
    if (Race.RTRaceID == 0 && !Race.RTRaceIDtwo.isEmpty()) body += QStringLiteral("&idtwo=") + Race.RTRaceIDtwo;
    body += QStringLiteral("&s=") + message;
    StartSKRequest(SKBaseAddress() + QStringLiteral("SoftwareNorrvik2020.php"), body, Race.SKRaceKey, SKBatchReply);
    ++SKRequestsStarted;
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void SKBatchReply(const QString& reply, const QString& error) {
  try {
    if (!error.isEmpty() || reply.isEmpty()) return;
    if (reply.left(5) == QLatin1String("Error")) return;
    if (!ParseRaceAuthResponse(reply, SKRequestSeq, Race.RTRaceID, Race.SKRaceKey)) return;
    ++SKRepliesAccepted;
    // A new registration's id and key must be on disk before anything else.
    if (SKStep == 1) SaveRace(QString(), QString());
    switch (SKStep) {
      case 1:
        Race.SKRaceSent = SKHeaderDigest(SKSendText[1]);
        break;
      case 2:
        // Only what went out: a competitor deleted while the request was in
        // flight is still to be told.
        if (Race.SKDeletions.startsWith(SKSendText[1])) Race.SKDeletions.remove(0, SKSendText[1].size());
        break;
      case 3:
        for (int32_t k = 1; k <= SKSendCount; ++k) Race.Comps[SKSendIndex[k]].SKSent = SKSendText[k];
        break;
      case 4:
        for (int32_t k = 1; k <= SKSendCount; ++k) Race.Comps[SKSendIndex[k]].SKRSent = SKSendText[k];
        break;
      case 5:
        Race.SKOnCourseSent = SKSendText[1];
        break;
      default:
        break;
    }
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void SendNextSKTask() {
  try {
    if (RTQueueRead == RTQueueNext || IsSKRequestPending() || !timerEnabled()) return;
    // What was queued for a race that has since been replaced would land on
    // the page of the race now open.
    while (RTQueueRead != RTQueueNext && RTQueue[RTQueueRead].RTRaceGeneration != RaceGeneration.load()) {
      const RTQueueType& stale = RTQueue[RTQueueRead];
      WriteErrorLog(kUnit, 7, QStringLiteral("Skarvo task of a race no longer open not sent: ") +
                                  QString(stale.RTTask) + QStringLiteral(" ") +
                                  (stale.RTTask == QLatin1Char('R') ? stale.RTReport.RTName : stale.RTToSend));
      RTQueue[RTQueueRead] = RTQueueType();
      RTQueueRead = RTQueueRead % kRTQueueSize + 1;
    }
    if (RTQueueRead == RTQueueNext) return;
    const RTQueueType& entry = RTQueue[RTQueueRead];
    const int32_t x = int32_t(QRandomGenerator::global()->bounded(1, 5001));
    const QString request = SKTaskRequest(entry, Race.RTRaceID, x);
    if (request.size() > kSKMaxTaskRequest) {
      // Refused when queued; one that slipped through is never sent cut.
      WriteErrorLog(kUnit, 5, QStringLiteral("Skarvo task too long, not sent: ") + QString::number(request.size()));
      RTQueueRead = RTQueueRead % kRTQueueSize + 1;
      return;
    }
    taskSlot = RTQueueRead;
    taskCheck = x;
    // Through the worker like the batches: a hung network never holds the
    // GUI thread.
    StartSKRequest(SKBaseAddress() + QStringLiteral("SoftwareNorrvik2020Extra.php"), request, Race.SKRaceKey,
                   taskReply);
    RTQueueBusy = true;
    ++SKRequestsStarted;
  } catch (...) {
    // The task stays first in line for the next free tick.
  }
}

void SKResendAllData() {
  try {
    Race.SKRaceSent.clear();
    for (int32_t i = 1; i <= kNumCompSlots; ++i) {
      Race.Comps[i].SKSent.clear();
      Race.Comps[i].SKRSent.clear();
    }
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}
