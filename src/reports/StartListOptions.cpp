/*
 * Builds the list of fields a start list can show, measures how wide the ticked ones must be, and
 * looks up a competitor's value for a field. The item text is also the key: values are found by
 * comparing it, so a changed text here needs the same change in the lookup. The items come first,
 * then the widths for the ticks as they stand, then the width message, which reads only the total;
 * a changed tick therefore needs a new measurement.
 */
#include "reports/StartListOptions.h"

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"

namespace {
const char* const kUnit = "StartListOptions";
}

StartListOptionsType StartListOptions;

void BuildStartListItems(StartListOptionsType& options) {
  const RaceOptionsType& o = RaceOptions;
  QStringList items{QStringLiteral("Order"), QStringLiteral("Bib"), QStringLiteral("Name")};
  const std::pair<bool, const char*> optional[] = {
      {o.ClassUsed, "Class"}, {o.TeamUsed, "Team"},   {o.GenderUsed, "Gender"}, {o.DistanceUsed, "Distance"},
      {o.MemberUsed, "Member#"}, {o.CityUsed, "City"}, {o.StateUsed, "State"},   {o.AgeUsed, "Age"}};
  for (const auto& [used, name] : optional)
    if (used) items << QString::fromLatin1(name);
  for (int n = 1; n <= 6; ++n)
    if (o.CustomUsed(n))
      items << (o.CustomEdit(n).isEmpty() ? QStringLiteral("Custom ") + QString::number(n) : o.CustomEdit(n));
  // With every option on, the list has 3 + 8 + 6 + 1 = 18 items, within the 20 that SLWidth has
  // room for.
  if (o.RaceTypeRadio == kRaceTypeXC) items << QStringLiteral("Assigned St");
  while (items.size() > kMaxStartListItems) items.removeLast();
  options.Items = items;
  options.Checked.assign(size_t(items.size()), false);
  // These are "Order", "Bib" and "Name", which are added unconditionally, so the three indexes
  // exist.
  for (size_t i = 0; i < 3; ++i) options.Checked[i] = true;
}

int32_t StartListCustomField(const QString& item) {
  // "Custom N" is accepted even when the field has a caption. If two fields share a caption, the
  // lower number wins.
  for (int n = 1; n <= 6; ++n) {
    if (item == QStringLiteral("Custom ") + QString::number(n)) return n;
    const QString& caption = RaceOptions.CustomEdit(n);
    if (!caption.isEmpty() && item == caption) return n;
  }
  return 0;
}

namespace {
QString fieldValue(const CompType& comp, const QString& item, int assignedWidth) {
  if (item == QLatin1String("Bib")) return comp.Bib;
  if (item == QLatin1String("Name")) return FormatCompName(comp);
  if (item == QLatin1String("Class")) return comp.Class;
  if (item == QLatin1String("Team")) return comp.Team;
  if (item == QLatin1String("Gender")) return comp.Gender;
  if (item == QLatin1String("Distance")) return comp.Distance;
  if (item == QLatin1String("Member#")) return comp.Member;
  if (item == QLatin1String("City")) return comp.Address.City;
  if (item == QLatin1String("State")) return comp.Address.State;
  if (item == QLatin1String("Age")) return QString::number(comp.Age);
  if (item == QLatin1String("Assigned St")) {
    // The width 8 marks a measuring call: a competitor without results still counts as 8 blanks
    // there, while printing, with width 11, gets an empty text.
    if (comp.Results.empty()) return assignedWidth == 8 ? Spaces(8) : QString();
    return MsToTimeText(comp.Results[0].AssignedStart, assignedWidth, 0);
  }
  if (const int32_t n = StartListCustomField(item)) return comp.Custom(n);
  return QString();
}
}  // namespace

QString StartListItemValue(const CompType& comp, const QString& item) { return fieldValue(comp, item, 11); }

void UpdateStartListWidths(StartListOptionsType& options) {
  try {
    // Widths of unticked items stay 0.
    for (int32_t& w : options.SLWidth) w = 0;
    const int n = int(std::min<qsizetype>(options.Items.size(), kMaxStartListItems));
    for (int i = 0; i < n; ++i)
      if (options.Checked[size_t(i)]) options.SLWidth[i] = int32_t(options.Items[i].size()) + 1;
    const int32_t first = StartOfBlock(), last = EndOfBlock();
    for (int32_t slot = first; slot <= last; ++slot) {
      const CompType& comp = Race.Comps[slot];
      for (int i = 0; i < n; ++i) {
        if (!options.Checked[size_t(i)] || options.Items[i] == QLatin1String("Order")) continue;
        // The widest entry decides: "Bib" starts at 3 + 1 = 4, and a bib "123" raises it to 3 + 4
        // = 7. "Order" has no value in the competitor's record and keeps 5 + 1 = 6.
        options.SLWidth[i] = std::max(options.SLWidth[i], int32_t(fieldValue(comp, options.Items[i], 8).size()) + 4);
      }
    }
    options.SLTotalWidth = 0;
    for (int i = 0; i < n; ++i)
      if (options.Checked[size_t(i)]) options.SLTotalWidth += options.SLWidth[i];
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

QString StartListWidthMessage(const StartListOptionsType& options, bool& tooWide) {
  // Exactly 80 still fits and reports 0 spaces left; 83 reports too wide by 3.
  tooWide = options.SLTotalWidth > kTextStartListWidth;
  if (!tooWide) return QStringLiteral("Character spaces left: ") + QString::number(kTextStartListWidth - options.SLTotalWidth);
  return QStringLiteral("Too wide by ") + QString::number(options.SLTotalWidth - kTextStartListWidth);
}
