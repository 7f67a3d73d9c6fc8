// What a report declares of itself in its layout file, as the command shows it: its identity
// and its parameters with the command's help and the web page's controls. The layout's own
// format is described at its loader (host/engine/layout.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "retidos/plugin/export.h"

struct ImplAccess;

namespace retidos::host {

// How a screen shows a parameter: its caption, a short help ("{formato}" stands for the locale's
// date pattern), the kind of control ("date", "select", "check", "digits", "interval",
// "taxcode"), its options (value, caption) and the picker of values it offers, if any. The
// tax-code picker lists the codes of Groups of IMPOSTO, and a picked code and variation set the
// parameters of Sets (code, variation).
struct HOST_API ParameterControl {
  std::string Caption;
  std::string Help;
  std::string Kind;
  std::vector<std::pair<std::string, std::string>> Options;
  std::string Picker;
  std::vector<std::string> Groups;
  std::vector<std::string> Sets;
};

struct HOST_API DeclaredParameter {
  std::string Name;
  std::string Caption;  // the screen's caption
  std::string Default;
  std::vector<std::string> Help;  // the lines of `run --help`
  ParameterControl Control;       // the web page's control
};

// A message of the report that concerns one of its parameters, so that a screen shows it at that
// parameter's field: the message's whole text, or, for a message that carries a value, the text
// it begins with (Prefix).
struct HOST_API DeclaredMessage {
  std::string Text;
  bool Prefix = false;
  std::string Parameter;
};

struct HOST_API ReportDeclarations {
  std::string Id;
  std::string Title;
  std::string Version;
  std::string Library;                        // the plug-in's file name, "lib<name>.so"
  std::vector<DeclaredParameter> Parameters;  // in screen order
  std::vector<DeclaredMessage> Messages;
  // The parameters of its period, as its page header shows it: from and to (one when both are
  // one, none when the header shows none).
  std::vector<std::string> Period;
};

// A report's layout file, read and parsed once: the list of installed reports takes its identity
// from it, and the help, the screen and the run of that report their declarations and the report
// (TzrwReport's constructor from a LayoutFile), each checked from the parsed text, never reading
// the file again. Copies share the parsed text, which never changes.
class HOST_API LayoutFile {
 public:
  // Reads and parses the file. Raises Exception naming it when it is missing or unreadable or its
  // JSON is malformed.
  explicit LayoutFile(const std::string& path);

  const std::string& Path() const;
  // The identity (Id, Title, Version, Library; no parameters, messages or period), the rest
  // left unchecked. Raises Exception naming the file when its "report" is wrong.
  ReportDeclarations Identity() const;
  // Everything the command shows, the whole layout checked. Raises Exception naming the file and
  // the place of the problem when it is not a valid layout.
  ReportDeclarations Declarations() const;

 private:
  friend struct ::ImplAccess;
  struct HOST_LOCAL Impl;
  std::shared_ptr<const Impl> impl_;
};

// The parameter a run's failure message concerns, as the report declares it: the one whose
// message is that whole text, else the one of the longest declared beginning of it; empty when
// the report ties the message to none.
HOST_API std::string ParameterOfMessage(const std::vector<DeclaredMessage>& declared,
                                        std::string_view message);

// Reads the report's layout file. Raises Exception naming the file when it cannot be read or
// is not a valid layout.
HOST_API ReportDeclarations ReadReportDeclarations(const std::string& layoutPath);

}  // namespace retidos::host
