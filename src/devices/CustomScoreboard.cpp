/*
 * Sends times and leader pages to a scoreboard whose lines are user-defined templates. A template
 * goes through BuildLine, which fills in the fields for a slot, strips quotes and expands
 * character codes; the result goes to the serial port as CP1252 and to UDP as seven-bit text.
 * Single times arrive through the hooks that InstallHooks sets on TScoreboard, while
 * CustomSBTimerTimer sends the leader list page by page. The Outputs callbacks are optional and
 * are tested before use.
 */
#include "devices/CustomScoreboard.h"

#include <stdexcept>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "devices/DakDriver.h"
#include "devices/Scoreboard.h"
#include "platform/CodePage.h"
#include "core/ReportFields.h"

namespace {
const QString kUnit = QStringLiteral("CustomScoreboard");
// A line waits for a port with room for it; a fuller port skips it.
constexpr int64_t kMinFreeBuffer = 200;
constexpr int32_t kTestTimeMs = 5'025'678;  // 1:23:45.678
// A freeze of 0 from a settings file would divide by zero every second;
// the page's own minimum stands in.
constexpr int32_t kMinFreezeSeconds = 3;

int hexValue(const QString& digits) {
  bool ok = false;
  const int v = digits.toInt(&ok, 16);
  // toInt accepts a sign, which has no place in a character code, so signs are refused separately.
  if (!ok || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
    throw std::invalid_argument(("'" + digits + "' is not a hexadecimal number").toStdString());
  return v;
}
}  // namespace

TCustomScoreboard CustomScoreboard;

// Replaces "#" with decimal digits or "$" with hexadecimal digits, closed by a dot, with that
// character: "#13." and "$0D." both become a carriage return. Without a dot after one to three
// characters, the text stays as it is.
QString ExpandCharCodes(const QString& Text) {
  QString e = Text;
  for (qsizetype i = 0; i + 1 < e.size(); ++i) {
    const QChar c = e.at(i);
    if (c != QLatin1Char('#') && c != QLatin1Char('$')) continue;
    const qsizetype dot = e.indexOf(QLatin1Char('.'), i + 1);
    const qsizetype digits = dot - (i + 1);
    if (dot < 0 || digits < 1 || digits > 3) continue;
    const QString number = e.mid(i + 1, digits);
    const int value = c == QLatin1Char('#') ? StrToIntSafe(number) : hexValue(number);
    // digits + 2 covers the marker and the dot. The loop then steps past the new character, so a
    // "#" made by a code does not start another.
    e.replace(i, digits + 2, QChar(char16_t(value)));
  }
  return e;
}

// Points at the settings rather than copying them, so a changed template applies from the next
// line sent.
TCustomScoreboard::TCustomScoreboard() : TimingData(&Defaults.TimingData) {}

QString TCustomScoreboard::BuildLine(const QString& Template, int32_t Slot) const {
  // Codes are expanded last, so a quote written as "#39." is not stripped.
  return ExpandCharCodes(StripSingleQuotes(ExpandReportFields(Template, QString(), QString(), QString(), Slot)));
}

bool TCustomScoreboard::Active() const {
  return (Outputs.SerialOpen && Outputs.SerialOpen()) || (Outputs.UDPChecked && Outputs.UDPChecked());
}

void TCustomScoreboard::send(const QString& templ, int32_t slot) {
  try {
    if (Outputs.SerialOpen && Outputs.SerialOpen() && Outputs.SerialFreeWriteBuffer &&
        Outputs.SerialFreeWriteBuffer() > kMinFreeBuffer && Outputs.SerialWrite)
      Outputs.SerialWrite(ToCp1252(BuildLine(templ, slot)));
    if (Outputs.UDPChecked && Outputs.UDPChecked() && Outputs.SendDatagram)
      Outputs.SendDatagram(ToSevenBitText(BuildLine(templ, slot)));
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TCustomScoreboard::SendCustomTime() { send(TimingData->CustomSBTime, CustomSBComp); }

void TCustomScoreboard::SendCustomClear() { send(TimingData->CustomSBClear, CustomSBComp); }

void TCustomScoreboard::SendTestTime() {
  CustomSBTime = kTestTimeMs;
  CustomSBComp = 1;
  SendCustomTime();
}

void TCustomScoreboard::CompetitorTime(int32_t Slot, int32_t TimeMs) {
  CustomSBComp = Slot;
  CustomSBTime = TimeMs;
  // In other modes the time is only remembered, so it does not break into a leader page.
  if (Mode == 0) SendCustomTime();
}

void TCustomScoreboard::SelectMode(int32_t Item) {
  Mode = Item;
  if (Item == 1) {
    LeaderPageStart = 1;
    // A count of 0 makes the next timer tick send a page at once.
    LeaderTickCount = 0;
  }
}

void TCustomScoreboard::CustomSBTimerTimer() {
  try {
    const TimingDataType& t = *TimingData;
    const int32_t freeze = t.CustomSBLFreeze > 0 ? t.CustomSBLFreeze : kMinFreezeSeconds;
    // With a freeze of 5, pages go out at counts 0, 5 and 10; the ticks between only count.
    if (LeaderTickCount % freeze != 0) {
      ++LeaderTickCount;
      return;
    }
    const int32_t n = Race.NumComps;
    // Returns without counting, so the first page goes out on the first tick after competitors
    // exist.
    if (n == 0) return;
    int32_t finals = 0, firsts = 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (CalcResultTime(Race.Comps[i], kFinalRun) != 0) ++finals;
      else if (CalcResultTime(Race.Comps[i], 1) != 0) ++firsts;
    }
    const auto hasFinal = [](int32_t s) { return CalcResultTime(Race.Comps[s], kFinalRun) != 0; };
    const auto hasFirst = [](int32_t s) { return CalcResultTime(Race.Comps[s], 1) != 0; };
    // Starts over once the pages have run out: with 25 timed competitors and 10 per page, the
    // starts are 1, 11, 21, and then 31 goes back to 1.
    if (LeaderPageStart < 1 || LeaderPageStart > n || (finals > 0 && !hasFinal(LeaderPageStart)) ||
        (firsts > 0 && !hasFirst(LeaderPageStart)))
      LeaderPageStart = 1;
    // Sorted only at the start of a pass; later pages read on through the order as it stands.
    if (LeaderPageStart == 1) {
      if (finals > 0) SortByRunTime(kFinalRun, 1, n, true);
      else if (firsts > 0) SortByRunTime(1, 1, n, true);
    }
    QString page = BuildLine(t.CustomSBLStart, 1);
    for (int32_t s = LeaderPageStart; s < LeaderPageStart + t.CustomSBLNum; ++s) {
      // Slots without a listed competitor use the alternative template, so each page has
      // CustomSBLNum entries.
      const bool listed = s <= n && (finals == 0 || hasFinal(s)) && (firsts == 0 || hasFirst(s));
      page += listed ? BuildLine(t.CustomSBLData, s) : BuildLine(t.CustomSBLAlt, s);
    }
    page += BuildLine(t.CustomSBLEnd, 1);
    if (Outputs.SerialOpen && Outputs.SerialOpen() && Outputs.SerialFreeWriteBuffer &&
        page.size() < Outputs.SerialFreeWriteBuffer() && Outputs.SerialWrite)
      Outputs.SerialWrite(ToCp1252(page));
    if (Outputs.UDPChecked && Outputs.UDPChecked() && Outputs.SendDatagram) Outputs.SendDatagram(ToSevenBitText(page));
    // Moves on even when the serial port had no room, so that page is skipped rather than sent
    // late.
    LeaderPageStart += t.CustomSBLNum;
    ++LeaderTickCount;
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TCustomScoreboard::InstallHooks(TScoreboard& board) {
  // The hooks hold this object, so it must exist for as long as the board may call them.
  board.hooks.CustomScoreboardActive = [this] { return Active(); };
  board.hooks.CustomScoreboardTime = [this](int32_t slot, int32_t ms) { CompetitorTime(slot, ms); };
  board.hooks.CustomScoreboardClear = [this] { SendCustomClear(); };
}
