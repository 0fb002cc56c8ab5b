// The settings file (Defaults.xml) reader on the file's bytes.

#include "FuzzSupport.h"
#include "core/DefaultsFile.h"
#include "core/XMLFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ReadDefaultsXml(SplitCp1252Lines(FuzzBytes(data, size)));
  } catch (const std::exception&) {
    // A value that does not fit its field refuses the file; that is the
    // designed answer, not a fault.
  }
  return 0;
}
