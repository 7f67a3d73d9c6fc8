// The host library's dynamic symbols, read as whole names: each one is a class or function that a
// public header of include/retidos/ declares with HOST_API, or a member of such classes, so that
// nothing internal to the host (a public class's Impl, a helper) becomes part of its interface.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dynamic_symbols.h"

namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The identifier that ends right before position end (spaces skipped).
std::string NameBefore(const std::string& text, size_t end) {
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && IsNameChar(text[start - 1])) --start;
  return text.substr(start, end - start);
}

// The name a HOST_API at that position declares: the class or struct it marks, or the function
// whose declaration it starts.
std::string DeclaredAt(const std::string& header, size_t at) {
  const size_t after = at + std::string("HOST_API").size();
  const std::string before = NameBefore(header, at);
  if (before == "class" || before == "struct") {
    size_t start = after;
    while (start < header.size() && !IsNameChar(header[start])) ++start;
    size_t end = start;
    while (end < header.size() && IsNameChar(header[end])) ++end;
    return header.substr(start, end - start);
  }
  const size_t paren = header.find_first_of("(;{", after);
  return paren == std::string::npos || header[paren] != '(' ? std::string()
                                                            : NameBefore(header, paren);
}

// The names that the public headers export: classes and structs marked HOST_API, and functions
// declared with it.
std::set<std::string> DeclaredNames() {
  std::set<std::string> names;
  for (const char* folder : {"plugin", "command", "testing"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(RETIDOS_SOURCE_DIR) +
                                                                 "/include/retidos/" + folder)) {
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      const std::string header = text.str();
      for (size_t at = header.find("HOST_API "); at != std::string::npos;
           at = header.find("HOST_API ", at + 1)) {
        names.insert(DeclaredAt(header, at));
      }
    }
  }
  names.erase(std::string());
  return names;
}

// The whole name of what a symbol defines, scope by scope, and whether it is a class's (its
// type information or virtual table) rather than a function's: "vtable for
// retidos::host::ReportRun" gives {"ReportRun"}, "TzrwReport::Impl::EnsurePage()" gives
// {"TzrwReport", "Impl", "EnsurePage"} (the command's view is in the host's namespace; the
// plug-in's is global).
struct SymbolName {
  std::vector<std::string> Scopes;
  bool OfClass = false;
};

SymbolName NameOf(std::string symbol) {
  SymbolName name;
  for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for "}) {
    if (symbol.rfind(prefix, 0) == 0) {
      symbol.erase(0, std::string(prefix).size());
      name.OfClass = true;
    }
  }
  const std::string hostNamespace = "retidos::host::";
  if (symbol.rfind(hostNamespace, 0) == 0) symbol.erase(0, hostNamespace.size());
  symbol = symbol.substr(0, symbol.find_first_of("([ "));
  for (size_t at = 0;;) {
    const size_t end = symbol.find("::", at);
    name.Scopes.push_back(symbol.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return name;
}

// A class's symbol names declared classes only; a function's is a declared function, or a
// member of declared classes. A class nested in a public one (an Impl) is not public by that.
bool IsDeclared(const SymbolName& name, const std::set<std::string>& declared) {
  const size_t scopes =
      name.OfClass || name.Scopes.size() == 1 ? name.Scopes.size() : name.Scopes.size() - 1;
  for (size_t i = 0; i < scopes; ++i) {
    if (declared.count(name.Scopes[i]) == 0) return false;
  }
  return true;
}

TEST(HostLibrary, ExportsOnlyWhatThePublicFoldersDeclare) {
  const std::set<std::string> declared = DeclaredNames();
  const std::vector<std::string> symbols = DefinedDynamicSymbols(RETIDOS_HOST_LIBRARY);
  ASSERT_GT(symbols.size(), 100u) << "nm read nothing from " << RETIDOS_HOST_LIBRARY;
  for (const std::string& symbol : symbols) {
    EXPECT_TRUE(IsDeclared(NameOf(symbol), declared)) << symbol;
  }
}

// The names the test reads: a nested part of a public class is refused, its members are not.
TEST(HostLibrary, SymbolNamesAreReadWhole) {
  const std::set<std::string> declared = {"TzrwReport", "ReportRun", "FaultSwitch"};
  const struct {
    const char* Symbol;
    bool Declared;
  } cases[] = {
      {"TzrwReport::Impl::EnsurePage()", false},
      {"vtable for TzrwReport::Impl", false},
      {"TzrwReport::PrintSection(int)", true},
      {"retidos::host::ReportRun::~ReportRun()", true},
      {"typeinfo for retidos::host::ReportRun", true},
      {"retidos::host::FaultSwitch(retidos::host::FaultSwitchCommand, long)", true},
      {"retidos::host::fault::detail::Hit(char const*)", false},
      {"Hidden()", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsDeclared(NameOf(c.Symbol), declared), c.Declared) << c.Symbol;
}

}  // namespace
