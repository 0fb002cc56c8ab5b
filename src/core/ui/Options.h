#pragma once
// The options dialog: the data folder, the autosave interval and the
// backups (how often, how many to keep). It edits the settings record;
// the next settings save stores the values, and a new data folder is used
// from the next start of the program.

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace Ui {
class TOptionsForm;
}

class TOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsForm(QWidget* parent = nullptr);
  ~TOptionsForm() override;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;  // "Default Folder"
  QWidget* TabSheet2;  // "Save / Backup Time"
  QLabel* Label1;
  QLabel* Label2;  // the data folder being chosen
  QPushButton* ChangeButton;
  QLineEdit* SecondsPerSaveEdit;
  QComboBox* ComboBox2;       // backup every .. minutes
  QComboBox* ComboBox3;       // number of backups to keep
  QPushButton* SpeedButton1;  // "About Backups"
  QPushButton* OKButton;
  QPushButton* CancelButton;

  void FormShow();
  void ChangeButtonClick();
  void SpeedButton1Click();
  void OKButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TOptionsForm> ui;
};
