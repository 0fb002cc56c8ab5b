#pragma once
// The About box: product, version, revision, build date and installation ID,
// with links to the maker's and the live-results service's web sites. The
// same window is the splash at start-up, without its OK button.

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  QLabel* ProductName;
  QLabel* Version;
  QLabel* RevisionLabel;
  QLabel* SubRevLabel;
  QLabel* CreatedLabel;
  QLabel* RefLabel;
  QLabel* Copyright;
  QLabel* Label1;  // the maker's web site
  QLabel* Label3;  // the live-results service's web site
  QLabel* HiddenLabel;
  QPushButton* OKButton;

  void FormShow();
  void Label1Click();
  void Label3Click();
  static void RevisionString2(QString& text);
  // The first diagnostics lines, when capture is on and nothing is kept yet.
  void SaveInitialDiagnostics();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutBox> ui;
};

extern TAboutBox* AboutBox;

// Settings-store values (product scope) with the two web addresses.
inline constexpr const char* kMakerWebSiteSetting = "Endpoints/MakerWebSite";
inline constexpr const char* kLiveResultsWebSiteSetting = "Endpoints/LiveResultsWebSite";
