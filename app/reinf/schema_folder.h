// The Receita's schema files of a folder (the installed ones or --esquemas), each event's and the
// batch envelope's, and the validation of a written document against them. The folder's newest
// revision of each file is used ("R-4010-…_C.xsd" over "…_B.xsd"), so that an office puts a newer
// package there without a new build. Read with the network off.
#pragma once

#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/reinf/reinf_events.h"

namespace retidos::app::reinf {

struct SchemaFree {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};

class SchemaFolder {
 public:
  // Reads every schema the events need; raises UsageError naming the folder and the missing or
  // unreadable file.
  explicit SchemaFolder(const std::string& folder);

  // What the event's schema finds wrong in doc, one line each (empty: valid).
  std::vector<std::string> Check(EventKind kind, xmlDoc* doc) const;
  // The same for a batch envelope.
  std::vector<std::string> CheckBatch(xmlDoc* doc) const;

 private:
  std::vector<std::string> CheckWith(xmlSchema* schema, xmlDoc* doc) const;

  std::map<EventKind, std::unique_ptr<xmlSchema, SchemaFree>> events_;
  std::unique_ptr<xmlSchema, SchemaFree> batch_;
};

}  // namespace retidos::app::reinf
