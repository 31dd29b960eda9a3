// A wizard form for tests of the expert: it records what the expert told it and, when shown,
// plays one scripted session (Finish with values, or Cancel).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/replace_options.h"
#include "expert/wizard_form.h"

namespace vex::test {

struct TWizardSession {
  bool Finish = false;  // false: the user cancels
  int Mode = 0;         // the wizard mode reported after Finish
  std::string UndoFile;
  std::function<void(TReplaceOptions&)> Values;  // what Finish copies into the options
};

// What the forms of one test were told, in order ("LoadState <section>", ...).
struct TWizardLog {
  std::vector<std::string> Calls;
};

class TScriptedWizardForm final : public IWizardForm {
 public:
  TScriptedWizardForm(TWizardSession session, TWizardLog& log) : FSession(std::move(session)), FLog(log) {}

  void SetProductName(std::string_view productName) override { Record("SetProductName", productName); }
  void SetReplaceOptions(TReplaceOptions* options) override { FOptions = options; }
  void SetLabel2Caption(std::string_view sourceName, std::string_view productName) override {
    Record("SetLabel2Caption", std::string(sourceName) + "|" + std::string(productName));
  }
  void SetModeReplaceCaption(std::string_view caption) override { Record("SetModeReplaceCaption", caption); }
  void LoadState(TSettingsStore&, std::string_view section) override { Record("LoadState", section); }
  void SaveState(TSettingsStore&, std::string_view section) override { Record("SaveState", section); }
  bool ShowModal() override {
    Record("ShowModal", FSession.Finish ? "Finish" : "Cancel");
    if (FSession.Finish && FSession.Values) FSession.Values(*FOptions);
    return FSession.Finish;
  }
  int GetWizardMode() override { return FSession.Mode; }
  std::string UndoFileText() const override { return FSession.UndoFile; }

 private:
  void Record(std::string_view call, std::string_view arg) {
    FLog.Calls.push_back(std::string(call) + " " + std::string(arg));
  }

  TWizardSession FSession;
  TWizardLog& FLog;
  TReplaceOptions* FOptions = nullptr;
};

}  // namespace vex::test
