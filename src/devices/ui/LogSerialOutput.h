#pragma once
// "Timing Log to Serial Port": the port that receives every line written to
// the timing log, at 9600 N81. The port is opened only when the operator
// picks it here; the stored choice only preselects it and keeps it away
// from the timer and scoreboard choosers.

#include <QDialog>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;
class QWidget;
namespace Ui {
class TLogSerialOutputForm;
}

inline constexpr int64_t kLogSerialWriteBuffer = 4096;
inline constexpr int64_t kLogSerialMinFree = 200;

class TLogSerialOutputForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLogSerialOutputForm(QWidget* parent = nullptr);
  ~TLogSerialOutputForm() override;

  void FormShow();
  void ComboBox1Change();
  // One line of the log, with CR LF, when the port is open and has room.
  void EchoLine(const QString& line);
  int64_t FreeWriteBuffer() const;

  QWidget* Panel1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QWidget* Panel2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* Label1 = nullptr;
  QSerialPort* LogSerialPort = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TLogSerialOutputForm> ui;
};

extern TLogSerialOutputForm* LogSerialOutputForm;
