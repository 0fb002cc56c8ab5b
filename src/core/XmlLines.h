#pragma once
// Small helpers for the writers and readers of the line files (race file,
// Defaults.xml): one element per line with fixed indentation, and a cursor
// over the tag source that the readers dispatch on.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

#include "core/Lib.h"
#include "core/XMLFiles.h"
#include "platform/CodePage.h"

// Appends value to line with each line break (CR LF, CR or LF) as one
// blank: an element must stay on its line, or the file cannot be read back.
void AppendOnOneLine(QString& line, const QString& value);

// Appends lines to a list, or, with bytes set, straight to the file's bytes
// (code page 1252, CR LF after each line): a whole race is built in one
// buffer instead of a list of lines that is encoded again. Indentation
// counts in units of `unit` blanks.
struct XmlLineWriter {
  QStringList& lines;
  int unit = 1;
  QByteArray* bytes = nullptr;

  template <class Tag>
  void el(int indent, const Tag& tag, const QString& value) {
    const int blanks = indent * unit;
    if (bytes) {
      bytes->append(blanks, ' ').append('<');
      appendTag(tag);
      bytes->append('>');
      if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        QString flat;
        AppendOnOneLine(flat, value);
        AppendCp1252(*bytes, flat);
      } else {
        AppendCp1252(*bytes, value);
      }
      bytes->append("</", 2);
      appendTag(tag);
      bytes->append(">\r\n", 3);
      return;
    }
    QString line;
    line.reserve(blanks + 2 * qsizetype(tag.size()) + value.size() + 5);
    line.fill(QLatin1Char(' '), blanks);
    line.append(QLatin1Char('<')).append(tag).append(QLatin1Char('>'));
    AppendOnOneLine(line, value);
    line.append(QLatin1String("</")).append(tag).append(QLatin1Char('>'));
    lines << line;
  }
  void el(int indent, const char* tag, const QString& value) { el(indent, QLatin1String(tag), value); }
  template <class Tag>
  void num(int indent, const Tag& tag, int64_t v) { el(indent, tag, QString::number(v)); }
  template <class Tag>
  void nonZero(int indent, const Tag& tag, int64_t v) {
    if (v != 0) num(indent, tag, v);
  }
  template <class Tag>
  void positive(int indent, const Tag& tag, int64_t v) {
    if (v > 0) num(indent, tag, v);
  }
  template <class Tag>
  void nonEmpty(int indent, const Tag& tag, const QString& v) {
    if (!v.isEmpty()) el(indent, tag, v);
  }
  template <class Tag>
  void yn(int indent, const Tag& tag, bool b) { el(indent, tag, BoolToYN(b)); }
  template <class Tag>
  void tf(int indent, const Tag& tag, bool b) { el(indent, tag, BoolToTF(b)); }
  // "Y", and only when set.
  template <class Tag>
  void yesOnly(int indent, const Tag& tag, bool b) {
    if (b) el(indent, tag, QStringLiteral("Y"));
  }
  void open(int indent, const char* tag) { raw(Spaces(indent * unit) + QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>')); }
  void close(int indent, const char* tag) {
    raw(Spaces(indent * unit) + QStringLiteral("</") + QLatin1String(tag) + QLatin1Char('>'));
  }
  // A whole line as it stands.
  void raw(const QString& line) {
    if (bytes) {
      AppendCp1252(*bytes, line);
      bytes->append("\r\n", 2);
    } else {
      lines << line;
    }
  }

 private:
  void appendTag(QLatin1String tag) { bytes->append(tag.data(), tag.size()); }
  void appendTag(const QString& tag) { AppendCp1252(*bytes, tag); }
};

// The tag source, one line at a time.
struct XmlTagReader {
  QString tag;
  QString value;
  int64_t number = 0;
  bool next() {
    if (XmlSourceAtEnd()) return false;
    ReadXmlTagLine(tag, value, number);
    return true;
  }
  // The length of a literal is known: no strlen for each of the hundreds
  // of thousands of tags of a race.
  template <qsizetype N>
  bool is(const char (&name)[N]) const { return tag == QLatin1String(name, N - 1); }
  bool is(QLatin1String name) const { return tag == name; }
  bool yes() const { return value == QLatin1String("Y"); }
  bool isTrue() const { return value == QLatin1String("T"); }
};

// A number read from a file that does not fit its field: the whole read
// fails with it.
class ERangeError : public std::range_error {
 public:
  ERangeError() : std::range_error("Range check error") {}
};
// v when lo <= v <= hi, else ERangeError.
int64_t CheckedRange(int64_t v, int64_t lo, int64_t hi);
int32_t Int32Of(int64_t v);
// v x factor (factor > 0) when the product fits 32 bits, else ERangeError;
// checked before multiplying, so no value of the file can overflow on the way.
int32_t ScaledInt32Of(int64_t v, int32_t factor);

// True when the tag is "<stem>n" with n in lo..hi ("Int" + 1..10,
// "P" + 1..200 ...); n is then that number.
bool StemNumber(const QString& tag, const char* stem, int lo, int hi, int& n);
