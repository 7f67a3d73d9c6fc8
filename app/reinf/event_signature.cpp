/*
 * Signs event documents in place with libxmlsec1. Building an EventSigner starts the library on
 * first use and loads the certificate's key once; each Sign then marks the event's id, adds an
 * empty signature template and lets the library fill it. The loaded key is shared by all calls and
 * copied for each signature.
 */
#include "app/reinf/event_signature.h"

#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include "app/reinf/event_xml.h"
#include "retidos/command/errors.h"

namespace retidos::app::reinf {

namespace {

const xmlChar* Chars(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// libxmlsec1's messages would go to standard error: the command says what failed itself.
void QuietErrors(const char* /*file*/, int /*line*/, const char* /*func*/,
                 const char* /*errorObject*/, const char* /*errorSubject*/, int /*reason*/,
                 const char* /*msg*/) {}

// libxmlsec1 and its OpenSSL back end, started once for the process and ended at its exit.
class XmlSecLibrary {
 public:
  XmlSecLibrary() {
    // Set before the library starts, so that a failed start is quiet too.
    xmlSecErrorsSetCallback(QuietErrors);
    // The chain stops at the first step that fails, and each step relies on those before it.
    ok_ = xmlSecInit() == 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) == 0 &&
          xmlSecCryptoInit() == 0;
  }
  ~XmlSecLibrary() {
    // Shut down in the reverse of the starting order.
    xmlSecCryptoShutdown();
    xmlSecCryptoAppShutdown();
    xmlSecShutdown();
  }
  XmlSecLibrary(const XmlSecLibrary&) = delete;
  XmlSecLibrary& operator=(const XmlSecLibrary&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

const XmlSecLibrary& Library() {
  // A local static is built on the first call only, so after a failed start each later call throws
  // as well.
  static const XmlSecLibrary kLibrary;
  if (!kLibrary.Ok()) throw host::InputDataError("Não foi possível iniciar a libxmlsec1.");
  return kLibrary;
}

std::string EventId(xmlDoc* doc) {
  xmlNode* event = EventElement(doc);
  xmlChar* id = xmlGetProp(event, Chars("id"));
  std::string text = id != nullptr ? reinterpret_cast<const char*>(id) : "";
  xmlFree(id);
  return text;
}

struct DsigContextFree {
  void operator()(xmlSecDSigCtx* context) const { xmlSecDSigCtxDestroy(context); }
};

}  // namespace

// Owns the loaded key. As a member already built, it also frees the key when EventSigner's
// constructor throws after loading it.
struct EventSigner::Key {
  xmlSecKey* Value = nullptr;
  ~Key() {
    if (Value != nullptr) xmlSecKeyDestroy(Value);
  }
};

xmlNode* AddSignatureTemplate(xmlDoc* doc) {
  std::string reference = EventId(doc);
  // With "#" the id becomes a reference to an element of the same document.
  reference.insert(reference.begin(), '#');
  xmlNode* signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId,
                                                 xmlSecTransformRsaSha256Id, nullptr);
  xmlAddChild(xmlDocGetRootElement(doc), signature);
  xmlNode* ref = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                                 Chars(reference.c_str()), nullptr);
  // Transforms run in the order they are added: the signature is left out first, and what remains
  // is then canonicalized and hashed.
  xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
  xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
  xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
  // An empty place for the certificate, filled at signing from the one loaded with the key.
  xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));
  return signature;
}

EventSigner::EventSigner(const A1Certificate& certificate) : key_(std::make_unique<Key>()) {
  // The library must be running before any key is loaded.
  Library();
  const SecretBytes keyDer = certificate.KeyDer();
  const std::string certificateDer = certificate.CertificateDer();
  key_->Value =
      xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(keyDer.Bytes().data()),
                                   static_cast<xmlSecSize>(keyDer.Bytes().size()),
                                   xmlSecKeyDataFormatDer, nullptr, nullptr, nullptr);
  // Attaches the certificate to the key, from which the signature takes it.
  if (key_->Value == nullptr ||
      xmlSecCryptoAppKeyCertLoadMemory(
          key_->Value, reinterpret_cast<const xmlSecByte*>(certificateDer.data()),
          static_cast<xmlSecSize>(certificateDer.size()), xmlSecKeyDataFormatCertDer) != 0) {
    throw host::UsageError("A libxmlsec1 não aceitou a chave do certificado para assinar.");
  }
}

// Defined here, where Key is complete, as unique_ptr needs in order to delete it.
EventSigner::~EventSigner() = default;

void EventSigner::Sign(xmlDoc* doc) const {
  const xmlChar* idNames[] = {Chars("id"), nullptr};
  // Without a schema or DTD an attribute named id is plain text; registering it lets the "#"
  // reference find the event, so this comes before signing.
  xmlSecAddIDs(doc, EventElement(doc), idNames);
  xmlNode* signature = AddSignatureTemplate(doc);
  std::unique_ptr<xmlSecDSigCtx, DsigContextFree> context(xmlSecDSigCtxCreate(nullptr));
  // The context destroys its signKey, so it gets a duplicate and key_ stays usable for the next
  // event.
  if (context) context->signKey = xmlSecKeyDuplicate(key_->Value);
  if (!context || context->signKey == nullptr || xmlSecDSigCtxSign(context.get(), signature) != 0) {
    throw host::InputDataError("A libxmlsec1 não conseguiu assinar o evento " + EventId(doc) + ".");
  }
}

}  // namespace retidos::app::reinf
