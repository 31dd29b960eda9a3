#include "wizard/message_form.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "wizard/qt_text.h"

namespace vex {

namespace {

// Widest text line before the text wraps, in device-independent pixels.
constexpr int kMaxTextWidth = 360;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;

struct TButtonInfo {
  TMsgDlgBtn Flag;
  const char* Caption;
  TModalResult Result;
};

// The buttons in the order the boxes show them, with their captions and answers.
constexpr TButtonInfo kButtons[] = {
    {mbYes, "&Yes", TModalResult::mrYes},
    {mbNo, "&No", TModalResult::mrNo},
    {mbOK, "OK", TModalResult::mrOk},
    {mbCancel, "Cancel", TModalResult::mrCancel},
    {mbAbort, "&Abort", TModalResult::mrAbort},
    {mbRetry, "&Retry", TModalResult::mrRetry},
    {mbIgnore, "&Ignore", TModalResult::mrIgnore},
    {mbOpenReport, "&Open report", TModalResult::mrOpenReport},
};

QStyle::StandardPixmap IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
      return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation:
      return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation:
      return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom:
      break;
  }
  return QStyle::SP_CustomBase;
}

// Characters of a word after which a break point is added: a word (a folder or file name) this
// long still fits the text width.
constexpr int kLongestUnbrokenWord = 40;

// The text with a zero-width break point after every path separator and inside over-long
// words, where a line may wrap: the label itself wraps only between words.
QString WithPathBreaks(const QString& text) {
  constexpr QChar kBreak(0x200B);
  QString shown;
  int run = 0;
  for (const QChar c : text) {
    shown += c;
    if (c.isSpace()) {
      run = 0;
    } else if (c == QLatin1Char('/') || c == QLatin1Char('\\') || ++run == kLongestUnbrokenWord) {
      shown += kBreak;
      run = 0;
    }
  }
  return shown;
}

}  // namespace

TMessageForm::TMessageForm(std::string_view title, std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                           QWidget* parent)
    : QDialog(parent), FText(Q(text)) {
  setObjectName(QStringLiteral("MessageForm"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(Q(title));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 10);
  outer->setSpacing(14);
  auto* message = new QHBoxLayout;
  message->setSpacing(12);
  imgIcon = new QLabel(this);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  if (const QStyle::StandardPixmap icon = IconOf(type); icon != QStyle::SP_CustomBase)
    imgIcon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(kIconSize, kIconSize));
  else
    imgIcon->hide();
  message->addWidget(imgIcon, 0, Qt::AlignTop);
  lblText = new QLabel(WithPathBreaks(FText), this);
  lblText->setObjectName(QStringLiteral("lblText"));
  lblText->setTextFormat(Qt::PlainText);
  lblText->setWordWrap(true);
  // As wide as the longest line, up to the cap; as high as the wrapped text then is.
  int longest = 0;
  for (const QString& line : FText.split(QLatin1Char('\n')))
    longest = std::max(longest, lblText->fontMetrics().horizontalAdvance(line));
  const int textWidth = std::min(longest + 1, kMaxTextWidth);
  lblText->setFixedSize(textWidth, lblText->heightForWidth(textWidth));
  message->addWidget(lblText, 1, Qt::AlignVCenter);
  outer->addLayout(message);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  if (std::none_of(std::begin(kButtons), std::end(kButtons),
                   [&](const TButtonInfo& info) { return buttons & info.Flag; }))
    buttons = mbOK;
  for (const TButtonInfo& info : kButtons) {
    if (!(buttons & info.Flag)) continue;
    auto* button = new QPushButton(QString::fromLatin1(info.Caption), this);
    button->setMinimumWidth(kButtonWidth);
    connect(button, &QPushButton::clicked, this, [this, result = info.Result] { done(static_cast<int>(result)); });
    row->addWidget(button);
    Buttons << button;
  }
  row->addStretch(1);
  outer->addLayout(row);
  Buttons.front()->setDefault(true);
  Buttons.front()->setFocus();
  for (const TModalResult escape : {TModalResult::mrCancel, TModalResult::mrNo, TModalResult::mrOk}) {
    const bool shown = std::any_of(std::begin(kButtons), std::end(kButtons), [&](const TButtonInfo& info) {
      return info.Result == escape && (buttons & info.Flag);
    });
    if (shown) {
      FEscapeResult = escape;
      break;
    }
  }
  setFixedSize(sizeHint());
}

TModalResult TMessageForm::Run() { return static_cast<TModalResult>(exec()); }

void TMessageForm::reject() { done(static_cast<int>(FEscapeResult)); }

}  // namespace vex
