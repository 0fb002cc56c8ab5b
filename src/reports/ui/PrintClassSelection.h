#pragma once
// "Classes to Print": which classes of the block a custom report with class
// breaks prints, and how many competitors of each.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;
namespace Ui {
class TPrintClassSelectionForm;
}

class TPrintClassSelectionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintClassSelectionForm(QWidget* parent = nullptr);
  ~TPrintClassSelectionForm() override;

  // Rebuilds the list from the main window's block: each class once, in
  // order of first appearance, unticked.
  void FormShow();
  // True when the class is listed and ticked.
  bool PrintClass(const QString& ClassName) const;
  void SpeedButton1Click();  // check all
  void SpeedButton2Click();  // uncheck all

  QListWidget* ClassSelection;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton2;
  QComboBox* NumToPrintCombo;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void checkAll(bool checked);
  std::unique_ptr<Ui::TPrintClassSelectionForm> ui;
};

extern TPrintClassSelectionForm* PrintClassSelectionForm;
