#pragma once
// What every test program shares: an isolated home and settings store, and
// the rule for tools that tests drive from outside (socat, Xvfb, pdftotext).

#include <QString>
#include <gtest/gtest.h>

// The temporary root of this test run (home, settings store, documents).
QString TestRootFolder();

// True when the tool is on the PATH. Under CI=true a missing tool is a
// failure, never a quiet skip.
bool ToolAvailable(const QString& tool);

#define NORRVIK_REQUIRE_TOOL(tool)                                                      \
  do {                                                                                  \
    if (!ToolAvailable(QStringLiteral(tool))) {                                         \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << tool " is missing"; \
      GTEST_SKIP() << tool " is not installed";                                         \
    }                                                                                   \
  } while (0)
