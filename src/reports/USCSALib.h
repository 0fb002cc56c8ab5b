#pragma once
// The association's competitor list in memory and its lookups. The list is
// filled from the downloaded list file; until that is loaded it is empty and
// every lookup finds nothing.

#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int32_t kMaxUSCSAEntries = 15000;

struct USCSAEntryType {
  QString Number;  // the member number, the list's first field
  QString LastName;
  QString FirstName;
  QString Team;
};

// Entries 1 .. USCSACount; element 0 is never used.
extern std::vector<USCSAEntryType> USCSAList;
extern int32_t USCSACount;
// The indexes FindUSCSAByLastName found, 1 .. its result (element 0 unused).
extern std::vector<int32_t> USCSAMatchList;

// Empties the list (count 0).
void ClearUSCSAList();
// Appends one entry; False when the list is full.
bool AddUSCSAEntry(const USCSAEntryType& entry);

// The 1-based index of the first entry whose number equals the trimmed
// number exactly; 0 when the text is empty or nothing matches.
int32_t IsValidUSCSANumber(const QString& number);
// The number of entries whose last name begins with the trimmed prefix
// (upper-cased on both sides); their indexes in name order are left in
// USCSAMatchList. 0 for an empty prefix.
int32_t FindUSCSAByLastName(const QString& prefix);
