// The fields of an NFS-e's XML tree: child elements by name, either in one namespace (the
// national layout's) or in any (ABRASF notes come in ABRASF's namespace, a provider's own or
// none), their text trimmed and read as amounts, codes, numbers and dates. A field that cannot be
// read raises Exception naming its path.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace retidos::app {

using Path = std::initializer_list<const char*>;

// Whether the node is an element of that name in the namespace; a null namespace matches any
// namespace and none.
bool IsElementNamed(const xmlNode* node, const char* name, const char* ns);

// The first child element of that name in the namespace (null: any); nullptr when none.
const xmlNode* ChildElement(const xmlNode* parent, const char* name, const char* ns);

// The element's name without its prefix.
std::string LocalName(const xmlNode* element);

// The element's own text (its text and CDATA children; there are no entity references, since
// nothing declares one), trimmed.
std::string TextOf(const xmlNode* element);

// The attribute's value, trimmed; empty when the element has none of that name.
std::string AttributeOf(const xmlNode* element, const char* name);

// Reads the fields of one group (which may be missing: then every field is absent).
class Fields {
 public:
  Fields(const xmlNode* group, const char* ns) : group_(group), ns_(ns) {}

  const xmlNode* Find(Path path) const;
  bool Has(Path path) const { return Find(path) != nullptr; }
  std::optional<std::string> Text(Path path) const;
  std::string Required(Path path) const;
  // The text, empty when absent; raises when it has more than maxSize characters.
  std::string Short(Path path, size_t maxSize) const;
  // The decimal times 10^places; 0 when absent and not required.
  int64_t Scaled(Path path, int places, bool required) const;
  // Cents.
  int64_t Amount(Path path, bool required = false) const { return Scaled(path, 2, required); }
  std::optional<int> Code(Path path) const;
  // A whole number of up to maxDigits digits, required.
  int64_t Number(Path path, size_t maxDigits) const;
  // yyyy-mm-dd: the date that begins the element's text (a date or a date and time), required.
  std::string Date(Path path) const;

  static std::string Named(Path path);

 private:
  const xmlNode* group_;
  const char* ns_;
};

}  // namespace retidos::app
