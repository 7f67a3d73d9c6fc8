// What libxml2 finds wrong while it reads a document, caught instead of printed: the library
// writes some errors (a byte that is not of the declared encoding, its own input and output
// failures) straight to standard error whatever the parser's options say, and writes them all in
// English. While an XmlErrors lives, every error of the thread goes to it, and Problem says the
// one that tells what is wrong in our words.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <optional>
#include <string>
#include <string_view>

namespace retidos::app {

// What is wrong with a document, and where.
struct XmlProblem {
  int Line = 0;      // 0 when not known
  std::string What;  // "o elemento DPS não foi fechado (o arquivo termina antes)"
};

class XmlErrors {
 public:
  // Catches the errors of the thread, those of the parse of context among them, until it goes.
  // REQUIRES: bytes (what context parses) outlive this object.
  XmlErrors(const xmlParserCtxt* context, std::string_view bytes);
  // Gives the thread's error handlers back as they were.
  ~XmlErrors();
  XmlErrors(const XmlErrors&) = delete;
  XmlErrors& operator=(const XmlErrors&) = delete;

  // The error (not a warning) that tells what is wrong: the first that is about the file's
  // encoding, whose errors make the parser's that follow; otherwise the parser's last, where it
  // gave up (a truncated file's "element not closed"). nullopt when there was none.
  std::optional<XmlProblem> Problem() const;

 private:
  struct Caught {
    int Code = 0;
    int Line = 0;
    std::string Name;      // the element or entity the error is about, when it names one
    std::string Other;     // the closing tag of a mismatch
    std::string Encoding;  // the one the parser was reading in, when it had switched to one
  };

  static void OnError(void* self, xmlErrorPtr error);
  static void Discard(void* self, const char* format, ...);

  std::string CurrentEncoding() const;
  int LineOf(const Caught& error) const;

  const xmlParserCtxt* context_;
  std::string_view bytes_;
  std::optional<Caught> caught_;
  xmlStructuredErrorFunc savedStructured_;
  void* savedStructuredContext_;
  xmlGenericErrorFunc savedGeneric_;
  void* savedGenericContext_;
};

}  // namespace retidos::app
