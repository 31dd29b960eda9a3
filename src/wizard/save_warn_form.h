// The confirmation dialog asked before a run saves or closes the open project: a question, a
// note, "Don't ask me this again", Yes and No.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vex {

class TSaveWarnForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSaveWarnForm(QWidget* parent = nullptr);

  QLabel* imgIcon;
  QLabel* lblWarn;
  QLabel* lblNote;
  QCheckBox* chkDontAsk;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void FormCreate();
};

}  // namespace vex
