#pragma once
// The windows were laid out in pixels for a Windows screen at 96 dpi, with
// the fonts of that system. These helpers give every form and grid those
// fonts at those sizes on any screen: a point size becomes the pixel height
// Windows gives it at 96 dpi (8 pt = 11 px), and the Windows families are
// taken by their metric twins where they are not installed (Arial by
// Liberation Sans, Times New Roman by Liberation Serif, Courier New by
// Liberation Mono), so the texts keep the room they were designed for.

#include <QFont>
#include <QString>

class QTableView;
class QWidget;

// Pixel height of a design point size at 96 dpi (Windows rounds the same).
int DesignPixelSize(int pointSize);

// The family that stands in for a design family on this system.
QString DesignFamily(const QString& family);

// A design font: family and point size as the design names them.
QFont DesignFont(const QString& family = QStringLiteral("Arial"), int pointSize = 8, bool bold = false);

// The font a window has where the design names none.
QFont DefaultDesignFont();

// Run after a form's setupUi: every font that the form's Designer file sets
// in points is turned into its design pixel size and family. Fonts the
// widgets inherit are left alone (the application's font already is one).
void ApplyDesignFonts(QWidget* root);

// A control the design shows and hides keeps its place while hidden, so
// hiding it never moves the controls beside it.
void KeepPlaceWhenHidden(QWidget* w);

// A grid in the design's font and row height: the cells, the heading row and
// every row get the same height, no row grows with its text, and scroll bars
// show only where the rows or columns do not fit.
void ApplyGridDesign(QTableView* view, int pointSize, int rowHeight,
                     const QString& family = QStringLiteral("Arial"));

// The width a grid cell needs to show a text whole in the view's font (the
// view elides anything wider), and the same for a heading of its header.
int CellTextWidth(const QTableView* view, const QString& text);
int HeadingTextWidth(const QTableView* view, const QString& text);
