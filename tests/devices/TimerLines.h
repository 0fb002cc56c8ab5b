#pragma once
// Timer lines built by position, as the timers' formats are given: a line
// of n characters (blanks), texts put at 1-based positions, and a CR last
// where the format ends its lines with one.

#include <QByteArray>
#include <QString>

class TimerLine {
 public:
  explicit TimerLine(int length, bool endsWithCR = true) : text_(length, QLatin1Char(' ')) {
    if (endsWithCR) text_[length - 1] = QChar(13);
  }
  TimerLine& Put(int pos, const QString& s) {
    for (int i = 0; i < s.size(); ++i) text_[pos - 1 + i] = s.at(i);
    return *this;
  }
  TimerLine& Put(int pos, const char* s) { return Put(pos, QString::fromLatin1(s)); }
  // Positions counted back from the last character: At(L - n) is FromEnd(n).
  TimerLine& PutFromEnd(int n, const char* s) { return Put(int(text_.size()) - n, s); }
  QString Text() const { return text_; }
  QByteArray Bytes() const { return text_.toLatin1(); }

 private:
  QString text_;
};
