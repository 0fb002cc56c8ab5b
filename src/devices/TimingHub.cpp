/*
 * Turns the output of serial, LAN, USB and library timers into impulses and hands them on to the
 * timing screens. Each receiving method reads an input and a time, maps the input to a
 * single-course and a dual-course channel, and calls AddTimeImpulse. That call first offers the
 * impulse to the speed traps, then puts it in a ring queue for an open course screen or in a row
 * of the times grid. Screens fetch impulses through TimeAvailable, which reads the queue, or the
 * grid for timers that give net times. The last part sends clock, baud, sync and print commands
 * back to the timer.
 */
#include "devices/TimingHub.h"

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "devices/Scoreboard.h"
#include "devices/TimerLineParsers.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/PTBDevice.h"
#include "platform/SummitDevice.h"
#include "core/TimingScreens.h"

TTimingHub TimingHub;

namespace {
const QString kUnit = QStringLiteral("TimingTest");

bool showing(TimingScreen s) { return TimingScreenShowing(s); }

QString clockText() { return ClockNow().time().toString(QStringLiteral("hh:mm:ss")); }

// Map 1 holds the single-course channels and map 2 the dual-course ones. The range test keeps an
// odd input number from reading outside the map; its result 0 means "no channel", which
// TimeQueueAdd refuses and AddTimeImpulse drops when both channels are 0.
int32_t mapped(const TimingDataType& data, int map, int32_t input) {
  if (input < 1 || input > kMaxTimerInputs) return 0;
  return data.Mapping.Map[map][input];
}

// The half of an "Action" cell that belongs to a kind of screen: the text
// before the first "/" for kind 1, after it for kind 2; a cell without "/"
// is read whole for either.
QString actionHalf(const QString& action, int32_t raceType) {
  // "Ignored/" gives "Ignored" for kind 1 and an empty text for kind 2, and an empty half means
  // the impulse is still free for that kind. "used" has no slash, so it blocks both kinds.
  const auto slash = action.indexOf(QLatin1Char('/'));
  if (slash < 0) return action.trimmed();
  return (raceType == 1 ? action.left(slash) : action.mid(slash + 1)).trimmed();
}

// An impulse within delay ms after the last one of its channel. The
// difference is taken modulo one day, so a pair across midnight is one
// impulse as the same pair at noon; a time well before the last one (the
// timer was reset) is a new impulse.
bool insideLockout(int32_t last, int32_t timeMs, int32_t delay) {
  const int32_t d = MsOfDayDiff(timeMs, last);
  // The end of the lockout is exclusive: with a delay of 500, an impulse 499 ms after the last one
  // is locked out and one at 500 ms counts. A delay of 0 locks out nothing.
  return d >= 0 && d < delay;
}

int32_t cellMs(const QString& cell) {
  // ResultTextToMsText rewrites its argument, so the cell text is copied first.
  QString t = cell;
  ResultTextToMsText(t);
  return StrToIntSafe(t);
}
}  // namespace

TTimingHub::TTimingHub() { InitializeGrids(); }

