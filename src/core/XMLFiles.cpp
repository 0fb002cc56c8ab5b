#include "core/XMLFiles.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/CustomReportDefinition.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/Lib.h"
#include "core/Parallel.h"
#include "core/SetDataPath.h"
#include "core/XmlLines.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"

namespace {
const QString kUnit = QStringLiteral("XMLFiles");

// One kind of tag source: lines and the index of the next one to read. The
// lines are views, of the list it keeps or of a text its caller keeps.
struct LineSource {
  bool active = false;
  QStringList owned;
  QList<QStringView> lines;
  qsizetype index = 0;

  void set(const QStringList& l) {
    owned = l;
    lines.clear();
    lines.reserve(owned.size());
    for (const QString& line : std::as_const(owned)) lines.append(line);
    index = 0;
    active = true;
  }
  void set(const QList<QStringView>& l) {
    owned.clear();
    lines = l;
    index = 0;
    active = true;
  }
  void clear() {
    owned.clear();
    lines.clear();
    index = 0;
    active = false;
  }
  bool atEnd() const { return index >= lines.size(); }
  QStringView next() { return atEnd() ? QStringView() : lines.at(index++); }
};

LineSource listSource;
LineSource arraySource;
LineSource fileSource;

LineSource* currentSource() {
  if (listSource.active) return &listSource;
  if (arraySource.active) return &arraySource;
  if (fileSource.active) return &fileSource;
  return nullptr;
}

// A value held in a 32-bit field; a wider one spoils the whole read.
int32_t int32Value(int64_t number, const QString& tag) {
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    throw std::out_of_range(("value of " + tag + " out of range").toStdString());
  return int32_t(number);
}

const QString kRoot = QStringLiteral("NorrvikReport");

// Nearly every number of a race file is a few plain digits: those are read
// straight from the line. Anything longer or odder takes the general
// conversion, with its checks and its log entry.
int64_t numberOf(QStringView trimmed, QStringView value) {
  const qsizetype from = trimmed.front() == QLatin1Char('-') ? 1 : 0;
  const qsizetype digits = trimmed.size() - from;
  if (digits < 1 || digits > 18) return StrToInt64Safe(value.toString());
  int64_t v = 0;
  for (qsizetype i = from; i < trimmed.size(); ++i) {
    const char16_t c = trimmed[i].unicode();
    if (c < u'0' || c > u'9') return StrToInt64Safe(value.toString());
    v = v * 10 + (c - u'0');
  }
  return from ? -v : v;
}
}  // namespace

void SetXmlListSource(const QStringList& Lines) { listSource.set(Lines); }
void SetXmlListSourceViews(const QList<QStringView>& Lines) { listSource.set(Lines); }
void ClearXmlListSource() { listSource.clear(); }
void SetXmlArraySource(const QStringList& Lines) { arraySource.set(Lines); }
void ClearXmlArraySource() { arraySource.clear(); }

bool OpenXmlFileSource(const QString& FileName) {
  fileSource.clear();
  QStringList lines;
  if (!LoadFileLines(FileName, lines)) return false;
  fileSource.set(lines);
  return true;
}

void CloseXmlFileSource() { fileSource.clear(); }

bool XmlSourceAtEnd() {
  const LineSource* source = currentSource();
  return source == nullptr || source->atEnd();
}

