/*
 * Builds a small yes/no box of fixed size in code: an icon beside a wrapping question, a note row,
 * a tick box and two buttons. The constructor makes the widgets children of the form, gives the
 * labels default texts, connects the buttons and ends with FormCreate, which sets the icon.
 * SaveWarnDialog then replaces the texts, runs exec and reads the tick box after it returns.
 */
#include "wizard/save_warn_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vex {

namespace {

constexpr int kClientWidth = 302;
constexpr int kClientHeight = 143;
constexpr int kIconSize = 30;

}  // namespace

TSaveWarnForm::TSaveWarnForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SaveWarnForm"));
  // CustomizeWindowHint switches off the default title bar controls, so just the ones named here
  // are asked for.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowTitle(QStringLiteral("Confirm"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 10, 10, 8);
  outer->setSpacing(6);
  auto* question = new QHBoxLayout;
  question->setSpacing(10);
  imgIcon = new QLabel(this);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  // Fixed, so the question keeps its place even if the style's pixmap is smaller.
  imgIcon->setFixedSize(kIconSize, kIconSize);
  imgIcon->setAttribute(Qt::WA_TranslucentBackground);
  question->addWidget(imgIcon, 0, Qt::AlignTop);
  lblWarn = new QLabel(QStringLiteral("Warning"), this);
  lblWarn->setObjectName(QStringLiteral("lblWarn"));
  lblWarn->setWordWrap(true);
  // The question gets the width the icon leaves: 302 less two margins of 10, the icon's 30 and the
  // spacing of 10 is 242 pixels.
  question->addWidget(lblWarn, 1);
  outer->addLayout(question);

  auto* note = new QHBoxLayout;
  note->addWidget(new QLabel(QStringLiteral("Note:"), this));
  lblNote = new QLabel(QStringLiteral("Note"), this);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  note->addWidget(lblNote, 1);
  outer->addLayout(note);

  chkDontAsk = new QCheckBox(QStringLiteral("&Don't ask me this again"), this);
  chkDontAsk->setObjectName(QStringLiteral("chkDontAsk"));
  outer->addWidget(chkDontAsk);
  // Takes up the spare height, which keeps the separator and buttons at the bottom.
  outer->addStretch(1);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  outer->addWidget(separator);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKBtn = new QPushButton(QStringLiteral("&Yes"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&No"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  // Buttons in a dialog are auto-default and take over Enter when focused. With that off, Enter
  // means Yes even while No has the focus.
  CancelBtn->setAutoDefault(false);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  outer->addLayout(buttons);
  // Yes closes with Accepted; No, Escape and the close button with Rejected.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Must come after imgIcon is created, since FormCreate uses it at once.
  FormCreate();
}

void TSaveWarnForm::FormCreate() {
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
  imgIcon->setPixmap(icon.pixmap(kIconSize, kIconSize));
}

}  // namespace vex
