/*
 * Re-evaluates a window's actions after user input through an application-wide event filter. A
 * matching event queues one pass over the update handlers, which may change the actions; bound
 * buttons then copy caption and enabled state through the changed signal. A click on a bound
 * button runs that action's own update first, then triggers it.
 */
#include "wizard/action_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vex {

namespace {

bool IsUserEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::Show:
      return true;
    default:
      return false;
  }
}

// Whether the widget belongs to the owner's window or to one of its popups (a combo box's
// drop-down list, a message box over the dialog).
bool BelongsTo(const QObject* watched, const QWidget* owner) {
  // The application filter sees events of non-widget objects too, so this test must precede the
  // cast.
  if (!watched->isWidgetType()) return false;
  for (auto* w = static_cast<const QWidget*>(watched); w; w = w->parentWidget())
    if (w == owner) return true;
  return false;
}

}  // namespace

TActionList::TActionList(QWidget* owner) : QObject(owner), FOwner(owner) {
  qApp->installEventFilter(this);
}

TActionList::~TActionList() {
  // qApp is null once the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

QAction* TActionList::Add(const char* name, const QString& text, std::function<void()> execute,
                          std::function<void()> update) {
  auto* action = new QAction(text, FOwner);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, [execute = std::move(execute)] { execute(); });
  // The update handler is called without a test for empty, so one must be given.
  FActions.push_back({action, std::move(update)});
  return action;
}

void TActionList::Bind(QAbstractButton* button, QAction* action) {
  auto show = [button, action] {
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
  };
  // The changed signal reports later changes only, so the initial state is copied here.
  show();
  connect(action, &QAction::changed, button, show);
  connect(button, &QAbstractButton::clicked, action, [this, action] {
    for (const TEntry& entry : FActions)
      if (entry.Action == action) entry.Update();
    action->trigger();  // does nothing when the update disabled it
  });
}

void TActionList::UpdateActions() {
  // Cleared before the handlers run, so that an event arriving during them queues another pass.
  FUpdatePending = false;
  for (const TEntry& entry : FActions) entry.Update();
}

bool TActionList::eventFilter(QObject* watched, QEvent* event) {
  if (!FUpdatePending && IsUserEvent(event->type()) && BelongsTo(watched, FOwner)) {
    FUpdatePending = true;
    // A press and release handled before the timer fires share one pass.
    QTimer::singleShot(0, this, &TActionList::UpdateActions);
  }
  // False lets the event go on to its receiver.
  return false;
}

}  // namespace vex
