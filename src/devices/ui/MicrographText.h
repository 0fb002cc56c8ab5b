#pragma once
// "Send Text to Micrograph": four lines of free text for the two Micrograph
// boards; blank lines erase.

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
namespace Ui {
class TMicrographTextForm;
}

class TMicrographTextForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMicrographTextForm(QWidget* parent = nullptr);
  ~TMicrographTextForm() override;

  void ClearAllButtonClick();
  // The four texts, [1..4].
  std::array<QString, 5> Lines() const;

  std::array<QLineEdit*, 5> Edits{};  // [1..4]: board 0 lines 1-2, board 1 lines 1-2
  QPushButton* ClearAllButton = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  std::unique_ptr<Ui::TMicrographTextForm> ui;
};
