#include "reports/USCSALib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <functional>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "platform/Dialogs.h"

namespace {
const QString kUnit = QStringLiteral("USCSALib");
// The list is a few hundred kilobytes; anything far larger is not ours.
constexpr qint64 kMaxListFileBytes = 8 * 1024 * 1024;

// Upper-cased last names beside USCSAList, so a search per key stroke does
// not upper-case the whole table again.
std::vector<QString> LastNameKeys(1);
}  // namespace

std::vector<USCSAEntryType> USCSAList(1);
int32_t USCSACount = 0;
std::vector<int32_t> USCSAMatchList(1);

void ClearUSCSAList() {
  USCSAList.assign(1, USCSAEntryType{});
  LastNameKeys.assign(1, QString());
  USCSACount = 0;
  USCSAMatchList.assign(1, 0);
}

bool AddUSCSAEntry(const USCSAEntryType& entry) {
  try {
    if (USCSACount >= kMaxUSCSAEntries) return false;
    USCSAList.resize(size_t(USCSACount) + 1);
    LastNameKeys.resize(size_t(USCSACount) + 1);
    USCSAList.push_back(entry);
    LastNameKeys.push_back(entry.LastName.toUpper());
    ++USCSACount;
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return false;
  }
}

int32_t IsValidUSCSANumber(const QString& number) {
  try {
    const QString n = number.trimmed();
    if (n.isEmpty()) return 0;
    for (int32_t i = 1; i <= USCSACount && i < int32_t(USCSAList.size()); ++i)
      if (USCSAList[size_t(i)].Number == n) return i;
    return 0;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    return 0;
  }
}

int32_t FindUSCSAByLastName(const QString& prefix) {
  try {
    USCSAMatchList.assign(1, 0);
    const QString p = prefix.trimmed().toUpper();
    if (p.isEmpty()) return 0;
    const int32_t last = std::min<int32_t>(USCSACount, int32_t(LastNameKeys.size()) - 1);
    // The key is the last name, a blank and the last name again; a stable
    // sort by it orders by last name and keeps equal names in table order.
    std::vector<std::pair<QString, int32_t>> found;
    for (int32_t i = 1; i <= last; ++i) {
      const QString& k = LastNameKeys[size_t(i)];
      if (k.startsWith(p)) found.emplace_back(k + u' ' + k, i);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    USCSAMatchList.reserve(found.size() + 1);
    for (const auto& f : found) USCSAMatchList.push_back(f.second);
    return int32_t(USCSAMatchList.size()) - 1;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    USCSAMatchList.assign(1, 0);
    return 0;
  }
}

bool LookupUSCSANumber(const QString& lastName, const QString& firstName, const QString& team, QString& member) {
  try {
    if (lastName.isEmpty() || firstName.isEmpty() || team.isEmpty()) return false;
    const QString t = team.toUpper();
    for (int32_t i = 1; i <= USCSACount && i < int32_t(USCSAList.size()); ++i) {
      const USCSAEntryType& e = USCSAList[size_t(i)];
      if (e.Team == t && e.LastName.compare(lastName, Qt::CaseInsensitive) == 0 &&
          e.FirstName.compare(firstName, Qt::CaseInsensitive) == 0) {
        member = e.Number;
        return true;
      }
    }
    return false;
  } catch (...) {
    LogCurrentException(kUnit, 4);
    return false;
  }
}

QString USCSAListFolder() { return JoinPath(CurrentDataFolder, QStringLiteral("USCSA Competitor List")); }

QString USCSAListFileName() { return JoinPath(USCSAListFolder(), QStringLiteral("USCSACompetitorList.txt")); }

int32_t PosOutsideQuotes(QChar delimiter, const QString& text) {
  bool inside = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'"') inside = !inside;
    else if (c == delimiter && !inside) return int32_t(i) + 1;
  }
  return 0;
}

void StripQuotes(QString& field) {
  if (field.size() > 1 && field.startsWith(u'"') && field.endsWith(u'"')) field = field.mid(1, field.size() - 2);
}

