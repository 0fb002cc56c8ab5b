#pragma once
// "PDF File Name": the name a PDF file of the operator's gets on the race's
// page at the live-results service.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
namespace Ui {
class TPDFSaveNameForm;
}

class TPDFSaveNameForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPDFSaveNameForm(QWidget* parent = nullptr);
  ~TPDFSaveNameForm() override;
  QLabel* FNameLabel;
  QLineEdit* FNameEdit;

 private:
  std::unique_ptr<Ui::TPDFSaveNameForm> ui;
};
