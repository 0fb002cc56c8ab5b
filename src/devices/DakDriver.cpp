/*
 * Turns a text and a frame number into padded fixed-length frames for the open serial ports and
 * the checked UDP targets. DakTimerTimer picks the text by DisplayType whenever it is called, so
 * most kinds of display are sent again and again; the series goes through AdvanceSeriesPage, which
 * turns the page when its time is up. The paths meet in SendToDak, which adds the clock, settles
 * the frame number, fills the memo lines and calls Changed.
 */
#include "devices/DakDriver.h"

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "devices/Scoreboard.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

TDakDriver DakDriver;

namespace {
const QString kUnit = QStringLiteral("Dak");
const QString kTestText =
    QStringLiteral("Test Message ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890");
}  // namespace

const QStringList& DakDisplayTypeItems() {
  static const QStringList items = {QStringLiteral("Blank (1)"), QStringLiteral("Time (1)"),
                                    QStringLiteral("Test (2)"),  QStringLiteral("Single Page"),
                                    QStringLiteral("Series"),    QStringLiteral("Custom")};
  return items;
}

QByteArray ToSevenBitText(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A surrogate pair is one character: one "?".
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    out.append(c.unicode() < 128 ? char(c.unicode()) : '?');
  }
  return out;
}

// The frames have fixed lengths: the text is padded once it is bytes.
QByteArray DakSerialFrame(int32_t frame, const QString& text) {
  return ToCp1252(QStringLiteral("\r0") + IntToStrZero(frame, 2) + Spaces(4) +
                  PadRight(ToCp1252Text(text), kDakSerialTextLength) + QStringLiteral("\r"));
}

QByteArray DakUdpFrame(int32_t sequence, int32_t frame, const QString& text, bool threeDigitFrame) {
  // The conversion comes before the cut, so left() counts bytes and a surrogate pair has already
  // shrunk to one "?".
  QByteArray body = ToSevenBitText(text).left(kDakUdpTextLength);
  body.append(QByteArray(kDakUdpTextLength - body.size(), ' '));
  return ToSevenBitText(QStringLiteral("\r") + QString::number(sequence % 10) +
                        IntToStrZero(frame, threeDigitFrame ? 3 : 2) + Spaces(4)) +
         body + QByteArray("\r");
}

void TDakDriver::changed() {
  if (Changed) Changed();
}

