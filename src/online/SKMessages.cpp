/*
 * Turns race, competitor and operator data into the texts posted to the live-results service. Text
 * typed by the operator passes one of two cleaners first, since "|", "~" and "&" separate fields,
 * records and parameters. The record builders read RaceOptions and the timing screens; competitor
 * and result texts are stored in the CompType itself, the others go back to the caller. Messages
 * and reports take another path: QueueSKTask measures them with SKTaskRequest and puts them in a
 * ring held in globals. These globals have no lock, so they depend on being used from one thread.
 */
#include "online/SKMessages.h"

#include <QLocale>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Defaults.h"
#include "core/Results.h"
#include "core/TextGrid.h"
#include "platform/Dialogs.h"
#include "timing/DualCourse.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

int32_t SKStep = 0;
int32_t SKSendCount = 0;
int32_t SKSendIndex[kSKBatchSize + 1] = {};
QString SKSendText[kSKBatchSize + 1];
int32_t SKRequestSeq = 0;
int32_t SKTimer2Cursor = 0;

// Slots 1 to 2000 form the ring; slot 0 stays out of it, because the wrap in QueueSKTask leads
// from 2000 back to 1. One slot is kept free, since equal read and write indexes mean empty, so at
// most 1999 tasks can wait.
RTQueueType RTQueue[kRTQueueSize + 1];
int32_t RTQueueNext = 1;
int32_t RTQueueRead = 1;
bool RTQueueBusy = false;

namespace {
const QString kUnit = QStringLiteral("GeneralLib");

// The characters both cleaners let through unchanged; ":" only in records.
bool keptCharacter(char16_t c, bool colon) {
  // ASCII letters only: an accented letter fails here and goes out as its code, so "é" becomes
  // "{233}". Braces are not in the list below either, which keeps typed braces apart from encoded
  // ones: "{" is written as "{123}".
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  switch (c) {
    case u'!': case u'#': case u'$': case u'(': case u')': case u'*': case u'+': case u',': case u'-':
    case u'.': case u'/': case u'=': case u'@': case u'[': case u'\\': case u']': case u'^': case u'_':
    case u'`': case u'~':
      return true;
    case u':':
      return colon;
    default:
      return false;
  }
}

void appendKept(QString& out, char16_t c, bool colon) {
  if (keptCharacter(c, colon)) {
    out += QChar(c);
  } else {
    // The number is the decimal UTF-16 unit, so a character outside the basic plane gives two
    // groups in a row. One unit can grow to seven characters, as in "{65535}", so the cleaned text
    // can be much longer than the typed one.
    out += QLatin1Char('{');
    out += QString::number(int(c));
    out += QLatin1Char('}');
  }
}

// "&&" and then every "&" left become "and"; the rest is encoded.
QString encodeAmpersandsAndRest(const QString& text, bool colon) {
  QString out;
  out.reserve(text.size() + 16);
  const int n = int(text.size());
  for (int i = 0; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'&') {
      // Skips the second "&" of a pair: "A&&B" gives "AandB", while "A&&&B" gives "AandandB", one
      // "and" for the pair and one for the single left over.
      if (i + 1 < n && text.at(i + 1) == QLatin1Char('&')) ++i;
      out += QStringLiteral("and");
    } else {
      appendKept(out, c, colon);
    }
  }
  return out;
}

// Cuts blanks and control characters at the right end and leaves the left end alone, so the
// indentation of a report line survives.
QString trimRight(const QString& text) {
  int end = int(text.size());
  while (end > 0 && text.at(end - 1).unicode() <= u' ') --end;
  return text.left(end);
}

void ensureSKID(CompType& comp) {
  // An existing ID is kept, so the competitor, result and on-course records of one racer all carry
  // the same one.
  if (comp.SKID.isEmpty()) comp.SKID = RandomLetters();
}

// Trimming has to come first: EscapeSKText turns blanks into "+", which trimmed() would no longer
// remove.
QString escTrim(const QString& text) { return EscapeSKText(text.trimmed()); }

QString finalResultCaption() {
  const QStringList* items = nullptr;
  int32_t index = -1;
  switch (RaceOptions.RaceTypeRadio) {
    case kRaceTypeSingle:
      items = &SingleCourseOptionsRadioItems();
      index = RaceOptions.SingleCourseOptionsRadio;
      break;
    case kRaceTypeDual:
      items = &DualCourseOptionsRadioItems();
      index = RaceOptions.DualCourseOptionsRadio;
      break;
    case kRaceTypeXC:
      items = &XCCourseOptionsRadioItems();
      index = RaceOptions.XCCourseOptionsRadio;
      break;
    default:
      return QString();
  }
  // An index outside the item list, such as -1, gives an empty caption instead of a read past the
  // list.
  return index >= 0 && index < items->size() ? items->at(index) : QString();
}

