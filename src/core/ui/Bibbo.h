#pragma once
// The "Bibbo on First" dialog: how many of the fastest of run 1 start the
// second run in reverse order, and whether competitors tied with the last
// of them are taken in. It edits BibboOptions; the sort menu's command
// shows it modally and runs BibboOnFirst on the block after OK:
//
//   TBibboForm form(this);
//   if (form.exec() == QDialog::Accepted) BibboOnFirst(StartOfBlock(), EndOfBlock());

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace Ui {
class TBibboForm;
}

class TBibboForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBibboForm(QWidget* parent = nullptr);
  ~TBibboForm() override;

  QLabel* Label1;
  QComboBox* ComboBox1;  // the number is chosen from the list only
  QCheckBox* ExpandCheckBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // The last choice of this run of the program into the controls.
  void FormShow();
  // The controls into BibboOptions, then the dialog closes with OK.
  void OKButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TBibboForm> ui;
};
