#pragma once
// A report race with an empty competitor list and the data folder in a
// temporary folder, for the association's list and results tests.

#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "core/SetDataPath.h"
#include "reports/USCSALib.h"

class USCSAFixture : public ReportsFixture {
 public:
  void SetUp() override {
    ReportsFixture::SetUp();
    ClearUSCSAList();
    ASSERT_TRUE(dir.isValid());
    keepFolder = CurrentDataFolder;
    CurrentDataFolder = dir.path() + QLatin1Char('/');
  }
  void TearDown() override {
    ClearUSCSAList();
    CurrentDataFolder = keepFolder;
    ReportsFixture::TearDown();
  }
  QTemporaryDir dir;
  QString keepFolder;
};
