// Secrets kept out of what a run writes for people to read (the report): a password-like
// property shows as "***", and so does the value of every password-like item inside a value
// shown whole (a parameter list's 'password=...' line, a connection string's "Pwd=...;" part,
// an option entry); an SQL statement's text is shown as it is.  The converted files keep their
// secrets: that is their format.
#pragma once

#include <string>
#include <string_view>

namespace vex {

inline constexpr std::string_view kMaskedSecret = "***";

// True for a name that holds a password: it ends (case-insensitively) in "password", "passwd"
// or "pwd" ("Password", "User Password", "Jet OLEDB:Database Password", "PWD", "Params.Password").
bool IsSecretName(std::string_view Name);

// Value as it may be shown: "***" when Name is a secret's; the value of an SQL statement's
// property as it is; else Value with the value of each secret "name=value" item in it masked.
std::string MaskSecrets(std::string_view Name, std::string_view Value);

}  // namespace vex
