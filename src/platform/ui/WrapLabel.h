#pragma once
// A word-wrapped label that remembers its height for a width. A layout asks
// a wrapped label for its height at each of its passes, and each answer
// lays the whole text out again; the header page keeps some sixty such
// labels in its team-scoring panels, hidden in their places, so a start
// laid out their texts more than a thousand times. The answer is kept with
// everything it depends on and given again only while all of that is the
// same, so the label is sized exactly as a plain one.

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

class TWrapLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TWrapLabel(QWidget* parent = nullptr);
  int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Key {
    QString text;
    QFont font;
    QMargins contents;
    int margin = 0;
    int indent = 0;
    int alignment = 0;
    int format = 0;
    bool wrap = false;
    // QLabel wraps at no less than its minimum width, which a fixed column
    // sets without any event the label would hear of.
    int minimumWidth = 0;
    bool operator==(const Key&) const = default;
  };
  Key currentKey() const;
  // A layout asks for a few widths in turn (its own and its minimum's), so
  // a few answers are kept, the oldest given up first.
  struct Answer {
    int width = -1;
    int height = -1;
  };
  static constexpr int kAnswers = 16;
  // A plain text wraps greedily, so it never takes more lines at a wider
  // width: two widths of one height give that height to every width
  // between them. A layout that settles the page over several passes asks
  // each label for one width after another, most of them between two it
  // has asked already.
  bool wrapsPlainText() const;
  int heightBetweenAnswers(int width) const;
  void forget() const;
  mutable Key key_;
  mutable Answer answers_[kAnswers];
  mutable int nextAnswer_ = 0;
};
