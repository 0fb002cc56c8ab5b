#pragma once
// "Define RTNM Screens": the 30 descriptions of the screens of the ALGE RTNM
// text board that the timing screens offer for selection. OK stores them in
// the settings and writes the settings file at once.

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
namespace Ui {
class TRTNMDefineForm;
}

class TRTNMDefineForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRTNMDefineForm(QWidget* parent = nullptr);
  ~TRTNMDefineForm() override;

  // The texts of the settings into the grid, and back on OK.
  void FormShow();
  void OKButtonClick();

  QLabel* Label1 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  std::unique_ptr<Ui::TRTNMDefineForm> ui;
};