void ReadXmlTagView(QStringView& Tag, QStringView& Value, int64_t& Number) {
  Tag = Value = QStringView();
  Number = 0;
  try {
    LineSource* source = currentSource();
    const QStringView raw = source ? source->next() : QStringView();
    // Views, not copies: a notes page is one line of any length.
    const QStringView line = TrimView(raw);
    const char16_t* p = line.utf16();
    const qsizetype n = line.size();
    if (n >= 2 && p[0] == u'<' && p[1] == u'?') return;
    // The first ">" and the last "<" after it, found in one look at each
    // character: every line of a race comes through here.
    qsizetype close = -1;
    for (qsizetype i = 0; i < n; ++i)
      if (p[i] == u'>') {
        close = i;
        break;
      }
    const qsizetype restFrom = close + 1;
    qsizetype open = -1;
    for (qsizetype i = n - 1; i >= restFrom; --i)
      if (p[i] == u'<') {
        open = i;
        break;
      }
    if (open < 0 && std::find(p, p + restFrom, u'<') == p + restFrom) return;
    // The tag runs from the second character to the one before the first
    // ">"; a line without ">" has no tag but may still have a value.
    if (close >= 2) Tag = line.mid(1, close - 1);
    if (open < 0) return;
    Value = line.mid(restFrom, open - restFrom);
    // Only a text that starts like a number can be one.
    const QStringView t = TrimView(Value);
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front().isDigit())) Number = numberOf(t, Value);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void ReadXmlTagLine(QString& Tag, QString& Value, int64_t& Number) {
  QStringView tag, value;
  ReadXmlTagView(tag, value, Number);
  try {
    // Emptied, not released: a reader that keeps its tag text from line to
    // line then reads a whole race without one allocation for the tags.
    Tag.resize(0);
    Value.resize(0);
    Tag.append(tag);
    Value.append(value);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void WriteElementLine(int32_t Level, const QString& Tag, const QString& Value, QStringList& Lines) {
  // A line break pasted into a definition line would split the element and
  // the file would no longer read back: it is written as one blank.
  QString line = Spaces(2 * Level) + QLatin1Char('<') + Tag + QLatin1Char('>');
  AppendOnOneLine(line, Value);
  Lines.append(line + QStringLiteral("</") + Tag + QLatin1Char('>'));
}

void WriteLinesElement(const QString& Prefix, int32_t NumLines, const QStringList& BlockLines, QStringList& Lines) {
  WriteElementLine(0, Prefix + QStringLiteral("NumLines"), QString::number(NumLines), Lines);
  for (qsizetype i = 0; i < BlockLines.size() && i < 5; ++i) {
    if (TrimText(BlockLines.at(i)).isEmpty()) continue;
    WriteElementLine(0, Prefix + QStringLiteral("Line") + QString::number(i + 1), BlockLines.at(i), Lines);
  }
}

namespace {
// Lines end at CR LF, LF or a lone CR; each line is made once, straight
// from the buffer.
template <class List, class Char, class Make>
List splitLines(const Char* p, qsizetype n, Make make) {
  List lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const Char c = p[i];
    if (c != Char('\r') && c != Char('\n')) continue;
    lines.append(make(p + start, i - start));
    if (c == Char('\r') && i + 1 < n && p[i + 1] == Char('\n')) ++i;
    start = i + 1;
  }
  if (start < n) lines.append(make(p + start, n - start));
  return lines;
}
}  // namespace

QStringList SplitTextLines(const QString& Text) {
  return splitLines<QStringList>(Text.utf16(), Text.size(),
                    [](const ushort* p, qsizetype n) { return QString(reinterpret_cast<const QChar*>(p), n); });
}

QStringList SplitCp1252Lines(const QByteArray& Bytes) {
  return splitLines<QStringList>(Bytes.constData(), Bytes.size(),
                                 [](const char* p, qsizetype n) { return FromCp1252(p, n); });
}

namespace {
QString tooLargeText(qint64 size) {
  return QStringLiteral("The file is %1 MB (%2 bytes), larger than the limit of %3 MB (%4 bytes).")
      .arg(double(size) / (1024.0 * 1024.0), 0, 'f', 1)
      .arg(size)
      .arg(kMaxLineFileBytes / (1024 * 1024))
      .arg(kMaxLineFileBytes);
}
}  // namespace

namespace {
// The file's bytes, or false with the reason: a file above the limit is
// refused from its size before a byte of it is read.
bool readLineFile(const QString& FileName, QByteArray& bytes, QString* Error) {
  QFile file(FileName);
  const auto fail = [&](const QString& reason) {
    if (Error) *Error = reason;
    bytes.clear();
    return false;
  };
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  const qint64 size = file.size();
  if (size > kMaxLineFileBytes) return fail(tooLargeText(size));
  // A byte more than the size shows a file that grew meanwhile (or a
  // device that tells no size): the rest is read, up to one byte past the
  // limit.
  bytes = file.read(size + 1);
  if (bytes.size() > size && file.error() == QFileDevice::NoError)
    bytes += file.read(kMaxLineFileBytes + 1 - bytes.size());
  if (file.error() != QFileDevice::NoError) return fail(file.errorString());
  if (bytes.size() > kMaxLineFileBytes) return fail(tooLargeText(bytes.size()));
  return true;
}
}  // namespace

bool LoadFileLines(const QString& FileName, QStringList& Lines, QString* Error) {
  Lines.clear();
  try {
    QByteArray bytes;
    if (!readLineFile(FileName, bytes, Error)) return false;
    Lines = SplitCp1252Lines(bytes);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    Lines.clear();
    if (Error) *Error = QStringLiteral("Unable to read ") + FileName;
    return false;
  }
}

namespace {
// A race file is some megabytes: a part less than this is not worth a thread.
constexpr qsizetype kBytesPerPart = 256 * 1024;

// The code page's characters for 0x80..0x9F, taken once from the one place
// that knows them, so each part decodes without a call per byte.
const std::array<char16_t, 32>& highCharacters() {
  static const std::array<char16_t, 32> high = [] {
    std::array<char16_t, 32> h{};
    for (size_t i = 0; i < h.size(); ++i) h[i] = FromCp1252Char(char(0x80 + i)).unicode();
    return h;
  }();
  return high;
}

// Eight bytes at a time: most of a race file is plain ASCII between the line
// breaks, so a word without a byte below 0x0E (CR and LF among them), or
// without one above 0x7F, is passed at once.
constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;
uint64_t wordAt(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
bool mayHoldBreak(uint64_t w) { return ((w - kEveryByte * 0x0E) & ~w & kHighBits) != 0; }

// Calls found(end, next) for each line break whose first byte lies in
// [from, to): the line ends at end and the next begins at next. A CR LF
// pair split between two ranges belongs to the first; the second looks back
// at the CR and skips the LF.
template <class Found>
void forEachBreak(const unsigned char* src, qsizetype n, qsizetype from, qsizetype to, Found found) {
  qsizetype i = from;
  while (i < to) {
    if (i + 8 <= to && !mayHoldBreak(wordAt(src + i))) {
      i += 8;
      continue;
    }
    const unsigned char b = src[i];
    if (b == '\r')
      found(i, i + 1 < n && src[i + 1] == '\n' ? i + 2 : i + 1);
    else if (b == '\n' && (i == 0 || src[i - 1] != '\r'))
      found(i, i + 1);
    ++i;
  }
}

// Latin-1 in bulk, then the few bytes where the code page differs.
void decodePart(const unsigned char* src, char16_t* dst, qsizetype from, qsizetype to) {
  QStringDecoder latin1(QStringDecoder::Latin1);
  latin1.appendToBuffer(reinterpret_cast<QChar*>(dst + from),
                        QByteArrayView(reinterpret_cast<const char*>(src + from), to - from));
  const std::array<char16_t, 32>& high = highCharacters();
  for (qsizetype i = from; i < to; ++i) {
    if (i + 8 <= to && (wordAt(src + i) & kHighBits) == 0) {
      i += 7;
      continue;
    }
    if ((src[i] & 0xE0) == 0x80) dst[i] = high[src[i] - 0x80];
  }
}
}  // namespace

void DecodeLineFile(const QByteArray& Bytes, LineFileText& File, int Parts) {
  File = LineFileText{};
  const qsizetype n = Bytes.size();
  if (n == 0) return;
  if (Parts < 1) Parts = 1;
  // One byte is one character: every part knows where its text goes. Each
  // counts the line breaks among its own bytes, and once every part's first
  // line is known, makes its lines.
  File.Text = QString(n, Qt::Uninitialized);
  const auto* src = reinterpret_cast<const unsigned char*>(Bytes.constData());
  char16_t* dst = reinterpret_cast<char16_t*>(File.Text.data());
  const size_t parts = size_t(Parts);
  std::vector<qsizetype> breaks(parts, 0), lastNext(parts, -1);
  RunParts(Parts, [&](int part) {
    const PartRange r = PartOf(n, Parts, part);
    decodePart(src, dst, r.from, r.to);
    qsizetype count = 0, next = -1;
    forEachBreak(src, n, r.from, r.to, [&](qsizetype, qsizetype nx) {
      ++count;
      next = nx;
    });
    breaks[size_t(part)] = count;
    lastNext[size_t(part)] = next;
  });
  std::vector<qsizetype> firstLine(parts + 1, 0), firstStart(parts + 1, 0);
  for (size_t part = 0; part < parts; ++part) {
    firstLine[part + 1] = firstLine[part] + breaks[part];
    firstStart[part + 1] = lastNext[part] < 0 ? firstStart[part] : lastNext[part];
  }
  // A final line break starts no further line.
  const qsizetype lastStart = firstStart[parts];
  const qsizetype count = firstLine[parts] + (lastStart < n ? 1 : 0);
  File.Lines.resize(count);
  QStringView* lines = File.Lines.data();
  RunParts(Parts, [&](int part) {
    const PartRange r = PartOf(n, Parts, part);
    qsizetype start = firstStart[size_t(part)];
    QStringView* out = lines + firstLine[size_t(part)];
    forEachBreak(src, n, r.from, r.to, [&](qsizetype end, qsizetype next) {
      *out++ = QStringView(dst + start, end - start);
      start = next;
    });
  });
  if (lastStart < n) lines[count - 1] = QStringView(dst + lastStart, n - lastStart);
}

bool LoadFileText(const QString& FileName, LineFileText& File, QString* Error) {
  File = LineFileText{};
  try {
    QByteArray bytes;
    if (!readLineFile(FileName, bytes, Error)) return false;
    DecodeLineFile(bytes, File, PartsFor(bytes.size(), kBytesPerPart));
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    File = LineFileText{};
    if (Error) *Error = QStringLiteral("Unable to read ") + FileName;
    return false;
  }
}

QStringList WriteCustomReportXml(const CustomReportType& R) {
  QStringList lines;
  lines.append(QString::fromLatin1(kXmlDeclaration));
  lines.append(QLatin1Char('<') + kRoot + QLatin1Char('>'));
  WriteElementLine(0, QStringLiteral("ToPTopOfFirst"), QString::number(R.ToPTopOfFirst), lines);
  WriteLinesElement(QStringLiteral("ToP"), R.ToPNumLines,
                    {R.ToPLine1, R.ToPLine2, R.ToPLine3, R.ToPLine4, R.ToPLine5}, lines);
  WriteElementLine(0, QStringLiteral("NClassInsertClassTeam"), QString::number(R.NClassInsertClassTeam), lines);
  WriteLinesElement(QStringLiteral("NClass"), R.NClassNumLines,
                    {R.NClassLine1, R.NClassLine2, R.NClassLine3, R.NClassLine4, R.NClassLine5}, lines);
  WriteLinesElement(QStringLiteral("Header"), R.HeaderNumLines,
                    {R.HeaderLine1, R.HeaderLine2, R.HeaderLine3, R.HeaderLine4, R.HeaderLine5}, lines);
  WriteLinesElement(QStringLiteral("Comp"), R.CompNumLines,
                    {R.CompLine1, R.CompLine2, R.CompLine3, R.CompLine4, R.CompLine5}, lines);
  WriteElementLine(0, QStringLiteral("OtherLinesPerPage"), QString::number(R.OtherLinesPerPage), lines);
  WriteElementLine(0, QStringLiteral("FinalResultOnly"), BoolToYN(R.FinalResultOnly), lines);
  WriteElementLine(0, QStringLiteral("SortWanted"), BoolToTF(R.SortWanted), lines);
  WriteElementLine(0, QStringLiteral("Sort1"), R.Sort1, lines);
  WriteElementLine(0, QStringLiteral("Sort2"), R.Sort2, lines);
  WriteElementLine(0, QStringLiteral("Sort3"), R.Sort3, lines);
  WriteElementLine(0, QStringLiteral("ISelection1"), R.ISelection1, lines);
  WriteElementLine(0, QStringLiteral("ISelection2"), R.ISelection2, lines);
  WriteElementLine(0, QStringLiteral("ISelection3"), R.ISelection3, lines);
  lines.append(QStringLiteral("</") + kRoot + QLatin1Char('>'));
  return lines;
}

bool SaveCustomReportFile(const QString& Folder, const QString& ReportName) {
  try {
    const QString folder = Folder.isEmpty() ? DataFolder : Folder;
    if (folder.isEmpty()) throw EWriteError(QStringLiteral("No custom report folder selected."));
    // The name becomes a file name: it must not lead out of the folder.
    if (ReportName.contains(QLatin1Char('/')) || ReportName.contains(QLatin1Char('\\')) ||
        ReportName.contains(QStringLiteral("..")))
      throw EWriteError(QStringLiteral("The report name may not contain \"/\", \"\\\" or \"..\"."));
    const QString fileName =
        MatchFileNameNoCase(JoinPath(folder, ReportName + QString::fromLatin1(kCustomReportExtension)));
    SaveStringsAtomic(WriteCustomReportXml(CustomReport), fileName);
    return true;
  } catch (const std::exception& e) {
    LogCurrentException(kUnit, 10);
    MessageDlg(QStringLiteral("Unable to save custom report.\r\r") + ExceptionMessage(e), TMsgDlgType::mtError, mbOK);
    return false;
  } catch (...) {
    LogCurrentException(kUnit, 10);
    MessageDlg(QStringLiteral("Unable to save custom report.\r\r"), TMsgDlgType::mtError, mbOK);
    return false;
  }
}

namespace {
// A definition from another club is input: each count is held to the range
// the editor offers. A number outside it is brought in, with one error-log
// line naming the element; a text that is no number at all has no value to
// bring in, and the file is refused. Empty stays 0, as it always read.
struct CustomReportReading {
  QString fileName;
  QString refusal;  // why the file cannot be used; empty while it can
};

bool wholeNumberText(const QString& t) {
  const qsizetype from = t.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (t.size() == from) return false;
  for (qsizetype i = from; i < t.size(); ++i)
    if (!t[i].isDigit() || t[i].unicode() > 127) return false;
  return true;
}

void readCustomReportCount(CustomReportType& R, const CustomReportCountType& count, const QString& value,
                           CustomReportReading& reading) {
  const QString t = value.trimmed();
  if (!t.isEmpty() && !wholeNumberText(t)) {
    reading.refusal = QString::fromLatin1(count.Element) + QStringLiteral(" is not a number: ") + t.left(40);
    return;
  }
  const bool negative = t.startsWith(QLatin1Char('-'));
  QString digits = negative ? t.mid(1) : t;
  while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
  // Longer than any count could be: past the end of the range on its side.
  int64_t n = 0;
  if (digits.size() > 12) n = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  else if (!digits.isEmpty()) n = (negative ? -1 : 1) * digits.toLongLong();
  const int32_t held = int32_t(std::clamp<int64_t>(n, count.Min, count.Max));
  if (held != n)
    WriteErrorLog(kUnit, 12,
                  QString::fromLatin1(count.Element) + QStringLiteral(" ") + t.left(40) + QStringLiteral(" outside ") +
                      QString::number(count.Min) + QStringLiteral("..") + QString::number(count.Max) +
                      QStringLiteral(", read as ") + QString::number(held) + QStringLiteral(" in ") + reading.fileName);
  R.*count.Field = held;
}

// One element of a definition into the record; unknown tags are ignored.
void readCustomReportElement(CustomReportType& R, const QString& tag, const QString& value, int64_t number,
                             CustomReportReading& reading) {
  struct TextField {
    const char* tag;
    QString CustomReportType::*field;
  };
  struct IntField {
    const char* tag;
    int32_t CustomReportType::*field;
  };
  static const IntField ints[] = {
      {"ToPTopOfFirst", &CustomReportType::ToPTopOfFirst},
      {"NClassInsertClassTeam", &CustomReportType::NClassInsertClassTeam},
  };
  static const TextField texts[] = {
      {"ToPLine1", &CustomReportType::ToPLine1},       {"ToPLine2", &CustomReportType::ToPLine2},
      {"ToPLine3", &CustomReportType::ToPLine3},       {"ToPLine4", &CustomReportType::ToPLine4},
      {"ToPLine5", &CustomReportType::ToPLine5},       {"NClassLine1", &CustomReportType::NClassLine1},
      {"NClassLine2", &CustomReportType::NClassLine2}, {"NClassLine3", &CustomReportType::NClassLine3},
      {"NClassLine4", &CustomReportType::NClassLine4}, {"NClassLine5", &CustomReportType::NClassLine5},
      {"HeaderLine1", &CustomReportType::HeaderLine1}, {"HeaderLine2", &CustomReportType::HeaderLine2},
      {"HeaderLine3", &CustomReportType::HeaderLine3}, {"HeaderLine4", &CustomReportType::HeaderLine4},
      {"HeaderLine5", &CustomReportType::HeaderLine5}, {"CompLine1", &CustomReportType::CompLine1},
      {"CompLine2", &CustomReportType::CompLine2},     {"CompLine3", &CustomReportType::CompLine3},
      {"CompLine4", &CustomReportType::CompLine4},     {"CompLine5", &CustomReportType::CompLine5},
      {"Sort1", &CustomReportType::Sort1},             {"Sort2", &CustomReportType::Sort2},
      {"Sort3", &CustomReportType::Sort3},             {"ISelection1", &CustomReportType::ISelection1},
      {"ISelection2", &CustomReportType::ISelection2}, {"ISelection3", &CustomReportType::ISelection3},
  };
  for (const CustomReportCountType& c : CustomReportCounts()) {
    if (tag == QLatin1String(c.Element)) {
      readCustomReportCount(R, c, value, reading);
      return;
    }
  }
  for (const IntField& f : ints) {
    if (tag == QLatin1String(f.tag)) {
      R.*f.field = int32Value(number, tag);
      return;
    }
  }
  for (const TextField& f : texts) {
    if (tag == QLatin1String(f.tag)) {
      R.*f.field = value;
      return;
    }
  }
  if (tag == QLatin1String("FinalResultOnly"))
    R.FinalResultOnly = value == QLatin1String("Y");
  else if (tag == QLatin1String("SortWanted"))
    R.SortWanted = value == QLatin1String("T");
  else if (tag == QLatin1String("NClassInsertClass"))  // files of older versions
    R.NClassInsertClassTeam = value == QLatin1String("Y") ? 1 : 0;
}
}  // namespace

bool LoadCustomReportFile(const QString& FileName) {
  InitCustomReport(CustomReport);
  const QString fileName = MatchFileNameNoCase(FileName);
  if (!QFile::exists(fileName)) {
    MessageDlg(QStringLiteral("Custom Report Not Found\r\r") + FileName, TMsgDlgType::mtError, mbOK);
    return false;
  }
  if (!OpenXmlFileSource(fileName)) {
    MessageDlg(QStringLiteral("Unable to Read Custom Report\r\r") + FileName, TMsgDlgType::mtError, mbOK);
    return false;
  }
  bool ok = true;
  CustomReportReading reading;
  reading.fileName = FileName;
  try {
    QString tag, value;
    int64_t number = 0;
    while (!XmlSourceAtEnd() && reading.refusal.isEmpty()) {
      ReadXmlTagLine(tag, value, number);
      if (tag != kRoot) continue;
      InitCustomReport(CustomReport);
      while (!XmlSourceAtEnd() && reading.refusal.isEmpty()) {
        ReadXmlTagLine(tag, value, number);
        if (tag == QLatin1Char('/') + kRoot) break;
        readCustomReportElement(CustomReport, tag, value, number, reading);
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 11);
    ok = false;
  }
  CloseXmlFileSource();
  if (!reading.refusal.isEmpty()) {
    // Nothing of a refused file is used.
    InitCustomReport(CustomReport);
    MessageDlg(QStringLiteral("Custom Report Not Valid\r\r") + FileName + QStringLiteral("\r\r") + reading.refusal,
               TMsgDlgType::mtError, mbOK);
    return false;
  }
  return ok;
}
