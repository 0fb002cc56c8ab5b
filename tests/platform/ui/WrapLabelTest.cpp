#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <functional>

#include "platform/ui/WrapLabel.h"

namespace {
// The kept label against a plain one that is changed the same way: every
// width it is asked for must get the plain label's answer, after each change.
void ExpectSameHeights(TWrapLabel& kept, QLabel& plain, const char* after) {
  for (int width : {40, 120, 238, 313, 629, 120, 40})
    EXPECT_EQ(plain.heightForWidth(width), kept.heightForWidth(width)) << after << " width " << width;
}
}  // namespace

TEST(WrapLabel, AnswersAsAPlainLabelThroughEveryChangeOfWhatItsHeightDependsOn) {
  TWrapLabel kept;
  QLabel plain;
  const std::function<void(QLabel&)> changes[] = {
      [](QLabel& l) {
        l.setWordWrap(true);
        l.setText(QStringLiteral("- The combined times from a competitor's two completed runs determine the race"));
      },
      [](QLabel& l) { l.setText(QStringLiteral("Short")); },
      [](QLabel& l) { l.setText(QStringLiteral("A longer text again, which wraps over some lines at narrow widths")); },
      [](QLabel& l) {
        QFont f = l.font();
        f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 2 : 22);
        l.setFont(f);
      },
      [](QLabel& l) { l.setMargin(9); },
      [](QLabel& l) { l.setIndent(30); },
      // A label given a fixed width in its column wraps at that width,
      // whatever narrower width a layout asks about.
      [](QLabel& l) { l.setMinimumWidth(300); },
      [](QLabel& l) { l.setMinimumWidth(0); },
      [](QLabel& l) { l.setContentsMargins(5, 7, 11, 13); },
      [](QLabel& l) { l.setTextFormat(Qt::RichText); },
      [](QLabel& l) { l.setText(QStringLiteral("<b>Bold</b> and <i>a rich text that wraps as well</i>")); },
      [](QLabel& l) { l.setWordWrap(false); },
      [](QLabel& l) { l.setEnabled(false); },
  };
  int step = 0;
  for (const auto& change : changes) {
    change(kept);
    change(plain);
    ExpectSameHeights(kept, plain, ("change " + std::to_string(++step)).c_str());
  }
}

TEST(WrapLabel, AskedForManyWidthsInTurnItStillAnswersEachRightly) {
  TWrapLabel kept;
  QLabel plain;
  for (QLabel* l : {static_cast<QLabel*>(&kept), &plain}) {
    l->setWordWrap(true);
    l->setText(QStringLiteral("Team scores are computed by combining the best four finishers of each team"));
  }
  for (int round = 0; round < 3; ++round)
    for (int width = 30; width < 800; width += 23)
      EXPECT_EQ(plain.heightForWidth(width), kept.heightForWidth(width)) << width;
}

// A width between two of one height is answered without laying the text
// out: asked wide and narrow in turn, and then between widths it has been
// asked, every answer is still the plain label's.
TEST(WrapLabel, WidthsAskedInAnyOrderGetThePlainLabelsHeight) {
  struct Case {
    const char* text;
    int minimumWidth;
    int indent;
  };
  const Case cases[] = {
      {"Short", 0, -1},
      {"- The combined times from a competitor's two completed runs determine the race", 0, -1},
      {"Two lines\nof their own, the second of which is rather longer than the first", 0, -1},
      {"Averyveryverylongwordthatcannotbebrokenanywhere and then some words", 0, -1},
      {"Wraps at no less than its fixed width, whatever a layout asks", 240, 12},
  };
  for (const Case& c : cases) {
    TWrapLabel kept;
    QLabel plain;
    for (QLabel* l : {static_cast<QLabel*>(&kept), &plain}) {
      l->setWordWrap(true);
      l->setMinimumWidth(c.minimumWidth);
      l->setIndent(c.indent);
      l->setText(QString::fromUtf8(c.text));
    }
    for (int width : {629, 615, 235, 232, 246, 356, 313, 5, 1, 0, 900, 31, 77})
      EXPECT_EQ(plain.heightForWidth(width), kept.heightForWidth(width)) << c.text << " width " << width;
    for (int width = 900; width >= 0; width -= 7)
      EXPECT_EQ(plain.heightForWidth(width), kept.heightForWidth(width)) << c.text << " width " << width;
    for (int width = 3; width < 120; width += 5)
      EXPECT_EQ(plain.heightForWidth(width), kept.heightForWidth(width)) << c.text << " width " << width;
  }
}
