#pragma once
// "MI Team Selection": one check box per team of the block, all checked at
// first; the Michigan team report leaves out the teams left unchecked. The
// boxes are made when the dialog shows; a long list scrolls.

#include <QDialog>
#include <QList>
#include <QSet>
#include <memory>

class QCheckBox;
class QPushButton;
class QWidget;
namespace Ui {
class TMITeamSelectionForm;
}

class TMITeamSelectionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMITeamSelectionForm(QWidget* parent = nullptr);
  ~TMITeamSelectionForm() override;
  QWidget* CheckBoxPanel;
  QPushButton* ClearButton;
  QPushButton* CheckAllButton;
  QList<QCheckBox*> TeamBoxes;  // CB1, CB2 ...

  // Sorts the block by team and makes a box per team.
  void FormShow();
  void CheckAllButtonClick();
  void ClearButtonClick();
  // The teams whose boxes are not checked.
  QSet<QString> ExcludedTeams() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TMITeamSelectionForm> ui;
  bool made_ = false;
};
