// The XML-DSig of an event with libxmlsec1, as the Receita's reduced xmldsig-core-schema.xsd
// wants it: enveloped, placed after the event in the root, inclusive c14n 1.0, RSA-SHA256,
// SHA-256, one reference to the event's id and the certificate alone in KeyInfo.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>

#include "app/reinf/a1_certificate.h"

namespace retidos::app::reinf {

// The signature's template, its values empty: what a signature adds to the document, placed
// where it goes. The unsigned events are validated with it in a copy, so that the schema checks
// everything but the signature's values. Returns the template's node.
xmlNode* AddSignatureTemplate(xmlDoc* doc);

class EventSigner {
 public:
  // The key and certificate of the file; raises UsageError when libxmlsec1 refuses them.
  explicit EventSigner(const A1Certificate& certificate);
  ~EventSigner();
  EventSigner(const EventSigner&) = delete;
  EventSigner& operator=(const EventSigner&) = delete;

  // Signs the event of doc (EventElement) in place; raises InputDataError on a failure.
  void Sign(xmlDoc* doc) const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
};

}  // namespace retidos::app::reinf