void TTimingHub::InitializeGrids() {
  try {
    // Sequence numbers start again at 1 after this. A caller of TimeAvailable that keeps its old
    // TSequence must reset it too: with 7 kept, it gets no net time until the eighth new row.
    LastTimeReceived.fill(0);
    TimeSequence = 0;
    // A fresh grid has the header row and one blank row, which addGridRow fills before it adds
    // others. The last column has no title and takes the bib.
    TimesGrid.Setup({{QStringLiteral("Seq #"), 35},
                     {QStringLiteral("Input"), 30},
                     {QStringLiteral("From Timer"), 70},
                     {QStringLiteral("Action"), 70},
                     {QStringLiteral("System Time"), 65},
                     {QString(), 15}},
                    2);
    SpeedGrid.Setup({{QStringLiteral("Seq #"), 35},
                     {QStringLiteral("Input"), 30},
                     {QStringLiteral("From Timer"), 75},
                     {QStringLiteral("Action"), 75},
                     {QStringLiteral("System Time"), 65}},
                    2);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

// ------------------------------------------------------------ impulse intake

void TTimingHub::AddTimeImpulse(int32_t SingleChannel, int32_t DualChannel, int32_t RawInput, int32_t TimeMs,
                                const QString& Bib, int64_t MicroTime) {
  // The traps compare the raw timer input, while the screens work with mapped channels, so an
  // input without a channel can still drive a speed trap. The trap check has to come before the
  // routing below, because the queue branches return early.
  try {
    // The single-course screen offers its own starts and finishes to the traps.
    if (!(showing(TimingScreen::SingleCourse) && (SingleChannel == 1 || SingleChannel == 2)))
      CheckTimeForSpeedTrap(RawInput, TimeMs, MicroTime);
    // A timer of net times goes to the grid even while a course screen is open, because
    // TimeAvailable reads the grid for such a timer. Both methods must keep using the same test,
    // or impulses would be stored where nobody looks for them.
    const bool net = IsNetTimesOnlyTimer();
    if (!net && (showing(TimingScreen::SingleCourse) || showing(TimingScreen::XCTiming))) {
      TimeQueueAdd(SingleChannel, TimeMs, Bib, MicroTime);
      return;
    }
    if (!net && (showing(TimingScreen::DualCourse) || showing(TimingScreen::DualDragCourse) ||
                 showing(TimingScreen::DifferentialShort))) {
      TimeQueueAdd(DualChannel, TimeMs, Bib, MicroTime);
      return;
    }
    // The input is mapped to neither kind of course, so it gets no row and uses up no sequence
    // number.
    if (SingleChannel == 0 && DualChannel == 0) return;
    addGridRow(SingleChannel, DualChannel, TimeMs, Bib);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

// A locked-out impulse still gets its row and sequence number, so the operator sees that it
// arrived; just the action text differs. Net times have channels from 1000 up, which match neither
// channel range below, and therefore pass without a lockout.
void TTimingHub::addGridRow(int32_t SingleChannel, int32_t DualChannel, int32_t TimeMs, const QString& Bib) {
  // Lockouts of the grid path: a half inside its lockout reads "Ignored".
  const auto lockedOut = [&](int slot, int32_t delay) {
    int32_t& last = LastTimeReceived[slot];
    if (insideLockout(last, TimeMs, delay)) return true;
    // The reference time moves on only for an accepted impulse, so a series of bounces can't
    // prolong the lockout. With a delay of 1000 and impulses at 5000, 5600 and 6200 ms, the second
    // is ignored, but the third counts because it is measured from 5000.
    last = TimeMs;
    return false;
  };
  // Both halves start blank. The cell of a free impulse then trims to "/", the text that
  // TimeAvailable searches for.
  QString single = QString(11, QLatin1Char(' '));
  QString dual;
  if (SingleChannel == 1 || SingleChannel == 2) {
    if (lockedOut(SingleChannel, TimingData.Delay[1][SingleChannel])) single = QStringLiteral("Ignored");
  }
  if (DualChannel >= 1 && DualChannel <= 4) {
    // Slots 1 and 2 of LastTimeReceived belong to the single channels and 3 to 6 to the dual ones,
    // so the two halves are locked out independently. Dual channel 3 uses slot 5 and, being odd,
    // the first delay; channel 4 uses slot 6 and the second delay.
    if (lockedOut(DualChannel + 2, TimingData.Delay[1][DualChannel % 2 == 1 ? 1 : 2])) dual = QStringLiteral("Ignored");
  }

  int row;
  if (TimesGrid.RowCount() == 2 && TimesGrid.Cell(tgSeq, 1).isEmpty()) row = 1;
  else row = TimesGrid.AddRow();
  // The number grows by one per row, and TimeAvailable and SetTimeAction find rows by it. It must
  // go up together with the new row.
  ++TimeSequence;
  TimesGrid.SetCell(tgSeq, row, QString::number(TimeSequence));
  // TimeAvailable takes this text apart again, so both must change together. Code 1042 is written
  // as "E42", while single channel 1 with dual channel 3 becomes "1 / 3".
  TimesGrid.SetCell(tgInput, row,
                    SingleChannel >= 1000 ? QLatin1Char('E') + QString::number(SingleChannel - 1000)
                                          : QString::number(SingleChannel) + QStringLiteral(" / ") +
                                                QString::number(DualChannel));
  // A time of -1 means DNF just for a net time with a bib; TimeAvailable turns the word back into
  // -1.
  TimesGrid.SetCell(tgFromTimer, row,
                    SingleChannel >= 1001 && TimeMs == -1 ? QStringLiteral("DNF")
                                                          : MsToTimeText(TimeMs, 12, 3).trimmed());
  TimesGrid.SetCell(tgAction, row, single + QLatin1Char('/') + dual);
  TimesGrid.SetCell(tgSystemTime, row, clockText());
  TimesGrid.SetCell(tgBib, row, Bib);
  TimesGrid.SetRow(row);
}

void TTimingHub::TimeQueueAdd(int32_t Channel, int32_t TimeMs, const QString& Bib, int64_t MicroTime) {
  try {
    // Each screen accepts its own range of channels, and anything else is dropped without a log
    // entry. The test also guards the index into LastQueueTime below, since no accepted channel is
    // under 1 or over 8.
    const bool passes = (showing(TimingScreen::SingleCourse) && Channel >= 1 && Channel <= 8) ||
                        (showing(TimingScreen::XCTiming) && Channel >= 1 && Channel <= 2) ||
                        (showing(TimingScreen::DualCourse) && Channel >= 1 && Channel <= 4) ||
                        (showing(TimingScreen::DualDragCourse) && Channel >= 1 && Channel <= 4) ||
                        (showing(TimingScreen::DifferentialShort) && (Channel == 2 || Channel == 4));
    if (!passes) return;
    const int32_t last = LastQueueTime[Channel];
    const int32_t delay = TimingData.Delay[1][Channel % 2 == 1 ? 1 : 2];
    // A stored 0 stands for "nothing accepted yet", so the first impulse after TimeQueueClear is
    // not locked out, even shortly after midnight.
    if (last != 0 && insideLockout(last, TimeMs, delay)) return;
    // Slots are numbered from 1 and the index wraps from the last one back to 1; with a size of
    // 10, slot 9 is followed by 10 and then 1. Equal indexes mean an empty queue, so one slot
    // stays unused and the queue holds one impulse less than its size.
    const int32_t next = TimeQueueIn % kTimeQueueSize + 1;
    if (next == TimeQueueOut) {
      // Writing now would make the queue read as empty and lose every waiting impulse.
      WriteErrorLog(kUnit, 3, QStringLiteral("Time queue full: impulse on channel ") + QString::number(Channel) +
                                  QStringLiteral(" at ") + MsToTimeText(TimeMs, 12, 3).trimmed() +
                                  QStringLiteral(" refused"));
      return;
    }
    // The lockout time is stored after the test for a full queue, so a refused impulse doesn't
    // lock out the next one on its channel.
    LastQueueTime[Channel] = TimeMs;
    TimeQueueType& slot = TimeQueue[TimeQueueIn];
    slot.Channel = Channel;
    slot.TTime = TimeMs;
    // TTime is the timer's own time; STime records when the impulse was queued here.
    slot.STime = NowMs();
    slot.Bib = Bib;
    slot.MicroTime = MicroTime;
    // The index moves on last, once the slot is filled, so a failure while filling it leaves the
    // queue as it was.
    TimeQueueIn = next;
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

bool TTimingHub::TimeQueueNotEmpty() const { return TimeQueueIn != TimeQueueOut; }

// Adding the size keeps the difference from going negative after a wrap. With a size of 10, In at
// 2 and Out at 9, the result is 3: slots 9, 10 and 1.
int TTimingHub::TimeQueueCount() const { return (TimeQueueIn - TimeQueueOut + kTimeQueueSize) % kTimeQueueSize; }

void TTimingHub::TimeQueueGet(int32_t& Channel, int32_t& TTime, int32_t& STime, QString& Bib, int64_t& MicroTime) {
  try {
    // Queued channels start at 1, so a Channel of 0 tells the caller that nothing was waiting.
    Channel = 0;
    TTime = 0;
    STime = 0;
    Bib.clear();
    if (!TimeQueueNotEmpty()) return;
    const TimeQueueType& slot = TimeQueue[TimeQueueOut];
    Channel = slot.Channel;
    TTime = slot.TTime;
    STime = slot.STime;
    Bib = slot.Bib;
    MicroTime = slot.MicroTime;
    TimeQueueOut = TimeQueueOut % kTimeQueueSize + 1;
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void TTimingHub::TimeQueueClear() {
  try {
    TimeQueueIn = 1;
    TimeQueueOut = 1;
    for (auto& slot : TimeQueue) slot = TimeQueueType{};
    // The lockout times must go together with the queued impulses, or an impulse cleared away here
    // could still suppress the next one on its channel.
    LastQueueTime.fill(0);
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

// Decides for both AddTimeImpulse and TimeAvailable whether impulses travel by grid or by queue.
// If the chosen timer changes while impulses are waiting, those stored the other way are no longer
// fetched. A USB timer counts as giving impulses.
bool TTimingHub::IsNetTimesOnlyTimer() const {
  return (TimingData.SerialLAN == kConnectSerial && SerialTimerGivesNetTimes(TimingData.Index)) ||
         (TimingData.SerialLAN == kConnectLAN && LANTimerGivesNetTimes(TimingData.LANTimerIndex));
}

bool TTimingHub::TimerSet() const {
  switch (TimingData.SerialLAN) {
    case kConnectSerial: return TimingData.Port != 0 && TimingData.Index != 0;
    case kConnectLAN: return TimingData.LANTimerIndex != 0;
    case kConnectUSB: return TimingData.USBTimerIndex != 0;
    default: return false;
  }
}

bool TTimingHub::TimeAvailable(int32_t RaceType, int32_t& TSequence, int32_t& Channel, int32_t& TTime, int32_t& STime,
                               QString& Bib, int64_t& MicroTime) {
  try {
    if (!IsNetTimesOnlyTimer()) {
      if (!TimeQueueNotEmpty()) return false;
      TimeQueueGet(Channel, TTime, STime, Bib, MicroTime);
      // Queued impulses have no grid row. The -1 makes a later SetTimeAction with this sequence do
      // nothing.
      TSequence = -1;
      return true;
    }
    // Net times: the times grid is the queue; each row is delivered once.
    if (TSequence >= TimeSequence) return false;
    const int last = TimesGrid.RowCount() - 1;
    // The search goes back from the newest row to the first one after TSequence, then forward over
    // rows that are not free. With TSequence 4, row 5 reading "Ignored/" and row 6 reading "/", it
    // goes back to 5 and stops at 6. TSequence moves along, so skipped rows are not looked at
    // again.
    int r = last;
    while (r > 1 && StrToIntSafe(TimesGrid.Cell(tgSeq, r)) > TSequence + 1) --r;
    TSequence = StrToIntSafe(TimesGrid.Cell(tgSeq, r));
    while (r < last && TimesGrid.Cell(tgAction, r).trimmed() != QLatin1String("/")) {
      ++r;
      TSequence = StrToIntSafe(TimesGrid.Cell(tgSeq, r));
    }
    const QString action = TimesGrid.Cell(tgAction, r);
    // Only the last row can arrive here with an action other than "/", since the loop above stops
    // there whatever it reads. This test then decides by the half that belongs to RaceType.
    if (!actionHalf(action, RaceType).isEmpty()) return false;
    const QString input = TimesGrid.Cell(tgInput, r);
    const auto e = input.indexOf(QLatin1Char('E'));
    if (e >= 0) {
      // "E42" becomes channel 1042 again, so the bib of a net time reaches the caller inside
      // Channel.
      Channel = StrToIntSafe(input.mid(e + 1)) + 1000;
    } else {
      const auto slash = input.indexOf(QLatin1Char('/'));
      Channel = StrToIntSafe(slash < 0 ? input : RaceType == 1 ? input.left(slash) : input.mid(slash + 1));
    }
    const QString fromTimer = TimesGrid.Cell(tgFromTimer, r);
    TTime = Channel > 1000 && fromTimer == QLatin1String("DNF") ? -1 : cellMs(fromTimer);
    // The cell holds the clock as hh:mm:ss, so STime is exact to the second here, whereas the
    // queue gives milliseconds.
    STime = cellMs(TimesGrid.Cell(tgSystemTime, r));
    // The mark keeps the row from being delivered twice, even if the caller starts again with a
    // lower TSequence.
    TimesGrid.SetCell(tgAction, r, QStringLiteral("used"));
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 7);
    return false;
  }
}

// Lets a caller write what became of an impulse into its row, using the TSequence it got from
// TimeAvailable. An unknown number changes nothing. The search starts at the newest row, where a
// recently delivered impulse is found soonest.
void TTimingHub::SetTimeAction(int32_t Sequence, const QString& s) {
  try {
    if (Sequence == -1) return;
    for (int r = TimesGrid.RowCount() - 1; r >= 1; --r) {
      // The blank row of a fresh grid has no number and must not be taken for sequence 0.
      if (StrToIntSafe(TimesGrid.Cell(tgSeq, r)) == Sequence && !TimesGrid.Cell(tgSeq, r).isEmpty()) {
        TimesGrid.SetCell(tgAction, r, s);
        return;
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 8);
  }
}

// -------------------------------------------------------------- timer lines

void TTimingHub::appendRaw(const QString& text) {
  if (text.isEmpty()) return;
  // The member collects the whole text, while the hook gets just the new piece and can append it
  // to its view.
  RawDataText += text;
  if (hooks.RawData) hooks.RawData(text);
}

// Handles a limited number of bytes per call and discards the rest of a larger block, so a flood
// of data can't hold up the program. A line may be spread over several calls, because
// TimerInString keeps the unfinished part.
int TTimingHub::ReceiveTimerData(const QByteArray& data) {
  try {
    const int take = int(std::min<qsizetype>(data.size(), kMaxCharsPerReceive));
    QString display;
    for (int i = 0; i < take; ++i) {
      // Going through uchar keeps bytes above 127 at their codes 128 to 255; a signed char would
      // turn them into negative numbers.
      const QChar ch = QChar(uchar(data.at(i)));
      display += RawDisplayForm(ch);
      ProcessTimerChar(ch);
    }
    // The raw text goes out once per block and not once per character, after the impulses of the
    // block have been handled.
    appendRaw(display);
    if (data.size() > kMaxCharsPerReceive) {
      WriteErrorLog(kUnit, 9, QStringLiteral("Possible infinite loop stopped!"));
      return take + 1;  // the 10001st character is dropped
    }
    return take;
  } catch (...) {
    LogCurrentException(kUnit, 10);
    return int(data.size());
  }
}

void TTimingHub::ProcessTimerChar(QChar Ch) {
  try {
    // The options are built anew for each character, so a change of timer, screen or diagnostics
    // setting takes effect with the next one.
    TimerParseOptions options;
    options.TimerType = TimingData.Index;
    options.RaceTime2CaptureStarts = TimingData.RaceTime2CaptureStarts;
    options.DualDragShowing = showing(TimingScreen::DualDragCourse);
    options.Jitter = hooks.Jitter;
    if (SettingsControls.CaptureDiagnostics && hooks.AddToDiagnostics) options.Diagnostics = hooks.AddToDiagnostics;
    ParsedImpulse p;
    if (!ParseTimerChar(TimerInString, Ch, options, p)) return;
    // The input of a net time is already a channel code of 1000 plus the bib, not a timer input,
    // so it must not go through the map.
    if (p.NetTime) AddTimeImpulse(p.Input, p.Input, p.Input, p.TimeMs, QString(), 0);
    else
      AddTimeImpulse(mapped(TimingData, 1, p.Input), mapped(TimingData, 2, p.Input), p.Input, p.TimeMs, p.Bib,
                     p.MicroTime);
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
}

// Drops a half-received line. Text left over from another timer would shift the fixed positions at
// which the next line is read.
void TTimingHub::ClearTimerInString() { TimerInString.clear(); }

void TTimingHub::PollPTBMessages() {
  try {
    if (TimingData.Index != 16 || PTBHandle == 0) return;
    // The count is taken once, so messages that arrive during the loop wait for the next poll.
    const int32_t n = PTB_GetMessageCount(PTBHandle);
    for (int32_t i = 0; i < n; ++i) {
      QByteArray message;
      if (!PTB_GetMessage(PTBHandle, message)) {
        WriteErrorLog(kUnit, 12, QStringLiteral("PTB_GetMessage failed."));
        return;
      }
      const auto nul = message.indexOf('\0');
      if (nul >= 0) message.truncate(nul);
      QString text;
      for (char b : message.left(kPTBMessageMax)) text += QChar(uchar(b));
      // The library gives whole messages, while the parser expects characters. The text is
      // therefore put into the buffer in one go, replacing any remainder, and the carriage return
      // (13) then completes the line as it would from a serial port.
      TimerInString = text;
      ProcessTimerChar(QChar(13));
      appendRaw(text + QStringLiteral("\r\n"));
    }
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
}

// ------------------------------------------------- LAN, USB and library timers

void TTimingHub::ParseLANTimerLine(const QString& Line) {
  try {
    // The raw view gets the line before it is parsed, so lines that give no impulse are shown as
    // well.
    appendRaw(Line + QStringLiteral("\r\n"));
    TimerParseOptions options;
    options.DualDragShowing = showing(TimingScreen::DualDragCourse);
    options.Jitter = hooks.Jitter;
    if (SettingsControls.CaptureDiagnostics && hooks.AddToDiagnostics) options.Diagnostics = hooks.AddToDiagnostics;
    ParsedImpulse p;
    // The leading "::" selects the free parser function; without it the name would mean this
    // method.
    if (!::ParseLANTimerLine(Line, TimingData.LANTimerIndex, options, p)) return;
    if (p.NetTime) {
      AddTimeImpulse(p.Input, p.Input, p.Input, p.TimeMs, QString::number(p.Input), 0);
      return;
    }
    AddTimeImpulse(mapped(TimingData, 1, p.Input), mapped(TimingData, 2, p.Input), p.Input, p.TimeMs, p.Bib,
                   p.MicroTime);
  } catch (...) {
    LogCurrentException(kUnit, 17);
  }
}

void TTimingHub::ReceiveLANTimerData(const QByteArray& data) {
  try {
    // A network read can end anywhere, in the middle of a line or after several. If "ab\ncd"
    // arrives and then "ef\n", the lines are "ab" and "cdef"; the tail "cd" waits in the buffer
    // between the calls.
    LANLineBuffer += data;
    qsizetype lf;
    while ((lf = LANLineBuffer.indexOf('\n')) >= 0) {
      QByteArray line = LANLineBuffer.left(lf);
      // The line is taken out of the buffer before it is parsed, so it can't be handled a second
      // time and the loop gets nearer its end with each pass.
      LANLineBuffer.remove(0, lf + 1);
      if (line.endsWith('\r')) line.chop(1);
      if (line.isEmpty()) continue;
      QString text;
      text.reserve(line.size());
      for (char b : line) text += QChar(uchar(b));
      ParseLANTimerLine(text);
    }
    // A peer that never sends a line feed must not grow the buffer without end.
    if (LANLineBuffer.size() > kMaxCharsPerReceive) {
      WriteErrorLog(kUnit, 18, QStringLiteral("LAN timer line without end dropped"));
      LANLineBuffer.clear();
    }
  } catch (...) {
    LogCurrentException(kUnit, 19);
  }
}

// Without this, the cut-off tail would be joined to the first line of the next connection and give
// a wrong line.
void TTimingHub::EndLANTimerConnection() {
  if (LANLineBuffer.isEmpty()) return;
  WriteErrorLog(kUnit, 24, QStringLiteral("LAN timer line cut off by the lost connection dropped: ") +
                               QString::fromLatin1(LANLineBuffer));
  LANLineBuffer.clear();
}

void TTimingHub::USBTimyTimeReceived(const QString& s) {
  try {
    // The last four characters are not part of the time. The positions below count from the end of
    // what is left and start at 1, hence the extra -1 in each at(). The minimum length of 16 keeps
    // position L-15 inside the text.
    QString line = s.left(std::max<qsizetype>(0, s.size() - 4));
    const int L = int(line.size());
    if (L < 16) return;
    if (line.at(L - 4 - 1) != QLatin1Char('.')) return;
    if (line.at(L - 15 - 1) == QLatin1Char('T')) return;
    // Missing decimals arrive as blanks and are read as zeros, so ".12" followed by two blanks
    // counts as 120 ms.
    for (int pos = L - 2; pos <= L; ++pos)
      if (line.at(pos - 1) == QLatin1Char(' ')) line[pos - 1] = QLatin1Char('0');
    const auto num = [&line](int pos, int count) { return StrToIntSafe(line.mid(pos - 1, count)); };
    // The line numbers its channels from 0, the map from 1. "1M 10:15:30.1200" has length 16:
    // position 1 gives input 2, and the time is ((10 * 60 + 15) * 60 + 30) * 1000 + 120 = 36930120
    // ms. The digit after the milliseconds is not used.
    const int32_t input = num(L - 15, 1) + 1;
    if (input > 8) return;
    const int32_t t = ((num(L - 12, 2) * 60 + num(L - 9, 2)) * 60 + num(L - 6, 2)) * 1000 + num(L - 3, 3);
    AddTimeImpulse(mapped(TimingData, 1, input), mapped(TimingData, 2, input), input, t, QString(), 0);
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

// Fetches one record. The result says whether there was a record, not whether it was usable: if
// its time can't be read, the method still returns true but leaves DeviceNum at 0, so callers must
// test both.
bool TTimingHub::CheckKeyPads(int32_t& DeviceNum, int32_t& InputNum, int32_t& Time) {
  try {
    DeviceNum = 0;
    InputNum = 0;
    Time = 0;
    SummitRecordType record;
    if (dll_get_next_timer_record(record) != 1) return false;
    InputNum = record.Numbers[6];
    QByteArray raw = record.Texts[7];
    const auto nul = raw.indexOf('\0');
    if (nul >= 0) raw.truncate(nul);
    QString text = QString::fromLatin1(raw);
    text.chop(1);
    int32_t ms = 0;
    if (TimeTextToMs(text, ms, false)) {
      Time = ms;
      DeviceNum = record.Numbers[2];
    }
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 21);
    return false;
  }
}

void TTimingHub::PollSummitTimers() {
  try {
    int32_t device = 0, input = 0, t = 0;
    if (!CheckKeyPads(device, input, t) || device == 0) return;
    int32_t n = 0;
    // Devices and inputs are laid out as one row of timer inputs: device 1 takes 1 to 8, device 2
    // takes 9 to 12, and devices 3 to 6 take 13 to 16 with one input each. Device 2 input 3
    // becomes 11, and device 5 input 1 becomes 15. Other combinations give no impulse but still
    // appear in the raw data.
    if (device == 1 && input >= 1 && input <= 8) n = input;
    else if (device == 2 && input >= 1 && input <= 4) n = 8 + input;
    else if (device >= 3 && device <= 6 && input == 1) n = 10 + device;
    if (n != 0) AddTimeImpulse(mapped(TimingData, 1, n), mapped(TimingData, 2, n), n, t, QString(), 0);
    appendRaw(QStringLiteral("Device ") + QString::number(device) + QStringLiteral(" Input ") + QString::number(input) +
              QStringLiteral(" at ") + MsToTimeText(t, 12, 3).trimmed() + QStringLiteral("\r\n"));
  } catch (...) {
    LogCurrentException(kUnit, 22);
  }
}

// ------------------------------------------------------------ device commands

void TTimingHub::ClearTimerMemory() {
  try {
    // An open PTB library connection takes precedence over the serial port, here as in
    // SendTimerClock and SendToPrinter.
    if (PTBOpen) PTB_ClearMemory(PTBHandle);
    else WriteToTimerPort(QByteArray("C"));
  } catch (...) {
    LogCurrentException(QStringLiteral("PTBOptions"), 1);
  }
}

QByteArray TTimingHub::TimerClockText(const QDate& today, int32_t hour, int32_t minute) {
  // Hour and minute always take two digits, so 9 and 7 are sent as "09h07".
  return ToCp1252(QStringLiteral("BDMY") + today.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char(' ') +
                  IntToStrZero(hour, 2) + QLatin1Char('h') + IntToStrZero(minute, 2) + QChar(13));
}

bool TTimingHub::SendTimerClock(const QDate& today, int32_t hour, int32_t minute) {
  try {
    if (PTBOpen) {
      // The fields are single bytes, so the year is sent without its century.
      PTB_SetDateTime(PTBHandle, {uint8_t(today.year() % 100), uint8_t(today.month()), uint8_t(today.day()),
                                  uint8_t(hour), uint8_t(minute), 255});
      return true;
    }
    return WriteToTimerPort(TimerClockText(today, hour, minute));
  } catch (...) {
    LogCurrentException(QStringLiteral("PTBOptions"), 2);
    return false;
  }
}

bool TTimingHub::SwitchS4Baud(const QString& currentBaud) {
  try {
    const char code = char(currentBaud == QLatin1String("4800") ? 138 : 137);
    return WriteToTimerPort(QByteArray(1, code) + '\r');
  } catch (...) {
    LogCurrentException(kUnit, 23);
    return false;
  }
}

void TTimingHub::SyncTimers(int32_t Method, const QString& Time) {
  try {
    // The library gets a buffer of fixed length filled with zero bytes. Cutting the text to one
    // character less than that keeps a zero byte at its end.
    QByteArray buffer(kSummitSyncTextLength, '\0');
    const QByteArray text = ToCp1252(Time.left(kSummitSyncTextLength - 1));
    buffer.replace(0, text.size(), text);
    dll_synch_timers(Method, buffer);
  } catch (...) {
    LogCurrentException(QStringLiteral("SummitSRT1000"), 1);
  }
}

// --------------------------------------------------------------- speed traps

void TTimingHub::CheckTimeForSpeedTrap(int32_t Channel, int32_t TTime, int64_t MicroT) {
  try {
    const int raceType = RaceOptions.RaceTypeRadio;
    const int traps = Race.Intermediates.NumST;
    // There is no early exit, as one input may serve several traps, for example as the end of trap
    // 1 and the start of trap 2; each match gets its own row.
    for (int n = 1; n <= 3; ++n) {
      const QString num = QString::number(n);
      if (raceType == kRaceTypeSingle || raceType == kRaceTypeXC) {
        // Rows are written for any matching trap, but the screen is called just for traps the race
        // really has and while it is showing.
        const bool call = showing(TimingScreen::SingleCourse) && n <= traps;
        if (TimingData.STStart[n] == Channel) {
          addSpeedGridRow(Channel, TTime, QStringLiteral("Speed ") + num + QStringLiteral(" Start"));
          if (call && hooks.SpeedTrapStartReceived) hooks.SpeedTrapStartReceived(n, TTime);
        }
        if (TimingData.STEnd[n] == Channel) {
          addSpeedGridRow(Channel, TTime, QStringLiteral("Speed ") + num + QStringLiteral(" End"));
          if (call && hooks.SpeedTrapEndReceived) hooks.SpeedTrapEndReceived(n, TTime);
        }
      } else if (raceType == kRaceTypeDual) {
        const bool call = showing(TimingScreen::DualDragCourse) && n <= traps;
        const struct {
          int32_t input;
          const char* text;
          const std::function<void(int64_t, int64_t)>& handler;
        } roles[] = {{TimingData.DSTLSt[n], "LSpeed %1 Start", hooks.LeftSpeedTrapStartReceived},
                     {TimingData.DSTLFini[n], "LSpeed %1 End", hooks.LeftSpeedTrapEndReceived},
                     {TimingData.DSTRSt[n], "RSpeed %1 Start", hooks.RightSpeedTrapStartReceived},
                     {TimingData.DSTRFini[n], "RSpeed %1 End", hooks.RightSpeedTrapEndReceived}};
        for (const auto& role : roles) {
          if (role.input != Channel) continue;
          addSpeedGridRow(Channel, TTime, QString::fromLatin1(role.text).arg(n));
          // The dual handlers get the time in the finer MicroT, while the single-course ones get
          // TTime.
          if (call && role.handler) role.handler(int64_t(n), MicroT);
        }
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

void TTimingHub::addSpeedGridRow(int32_t Channel, int32_t TTime, const QString& text) {
  int row;
  if (SpeedGrid.RowCount() == 2 && SpeedGrid.Cell(tgSeq, 1).isEmpty()) row = 1;
  else row = SpeedGrid.AddRow();
  // The row index itself serves as the number; this grid has no counter like TimeSequence.
  SpeedGrid.SetCell(tgSeq, row, QString::number(row));
  SpeedGrid.SetCell(tgInput, row, QString::number(Channel));
  SpeedGrid.SetCell(tgFromTimer, row, MsToTimeText(TTime, 15, 3).trimmed());
  SpeedGrid.SetCell(tgAction, row, text);
  SpeedGrid.SetCell(tgSystemTime, row, clockText());
  SpeedGrid.SetRow(row);
}

// ------------------------------------------------------------ timer printers

bool TTimingHub::TIMY() const {
  if (TimingData.SerialLAN == kConnectSerial)
    return TimingData.Port >= 1 && (TimingData.Index == 15 || TimingData.Index == 21);
  if (TimingData.SerialLAN == kConnectUSB) return TimingData.USBTimerIndex == 1;
  return false;
}

bool TTimingHub::REI2() const {
  return TimingData.SerialLAN == kConnectSerial && TimingData.Port >= 1 && TimingData.Index == 18;
}

bool TTimingHub::CP540() const {
  if (TimingData.SerialLAN == kConnectSerial) return TimingData.Index == 24 || TimingData.Index == 25;
  if (TimingData.SerialLAN == kConnectLAN) return TimingData.LANTimerIndex == 1 || TimingData.LANTimerIndex == 2;
  return false;
}

bool TTimingHub::IsAPrintingTimer() const {
  // A Timy on USB is left out because SendToPrinter can't write to its printer.
  return PTBOpen || CP540() || (TIMY() && TimingData.SerialLAN == kConnectSerial) || REI2();
}

QString TTimingHub::CP540Checksum(const QString& text) {
  // The timer sums the bytes it receives, so the sum is over what is sent.
  uint32_t sum = 0;
  for (char b : ToCp1252(text)) sum += uint8_t(b);
  // The sum is cut to 16 bits and written as four capital hex digits. "PL A" gives 80 + 76 + 32 +
  // 65 = 253, so "00FD".
  return QStringLiteral("%1").arg(sum % 65536, 4, 16, QLatin1Char('0')).toUpper();
}

bool TTimingHub::writeIfFits(const QByteArray& bytes, int64_t needed) {
  // Bytes are written completely or not at all, so the timer never gets half a command because the
  // port buffer is full. Without a hook that reports the free space, it counts as 0.
  const int64_t free = hooks.TimerFreeWriteBuffer ? hooks.TimerFreeWriteBuffer() : 0;
  if (free <= needed || !hooks.TimerWrite) return false;
  hooks.TimerWrite(bytes);
  return true;
}

bool TTimingHub::WriteToTimerPort(const QByteArray& bytes) {
  try {
    // writeIfFits wants more free space than "needed". Passing the size less one therefore lets a
    // command of 5 bytes go out with exactly 5 bytes free.
    return writeIfFits(bytes, int64_t(bytes.size()) - 1);
  } catch (...) {
    LogCurrentException(kUnit, 16);
    return false;
  }
}

void TTimingHub::SendToPrinter(const QString& s) {
  try {
    if (!SettingsControls.TimerPrinterChecked) return;
    if (PTBOpen) {
      QByteArray line = ToCp1252(s).left(kPTBLineLength);
      // The library gets lines of a fixed length, padded with blanks and closed by a zero byte.
      line.append(QByteArray(kPTBLineLength - line.size(), ' '));
      line.append('\0');
      PTB_WriteToPrinter(PTBHandle, line);
      return;
    }
    if (TIMY()) {
      if (TimingData.SerialLAN != kConnectSerial) return;  // a Timy on USB has no printer the program can reach
      const QString text = s.left(99);
      // The command adds four characters to the text: three letters and the carriage return. A
      // text of 10 characters makes 14 bytes and needs at least 15 free.
      writeIfFits(ToCp1252(QStringLiteral("DTP") + text + QChar(13)), int64_t(text.size()) + 4);
      return;
    }
    if (REI2()) {
      if (s.isEmpty()) return;
      writeIfFits(ToCp1252(QChar(25) + s + QStringLiteral("\r\n")), int64_t(s.size()) + 4);
      return;
    }
    // Serial timers not handled above get this form, so the tests for the other printers must stay
    // before it. The checksum covers "PL " and the text, but neither the "#" nor the tab.
    if (TimingData.SerialLAN == kConnectSerial) {
      const QByteArray line = ToCp1252(QStringLiteral("#PL ") + s + QChar(9) + CP540Checksum(QStringLiteral("PL ") + s) +
                                       QStringLiteral("\r\n"));
      const int64_t free = hooks.TimerFreeWriteBuffer ? hooks.TimerFreeWriteBuffer() : 0;
      if (line.size() < free && hooks.TimerWrite) hooks.TimerWrite(line);
      return;
    }
    if (hooks.LANTimerConnected && hooks.LANTimerConnected() && hooks.LANTimerWrite)
      hooks.LANTimerWrite(ToCp1252(QStringLiteral("#PL ") + s + QChar(9)));
  } catch (...) {
    LogCurrentException(kUnit, 15);
  }
}

QString TTimingHub::TimerDescription() const {
  // An index outside the table gives an empty name, so a stored type number that is too high can't
  // read past the end.
  const auto name = [](const auto& names, int i) { return i >= 0 && i < int(names.size()) ? names[i] : QString(); };
  switch (TimingData.SerialLAN) {
    case kConnectSerial: return QStringLiteral("Timer: Serial, ") + name(SerialTimerTypeNames, TimingData.Index) + QChar(13);
    case kConnectLAN: return QStringLiteral("Timer: LAN, ") + name(LANTimerTypeNames, TimingData.LANTimerIndex) + QChar(13);
    case kConnectUSB: return QStringLiteral("Timer: USB, ") + name(USBTimerTypeNames, TimingData.USBTimerIndex) + QChar(13);
    default: return QStringLiteral("Timer : none!?") + QChar(13);
  }
}
