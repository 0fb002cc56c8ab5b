#pragma once
// "U.S. Ski & Snowboard Team Scoring": the format and the number of
// competitors a team counts, asked before that team report is built.

#include <QDialog>
#include <memory>

namespace Ui {
class TTeamScoringForm;
}

class TTeamScoringForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTeamScoringForm(QWidget* parent = nullptr);
  ~TTeamScoringForm() override;
  int FormatRadioGroupIndex() const;   // 0 participation, 1 performance
  int BasedOnRadioGroupIndex() const;  // 0..2: 3..5 competitors
  // Shown modally; on "Continue" the choices go into TeamReportOptions.
  bool Execute();

 private:
  std::unique_ptr<Ui::TTeamScoringForm> ui;
};

extern TTeamScoringForm* TeamScoringForm;
