#include "platform/ui/WrapLabel.h"

#include <QEvent>
#include <QPicture>
#include <QPixmap>
#include <QTextDocument>

TWrapLabel::TWrapLabel(QWidget* parent) : QLabel(parent) {}

TWrapLabel::Key TWrapLabel::currentKey() const {
  return Key{text(), font(), contentsMargins(), margin(), indent(), int(alignment()), int(textFormat()), wordWrap(),
             minimumWidth()};
}

void TWrapLabel::forget() const {
  for (Answer& a : answers_) a = Answer{};
  nextAnswer_ = 0;
}

int TWrapLabel::heightBetweenAnswers(int width) const {
  if (width < 0 || !wrapsPlainText()) return -1;
  const Answer* below = nullptr;
  const Answer* above = nullptr;
  for (const Answer& a : answers_) {
    if (a.height < 0 || a.width < 0) continue;
    if (a.width < width && (!below || a.width > below->width)) below = &a;
    if (a.width > width && (!above || a.width < above->width)) above = &a;
  }
  return below && above && below->height == above->height ? below->height : -1;
}

bool TWrapLabel::wrapsPlainText() const {
  if (!wordWrap()) return false;
  switch (textFormat()) {
    case Qt::PlainText:
      return true;
    case Qt::AutoText:
      return !Qt::mightBeRichText(text());
    default:
      return false;
  }
}

int TWrapLabel::heightForWidth(int width) const {
  // A picture or a film is sized by QLabel alone; only text is kept.
  if (!pixmap().isNull() || movie() != nullptr || !picture().isNull()) return QLabel::heightForWidth(width);
  Key key = currentKey();
  if (!(key == key_)) {
    forget();
    key_ = std::move(key);
  }
  for (const Answer& a : answers_)
    if (a.width == width && a.height >= 0) return a.height;
  if (const int between = heightBetweenAnswers(width); between >= 0) return between;
  const int height = QLabel::heightForWidth(width);
  answers_[nextAnswer_] = Answer{width, height};
  nextAnswer_ = (nextAnswer_ + 1) % kAnswers;
  return height;
}

void TWrapLabel::changeEvent(QEvent* event) {
  // Style and font reach the text's layout in ways the key may not see:
  // the next questions are answered afresh. Being enabled, coloured or
  // active changes nothing of the size.
  switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
      break;
    default:
      forget();
  }
  QLabel::changeEvent(event);
}
