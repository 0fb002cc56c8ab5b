#pragma once
// "Manage Attached Reports": the reports attached to the race's page on the
// live-results service, fetched back into the text preview or deleted.

#include <QDialog>
#include <QString>
#include <memory>

class QTableWidget;
class QPushButton;
namespace Ui {
class TRTManageAttachmentsForm;
}

class TRTManageAttachmentsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRTManageAttachmentsForm(QWidget* parent = nullptr);
  ~TRTManageAttachmentsForm() override;
  // The service's list reply; set before the window shows.
  QString ReportList;
  void FormShow();
  void PrintButtonClick();
  void DeleteButtonClick();

  QTableWidget* ReportsGrid;
  QPushButton* DeleteButton;
  QPushButton* PrintButton;
  QPushButton* OKButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool selected(int32_t& id, QString& name) const;
  std::unique_ptr<Ui::TRTManageAttachmentsForm> ui;
};
