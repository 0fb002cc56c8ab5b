#pragma once
// "Report to Timer - Preview": a start list or results list for the
// printer of the timer, editable before it goes out, in 1 to 10 copies.

#include <QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
namespace Ui {
class TPTBReportForm;
}

class TPTBReportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPTBReportForm(QWidget* parent = nullptr);
  ~TPTBReportForm() override;
  void PTBStartList(int32_t Start, int32_t Fini);
  void PTBResults(int32_t Start, int32_t Fini);
  void FormShow();
  // Sends every line of the memo, copy after copy, then closes.
  void BitBtn1Click();

  QPlainTextEdit* PTBMemo;
  QSpinBox* CopiesEdit;
  QLabel* LinesLabel;
  QLabel* Label2;
  QPushButton* BitBtn1;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TPTBReportForm> ui;
};
