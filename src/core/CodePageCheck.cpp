/*
 * Text is compared with code page 1252 while it is still whole in memory, and what would be lost
 * is gathered as pairs of field caption and characters. AddLostChars does the test for one text
 * and CompetitorLostChars runs it over a competitor's fields. The resulting list goes to
 * LostCharsMessage, which ConfirmLostChars and WarnLostChars show; both stay silent on an empty
 * list.
 */
#include "core/CodePageCheck.h"

#include "core/RaceOptions.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"

namespace {
QString S(const char* text) { return QString::fromLatin1(text); }

QString spaced(const QString& chars) {
  // A pair of surrogates is one character: split between characters only.
  QStringList each;
  // A lone high surrogate at the very end counts as one unit, so mid() is not asked for a partner
  // that is not there.
  for (qsizetype i = 0; i < chars.size(); ++i) {
    const qsizetype len = chars[i].isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
    each << chars.mid(i, len);
    i += len - 1;
  }
  return each.join(QLatin1Char(' '));
}
}  // namespace

void AddLostChars(std::vector<LostCharsType>& lost, const QString& field, const QString& text) {
  const QString chars = CharsOutsideCp1252(text);
  if (!chars.isEmpty()) lost.push_back({field, chars});
}

std::vector<LostCharsType> CompetitorLostChars(const CompType& c) {
  std::vector<LostCharsType> lost;
  AddLostChars(lost, S("Bib"), c.Bib);
  AddLostChars(lost, S("Last Name"), c.LastName);
  AddLostChars(lost, S("First Name"), c.FirstName);
  // An unset initial is a null QChar; it becomes an empty string so that the null is not tested as
  // a character.
  AddLostChars(lost, S("Initial"), c.Initial.isNull() ? QString() : QString(c.Initial));
  AddLostChars(lost, S("Address"), c.Address.Address);
  AddLostChars(lost, S("City"), c.Address.City);
  AddLostChars(lost, S("State/Prov"), c.Address.State);
  AddLostChars(lost, S("Zip"), c.Address.Zip);
  AddLostChars(lost, S("Country"), c.Address.Country);
  AddLostChars(lost, S("EMail"), c.Address.EMail);
  AddLostChars(lost, S("Gender"), c.Gender);
  AddLostChars(lost, S("Distance"), c.Distance);
  AddLostChars(lost, S("Member#"), c.Member);
  AddLostChars(lost, S("Birthdate"), c.Birthdate);
  AddLostChars(lost, S("Class"), c.Class);
  AddLostChars(lost, S("Team"), c.Team);
  for (int k = 1; k <= 6; ++k) {
    // The operator's own caption is used if there is one; a blank third caption gives "Custom 3".
    const QString caption = RaceOptions.CustomEdit(k).trimmed();
    AddLostChars(lost, caption.isEmpty() ? S("Custom ") + QString::number(k) : caption, c.Custom(k));
  }
  AddLostChars(lost, S("Skarvo ID"), c.SKLoginName);
  return lost;
}

QString LostCharsMessage(const std::vector<LostCharsType>& lost, const QString& question) {
  QString text = S("These characters cannot be kept in the race file\rand will be saved as \"?\":\r");
  for (const LostCharsType& l : lost) text += S("\r") + l.Field + S(": ") + spaced(l.Chars);
  if (!question.isEmpty()) text += S("\r\r") + question;
  return text;
}

bool ConfirmLostChars(const std::vector<LostCharsType>& lost, const QString& question) {
  if (lost.empty()) return true;
  // Any answer other than OK, closing the box included, counts as a refusal.
  return MessageDlg(LostCharsMessage(lost, question), TMsgDlgType::mtWarning, mbOKCancel) == mrOk;
}

void WarnLostChars(const std::vector<LostCharsType>& lost) {
  if (!lost.empty()) MessageDlg(LostCharsMessage(lost, QString()), TMsgDlgType::mtWarning, mbOK);
}

void WarnLostCharsOfNewBib(const QString& bib) {
  int32_t slot = 0;
  if (bib.isEmpty() || FindCompetitorByBib(bib, slot)) return;
  std::vector<LostCharsType> lost;
  AddLostChars(lost, S("Bib"), bib);
  WarnLostChars(lost);
}

QString LostCharsCompName(const CompType& comp) {
  // The outer trim removes the joining space when one of the names is blank.
  const QString name = (comp.FirstName.trimmed() + QLatin1Char(' ') + comp.LastName.trimmed()).trimmed();
  return name.isEmpty() ? S("Bib ") + comp.Bib : name;
}

QString LostCharsImportLine(int32_t count, const QStringList& firstNames) {
  if (count <= 0) return QString();
  QString line = QString::number(count) + (count == 1 ? S(" competitor has") : S(" competitors have")) +
                 S(" characters the race file cannot keep (saved as \"?\"): ") + firstNames.join(S(", "));
  // With 5 competitors and 3 names given, the line ends in ", ...".
  if (count > firstNames.size()) line += S(", ...");
  return line;
}