void TDakDriver::SendToDak(int32_t Frame, const QString& Text) {
  try {
    QString text = Text;
    // DakTimerTimer sends an empty text for both dtBlank and dtTime; this prefix is what tells
    // them apart. At five past nine dtTime shows "09:05:00" and two blanks.
    if (DisplayType != dtBlank) text = ClockNow().time().toString(QStringLiteral("hh:mm:ss")) + Spaces(2) + text;
    bool active = false;
    for (int i = 1; i <= 2; ++i) active = active || (Serial[i].IsOpen && Serial[i].IsOpen());
    for (int i = 1; i <= 3; ++i) active = active || UDPChecked[i];
    if (!active) {
      MemoLine4 = QStringLiteral(">>");
      MemoLine5 = QStringLiteral("Serial Port to Dak not Active");
      changed();
      return;
    }
    if (Frame < 1 || Frame > 9) Frame = 1;
    MemoLine4 = QStringLiteral(">>") + text;
    MemoLine5 = QStringLiteral("  Sent to RTD frame: ") + QString::number(Frame);
    for (int i = 1; i <= 2; ++i) {
      const DakSerialOutput& s = Serial[i];
      // A port without the room misses this frame; there is no retry here.
      if (s.IsOpen && s.IsOpen() && s.FreeWriteBuffer && s.Write && s.FreeWriteBuffer() > kDakMinFreeBuffer)
        s.Write(DakSerialFrame(Frame, text));
    }
    for (int i = 1; i <= 3; ++i) {
      if (!UDPChecked[i]) continue;
      if (UDPSend[i]) UDPSend[i](DakUdpFrame(UDPChangeFlag[i], Frame, text, i == 3));
      // The digit moves on for a checked target even when no UDPSend is installed, from 9 back to
      // 0.
      UDPChangeFlag[i] = (UDPChangeFlag[i] + 1) % 10;
    }
    changed();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TDakDriver::DakTimerTimer() {
  try {
    switch (DisplayType) {
      case dtBlank:
      case dtTime: SendToDak(1, QString()); break;
      case dtTest: SendToDak(2, kTestText); break;
      case dtSeries: AdvanceSeriesPage(); break;
      case dtCustom: SendToDak(CustomFrame, CustomText); break;
      default: break;  // a single page stays as it was sent
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

int32_t TDakDriver::SeriesRowCount() const { return int32_t(std::max<qsizetype>(SeriesPages.size(), 1)) + 1; }

void TDakDriver::AdvanceSeriesPage() {
  try {
    const int32_t now = NowMs();
    const int32_t lastRow = SeriesRowCount() - 1;
    // Zero asks for the next page now. MsOfDayStamp never gives 0, so a page turned at midnight is
    // not taken for that request.
    if (SeriesPageTime == 0 || MsOfDayDiff(now, SeriesPageTime) > SecondsPerPage * 1000) {
      CurrentSeriesPage += 1;
      // After the last page comes page 1. An empty series still counts one row, so page 1 stands
      // and value() below gives an empty text.
      if (CurrentSeriesPage > lastRow || CurrentSeriesPage < 1) CurrentSeriesPage = 1;
      SeriesLabel = QStringLiteral("Page ") + QString::number(CurrentSeriesPage) + QStringLiteral(" of ") +
                    QString::number(lastRow) + QStringLiteral(" to frame ") + QString::number(SeriesFrameNum);
      SeriesPageTime = MsOfDayStamp(now);
    }
    // Sent whether or not the page turned, so the clock in front of the text keeps moving.
    SendToDak(SeriesFrameNum, SeriesPages.value(CurrentSeriesPage - 1));
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TDakDriver::ClearSeries() {
  SeriesPages.clear();
  SeriesLabel.clear();
  changed();
}

void TDakDriver::AddToSeries(const QString& Text) {
  SeriesPages.append(Text);
  changed();
}

void TDakDriver::StartSeries(int32_t Frame) {
  if (SeriesPages.isEmpty()) return;
  SeriesFrameNum = Frame;
  CurrentSeriesPage = 0;
  SeriesPageTime = 0;
  // Set before the call below, because SendToDak reads it. Page 0 and time 0 make that call step
  // to page 1 at once.
  DisplayType = dtSeries;
  AdvanceSeriesPage();
}

void TDakDriver::SeriesGridClick(int32_t row) {
  // One less than the clicked row, as AdvanceSeriesPage adds one: row 3 stores 2 and shows page 3.
  CurrentSeriesPage = row - 1;
  SeriesPageTime = 0;
  AdvanceSeriesPage();
}

int32_t TDakDriver::DisplayTypeRadioClick(int32_t item, bool focused) {
  // The single page and the series are chosen by the senders, never by hand.
  if (focused && (item == dtSinglePage || item == dtSeries)) {
    // A refused click falls back to the last accepted item, which DisplayRadioHold keeps.
    DisplayType = DisplayRadioHold;
  } else {
    DisplayType = item;
    DisplayRadioHold = item;
  }
  return DisplayType;
}

void TDakDriver::SetCustomText(const QString& text) {
  CustomText = text;
  SetCustom();
}

void TDakDriver::SetCustomFrame(const QString& answer) {
  const int32_t n = StrToIntSafe(answer);
  // Any other answer keeps the old frame; the memo line is written again either way.
  if (n >= 1 && n <= 9) CustomFrame = n;
  SetCustom();
}

void TDakDriver::SetCustom() {
  MemoLine6 = QStringLiteral("  Custom(") + QString::number(CustomFrame) + QStringLiteral(")>") + CustomText;
  changed();
}
