#pragma once
// "Send to Dak": which of the four Daktronics frames the main window's
// "To Dak" sends (a competitor, the start list, the run-1 leaders or the
// final leaders), with the layout of each frame behind its help button.

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
namespace Ui {
class TDakCompSelectForm;
}

class TDakCompSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDakCompSelectForm(QWidget* parent = nullptr);
  ~TDakCompSelectForm() override;

  QGroupBox* RadioGroup1;
  QPushButton* CompetitorHelpButton;
  QPushButton* StartListHelpButton;
  QPushButton* Run1HelpButton;
  QPushButton* SpeedButton1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  // The selected item of RadioGroup1, -1 none.
  int ItemIndex() const;
  void SetItemIndex(int index);

 private:
  std::unique_ptr<Ui::TDakCompSelectForm> ui;
  QButtonGroup* items_;
};

// The main window's "To Dak" button calls ToDakButtonClick (filled here);
// the main window installs what its own two items send: the competitor
// selected in its grid (frame 3) and its block as a start list (frame 4).
struct DakCompSelectHooksType {
  std::function<void()> ToDakButtonClick;
  std::function<void()> CompToDakSelected;
  std::function<void()> DakStartList;
};
extern DakCompSelectHooksType DakCompSelectHooks;

// What an OK with item `item` sends; nothing for -1.
void SendDakChoice(int item);
