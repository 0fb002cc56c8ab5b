#pragma once
// "Skarvo Logos": how a race logo reaches the live-results service, with a
// link to the service's logo upload page.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class TLogoHelpForm;
}

class TLogoHelpForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLogoHelpForm(QWidget* parent = nullptr);
  ~TLogoHelpForm() override;
  // Opens the service's logo upload page in the browser.
  void Label2Click();
  QLabel* Label2;
  QPushButton* BitBtn1;
  // Opens an address; unset: the desktop's browser. Tests catch it.
  static std::function<void(const QString&)> OpenAddress;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TLogoHelpForm> ui;
};
