// A libxml2 document owned by a value: freed on every way out, written to bytes or a file.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace retidos::app::reinf {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

// A new document in UTF-8 whose root is name in namespace ns (the default namespace).
XmlDocument NewDocument(const std::string& name, const std::string& ns);
// A child element holding text (escaped as XML wants); returns it.
xmlNode* AddText(xmlNode* parent, const char* name, const std::string& text);
// A child element with no text yet; returns it.
xmlNode* AddElement(xmlNode* parent, const char* name);
// The document as UTF-8 bytes with its declaration, not indented (a signature covers its bytes).
std::string DocumentBytes(xmlDoc* doc);

}  // namespace retidos::app::reinf