QString raceTypeCaption() {
  switch (RaceOptions.RaceTypeRadio) {
    case kRaceTypeSingle:
      return QStringLiteral("Single Course");
    case kRaceTypeDual:
      return QStringLiteral("Dual Course");
    case kRaceTypeXC:
      return QStringLiteral("XC/MTB/Running");
    default:
      return QString();
  }
}

// A screen that is not showing is not asked. The dual-course lookup is a hook that can be unset,
// so it is tested before it is called.
bool bibOnCourse(const QString& bib) {
  if (TimingScreenShowing(TimingScreen::SingleCourse) && SingleCourse.BibOnCourse(bib)) return true;
  return TimingScreenShowing(TimingScreen::DualCourse) && SKDualCourseSource.BibOnCourse &&
         SKDualCourseSource.BibOnCourse(bib);
}

// Adds one racer to both texts or to neither. With SKID ABC, course "1", time "75" and extra "2",
// ids gains "|q=ABC" and detail gains "|q=ABC=1=75=2". Because ids carries no seconds, it stays
// equal while the same racers are on course in the same order.
void addOnCourseItem(RaceType& race, const QString& bib, const QString& course, const QString& timeText,
                     const QString& extra, QString& ids, QString& detail) {
  QString t = timeText.trimmed();
  const int blank = int(t.indexOf(QLatin1Char(' ')));
  // Keeps what stands before the first blank, so a remark behind the time does not reach
  // TimeTextToMs.
  if (blank >= 0) t = t.left(blank);
  // A bare number is then read as seconds, not as hhmmsshh digits.
  t += QLatin1Char('.');
  int32_t slot = 0;
  int32_t ms = 0;
  if (!FindCompetitorByBib(bib, slot) || slot < 1 || slot > kNumCompSlots) return;
  if (!TimeTextToMs(t, ms, false)) return;
  CompType& comp = race.Comps[slot];
  // Comes after both checks, so a racer who is left out is not given a new ID.
  ensureSKID(comp);
  ids += QStringLiteral("|q=") + comp.SKID;
  detail += QStringLiteral("|q=") + comp.SKID + QLatin1Char('=') + course + QLatin1Char('=') +
            QString::number(ms / 1000) + QLatin1Char('=') + extra;
}
}  // namespace

// ---------------------------------------------------------------- cleaners

QString EscapeSKText(const QString& text) {
  // Works in two passes: fixed replacements first, then ampersands and encoding. Each character is
  // replaced once, so the "+" made from a blank is not turned into "plus" again. "A+B & C|D"
  // becomes "AplusB+&+CD" and then "AplusB+and+CD".
  try {
    QString step;
    step.reserve(text.size() + 8);
    for (QChar ch : text) {
      switch (ch.unicode()) {
        case u'+':
          step += QStringLiteral("plus");
          break;
        case u' ':
          step += QLatin1Char('+');
          break;
        case u'\'':
          step += QLatin1Char('`');
          break;
        // These are dropped here, because "|" would open a field and "~" would end a record, and
        // keptCharacter would let "~" and "#" through.
        case u'|':
        case u'~':
        case u'#':
          break;
        default:
          step += ch;
      }
    }
    return encodeAmpersandsAndRest(step, true);
  } catch (...) {
    LogCurrentException(kUnit, 601);
    return QString();
  }
}

// Differs from EscapeSKText in what it does with separators: "|" is encoded as "{124}" instead of
// dropped, and an apostrophe disappears instead of becoming a backquote. "10:30 Start" gives
// "10{58}30+Start". An exception is logged and gives an empty text.
QString RTFix(const QString& text) {
  try {
    QString step;
    step.reserve(text.size() + 8);
    for (QChar ch : text) {
      switch (ch.unicode()) {
        case u' ':
          step += QLatin1Char('+');
          break;
        case u'\'':
        case u'#':
          break;
        default:
          step += ch;
      }
    }
    // "&" alone becomes "and" here, so "&&" gives "andand".
    QString out;
    out.reserve(step.size() + 16);
    for (QChar ch : step) {
      if (ch == QLatin1Char('&'))
        out += QStringLiteral("and");
      else
        appendKept(out, ch.unicode(), false);
    }
    return out;
  } catch (...) {
    LogCurrentException(kUnit, 602);
    return QString();
  }
}

