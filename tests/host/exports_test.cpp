// The host library's dynamic symbols: each one belongs to a class or function that a public
// header of include/retidos/ declares with HOST_API, so that nothing internal to the host becomes
// part of its interface.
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

// The class or function a symbol belongs to: "vtable for retidos::host::ReportRun" and
// "retidos::host::ReportRun::Begin()" give ReportRun (the command's view is in the host's
// namespace; the plug-in's is global).
std::string OwnerOf(std::string symbol) {
  for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for "}) {
    if (symbol.rfind(prefix, 0) == 0) symbol.erase(0, std::string(prefix).size());
  }
  const std::string hostNamespace = "retidos::host::";
  if (symbol.rfind(hostNamespace, 0) == 0) symbol.erase(0, hostNamespace.size());
  return symbol.substr(0, symbol.find_first_of(":(<[ "));
}

TEST(HostLibrary, ExportsOnlyWhatThePublicFoldersDeclare) {
  const std::set<std::string> declared = DeclaredNames();
  const std::vector<std::string> symbols = DefinedDynamicSymbols(RETIDOS_HOST_LIBRARY);
  ASSERT_GT(symbols.size(), 100u) << "nm read nothing from " << RETIDOS_HOST_LIBRARY;
  for (const std::string& symbol : symbols) {
    EXPECT_TRUE(declared.count(OwnerOf(symbol)) == 1) << symbol;
  }
}

}  // namespace
