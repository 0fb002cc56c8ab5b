#pragma once
// Small helpers for the writers and readers of the line files (race file,
// Defaults.xml): one element per line with fixed indentation, and a cursor
// over the tag source that the readers dispatch on.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "core/Lib.h"
#include "core/XMLFiles.h"
#include "platform/CodePage.h"

// Appends value to line with each line break (CR LF, CR or LF) as one
// blank: an element must stay on its line, or the file cannot be read back.
void AppendOnOneLine(QString& line, QStringView value);

// The bytes of a whole line file as it is built: code page 1252, CR LF
// after each line. A full race is some 4 MB in a few hundred thousand small
// pieces, so a piece is copied into room already there instead of going
// through a QByteArray append each time.
class LineFileBytes {
 public:
  explicit LineFileBytes(qsizetype expected);
  void put(const char* text, qsizetype size) { std::memcpy(room(size), text, size_t(size)); }
  void put(char c) { *room(1) = c; }
  void put(QLatin1String text) { put(text.data(), text.size()); }
  void blanks(int count) { std::memset(room(count), ' ', size_t(count)); }
  void putNumber(int64_t v);
  // The text in code page 1252 with each line break as one blank, as
  // AppendOnOneLine gives it.
  void putOnOneLine(QStringView text);
  // One whole element line: blanks, <tag>value</tag>, CR LF. Most lines of
  // a race take this way, so it makes room once and copies straight in.
  void element(int blanks, QLatin1String tag, QStringView value);
  void element(int blanks, QLatin1String tag, int64_t value);
  // The file; the builder is empty afterwards.
  QByteArray take();

 private:
  char* room(qsizetype n) {
    if (n > capacity_ - size_) grow(n);
    char* at = data_ + size_;
    size_ += n;
    return at;
  }
  void grow(qsizetype n);
  QByteArray buffer_;
  char* data_ = nullptr;
  qsizetype size_ = 0;
  qsizetype capacity_ = 0;
};

// Appends lines to a list, or, with bytes set, straight to the file's bytes:
// a whole race is built in one buffer instead of a list of lines that is
// encoded again. Indentation counts in units of `unit` blanks.
struct XmlLineWriter {
  QStringList& lines;
  int unit = 1;
  LineFileBytes* bytes = nullptr;

  template <class Tag>
  void el(int indent, const Tag& tag, QStringView value) {
    const int blanks = indent * unit;
    if (bytes) {
      if constexpr (std::is_same_v<Tag, QLatin1String>) {
        bytes->element(blanks, tag, value);
      } else {
        bytes->blanks(blanks);
        bytes->put('<');
        putTag(tag);
        bytes->put('>');
        bytes->putOnOneLine(value);
        bytes->put("</", 2);
        putTag(tag);
        bytes->put(">\r\n", 3);
      }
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
  void el(int indent, const char* tag, QStringView value) { el(indent, QLatin1String(tag), value); }
  template <class Tag>
  void num(int indent, const Tag& tag, int64_t v) {
    if (!bytes) return el(indent, tag, QString::number(v));
    if constexpr (std::is_same_v<Tag, QLatin1String>) {
      bytes->element(indent * unit, tag, v);
      return;
    }
    bytes->blanks(indent * unit);
    bytes->put('<');
    putTag(tag);
    bytes->put('>');
    bytes->putNumber(v);
    bytes->put("</", 2);
    putTag(tag);
    bytes->put(">\r\n", 3);
  }
  void num(int indent, const char* tag, int64_t v) { num(indent, QLatin1String(tag), v); }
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
  void open(int indent, const char* tag) { section(indent, tag, false); }
  void close(int indent, const char* tag) { section(indent, tag, true); }
  // A whole line as it stands.
  void raw(const QString& line) {
    if (bytes) {
      bytes->putOnOneLine(line);
      bytes->put("\r\n", 2);
    } else {
      lines << line;
    }
  }

 private:
  void putTag(QLatin1String tag) { bytes->put(tag); }
  void putTag(const QString& tag) { bytes->putOnOneLine(tag); }
  void section(int indent, const char* tag, bool closing) {
    if (!bytes) {
      raw(Spaces(indent * unit) + (closing ? QStringLiteral("</") : QStringLiteral("<")) + QLatin1String(tag) +
          QLatin1Char('>'));
      return;
    }
    bytes->blanks(indent * unit);
    if (closing)
      bytes->put("</", 2);
    else
      bytes->put('<');
    bytes->put(QLatin1String(tag));
    bytes->put(">\r\n", 3);
  }
};

// Tag names are compared many times on every line of a race, by the
// readers and by the file check: the size first (most names asked about are
// not the line's, and nearly all of those differ in it), then letter by
// letter in place, where Qt's comparison is a call each time.
inline bool SameTag(QStringView tag, QLatin1String name) {
  if (tag.size() != name.size()) return false;
  const char16_t* t = tag.utf16();
  const char* n = name.data();
  for (qsizetype i = 0; i < tag.size(); ++i)
    if (t[i] != char16_t(static_cast<unsigned char>(n[i]))) return false;
  return true;
}

inline void ReadTagLineInto(QString& tag, QString& value, int64_t& number) { ReadXmlTagLine(tag, value, number); }
inline void ReadTagLineInto(QStringView& tag, QStringView& value, int64_t& number) {
  ReadXmlTagView(tag, value, number);
}

// The tag source, one line at a time: as texts of its own (XmlTagReader),
// or as views into the source's lines, valid while the source is set
// (XmlViewReader): the race's competitors and log are most of its lines,
// and a view costs nothing for the many lines whose text is not kept.
template <class Text>
struct BasicXmlTagReader {
  Text tag;
  Text value;
  int64_t number = 0;
  bool next() {
    if (XmlSourceAtEnd()) return false;
    ReadTagLineInto(tag, value, number);
    return true;
  }
  // The length of a literal is known: no strlen for each of the hundreds
  // of thousands of tags of a race.
  template <qsizetype N>
  bool is(const char (&name)[N]) const { return SameTag(tag, QLatin1String(name, N - 1)); }
  bool is(QLatin1String name) const { return SameTag(tag, name); }
  bool yes() const { return value == QLatin1String("Y"); }
  bool isTrue() const { return value == QLatin1String("T"); }
};
using XmlTagReader = BasicXmlTagReader<QString>;
using XmlViewReader = BasicXmlTagReader<QStringView>;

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
bool StemNumber(QStringView tag, const char* stem, int lo, int hi, int& n);
