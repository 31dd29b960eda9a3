/*
 * Checks that the Vexabase classes reach the shared class registry with the right properties, and
 * that the ten replacers work from one options object. The first test builds a replacer before it
 * queries the registry, because that is what triggers the registration.
 */
#include "forms/class_registry.h"
#include "vexabase/target_classes.h"
#include "vexabase/vex_replacer.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(TargetClasses, ExactlyTheSixClassesResolveWithTheirPublishedProperties) {
  VexReplacer(0);  // the kinds table registers them when it is built
  // Same order as TargetClasses(), since the loop compares both by index.
  const char* registered[] = {"TVexConnection", "TVexTransaction", "TVexQuery",
                              "TVexTable",      "TVexStoredProc",  "TVexUpdateSQL"};
  ASSERT_EQ(TargetClasses().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(TargetClasses()[i].Name, registered[i]);
    const auto* info = ClassRegistry().FindClass(registered[i]);
    ASSERT_NE(info, nullptr) << registered[i];
    EXPECT_TRUE(info->HasProperty("Name"));
    EXPECT_TRUE(info->HasProperty("tag"));
  }
  // TKvBatchMove is a replacement name in the kinds table, yet it must stay unregistered like the
  // others here.
  for (const char* other : {"TVexSQL", "TVexScript", "TKvBatchMove", "TQuery"})
    EXPECT_EQ(ClassRegistry().FindClass(other), nullptr) << other;

  struct Case {
    const char* cls;
    const char* prop;
    bool published;
  };
  const Case cases[] = {
      {"TVexQuery", "SQL", true},          {"TVexQuery", "MasterSource", true},
      {"TVexQuery", "OnUpdateRecord", true}, {"TVexQuery", "TableName", false},
      {"TVexQuery", "DatabaseName", false}, {"TVexTable", "IndexFieldNames", true},
      {"TVexTable", "SQL", false},         {"TVexStoredProc", "StoredProcName", true},
      {"TVexStoredProc", "SQLRecCount", false}, {"TVexConnection", "LoginPrompt", true},
      {"TVexConnection", "Params", false}, {"TVexTransaction", "IsolationLevel", true},
      {"TVexUpdateSQL", "ModifySQL", true}, {"TVexUpdateSQL", "Active", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassRegistry().FindClass(c.cls)->HasProperty(c.prop), c.published) << c.cls << "." << c.prop;
  // The total is 74, so adding or dropping a property fails here even when no case above names it.
  EXPECT_EQ(TargetClasses()[2].Properties.size(), 2u + 63u + 9u);  // TVexQuery
}

TEST(VexReplacers, TenReplacersShareOneOptionsObject) {
  // Comparing addresses rules out replacers that hold equal copies of the options.
  for (int kind = 0; kind < 10; ++kind) EXPECT_EQ(&VexReplacer(kind).ReplaceOptions(), &VexReplaceOptions());
  // Eleven names stand for ten replacers, as AnyDAC and FireDAC share number 9.
  EXPECT_EQ(VexReplaceOptions().Caption(),
            "BDE/IBX/ADO/Pelmora/Quessa/Rovandi/Sarvik/Tolvern/Ulvara/AnyDAC/FireDAC Migration Wizard");
  EXPECT_EQ(VexReplacer(0).OldUsesUnit(), "DBTABLES");
  EXPECT_EQ(VexReplacer(9).FindNewName("TADPhysPgDriverLink"), "TPostgreSQLVexProvider");
  // An old class without a pair gives no value, not its own name back.
  EXPECT_EQ(VexReplacer(8).FindNewName("TUlvStoredProc"), std::nullopt);
}

}  // namespace
}  // namespace vex
