#pragma once
// A status bar of fixed panels addressed by index, as the program's windows
// have always used them: panel 0 for hints, panel 1 for what still waits to
// be sent, the last for the clock.

#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;

class TPanelStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  // widths: one entry per panel; 0 lets the panel take the free room.
  TPanelStatusBar(const std::vector<int>& widths, QWidget* parent = nullptr);
  // Without panels yet, as a Designer file makes it; SetPanelWidths adds them.
  explicit TPanelStatusBar(QWidget* parent = nullptr);
  void SetPanelWidths(const std::vector<int>& widths);

  int PanelCount() const { return int(panels_.size()); }
  QString PanelText(int index) const;
  // Writes only when the text differs, so a timer can call it freely.
  void SetPanelText(int index, const QString& text);
  QLabel* Panel(int index) const;

 private:
  std::vector<QLabel*> panels_;
};
