#pragma once
// The race file holds code page 1252, so a letter such as "Ł", "ř" or "ő",
// or an emoji, is saved as "?". Wherever the operator's or a list's text
// reaches a competitor, the operator is told which field and which
// characters a save will not keep, while the text is still whole in memory.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/GeneralLib.h"

struct LostCharsType {
  QString Field;  // the caption the operator knows the field by
  QString Chars;  // each character once, in order
};

// The stored texts of comp that a save would change.
std::vector<LostCharsType> CompetitorLostChars(const CompType& comp);
// One field's loss, or nothing when the text survives a save.
void AddLostChars(std::vector<LostCharsType>& lost, const QString& field, const QString& text);
// The message about the lost characters, ending in question (may be empty).
QString LostCharsMessage(const std::vector<LostCharsType>& lost, const QString& question);
// Asks with OK and Cancel; true (nothing shown) when nothing is lost.
bool ConfirmLostChars(const std::vector<LostCharsType>& lost, const QString& question);
// Tells, with OK only, when something is lost.
void WarnLostChars(const std::vector<LostCharsType>& lost);
// A bib typed at a timing screen: tells (OK only) before a new competitor
// gets a bib that a save would not keep. A bib the race has is not named.
void WarnLostCharsOfNewBib(const QString& bib);
// The import's line: how many competitors took such text, with the first
// few names; empty for none.
QString LostCharsImportLine(int32_t count, const QStringList& firstNames);
// The name a list shows for comp: first and last name, else its bib.
QString LostCharsCompName(const CompType& comp);
