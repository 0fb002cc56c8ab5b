#include "core/XMLFiles.h"

#include <QFile>
#include <limits>
#include <stdexcept>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/Lib.h"
#include "core/SetDataPath.h"
#include "core/XmlLines.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "reports/EditCustomReport.h"

namespace {
const QString kUnit = QStringLiteral("XMLFiles");

// One kind of tag source: lines and the index of the next one to read.
struct LineSource {
  bool active = false;
  QStringList lines;
  qsizetype index = 0;

  void set(const QStringList& l) {
    lines = l;
    index = 0;
    active = true;
  }
  void clear() {
    lines.clear();
    index = 0;
    active = false;
  }
  bool atEnd() const { return index >= lines.size(); }
  QString next() { return atEnd() ? QString() : lines.at(index++); }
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
}  // namespace

void SetXmlListSource(const QStringList& Lines) { listSource.set(Lines); }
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

void ReadXmlTagLine(QString& Tag, QString& Value, int64_t& Number) {
  try {
    Tag.clear();
    Value.clear();
    Number = 0;
    LineSource* source = currentSource();
    const QString raw = source ? source->next() : QString();
    const QString line = TrimText(raw);
    if (line.startsWith(QStringLiteral("<?"))) return;
    if (!line.contains(QLatin1Char('<'))) return;
    const qsizetype close = line.indexOf(QLatin1Char('>'));
    // The tag runs from the second character to the one before the first
    // ">"; a line without ">" has no tag but may still have a value.
    if (close >= 2) Tag = line.mid(1, close - 1);
    // The whole rest: a notes page is one line of any length.
    const QString rest = line.mid(close + 1);
    const qsizetype open = rest.lastIndexOf(QLatin1Char('<'));
    if (open < 0) return;
    Value = rest.left(open);
    Number = StrToInt64Safe(Value);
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

QStringList SplitTextLines(const QString& Text) {
  QStringList lines;
  const QChar* p = Text.constData();
  const qsizetype n = Text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c != u'\r' && c != u'\n') continue;
    lines.append(QString(p + start, i - start));
    if (c == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(QString(p + start, n - start));
  return lines;
}

bool LoadFileLines(const QString& FileName, QStringList& Lines, QString* Error) {
  Lines.clear();
  try {
    QFile file(FileName);
    const auto fail = [&] {
      if (Error) *Error = file.errorString();
      return false;
    };
    if (!file.open(QIODevice::ReadOnly)) return fail();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return fail();
    Lines = SplitTextLines(FromCp1252(bytes));
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    Lines.clear();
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
// One element of a definition into the record; unknown tags are ignored.
void readCustomReportElement(CustomReportType& R, const QString& tag, const QString& value, int64_t number) {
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
      {"ToPNumLines", &CustomReportType::ToPNumLines},
      {"NClassInsertClassTeam", &CustomReportType::NClassInsertClassTeam},
      {"NClassNumLines", &CustomReportType::NClassNumLines},
      {"HeaderNumLines", &CustomReportType::HeaderNumLines},
      {"CompNumLines", &CustomReportType::CompNumLines},
      {"OtherLinesPerPage", &CustomReportType::OtherLinesPerPage},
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
  try {
    QString tag, value;
    int64_t number = 0;
    while (!XmlSourceAtEnd()) {
      ReadXmlTagLine(tag, value, number);
      if (tag != kRoot) continue;
      InitCustomReport(CustomReport);
      while (!XmlSourceAtEnd()) {
        ReadXmlTagLine(tag, value, number);
        if (tag == QLatin1Char('/') + kRoot) break;
        readCustomReportElement(CustomReport, tag, value, number);
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 11);
    ok = false;
  }
  CloseXmlFileSource();
  return ok;
}
