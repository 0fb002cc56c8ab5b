/*
 * Reads an exception's runtime type name and demangles it, keeping the raw name when that fails.
 */
#include "platform/CaughtError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
QString demangle(const char* name) {
  int status = 0;
  // The demangler allocates its buffer with malloc, hence free.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return QString::fromLatin1(status == 0 && out ? out.get() : name);
}
}  // namespace

QString ExceptionClassName(const std::exception& e) { return demangle(typeid(e).name()); }
