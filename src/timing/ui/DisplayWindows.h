#pragma once
// The public display windows together: what they share (their size and
// placement, copying a display's labels into the controls, the grid model
// with the boards' colours) and their creation at start-up, which also
// fills the display menu's hooks (DisplayWindowHooks) that the timing
// screens' display menus and the main window's "Digital Scoreboards" items
// call.

#include <QIdentityProxyModel>
#include <QList>
#include <QString>

#include "timing/DSBoards.h"

class QLabel;
class QPixmap;
class QTableView;
class QWidget;

// Makes a display window: tool-window border, 1920 × 1080 within 1880–1960
// by 1040–1120.
void SetUpDisplayWindow(QWidget* window);
// Left and top of the main window + 30.
void PlaceDisplayWindow(QWidget* window);
// Copies a display label into its control, touching only what changed;
// the text alone for a label the window itself shows and hides.
void SyncLabel(QLabel* label, const DSLabel& state, bool withVisibility = true);
// Shows or hides a control only when that changes.
void SyncVisible(QWidget* widget, bool visible);
// The image chosen to stand in place of a board's rankings: true with the
// picture when the file exists and reads; a file that exists and does not
// read is logged under the unit.
bool LoadReplacementImage(const QString& file, const QString& unit, QPixmap& picture);
// 0x00BBGGRR as the boards keep colours.
QColor DSColour(uint32_t bgr);

// A board grid as the view shows it: the texts of the display's grid with
// their colours, one alignment per column, optional fonts per column and
// columns whose cells are painted white (dividers).
class TDSGridModel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  explicit TDSGridModel(DSColourGrid* grid, QObject* parent = nullptr);
  QList<Qt::Alignment> Alignments;
  QList<int> CellFontPixels;  // 0 = the grid's font
  QString Family = QStringLiteral("Tahoma");
  QList<int> WhiteColumns;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QVariant cellFont(int col) const;
  DSColourGrid* grid_;
};
// A board grid in its design: font, row height, no frame, lines or scroll
// bars, the display's column widths.
void SetUpBoardGrid(QTableView* view, TDSGridModel* model, const QString& family, int pointSize, int rowHeight,
                    const QString& background);

// Creates the display windows (children of the main window) and installs
// the display menu's hooks. Called once at start-up.
void CreateDisplayWindows(QWidget* mainForm);
// What the dual-course screen's menu calls when it lands: its digital
// scoreboard's Display / Hide, its image choice, and "Swap Left && Right"
// right after the screen toggles its item.
void ToggleDualDigitalScoreboard();
bool DualDigitalScoreboardShowing();
void DualDisplayImageInsteadOfRankings();
void DualDSSwapSides();
// Before the main window goes: the hooks and globals let go of the windows.
void ForgetDisplayWindows();
