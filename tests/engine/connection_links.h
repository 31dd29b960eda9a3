// A check over a converted tree: does every converted dataset still name the connection,
// transaction and master source its source object named, every transaction its connection,
// every connection its transaction, and every connection a server or database?  Objects are paired by name between a
// form and its converted copy.
#pragma once

#include <map>
#include <string>

namespace vex::test {

struct TLinkCount {
  int Named = 0;  // source objects that named one
  int Kept = 0;   // of them, converted objects that name one
};

struct TConnectionLinks {
  TLinkCount Connection, Transaction, UpdateTransaction, MasterSource;  // datasets
  TLinkCount DefaultConnection;                                         // transactions
  TLinkCount DefaultTransaction;                                        // connections
  int Connections = 0;                                                  // converted connections
  int WithoutServerOrDatabase = 0;  // of them, naming neither (nor a connect string)
  int NoneInTheSource = 0;          // of those, whose source named none either
  std::string Lost;                 // "form: object lost link" lines

  void Add(const TConnectionLinks& other);
};

// The links of one form (its file bytes before and after the conversion).
TConnectionLinks CountConnectionLinks(const std::string& fileName, const std::string& sourceBytes,
                                      const std::string& convertedBytes);

std::string Describe(const TConnectionLinks& links);

}  // namespace vex::test
