// The host library's dynamic symbols: each one belongs to a class or function that a public
// folder (host/, host_command/, host_test/) declares with HOST_API, so that nothing internal to
// the platform becomes part of its interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names that the public headers export: classes and structs marked HOST_API, and functions
// declared with it.
std::set<std::string> DeclaredNames() {
  static const std::regex kClass(R"((?:class|struct)\s+HOST_API\s+(\w+))");
  static const std::regex kFunction(R"(HOST_API\s+[^;{(]*?(\w+)\s*\()");
  std::set<std::string> names;
  for (const char* folder : {"host", "host_command", "host_test"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RETIDOS_SOURCE_DIR) + "/" + folder)) {
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      const std::string header = text.str();
      for (const std::regex* pattern : {&kClass, &kFunction}) {
        for (std::sregex_iterator match(header.begin(), header.end(), *pattern), end; match != end;
             ++match) {
          names.insert((*match)[1]);
        }
      }
    }
  }
  return names;
}

// The library's defined dynamic symbols, demangled, one per line.
std::vector<std::string> ExportedSymbols() {
  const std::string command = "nm -D --defined-only --demangle --format=posix " +
                              std::string(RETIDOS_HOST_LIBRARY) + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> symbols;
  if (!pipe) return symbols;
  std::string line;
  for (int c = 0; (c = std::fgetc(pipe.get())) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    // posix format: "name type value size"; the name may hold spaces, the rest does not.
    for (int field = 0; field < 3 && line.rfind(' ') != std::string::npos; ++field) {
      line.erase(line.rfind(' '));
    }
    symbols.push_back(line);
    line.clear();
  }
  return symbols;
}

// The class or function a symbol belongs to: "vtable for ReportRun" and "ReportRun::Begin()"
// give ReportRun.
std::string OwnerOf(std::string symbol) {
  for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for "}) {
    if (symbol.rfind(prefix, 0) == 0) symbol.erase(0, std::string(prefix).size());
  }
  return symbol.substr(0, symbol.find_first_of(":(<[ "));
}

TEST(HostLibrary, ExportsOnlyWhatThePublicFoldersDeclare) {
  const std::set<std::string> declared = DeclaredNames();
  const std::vector<std::string> symbols = ExportedSymbols();
  ASSERT_GT(symbols.size(), 100u) << "nm read nothing from " << RETIDOS_HOST_LIBRARY;
  for (const std::string& symbol : symbols) {
    EXPECT_TRUE(declared.count(OwnerOf(symbol)) == 1) << symbol;
  }
}

}  // namespace
