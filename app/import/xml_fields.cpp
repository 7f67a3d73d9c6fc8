/*
 * Walks libxml2's tree by element name and turns what it finds into checked values. The readers of
 * Fields all go through Find; Text keeps an absent element apart from an empty one, and Required
 * refuses both. The tree is only read, and Fields holds bare pointers to the group and the
 * namespace, so both must outlive it.
 */
#include "app/import/xml_fields.h"

#include <cstring>

#include "app/import/decimal_text.h"
#include "retidos/command/iso_date.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

bool IsElementNamed(const xmlNode* node, const char* name, const char* ns) {
  // Checked first: only an element's name and ns may be relied on here, and children also include
  // text and comments.
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  if (std::strcmp(reinterpret_cast<const char*>(node->name), name) != 0) return false;
  return ns == nullptr || (node->ns != nullptr &&
                           std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0);
}

const xmlNode* ChildElement(const xmlNode* parent, const char* name, const char* ns) {
  // Lets Find carry on down a path after a missing step, or from a missing group.
  if (parent == nullptr) return nullptr;
  for (const xmlNode* node = parent->children; node != nullptr; node = node->next) {
    if (IsElementNamed(node, name, ns)) return node;
  }
  return nullptr;
}

std::string LocalName(const xmlNode* element) {
  return reinterpret_cast<const char*>(element->name);
}

// Joins the pieces before trimming, so a comment in the middle does not cut the value: 12<!-- x
// -->34 reads as "1234". Text inside nested elements is left out.
std::string TextOf(const xmlNode* element) {
  std::string text;
  for (const xmlNode* node = element->children; node != nullptr; node = node->next) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
        node->content != nullptr) {
      text += reinterpret_cast<const char*>(node->content);
    }
  }
  return Trim(text);
}

std::string AttributeOf(const xmlNode* element, const char* name) {
  for (const xmlAttr* attribute = element->properties; attribute != nullptr;
       attribute = attribute->next) {
    // The name is compared without its prefix, and an attribute with no content reads the same as
    // a missing one.
    if (std::strcmp(reinterpret_cast<const char*>(attribute->name), name) == 0 &&
        attribute->children != nullptr && attribute->children->content != nullptr) {
      return Trim(reinterpret_cast<const char*>(attribute->children->content));
    }
  }
  return {};
}

// Each step takes the first match and never goes back: for A/B, a second A is not searched when
// the first has no B. An empty path gives the group itself.
const xmlNode* Fields::Find(Path path) const {
  const xmlNode* from = group_;
  for (const char* name : path) from = ChildElement(from, name, ns_);
  return from;
}

std::optional<std::string> Fields::Text(Path path) const {
  const xmlNode* element = Find(path);
  if (element == nullptr) return std::nullopt;
  return TextOf(element);
}

std::string Fields::Required(Path path) const {
  const std::optional<std::string> text = Text(path);
  if (!text || text->empty()) throw Exception("elemento " + Named(path) + " ausente");
  return *text;
}

std::string Fields::Short(Path path, size_t maxSize) const {
  std::string text = Text(path).value_or("");
  if (text.size() > maxSize) {
    throw Exception(Named(path) + " tem mais de " + std::to_string(maxSize) + " caracteres: \"" +
                    host::Echoed(text) + "\"");
  }
  return text;
}

int64_t Fields::Scaled(Path path, int places, bool required) const {
  const std::optional<std::string> text = required ? Required(path) : Text(path);
  // Only an absent element counts as 0; one that is present but empty still goes to ScaledDecimal.
  if (!text) return 0;
  const std::optional<int64_t> value = ScaledDecimal(*text, places);
  if (!value) throw Exception(Named(path) + " não é um valor: \"" + host::Echoed(*text) + "\"");
  return *value;
}

std::optional<int> Fields::Code(Path path) const {
  const std::optional<std::string> text = Text(path);
  if (!text) return std::nullopt;
  int32_t value = 0;
  if (!TryStrToInt(*text, value) || value < 0) {
    throw Exception(Named(path) + " não é um código: \"" + host::Echoed(*text) + "\"");
  }
  return value;
}

int64_t Fields::Number(Path path, size_t maxDigits) const {
  const std::string text = Required(path);
  int64_t value = 0;
  for (const char c : text) {
    // The length is tested before any digit is added, so maxDigits bounds the value; up to 18
    // digits cannot overflow int64_t. Required has already refused empty text, which would skip
    // this loop and give 0.
    if (c < '0' || c > '9' || text.size() > maxDigits) {
      throw Exception(Named(path) + " não é um número de até " + std::to_string(maxDigits) +
                      " dígitos: \"" + host::Echoed(text) + "\"");
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Fields::Date(Path path) const {
  const std::string text = Required(path);
  TDateTime value = 0;
  // Only the first ten characters are read, so "2024-05-31T10:00:00" gives "2024-05-31".
  if (!host::TryFromIso(std::string_view(text).substr(0, 10), value)) {
    throw Exception(Named(path) + " não é uma data: \"" + host::Echoed(text) + "\"");
  }
  return text.substr(0, 10);
}

std::string Fields::Named(Path path) {
  std::string name;
  for (const char* part : path) {
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}

}  // namespace retidos::app
