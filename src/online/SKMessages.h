#pragma once
// The texts the live-results service receives: the race header, competitor,
// result, on-course and deletion records of the batch synchronisation, the
// cleaners that keep operator input from breaking their framing, and the
// ring of queued operator messages and report attachments. Everything here
// runs on the GUI thread and never touches the network; the batch engine
// (SKSync) posts what these build.
//
// Builders catch their own errors, log them (unit "GeneralLib") and leave
// the text as far as it was built.

#include <QString>
#include <cstdint>
#include <functional>

#include "core/GeneralLib.h"

class TextGrid;

// ---------------------------------------------------------------- cleaners

// For values inside batch records. Besides the fixed replacements, "%" is
// written as "{37}": the service form-decodes the body, and a "%7C" in a
// name would otherwise arrive as "|" and open a field of its own.
QString EscapeSKText(const QString& text);
// For values of the task requests and the PDF upload; ":" is encoded, "+"
// and "~" stay. "%" is encoded here too, for the same reason as above.
QString RTFix(const QString& text);
// "|" + key + "=" + value; the value as given.
QString SKField(const QString& key, const QString& value);

// ---------------------------------------------------------------- records

// The competitor value and the caption shown in one of the service's
// columns ("Team", "Class", "Gender", "Age", "Gender+Age", "City", "State",
// "Custom1".."Custom3").
QString SKColumnValue(const QString& columnName, const CompType& comp);
QString SKColumnCaption(const QString& columnName);

QString BuildSKHeaderMessage();
// Both make the competitor's SKID when it has none.
void BuildSKCompMessage(CompType& comp);
void BuildSKResultMessage(CompType& comp);
// ids: "*=OC" + "|q=" + SKID per racer on course (what is compared with the
// last confirmed list); detail: the same with course, seconds and run.
void BuildSKOnCourseMessage(RaceType& race, QString& idsText, QString& detailText);
// "*=D" + the deletions as they stand.
QString BuildSKDeletionMessage(const RaceType& race);

// ---------------------------------------------------------------- batch tables

inline constexpr int kSKBatchSize = 1000;
// The batch in flight: its step (1 header, 2 deletions, 3 competitors,
// 4 results, 5 on course, 0 none), the slots and the exact texts sent.
extern int32_t SKStep;
extern int32_t SKSendCount;
extern int32_t SKSendIndex[kSKBatchSize + 1];
extern QString SKSendText[kSKBatchSize + 1];
extern int32_t SKRequestSeq;   // 1..99, the number of the latest batch post
extern int32_t SKTimer2Cursor;  // the competitor rebuilt next
void ClearSKSendTables();

// ---------------------------------------------------------------- task ring

inline constexpr int kRTQueueSize = 2000;
// The longest request the service takes for one task.
inline constexpr int kSKMaxTaskRequest = 99999;

struct RTReportType {
  QString RTName;
  QString RTLine;
};
struct RTQueueType {
  QChar RTTask;  // 'M' message, 'R' report attachment
  int32_t RTWho = 0;
  QString RTToSend;
  RTReportType RTReport;
  // The race it was queued for (RaceGeneration then): a task never goes out
  // under the registration of a race opened after it.
  int32_t RTRaceGeneration = 0;
};
extern RTQueueType RTQueue[kRTQueueSize + 1];
extern int32_t RTQueueNext;  // the slot written next
extern int32_t RTQueueRead;  // the slot sent next; equal to RTQueueNext: empty
// A task request is in flight.
extern bool RTQueueBusy;

// Every slot emptied, both indexes 1, not busy.
void ResetRTQueue();
int32_t RTQueueCount();
// Stores an 'M' or 'R' task; every other letter is dropped (competitor
// changes reach the service through the record comparison). A full ring
// keeps its unread tasks and refuses the new one with a log line. A task
// whose request would be longer than the service takes is refused with a
// message to the operator, so a report is never cut and taken for sent.
// False when a task was refused.
bool QueueSKTask(QChar task, int32_t who, const QString& text, const QString& name, const QString& line);
// The request of a task as it is posted (without the leading "?"): x is its
// check number (1..5000).
QString SKTaskRequest(const RTQueueType& entry, int32_t raceID, int32_t x);
