#pragma once
// The start-list options: which competitor fields a start list shows, how
// wide each is in characters, and how many columns a graphics list puts
// across the page. The options window edits this record; the start-list
// builder reads it.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "core/GeneralLib.h"

inline constexpr int32_t kMaxStartListItems = 20;
inline constexpr int32_t kTextStartListWidth = 80;

struct StartListOptionsType {
  QStringList Items;          // item texts in display order
  std::vector<bool> Checked;  // one per item
  int32_t SLWidth[kMaxStartListItems] = {};
  int32_t SLTotalWidth = 0;
  int32_t NumColumns = 1;  // 1..4, set by the caller
};

extern StartListOptionsType StartListOptions;

// The fields the race uses, "Order", "Bib" and "Name" ticked, the rest not.
void BuildStartListItems(StartListOptionsType& options);
// Widths from the item texts and the values of the main window's block.
void UpdateStartListWidths(StartListOptionsType& options);
// The width message of a text start list, and whether it is a warning.
QString StartListWidthMessage(const StartListOptionsType& options, bool& tooWide);

// The custom field (1..6) an item names, "Custom N" or the race's caption
// of that field; 0 for any other item.
int32_t StartListCustomField(const QString& item);
// The value a start list prints for an item (the "Order" is the caller's).
QString StartListItemValue(const CompType& comp, const QString& item);
