/*
 * Builds a row of labels in a status bar and reads or writes their texts by index; an index
 * outside the row reads as empty and is ignored on writing.
 */
#include "platform/ui/PanelStatusBar.h"

#include <QLabel>

TPanelStatusBar::TPanelStatusBar(const std::vector<int>& widths, QWidget* parent) : TPanelStatusBar(parent) {
  SetPanelWidths(widths);
}

TPanelStatusBar::TPanelStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

void TPanelStatusBar::SetPanelWidths(const std::vector<int>& widths) {
  // Labels handed out by Panel() earlier are destroyed here, so callers must fetch them again.
  for (QLabel* panel : panels_) delete panel;
  panels_.clear();
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    // With widths {0, 120}, panel 1 keeps at least 120 pixels and does not stretch, while panel 0
    // takes the remaining room.
    if (widths[i] > 0) {
      panel->setMinimumWidth(widths[i]);
      addPermanentWidget(panel, 0);
    } else {
      addPermanentWidget(panel, 1);
    }
    panels_.push_back(panel);
  }
}

QLabel* TPanelStatusBar::Panel(int index) const {
  return index >= 0 && index < PanelCount() ? panels_[size_t(index)] : nullptr;
}

QString TPanelStatusBar::PanelText(int index) const {
  QLabel* panel = Panel(index);
  return panel ? panel->text() : QString();
}

void TPanelStatusBar::SetPanelText(int index, const QString& text) {
  QLabel* panel = Panel(index);
  if (panel && panel->text() != text) panel->setText(text);
}
