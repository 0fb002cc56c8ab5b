#pragma once
// The Daktronics display driver, headless: numbered text frames to two
// serial ports and three UDP targets, the display type that decides what the
// display shows each second, and the series of pages it turns through. The
// window TDakForm shows this state and installs the outputs (its serial
// ports and UDP sockets); tests install their own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

// Items of DisplayTypeRadio.
enum TDakDisplayType { dtBlank = 0, dtTime = 1, dtTest = 2, dtSinglePage = 3, dtSeries = 4, dtCustom = 5 };
const QStringList& DakDisplayTypeItems();

inline constexpr int kDakSerialTextLength = 220;
inline constexpr int kDakUdpTextLength = 280;
inline constexpr int64_t kDakMinFreeBuffer = 250;  // a port with less room skips the frame

// CR "0" frame (2 digits) 4 blanks, the text in 220, CR: 229 bytes, code page 1252.
QByteArray DakSerialFrame(int32_t frame, const QString& text);
// CR, the sequence digit, the frame (2 digits, 3 for the third target), 4
// blanks, the text in 280, CR: 289 or 290 bytes of 7-bit text.
QByteArray DakUdpFrame(int32_t sequence, int32_t frame, const QString& text, bool threeDigitFrame);
// 7-bit text: every other character becomes "?".
QByteArray ToSevenBitText(const QString& text);

struct DakSerialOutput {
  std::function<bool()> IsOpen;
  std::function<int64_t()> FreeWriteBuffer;
  std::function<void(const QByteArray&)> Write;
};

class TDakDriver {
 public:
  int32_t DisplayType = dtTime;
  int32_t DisplayRadioHold = dtTime;
  std::array<DakSerialOutput, 3> Serial;  // [1..2]
  std::array<bool, 4> UDPChecked{};       // [1..3]
  std::array<std::function<void(const QByteArray&)>, 4> UDPSend;  // [1..3]
  std::array<int32_t, 4> UDPChangeFlag{};  // [1..3] sequence digits 0..9
  int32_t CustomFrame = 1;
  QString CustomText;

  // The series: page n is SeriesPages[n - 1]; the grid shows a heading row
  // and at least one (empty) page row.
  QStringList SeriesPages;
  int32_t SeriesFrameNum = 0;
  int32_t CurrentSeriesPage = 0;
  int32_t SeriesPageTime = 0;  // 0 = show the next page at once
  int32_t SecondsPerPage = 10;
  QString SeriesLabel;

  // Lines 4, 5 and 6 of the window's memo.
  QString MemoLine4, MemoLine5, MemoLine6;
  // The window follows the state (memo, series label, current grid row).
  std::function<void()> Changed;

  void SendToDak(int32_t Frame, const QString& Text);
  void DakTimerTimer();
  void AdvanceSeriesPage();
  void ClearSeries();
  void AddToSeries(const QString& Text);
  void StartSeries(int32_t Frame);
  // A page row (1..) of the grid was clicked.
  void SeriesGridClick(int32_t row);
  // The item that stands after the operator clicked item with the radio group focused.
  int32_t DisplayTypeRadioClick(int32_t item, bool focused);
  void SetCustomText(const QString& text);
  // An answer whose number is 1..9 becomes the frame; anything else is ignored.
  void SetCustomFrame(const QString& answer);
  void SetCustom();
  // Rows of the series grid, the heading included.
  int32_t SeriesRowCount() const;

 private:
  void changed();
};

extern TDakDriver DakDriver;
