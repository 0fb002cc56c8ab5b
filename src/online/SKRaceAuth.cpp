#include "online/SKRaceAuth.h"

bool IsValidRaceKey(const QString& key) {
  if (key.size() != 32) return false;
  for (QChar c : key) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool hex = c >= QLatin1Char('a') && c <= QLatin1Char('f');
    if (!digit && !hex) return false;
  }
  return true;
}
