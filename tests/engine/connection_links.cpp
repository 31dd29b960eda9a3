/*
 * Measures how well a form's links between datasets, transactions and connections survive a
 * conversion. CountConnectionLinks parses the form's bytes from before and after, indexes both
 * object trees by name, and walks the converted objects, choosing by their new class which links
 * to compare. Each comparison goes through Count, which raises the tallies and writes a line for a
 * lost link. Add sums the results of several forms, and Describe turns the tallies into one line
 * of text. A link counts as kept when the converted property is non-empty; whether it names the
 * same object as before is not compared.
 */
#include "connection_links.h"

#include <map>
#include <string_view>

#include "engine/replacer.h"
#include "forms/binary_form.h"
#include "forms/form_text.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"

namespace vex::test {

namespace {

using TObjects = std::map<std::string, const TStreamObject*>;

TStreamObject ReadForm(const std::string& fileName, const std::string& bytes) {
  const TFormFile form = ReadFormFile(bytes, kDefaultCodePage, fileName);
  return ParseFormText(form.Text, fileName);
}

// Walks the tree parent first. An unnamed object gets no entry, but its children are still
// visited. emplace leaves an existing entry alone, so of two objects with one name the first met
// stands for both. The map points into the tree, which must outlive it and stay unmoved.
void Collect(const TStreamObject& object, TObjects& objects) {
  if (!object.Name.empty()) objects.emplace(object.Name, &object);
  for (const TStreamObject& child : object.Children) Collect(child, objects);
}

// Whether the object gives the property a value that names something.
bool Names(const TStreamObject& object, std::string_view property) {
  // The first property with a matching name decides: if its value is empty the answer is false,
  // even if a later one has a value.
  for (const TStreamProperty& p : object.Properties)
    if (SameText(p.Name, property)) return !p.Value.Data.empty();
  return false;
}

bool NamesAny(const TStreamObject& object, std::initializer_list<std::string_view> properties) {
  for (std::string_view p : properties)
    if (Names(object, p)) return true;
  return false;
}

// A link the source did not name is left out altogether, so one that the conversion adds cannot
// raise Kept above Named.
void Count(TLinkCount& count, bool named, bool kept, std::string& lost, const std::string& where,
           std::string_view what) {
  if (!named) return;
  ++count.Named;
  if (kept)
    ++count.Kept;
  else
    lost += where + " lost its " + std::string(what) + "\n";
}

}  // namespace

void TConnectionLinks::Add(const TConnectionLinks& other) {
  // The first element spells out std::pair so that the type of the list can be deduced; the braced
  // ones after it convert to that type. The pairs hold pointers, so the sums land in this object
  // although the loop copies each pair.
  for (auto [mine, theirs] : {std::pair{&Connection, &other.Connection},
                              {&Transaction, &other.Transaction},
                              {&UpdateTransaction, &other.UpdateTransaction},
                              {&MasterSource, &other.MasterSource},
                              {&DefaultConnection, &other.DefaultConnection},
                              {&DefaultTransaction, &other.DefaultTransaction}}) {
    mine->Named += theirs->Named;
    mine->Kept += theirs->Kept;
  }
  Connections += other.Connections;
  WithoutServerOrDatabase += other.WithoutServerOrDatabase;
  NoneInTheSource += other.NoneInTheSource;
  Lost += other.Lost;
}

TConnectionLinks CountConnectionLinks(const std::string& fileName, const std::string& sourceBytes,
                                      const std::string& convertedBytes) {
  const TStreamObject source = ReadForm(fileName, sourceBytes);
  const TStreamObject converted = ReadForm(fileName, convertedBytes);
  TObjects sourceObjects, convertedObjects;
  Collect(source, sourceObjects);
  Collect(converted, convertedObjects);
  TConnectionLinks links;
  for (const auto& [name, after] : convertedObjects) {
    const auto found = sourceObjects.find(name);
    // An object without a namesake in the source has nothing to be compared with and enters no
    // tally, not even Connections.
    if (found == sourceObjects.end()) continue;
    const TStreamObject& before = *found->second;
    const std::string where = fileName + ": " + name + " (" + before.ClassName + ")";
    const std::string_view cls = after->ClassName;
    if (cls == "TVexQuery" || cls == "TVexTable" || cls == "TVexStoredProc" || cls == "TVexSQL") {
      // Any one of the four source properties is enough. A source query with Database set whose
      // converted object has no Connection gives Named 1, Kept 0 and a line in Lost.
      Count(links.Connection, NamesAny(before, {"Connection", "Database", "DatabaseName", "ConnectionString"}),
            Names(*after, "Connection"), links.Lost, where, "connection");
      Count(links.Transaction, Names(before, "Transaction"), Names(*after, "Transaction"), links.Lost, where,
            "transaction");
      Count(links.UpdateTransaction, Names(before, "UpdateTransaction"), Names(*after, "UpdateTransaction"), links.Lost,
            where, "update transaction");
      Count(links.MasterSource, NamesAny(before, {"DataSource", "MasterSource"}), Names(*after, "MasterSource"),
            links.Lost, where, "master source");
    } else if (cls == "TVexTransaction") {
      // An AnyDAC transaction names its connection as Connection.
      Count(links.DefaultConnection, NamesAny(before, {"DefaultDatabase", "DefaultConnection", "Connection"}),
            Names(*after, "DefaultConnection"), links.Lost, where, "connection");
    } else if (cls == "TVexConnection") {
      ++links.Connections;
      Count(links.DefaultTransaction, NamesAny(before, {"Transaction", "DefaultTransaction"}),
            Names(*after, "DefaultTransaction"), links.Lost, where, "transaction");
      // Leaves the loop for this object, so the transaction link has to be counted above. The two
      // counters below are nested: NoneInTheSource never exceeds WithoutServerOrDatabase, nor that
      // Connections.
      if (NamesAny(*after, {"Server", "Database", "ConnectString"})) continue;
      ++links.WithoutServerOrDatabase;
      // Set at run time: the source names nothing to connect to either.
      if (!NamesAny(before, {"ConnectionString", "DatabaseName", "AliasName", "Params.Strings", "DefaultDatabase"}))
        ++links.NoneInTheSource;
    }
  }
  return links;
}

// Kept comes before Named, so Named 4 and Kept 3 read "3 of 4". The Lost lines are not part of the
// text; a caller has to print them itself.
std::string Describe(const TConnectionLinks& links) {
  const auto pair = [](const TLinkCount& c) { return std::to_string(c.Kept) + " of " + std::to_string(c.Named); };
  return "datasets keeping their connection " + pair(links.Connection) + ", transaction " + pair(links.Transaction) +
         ", update transaction " + pair(links.UpdateTransaction) + ", master source " + pair(links.MasterSource) +
         "; transactions keeping their connection " + pair(links.DefaultConnection) +
         "; connections keeping their transaction " + pair(links.DefaultTransaction) +
         "; connections without server or database " + std::to_string(links.WithoutServerOrDatabase) + " of " +
         std::to_string(links.Connections) + " (" + std::to_string(links.NoneInTheSource) +
         " named none in the source either)";
}

}  // namespace vex::test