QString SKField(const QString& key, const QString& value) {
  return QLatin1Char('|') + key + QLatin1Char('=') + value;
}

// ---------------------------------------------------------------- records

QString SKColumnValue(const QString& columnName, const CompType& comp) {
  // Age 0 counts as not entered and shows as empty. "Gender+Age" then ends in a blank, which
  // escTrim removes in BuildSKCompMessage; with age 34 it sends "F+34".
  const QString age = comp.Age == 0 ? QString() : QString::number(comp.Age);
  if (columnName == QLatin1String("Team")) return comp.Team;
  if (columnName == QLatin1String("Class")) return comp.Class;
  if (columnName == QLatin1String("Gender")) return comp.Gender;
  if (columnName == QLatin1String("Age")) return age;
  if (columnName == QLatin1String("Gender+Age")) return comp.Gender + QLatin1Char(' ') + age;
  if (columnName == QLatin1String("City")) return comp.Address.City;
  if (columnName == QLatin1String("State")) return comp.Address.State;
  if (columnName == QLatin1String("Custom1")) return comp.Custom1;
  if (columnName == QLatin1String("Custom2")) return comp.Custom2;
  if (columnName == QLatin1String("Custom3")) return comp.Custom3;
  // An unknown column name gives an empty value, whereas SKColumnCaption returns such a name
  // unchanged as its caption.
  return QString();
}

QString SKColumnCaption(const QString& columnName) {
  if (columnName == QLatin1String("Custom1")) return RaceOptions.Custom1Edit;
  if (columnName == QLatin1String("Custom2")) return RaceOptions.Custom2Edit;
  if (columnName == QLatin1String("Custom3")) return RaceOptions.Custom3Edit;
  // The blank matters: escaping turns "Gender Age" into "Gender+Age", while the raw column name
  // would go out as "GenderplusAge".
  if (columnName == QLatin1String("Gender+Age")) return QStringLiteral("Gender Age");
  return columnName;
}

QString BuildSKHeaderMessage() {
  // Declared outside the try block, so that after an exception the fields added so far are still
  // returned.
  QString h;
  try {
    const RaceOptionsType& o = RaceOptions;
    h += SKField(QStringLiteral("hLC"), escTrim(o.Course1Edit));
    h += SKField(QStringLiteral("hRC"), escTrim(o.Course2Edit));
    h += SKField(QStringLiteral("hTmC"), escTrim(SKColumnCaption(o.SKTeamColumnCombo)));
    h += SKField(QStringLiteral("hCsC"), escTrim(SKColumnCaption(o.SKClassColumnCombo)));
    // The four caption fields stand in front of the header record. This "~" separates them from
    // it, so fields added below belong to "*=H".
    h += QStringLiteral("~*=H");
    h += SKField(QStringLiteral("r"), escTrim(o.SKResortEdit));
    // Fixed separators, whatever the computer's own date and time format.
    const QString start = o.RaceDatePicker.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
                          o.StartTimePicker.time().toString(QStringLiteral("hh:mm"));
    // escTrim turns the blank between date and time into "+" and keeps the colon, as in
    // "2024/01/06+09:30".
    h += SKField(QStringLiteral("st"), escTrim(start));
    h += SKField(QStringLiteral("rn"), escTrim(o.HeaderLine1));
    h += SKField(QStringLiteral("co"), escTrim(o.RTCountryCombo));
    h += SKField(QStringLiteral("pr"), escTrim(StateToAbbreviation(o.RTStateCombo.trimmed())));
    h += SKField(QStringLiteral("rt"), escTrim(raceTypeCaption()));
    h += SKField(QStringLiteral("fi"), escTrim(finalResultCaption()));
    const QString password = SettingsControls.SKPassword.trimmed();
    // Without a password the field is left out altogether rather than sent empty.
    if (!password.isEmpty()) h += SKField(QStringLiteral("pw"), EscapeSKText(password));
    h += SKField(QStringLiteral("lg"), escTrim(o.SKLeftLogoCombo));
    h += SKField(QStringLiteral("rg"), escTrim(o.SKRightLogoCombo));
    h += QLatin1Char('~');
  } catch (...) {
    LogCurrentException(kUnit, 603);
  }
  return h;
}

