#pragma once
// "Assign Bibs": consecutive bibs for the block, from a first bib, skipping
// bibs the operator unchecks and bibs worn outside the block. The caller
// sets Start and Fini, shows it modally and calls AssignBibs after OK.

#include <QDialog>
#include <functional>
#include <memory>

#include "mainwindow/CompCommands.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui {
class TAssignBibsForm;
}

class TAssignBibsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAssignBibsForm(QWidget* parent = nullptr);
  ~TAssignBibsForm() override;

  int32_t& Start;
  int32_t& Fini;
  TAssignBibsList List;

  QLineEdit* FirstBibEdit;
  QListWidget* AvailableBibs;
  QLabel* LastBibLabel;
  QLabel* NoteLabel;
  QPushButton* UncheckOddButton;
  QPushButton* UncheckEvenButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // The main window's "please wait" panel while the list is first built.
  std::function<void(bool shown)> WaitPanel;

  void FormShow();
  void RefreshBibList();
  void FirstBibEditChange();
  // False when the text was refused (and made "1").
  bool FirstBibEditExit();
  void AssignBibs() const { List.AssignBibs(); }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TAssignBibsForm> ui;
  bool filling_ = false;
  void showList();
};