void SplitCsvLine(const QString& line, USCSAFieldsType& fields) {
  for (QString& f : fields) f.clear();
  QString rest = line;
  int32_t taken = 0;
  while (taken < kUSCSACsvFields && !rest.trimmed().isEmpty()) {
    int32_t p = PosOutsideQuotes(u',', rest);
    if (p == 0) {
      rest += u',';
      p = int32_t(rest.size());
    }
    QString field = rest.left(p - 1);
    StripQuotes(field);
    fields[size_t(++taken)] = field;
    rest = rest.mid(p);
  }
}

void LoadUSCSALines(const QStringList& lines) {
  try {
    ClearUSCSAList();
    USCSAList.reserve(size_t(std::min<qsizetype>(lines.size(), kMaxUSCSAEntries)) + 1);
    LastNameKeys.reserve(USCSAList.capacity());
    USCSAFieldsType f;
    for (qsizetype i = 1; i < lines.size() && USCSACount < kMaxUSCSAEntries; ++i) {
      SplitCsvLine(lines.at(i), f);
      AddUSCSAEntry({f[1], f[3], f[4], f[7].toUpper()});
    }
    if (USCSACount > kUSCSAWarnEntries)
      MessageDlg(QStringLiteral("Please let Kestrune know that there are ") + QString::number(USCSACount) +
                     QStringLiteral("\r") + QStringLiteral(" with a current limit of ") + QStringLiteral("15000"),
                 TMsgDlgType::mtWarning, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

bool LoadUSCSAList() {
  try {
    QFile file(USCSAListFileName());
    if (!file.exists()) return false;
    if (file.size() > kMaxListFileBytes) {
      WriteErrorLog(kUnit, 6, QStringLiteral("The competitor list file is too large to be read: ") + file.fileName());
      return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
      WriteErrorLog(kUnit, 6, QStringLiteral("The competitor list file cannot be read: ") + file.fileName());
      return false;
    }
    LoadUSCSALines(SplitCp1252Lines(file.readAll()));
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 6);
    return false;
  }
}

QString USCSAListDateText() {
  const QFileInfo info(USCSAListFileName());
  if (!info.exists()) return QStringLiteral("List Downloaded: File Not Found");
  const QLocale locale;
  const QDateTime t = info.lastModified();
  return QStringLiteral("List Downloaded: ") + locale.toString(t.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(t.time(), QLocale::LongFormat);
}

void SaveUSCSAListText(const QString& text) {
  if (!QDir().mkpath(USCSAListFolder()))
    throw EWriteError(QStringLiteral("Cannot create the folder ") + USCSAListFolder());
  SaveStringsAtomic(SplitTextLines(text), USCSAListFileName());
}

void ApplyUSCSAPresets(RaceOptionsType& o) {
  o.RaceTypeRadio = 0;
  o.RankByClassRadio = 0;
  o.MemberUsed = true;
  o.TeamScoringCheckBox = true;
  o.TeamScoringMethodCombo = kTeamMethodUSCSA;
  o.ClassUsed = true;
  o.TeamUsed = true;
  for (int n = 1; n <= 6; ++n) {
    o.CustomUsed(n) = n == 1;
    o.CustomEdit(n) = n == 1 ? QStringLiteral("Seed") : QString();
  }
}

const char* const kUSCSAModeConfirmation =
    "This will set the following:\r\r - Single Course\r - Combined\r - Overall Places\r - Optional Field "
    "'Member#' set\r - USCSA Team Scoring (see note on Team Scoring for further info)\r - Custom1 set for "
    "Seed\r\rAnd the software will have the following changes:\r\r - On the Edit Competitor screen Class may "
    "only be set from the\r   dropdown as 'A',  'B', 'Individual' or 'Unscored/Guest'.\r - If 'Unscored/Guest' "
    "is selected the Team field must be blank.\r - A button will be available on the Competitors Tab to send "
    "Race\r   Results to USCSA. Before doing this the data is verified to meet\r   Class/Team rules listed "
    "above.\r\rContinue?";

const char* const kUSCSADownloadHelp =
    "This will download the latest Competitor List directly from\rUSCSA. This data is required to verify USCSA "
    "membership.\r\rYou should always use an up-to-date Competitor List, so\rbe sure to download again before a "
    "new event.";

namespace {
// The checks before sending: the bibs, in list order, of the competitors
// whose field the association cannot take, and the message that lists them.
QStringList bibsWhere(const std::function<bool(const CompType&)>& invalid) {
  QStringList bibs;
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    if (invalid(Race.Comps[i])) bibs << Race.Comps[i].Bib;
  return bibs;
}

QString invalidSettingMessage(const QString& field, const QStringList& bibs, const QString& acceptable) {
  return QStringLiteral("The following competitors don't have a valid setting\rfor '") + field +
         QStringLiteral("' for processing by USCSA. This must be\rcorrected before sending.\r\rBibs: ") +
         bibs.join(QStringLiteral(", ")) + QStringLiteral("\r\r") + QStringLiteral("Acceptable values for ") + field +
         QStringLiteral(" are:") + QStringLiteral("\r") + acceptable;
}
}  // namespace

QStringList InvalidUSCSAClassBibs() {
  static const QStringList valid{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Individual"),
                                 QStringLiteral("Unscored/Guest")};
  return bibsWhere([](const CompType& c) { return !valid.contains(c.Class); });
}

QString InvalidUSCSAClassMessage(const QStringList& bibs) {
  return invalidSettingMessage(QStringLiteral("Class"), bibs, QStringLiteral("'A'  'B'  'Individual'  'Unscored/Guest'"));
}

// A text that names neither is left alone rather than guessed: the check
// before sending shows it to the operator.
QString USCSAGender(const QString& gender) {
  const QString g = gender.trimmed().toUpper();
  static const QStringList male = {QStringLiteral("M"), QStringLiteral("MALE"), QStringLiteral("MEN"),
                                   QStringLiteral("MAN"), QStringLiteral("BOY"), QStringLiteral("BOYS")};
  static const QStringList female = {QStringLiteral("F"),     QStringLiteral("FEMALE"), QStringLiteral("WOMEN"),
                                     QStringLiteral("WOMAN"), QStringLiteral("W"),      QStringLiteral("GIRL"),
                                     QStringLiteral("GIRLS"), QStringLiteral("LADIES")};
  if (male.contains(g)) return QStringLiteral("M");
  if (female.contains(g)) return QStringLiteral("F");
  return gender;
}

QStringList InvalidUSCSAGenderBibs() {
  return bibsWhere([](const CompType& c) {
    const QString g = USCSAGender(c.Gender);
    return g != QLatin1String("M") && g != QLatin1String("F");
  });
}

QString InvalidUSCSAGenderMessage(const QStringList& bibs) {
  return invalidSettingMessage(QStringLiteral("Gender"), bibs, QStringLiteral("'M'  'F'"));
}

QByteArray USCSAXmlEscape(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    }
  }
  return out;
}

namespace {
// The association's results schema; the receiving server matches on it.
const char* const kResultsNamespace = "http://www.uscsa.org/schema/results/alpxc";

class DocumentWriter {
 public:
  QByteArray out;
  void Line(int level, const QByteArray& text) {
    out.append(QByteArray(level * 2, ' '));
    out.append(text);
    out.append("\r\n");
  }
  void Open(int level, const char* name) { Line(level, QByteArray("<") + name + '>'); }
  void Close(int level, const char* name) { Line(level, QByteArray("</") + name + '>'); }
  void Element(int level, const char* name, const QString& value) {
    Line(level, QByteArray("<") + name + '>' + USCSAXmlEscape(value) + "</" + name + '>');
  }
  void ElementIfAny(int level, const char* name, const QString& value) {
    if (!value.isEmpty()) Element(level, name, value);
  }
};

void WriteResultBlock(DocumentWriter& w, const CompType& c, int32_t run) {
  w.Open(2, "Result");
  w.Element(3, "Course", QString::number(run));
  const int32_t status = TimeRecordCount(c) < run ? StatusNone : c.Results[size_t(run - 1)].Status;
  if (status == StatusTime) {
    w.Element(3, "Status", QStringLiteral("Time"));
    w.Element(3, "Time", MsToSecondsText(CalcResultTime(c, run), 10, 2).trimmed());
  } else if (status == StatusDNF || status == StatusDSQ) {
    w.Element(3, "Status", FormatResult(c, run).trimmed());
  } else {
    w.Element(3, "Status", QStringLiteral("DNS"));
  }
  w.Close(2, "Result");
}
}  // namespace

QByteArray USCSAResultsDocument(const USCSASenderType& sender) {
  DocumentWriter w;
  w.out.reserve(256 + Race.NumComps * 640);
  w.Line(0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  w.Line(0, QByteArray("<USCSAResults xmlns=\"") + kResultsNamespace + "\">");
  w.Open(1, "Software");
  w.Element(2, "Company", QStringLiteral("Kestrune"));
  w.Element(2, "Name", QStringLiteral("Norrvik"));
  w.Element(2, "Version", QStringLiteral("27.01"));
  w.Element(2, "Revision", QStringLiteral("1"));
  w.Close(1, "Software");
  w.Open(1, "Sender");
  w.Element(2, "Name", sender.Name.trimmed());
  w.Element(2, "Email", sender.Email.trimmed());
  w.Element(2, "Phone", sender.Phone.trimmed());
  w.Close(1, "Sender");
  w.Open(1, "Header");
  w.Element(2, "RaceCode", sender.RaceCode.trimmed());
  w.Element(2, "RaceDate", RaceOptions.RaceDatePicker.toString(QStringLiteral("yyyy-MM-dd")));
  w.Element(2, "RaceType", sender.RaceType.left(2));
  w.ElementIfAny(2, "Description1", RaceOptions.HeaderLine1);
  w.ElementIfAny(2, "Description2", RaceOptions.HeaderLine2);
  w.ElementIfAny(2, "Description3", RaceOptions.HeaderLine3);
  w.Close(1, "Header");
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    const CompType& c = Race.Comps[i];
    w.Open(1, "Competitor");
    w.ElementIfAny(2, "USCSANum", c.Member);
    w.Element(2, "Bib", c.Bib);
    w.Element(2, "FirstName", c.FirstName);
    w.Element(2, "LastName", c.LastName);
    w.Element(2, "Gender", USCSAGender(c.Gender));
    w.ElementIfAny(2, "Address", c.Address.Address);
    w.ElementIfAny(2, "City", c.Address.City);
    w.ElementIfAny(2, "State", c.Address.State);
    w.ElementIfAny(2, "Zip", c.Address.Zip);
    const bool noTeam = c.Team.isEmpty() || c.Class == QLatin1String("Unscored/Guest");
    w.Element(2, "Team", noTeam ? QStringLiteral("NONE") : c.Team);
    w.ElementIfAny(2, "Class", c.Class);
    WriteResultBlock(w, c, 1);
    WriteResultBlock(w, c, 2);
    w.Close(1, "Competitor");
  }
  w.Line(0, "</USCSAResults>");
  return w.out;
}

bool WriteUSCSAResultsFile(const USCSASenderType& sender, const QString& fileName, QString* error) {
  try {
    SaveBytesAtomic(USCSAResultsDocument(sender), fileName);
    return true;
  } catch (const std::exception& e) {
    const QString why = QString::fromUtf8(e.what());
    WriteErrorLog(kUnit, 7, QStringLiteral("The results file could not be written: ") + fileName + QStringLiteral(": ") + why);
    if (error) *error = why;
    return false;
  } catch (...) {
    LogCurrentException(kUnit, 7);
    if (error) *error = QStringLiteral("unknown error");
    return false;
  }
}

QString USCSASafeRaceCode(const QString& raceCode) {
  QString s;
  for (const QChar c : raceCode.trimmed())
    s += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_')) ? c : u'_';
  if (s.isEmpty()) s = QStringLiteral("USCSA");
  return s;
}