void BuildSKCompMessage(CompType& comp) {
  // The record is built in a local text and stored at the end, so an exception leaves the earlier
  // SKToSend whole. Class and team hold whatever columns the operator chose in RaceOptions, not
  // necessarily comp.Class and comp.Team.
  try {
    ensureSKID(comp);
    QString t = QStringLiteral("*=C");
    t += SKField(QStringLiteral("I"), comp.SKID);
    t += SKField(QStringLiteral("b"), escTrim(comp.Bib));
    t += SKField(QStringLiteral("n"), escTrim(FormatCompName(comp)));
    t += SKField(QStringLiteral("c"), escTrim(SKColumnValue(RaceOptions.SKClassColumnCombo, comp)));
    t += SKField(QStringLiteral("t"), escTrim(SKColumnValue(RaceOptions.SKTeamColumnCombo, comp)));
    t += SKField(QStringLiteral("L"), QString::number(comp.SKLoginID));
    t += QLatin1Char('|');
    comp.SKToSend = t;
  } catch (...) {
    LogCurrentException(kUnit, 604);
  }
}

void BuildSKResultMessage(CompType& comp) {
  try {
    ensureSKID(comp);
    QString t = QStringLiteral("*=R") + SKField(QStringLiteral("I"), comp.SKID);
    // Runs count from 1 while Results counts from 0, hence n - 1 below. A competitor without time
    // records gets no "r" field, only the final result in "f".
    const int32_t runs = TimeRecordCount(comp);
    for (int32_t n = 1; n <= runs; ++n) {
      // Only the latest run can be under way, so the screens are asked for that one alone; earlier
      // runs keep their formatted result. With two runs and the racer on course, the second "r"
      // field reads "On Course".
      const QString value = n == runs && bibOnCourse(comp.Bib) ? QStringLiteral("On Course")
                                                                : FormatResult(comp, n).trimmed();
      t += QStringLiteral("|r=") + QString::number(comp.Results[size_t(n - 1)].Course) + QLatin1Char('=') + value;
    }
    t += QStringLiteral("|f=") + FormatResult(comp, kFinalRun).trimmed();
    comp.SKRToSend = t;
  } catch (...) {
    LogCurrentException(kUnit, 605);
  }
}

