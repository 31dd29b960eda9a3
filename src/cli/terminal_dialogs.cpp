/*
 * Asks the program's questions on a terminal, writing prompts to the output or error stream and
 * reading answers line by line from one shared input. Both question loops repeat until an answer
 * is recognised or the input ends. The end counts as a refusal, so a run without input neither
 * hangs nor goes ahead unasked.
 */
#include "cli/terminal_dialogs.h"

#include <iostream>
#include <string>

#include "host/shell.h"
#include "support/string_utils.h"

namespace vex {

namespace {

struct TButtonWord {
  TMsgDlgBtn Button;
  std::string_view Word;
  TModalResult Result;
};
// Each word starts with a different letter, so one letter is enough to pick a button.
constexpr TButtonWord kButtonWords[] = {
    {mbYes, "yes", TModalResult::mrYes},       {mbNo, "no", TModalResult::mrNo},
    {mbOK, "ok", TModalResult::mrOk},          {mbCancel, "cancel", TModalResult::mrCancel},
    {mbAbort, "abort", TModalResult::mrAbort}, {mbRetry, "retry", TModalResult::mrRetry},
    {mbIgnore, "ignore", TModalResult::mrIgnore},
};

}  // namespace

TModalResult TTerminalDialogs::MessageBox(std::string_view title, std::string_view text, TMsgDlgType type,
                                          TMsgDlgButtons buttons) {
  const bool isProblem = type == TMsgDlgType::mtError || type == TMsgDlgType::mtWarning;
  std::ostream& stream = isProblem ? FErr : FOut;
  stream << text << '\n';
  // Only a lone OK returns without reading input; OK together with Cancel is asked as a question.
  if (buttons == mbOK) return TModalResult::mrOk;
  // A question: the buttons are offered as words; an unknown word asks again, the end of the
  // input is a cancel.
  for (;;) {
    stream << title << ":";
    // Title "Save" with Yes and No prints "Save: [y]es [n]o? ".
    for (const TButtonWord& b : kButtonWords)
      if (buttons & b.Button) stream << " [" << b.Word.front() << "]" << b.Word.substr(1);
    stream << "? " << std::flush;
    std::string line;
    if (!std::getline(FIn, line)) return TModalResult::mrCancel;
    const std::string_view answer = Trim(line);
    // A beginning of the word is enough: "ca" picks cancel if it is offered. A blank line must be
    // ruled out, since every word begins with the empty string.
    for (const TButtonWord& b : kButtonWords)
      if ((buttons & b.Button) && !answer.empty() && StartsWithText(b.Word, answer)) return b.Result;
  }
}

TSaveWarnAnswer TTerminalDialogs::SaveWarnDialog(const TSaveWarnRequest& request) {
  if (Action.empty())
    FErr << request.Caption << '\n' << request.Question << '\n' << "Note: " << request.Note << '\n';
  else
    FErr << Action << '\n';
  for (;;) {
    FErr << "Continue? [y]es, [n]o, [a]lways (yes, and do not ask again): " << std::flush;
    std::string line;
    if (!std::getline(FIn, line)) return {};
    // Unlike in MessageBox, only the letter or the full word counts here: "ye" asks again.
    const std::string answer = LowerCase(Trim(line));
    if (answer == "y" || answer == "yes") return {.Yes = true, .DontAskAgain = false};
    if (answer == "a" || answer == "always") return {.Yes = true, .DontAskAgain = true};
    if (answer == "n" || answer == "no") return {};
  }
}

// Without the vex:: qualifier the call would find this method itself and recurse.
bool TTerminalDialogs::ShellOpen(std::string_view fileName) { return vex::ShellOpen(fileName); }

}  // namespace vex
