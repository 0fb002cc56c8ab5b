// The live-results service's replies as the program reads them: the
// registration and batch replies with their checks, the removal reply and
// the logo list with every name made safe for an address.
// Input: the kind and request-number bytes, then the reply as it came.

#include "FuzzSupport.h"
#include "online/LogoPreview.h"
#include "online/SKMessages.h"
#include "online/SKPage.h"
#include "online/SKRaceAuth.h"
#include "online/SKSync.h"

namespace {
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

bool isUrlSafe(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
         u == '.' || u == '~' || u == '%';
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  FuzzRace(3);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(FuzzBytes(data, size));
  const uint8_t kind = in.Byte();
  const int32_t seq = 1 + in.Byte() % 99;
  const QByteArray bytes = in.Rest();
  // The answer's text as its declared character set or none gives it.
  const QString reply = kind & 0x80 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
  switch (kind % 4) {
    case 0: {  // registering: a new id and a valid key, or nothing
      int32_t id = 0;
      QString key;
      if (ParseRaceAuthResponse(reply, seq, id, key)) {
        if (id < 1 || !IsValidRaceKey(key)) __builtin_trap();
      } else if (id != 0 || !key.isEmpty()) {
        __builtin_trap();
      }
      int32_t registered = 1234;
      QString ownKey = kKey;
      if (ParseRaceAuthResponse(reply, seq, registered, ownKey) && (registered != 1234 || ownKey != kKey))
        __builtin_trap();
      break;
    }
    case 1: {  // a batch of a registered race: records only what was sent
      Race.RTRaceID = 1234;
      Race.SKRaceKey = kKey;
      ClearSKSendTables();
      SKRequestSeq = seq;
      SKStep = 2 + (kind >> 2) % 4;
      SKSendCount = 2;
      for (int k = 1; k <= 2; ++k) {
        SKSendIndex[k] = k;
        SKSendText[k] = QStringLiteral("text%1").arg(k);
        Race.Comps[k].SKSent.clear();
        Race.Comps[k].SKRSent.clear();
      }
      SKBatchReply(reply, QString());
      if (Race.RTRaceID != 1234 || Race.SKRaceKey != kKey) __builtin_trap();
      for (int k = 1; k <= 2; ++k)
        for (const QString* sent : {&Race.Comps[k].SKSent, &Race.Comps[k].SKRSent})
          if (!sent->isEmpty() && *sent != SKSendText[k]) __builtin_trap();
      break;
    }
    case 2:
      ClassifyRemoveReply(reply);
      break;
    case 3: {
      const QStringList names = SplitLogoList(reply);
      if (names.size() > kMaxLogoNames) __builtin_trap();
      for (const QString& name : names) {
        const QString safe = SanitizeLogoName(name);
        if (safe.contains(QLatin1String("..")) || safe.contains(QLatin1Char('/')) || safe.contains(QLatin1Char('\\')))
          __builtin_trap();
        for (QChar c : safe)
          if (c.unicode() < 32) __builtin_trap();
        IsPreviewableLogo(safe);
        for (QChar c : UrlEncodeLogoName(safe))
          if (!isUrlSafe(c)) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
