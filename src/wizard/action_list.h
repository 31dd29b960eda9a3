// Actions with execute and update handlers, as the wizard's dialogs use them: the update
// handlers run after every user event of the dialog (queued, so they see the event's effect)
// and right before an action executes, so a control never acts on a stale enabled state.
#pragma once

#include <QAction>
#include <QObject>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace vex {

class TActionList : public QObject {
  Q_OBJECT

 public:
  // Watches the user events of `owner`'s window.
  explicit TActionList(QWidget* owner);
  ~TActionList() override;

  // An action of the owner named `name` with the caption `text`; `execute` runs when it is
  // triggered while enabled, `update` whenever the actions are re-evaluated.
  QAction* Add(const char* name, const QString& text, std::function<void()> execute,
               std::function<void()> update);
  // The button shows the action's caption and enabled state and triggers it when clicked.
  void Bind(QAbstractButton* button, QAction* action);
  // Runs every update handler now, in the order the actions were added.
  void UpdateActions();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TEntry {
    QAction* Action;
    std::function<void()> Update;
  };
  QWidget* FOwner;
  std::vector<TEntry> FActions;
  bool FUpdatePending = false;
};

}  // namespace vex