void BuildSKOnCourseMessage(RaceType& race, QString& idsText, QString& detailText) {
  // Both texts get their record mark before anything can fail, so with nobody on course they are
  // still complete records and do not keep the caller's old content.
  idsText = QStringLiteral("*=OC");
  detailText = QStringLiteral("*=OC");
  try {
    if (TimingScreenShowing(TimingScreen::SingleCourse)) {
      const TextGrid& grid = SingleCourse.OnCourseGrid;
      // Rows are read from the bottom up, and that order ends up in the ids text. Changing it
      // would make an unchanged field of racers compare as different.
      for (int row = grid.RowCount() - 1; row >= 0; --row) {
        const QString bib = grid.Cell(0, row);
        if (bib.isEmpty()) continue;
        // Takes the first filled cell of columns 8, 7 and 6; a row with none of them filled has no
        // time to send and is skipped.
        QString time = grid.Cell(8, row);
        if (time.isEmpty()) time = grid.Cell(7, row);
        if (time.isEmpty()) time = grid.Cell(6, row);
        if (time.isEmpty()) continue;
        int32_t slot = 0;
        // The fallback of 1 for an unknown bib is never sent, because addOnCourseItem looks the
        // bib up again and leaves such a racer out.
        const int32_t runs = FindCompetitorByBib(bib, slot) ? TimeRecordCount(race.Comps[slot]) : 1;
        addOnCourseItem(race, bib, QStringLiteral("1"), time, QString::number(runs), idsText, detailText);
      }
    }
    if (TimingScreenShowing(TimingScreen::DualCourse) && SKDualCourseSource.LeftOnCourseGrid &&
        SKDualCourseSource.RightOnCourseGrid && SKDualCourseSource.VariableResultColumns) {
      const TextGrid* left = SKDualCourseSource.LeftOnCourseGrid();
      const TextGrid* right = SKDualCourseSource.RightOnCourseGrid();
      // The variable columns push the time columns to the right: with k = 2 the left time is in
      // column 5 and the right time in column 6.
      const int k = SKDualCourseSource.VariableResultColumns();
      if (left && right) {
        for (int row = left->RowCount() - 1; row >= 0; --row) {
          const QString lb = left->Cell(0, row), lt = left->Cell(k + 3, row);
          if (!lb.isEmpty() && !lt.isEmpty())
            addOnCourseItem(race, lb, QStringLiteral("1"), lt, QStringLiteral("1"), idsText, detailText);
          const QString rb = right->Cell(0, row), rt = right->Cell(k + 4, row);
          if (!rb.isEmpty() && !rt.isEmpty())
            addOnCourseItem(race, rb, QStringLiteral("2"), rt, QStringLiteral("1"), idsText, detailText);
        }
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 606);
  }
}

QString BuildSKDeletionMessage(const RaceType& race) { return QStringLiteral("*=D") + race.SKDeletions; }

// ---------------------------------------------------------------- batch tables

void ClearSKSendTables() {
  // Step 0 marks that no batch is in flight. The loop includes slot 0, since the arrays have one
  // element more than the batch size.
  SKStep = 0;
  SKSendCount = 0;
  for (int i = 0; i <= kSKBatchSize; ++i) {
    SKSendIndex[i] = 0;
    SKSendText[i].clear();
  }
}

// ---------------------------------------------------------------- task ring

void ResetRTQueue() {
  for (RTQueueType& e : RTQueue) e = RTQueueType{};
  RTQueueNext = 1;
  RTQueueRead = 1;
  RTQueueBusy = false;
}

int32_t RTQueueCount() {
  // A negative difference means the write index has wrapped. With RTQueueNext 3 and RTQueueRead
  // 1999 it is -1996, and adding 2000 gives 4: slots 1999, 2000, 1 and 2.
  const int32_t n = RTQueueNext - RTQueueRead;
  return n >= 0 ? n : n + kRTQueueSize;
}

// Race 12, check number 5, an 'M' task with RTWho 10 and the text "Start at 10:30" give
// "R=12&X=5&T=M&min=10&mess=Start+at+10{58}30". The "&" separators stay unambiguous because RTFix
// leaves no "&" in a value. Any task other than 'M' is written in the report form.
QString SKTaskRequest(const RTQueueType& entry, int32_t raceID, int32_t x) {
  QString r = QStringLiteral("R=") + QString::number(raceID) + QStringLiteral("&X=") + QString::number(x) +
              QStringLiteral("&T=") + entry.RTTask;
  if (entry.RTTask == QLatin1Char('M')) {
    r += QStringLiteral("&min=") + QString::number(entry.RTWho) + QStringLiteral("&mess=") +
         RTFix(entry.RTToSend.trimmed());
  } else {
    r += QStringLiteral("&w=") + QString::number(entry.RTWho) + QStringLiteral("&h=") +
         RTFix(entry.RTReport.RTName.trimmed()) + QStringLiteral("&l=") + RTFix(trimRight(entry.RTReport.RTLine));
  }
  return r;
}

bool QueueSKTask(QChar task, int32_t who, const QString& text, const QString& name, const QString& line) {
  try {
    // A dropped letter returns true, because the caller reads false as a refusal.
    if (task != QLatin1Char('M') && task != QLatin1Char('R')) return true;
    RTQueueType entry;
    entry.RTTask = task;
    entry.RTWho = who;
    entry.RTToSend = text;
    // Stamped at queueing time, so the sender can tell later whether another race has been opened
    // since.
    entry.RTRaceGeneration = RaceGeneration.load();
    if (task == QLatin1Char('R')) entry.RTReport = RTReportType{name, line};
    // Measured with the longest race id and check number there can be, so
    // the request is never over the limit when it goes out.
    const int length = int(SKTaskRequest(entry, 2147483647, 5000).size());
    if (length > kSKMaxTaskRequest) {
      WriteErrorLog(kUnit, 607, QStringLiteral("Skarvo task refused: its request has ") + QString::number(length) +
                                    QStringLiteral(" characters"));
      MessageDlg((task == QLatin1Char('R') ? QStringLiteral("The report \"") + name.trimmed() +
                                                 QStringLiteral("\" is too long to attach to Skarvo.")
                                           : QStringLiteral("The message is too long to send to Skarvo.")) +
                     QStringLiteral("\r\rSkarvo takes at most 99,999 characters; this one needs ") +
                     QLocale::c().toString(length) + QStringLiteral(".\r\rNothing has been queued."),
                 TMsgDlgType::mtError, mbOK);
      return false;
    }
    // Steps within 1 to 2000: slot 1 leads to 2, and 2000 % 2000 + 1 leads back to 1.
    const int32_t next = RTQueueNext % kRTQueueSize + 1;
    // Filling the last free slot would make both indexes equal, which reads as an empty ring and
    // would lose the 1999 waiting tasks.
    if (next == RTQueueRead) {
      WriteErrorLog(kUnit, 608, QStringLiteral("Skarvo task queue full (") + QString::number(kRTQueueSize - 1) +
                                    QStringLiteral(" unsent); task ") + QString(task) + QStringLiteral(" refused"));
      return false;
    }
    // The entry is stored before the index moves on, so the slots between read and write index
    // hold complete tasks.
    RTQueue[RTQueueNext] = entry;
    RTQueueNext = next;
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 609);
    return false;
  }
}
