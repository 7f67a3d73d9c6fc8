/*
 * Wraps the libxml2 calls that build a document and turn it into bytes, giving each child its
 * parent's namespace so that the tree stays in the root's.
 */
#include "app/reinf/xml_document.h"

namespace retidos::app::reinf {

namespace {

const xmlChar* Chars(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

}  // namespace

XmlDocument NewDocument(const std::string& name, const std::string& ns) {
  XmlDocument doc(xmlNewDoc(Chars("1.0")));
  xmlNode* root = xmlNewDocNode(doc.get(), nullptr, Chars(name.c_str()), nullptr);
  xmlDocSetRootElement(doc.get(), root);
  // A namespace is declared on an existing node, so the root is made without one and gets it here;
  // the null prefix makes it the default.
  xmlSetNs(root, xmlNewNs(root, Chars(ns.c_str()), nullptr));
  return doc;
}

xmlNode* AddText(xmlNode* parent, const char* name, const std::string& text) {
  // xmlNewTextChild takes & as plain text, where xmlNewChild would read it as the start of an
  // entity reference.
  return xmlNewTextChild(parent, parent->ns, Chars(name), Chars(text.c_str()));
}

xmlNode* AddElement(xmlNode* parent, const char* name) {
  return xmlNewChild(parent, parent->ns, Chars(name), nullptr);
}

std::string DocumentBytes(xmlDoc* doc) {
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &bytes, &size, "UTF-8");
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  xmlFree(bytes);
  return text;
}

}  // namespace retidos::app::reinf
