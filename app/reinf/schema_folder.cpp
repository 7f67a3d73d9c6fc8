/*
 * Loads one libxml2 schema for each event kind and one for the batch envelope, then answers checks
 * with a list of findings in Portuguese. The constructor does all the loading, so an incomplete
 * folder fails there and the checks can count on each schema being present. During a check libxml2
 * calls CollectMessage back with its errors, and the lines gather in a vector that CheckWith owns
 * until the validation is over.
 */
#include "app/reinf/schema_folder.h"

#include <libxml/parserInternals.h>

#include <filesystem>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app::reinf {

namespace {

constexpr const char* kBatchPrefix = "envioLoteEventosAssincrono-";

// The folder's file whose name starts with prefix and ends in .xsd, the last by name.
std::string NewestFile(const std::string& folder, const std::string& prefix) {
  std::string newest;
  std::error_code error;
  // A folder that cannot be opened gives an empty iteration, and so ends in the same message as a
  // missing schema.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Names are compared as text: "_C.xsd" beats "_B.xsd", but "_10.xsd" would lose to "_9.xsd".
    if (name.starts_with(prefix) && name.ends_with(".xsd") && name > newest) newest = name;
  }
  if (newest.empty()) {
    throw host::UsageError("A pasta de esquemas " + host::Echoed(folder) + " não tem o esquema " +
                           prefix + "*.xsd.");
  }
  return (std::filesystem::path(folder) / newest).string();
}

void IgnoreMessage(void* /*context*/, xmlError* /*error*/) {}

std::unique_ptr<xmlSchema, SchemaFree> ReadSchema(const std::string& path) {
  // The loader is a setting of the whole process, not of this parser: other libxml2 parsing in the
  // program is kept off the network too, until another loader is set.
  xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(path.c_str()), xmlSchemaFreeParserCtxt);
  // The messages are dropped because the null schema below reports the failure once; with no
  // handler libxml2 would print them to stderr.
  xmlSchemaSetParserStructuredErrors(parser.get(), IgnoreMessage, nullptr);
  std::unique_ptr<xmlSchema, SchemaFree> schema(xmlSchemaParse(parser.get()));
  if (!schema) {
    throw host::UsageError("O esquema " + host::Echoed(path) + " não pôde ser lido.");
  }
  return schema;
}

// What the schema's error says, in our words: the element, its value when one is at fault.
std::string Finding(const xmlError& error) {
  const auto* node = static_cast<const xmlNode*>(error.node);
  std::string element = node != nullptr && node->name != nullptr
                            ? reinterpret_cast<const char*>(node->name)
                            : std::string("(documento)");
  std::string value;
  if (node != nullptr) {
    // xmlNodeGetContent returns a new string that the caller must free, hence the copy into value
    // before xmlFree. For an element with children it holds their joined text.
    xmlChar* text = xmlNodeGetContent(node);
    value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
  }
  const std::string at =
      "elemento " + element + (error.line > 0 ? " (linha " + std::to_string(error.line) + ")" : "");
  switch (error.code) {
    case XML_SCHEMAV_CVC_PATTERN_VALID:
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
      return at + ": o valor " + host::Echoed(value) + " não tem a forma que o esquema pede";
    case XML_SCHEMAV_CVC_LENGTH_VALID:
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
      return at + ": o valor " + host::Echoed(value) + " tem um tamanho que o esquema não aceita";
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4:
    case XML_SCHEMAV_ELEMENT_CONTENT:
      return at + ": falta um elemento obrigatório ou há um elemento fora de ordem";
    default:
      return at + ": recusado pelo esquema (código " + std::to_string(error.code) + " da libxml2)";
  }
}

// Keeps the errors (not the warnings) of a validation.
void CollectMessage(void* context, xmlError* error) {
  if (error->level < XML_ERR_ERROR) return;
  static_cast<std::vector<std::string>*>(context)->push_back(Finding(*error));
}

}  // namespace

SchemaFolder::SchemaFolder(const std::string& folder) {
  for (EventKind kind : kEventKinds) {
    events_[kind] = ReadSchema(NewestFile(folder, EventName(kind) + "-"));
  }
  batch_ = ReadSchema(NewestFile(folder, kBatchPrefix));
}

std::vector<std::string> SchemaFolder::Check(EventKind kind, xmlDoc* doc) const {
  // at() finds each kind because the constructor fills the map from kEventKinds; a kind left out
  // of that array would raise here.
  return CheckWith(events_.at(kind).get(), doc);
}

std::vector<std::string> SchemaFolder::CheckBatch(xmlDoc* doc) const {
  return CheckWith(batch_.get(), doc);
}

std::vector<std::string> SchemaFolder::CheckWith(xmlSchema* schema, xmlDoc* doc) const {
  std::vector<std::string> lines;
  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
      xmlSchemaNewValidCtxt(schema), xmlSchemaFreeValidCtxt);
  xmlSchemaSetValidStructuredErrors(validation.get(), CollectMessage, &lines);
  // A nonzero result can come without a message, for instance on an internal error. The general
  // line keeps it from reading as valid, which is what an empty list means to the callers.
  if (xmlSchemaValidateDoc(validation.get(), doc) != 0 && lines.empty()) {
    lines.emplace_back("documento recusado pelo esquema");
  }
  return lines;
}

}  // namespace retidos::app::reinf
