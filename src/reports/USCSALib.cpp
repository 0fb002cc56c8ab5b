#include "reports/USCSALib.h"

#include <algorithm>

#include "core/ErrorLog.h"

namespace {
const QString kUnit = QStringLiteral("USCSALib");
}

std::vector<USCSAEntryType> USCSAList(1);
int32_t USCSACount = 0;
std::vector<int32_t> USCSAMatchList(1);

void ClearUSCSAList() {
  USCSAList.assign(1, USCSAEntryType{});
  USCSACount = 0;
  USCSAMatchList.assign(1, 0);
}

bool AddUSCSAEntry(const USCSAEntryType& entry) {
  try {
    if (USCSACount >= kMaxUSCSAEntries) return false;
    USCSAList.resize(size_t(USCSACount) + 1);
    USCSAList.push_back(entry);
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
    for (int32_t i = 1; i <= USCSACount && i < int32_t(USCSAList.size()); ++i)
      if (USCSAList[size_t(i)].LastName.toUpper().startsWith(p)) USCSAMatchList.push_back(i);
    auto key = [](int32_t i) {
      const USCSAEntryType& e = USCSAList[size_t(i)];
      return std::make_pair(e.LastName.toUpper(), e.FirstName.toUpper());
    };
    std::stable_sort(USCSAMatchList.begin() + 1, USCSAMatchList.end(),
                     [&](int32_t a, int32_t b) { return key(a) < key(b); });
    return int32_t(USCSAMatchList.size()) - 1;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    USCSAMatchList.assign(1, 0);
    return 0;
  }
}
