/*
 * Gives the explanation dialog its class, with public pointers to two widgets of the layout.
 */
#pragma once
// "Custom Report Explanation": how the definition lines are written.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TCustomReportExplanationForm;
}

class TCustomReportExplanationForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCustomReportExplanationForm(QWidget* parent = nullptr);
  ~TCustomReportExplanationForm() override;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;

 private:
  // An incomplete type suffices here because constructor and destructor are defined in the cpp.
  std::unique_ptr<Ui::TCustomReportExplanationForm> ui;
};
