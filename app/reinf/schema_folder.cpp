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
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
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
  xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(path.c_str()), xmlSchemaFreeParserCtxt);
  xmlSchemaSetParserStructuredErrors(parser.get(), IgnoreMessage, nullptr);
  std::unique_ptr<xmlSchema, SchemaFree> schema(xmlSchemaParse(parser.get()));
  if (!schema) {
    throw host::UsageError("O esquema " + host::Echoed(path) + " não pôde ser lido.");
  }
  return schema;
}

void CollectMessage(void* context, xmlError* error) {
  auto* lines = static_cast<std::vector<std::string>*>(context);
  std::string text = error->message != nullptr ? error->message : "";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  lines->push_back(text);
}

}  // namespace

SchemaFolder::SchemaFolder(const std::string& folder) {
  for (EventKind kind : kEventKinds) {
    events_[kind] = ReadSchema(NewestFile(folder, EventName(kind) + "-"));
  }
  batch_ = ReadSchema(NewestFile(folder, kBatchPrefix));
}

std::vector<std::string> SchemaFolder::Check(EventKind kind, xmlDoc* doc) const {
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
  if (xmlSchemaValidateDoc(validation.get(), doc) != 0 && lines.empty()) {
    lines.emplace_back("documento recusado pelo esquema");
  }
  return lines;
}

}  // namespace retidos::app::reinf
