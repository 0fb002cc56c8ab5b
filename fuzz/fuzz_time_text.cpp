// The time and result text parsers: the first byte picks the parser, the
// rest is the text as typed or read from a file.

#include "FuzzSupport.h"
#include "core/Lib.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QString text = FromCp1252(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  switch (data[0] % 5) {
    case 0: {
      int32_t ms = 0;
      if (TimeTextToMs(text, ms, false)) (void)MsToTimeText(ms, 0, 3);
      break;
    }
    case 1: ResultTextToMsText(text); break;
    case 2: {
      int64_t micros = 0;
      if (TimeTextToMicros(text, micros)) (void)MicrosToTimeText(micros, 0);
      break;
    }
    case 3: (void)TextToHundredths(text); break;
    default: (void)StrToInt64Safe(text); break;
  }
  return 0;
}
