/*
 * Loads a PKCS#12 file into an owned key and certificate and answers questions about them. The
 * constructor either leaves both handles set or throws, so the other methods use them without null
 * checks. CheckFor compares the certificate's dates with the caller's clock and its CNPJ with the
 * caller's root; the constructor does not run it, so the caller has to. KeyDer and CertificateDer
 * share Der to encode the handles, and Cnpj tries the subject alternative name before the common
 * name.
 */
#include "app/reinf/a1_certificate.h"

#include <openssl/crypto.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <array>
#include <optional>
#include <utility>

#include "retidos/command/check_digits.h"
#include "retidos/command/errors.h"
#include "retidos/command/file_contents.h"
#include "retidos/command/message_text.h"

namespace retidos::app::reinf {

namespace {

constexpr const char* kCnpjOid = "2.16.76.1.3.3";
constexpr size_t kCnpjDigits = 14;
constexpr size_t kRootDigits = 8;

struct Pkcs12Free {
  void operator()(PKCS12* file) const { PKCS12_free(file); }
};

std::string FileBytes(const std::string& path) {
  std::optional<std::string> bytes = host::ReadWholeFile(path);
  if (!bytes) throw host::UsageError("Certificado não encontrado: " + host::Echoed(path) + ".");
  return std::move(*bytes);
}

// Built from pointer and length, since the data of an ASN.1 string need not end in a null and may
// hold one inside.
std::string AsText(const ASN1_STRING* value) {
  return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
          static_cast<size_t>(ASN1_STRING_length(value))};
}

std::string OtherNameCnpj(X509* certificate) {
  std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)> names(
      static_cast<GENERAL_NAMES*>(
          X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)),
      GENERAL_NAMES_free);
  if (!names) return "";
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type != GEN_OTHERNAME) continue;
    std::array<char, 64> oid{};
    // The last argument, 1, asks for dotted numbers even where OpenSSL has a name for the id, so
    // that the text can be compared with kCnpjOid.
    OBJ_obj2txt(oid.data(), static_cast<int>(oid.size()), name->d.otherName->type_id, 1);
    const ASN1_TYPE* value = name->d.otherName->value;
    // ASN1_TYPE holds a union: for these three types it has no ASN1_STRING, and a flag, an object
    // or a null would be read as one.
    if (std::string(oid.data()) == kCnpjOid && value->type != V_ASN1_BOOLEAN &&
        value->type != V_ASN1_OBJECT && value->type != V_ASN1_NULL) {
      return host::RegistrationKey(AsText(value->value.asn1_string));
    }
  }
  return "";
}

std::string CommonNameCnpj(X509* certificate) {
  // Zero-filled, so a subject without a common name reads as empty text; a name longer than 255
  // bytes is cut.
  std::array<char, 256> name{};
  X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name.data(),
                            static_cast<int>(name.size()));
  const std::string common = name.data();
  // The last colon counts, as a company's name may hold one: "LOJA: CENTRO LTDA:12345678000195"
  // leaves "12345678000195".
  const size_t colon = common.rfind(':');
  if (colon == std::string::npos) return "";
  return host::RegistrationKey(common.substr(colon + 1));
}

// "dd/mm/aaaa hh:mm" (UTC) of a certificate's date.
std::string ShownDate(const ASN1_TIME* time) {
  std::tm parts{};
  ASN1_TIME_to_tm(time, &parts);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%d/%m/%Y %H:%M UTC", &parts);
  return text.data();
}

// The second pass of OpenSSL's encoding: the caller has asked i2d for the size with a null
// pointer, and write now fills a buffer of that size.
template <typename Writer>
std::string Der(int size, Writer&& write) {
  std::string bytes(static_cast<size_t>(size), '\0');
  // A separate pointer, because i2d moves the one it is given past the bytes it writes.
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  write(&out);
  return bytes;
}

}  // namespace

A1Certificate::A1Certificate(const std::string& path, const std::string& password) : path_(path) {
  const std::string bytes = FileBytes(path);
  const unsigned char* start = reinterpret_cast<const unsigned char*>(bytes.data());
  std::unique_ptr<PKCS12, Pkcs12Free> file(
      d2i_PKCS12(nullptr, &start, static_cast<long>(bytes.size())));
  if (!file) {
    throw host::UsageError("O arquivo " + host::Echoed(path) +
                           " não é um certificado A1 (PKCS#12).");
  }
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  // The parse can succeed on a file that lacks the key or the certificate, so both are tested.
  // Whatever did come out is freed here, as no unique_ptr owns it yet.
  if (PKCS12_parse(file.get(), password.c_str(), &key, &certificate, nullptr) != 1 ||
      key == nullptr || certificate == nullptr) {
    EVP_PKEY_free(key);
    X509_free(certificate);
    throw host::UsageError("A senha informada não abre o certificado " + host::Echoed(path) +
                           ", ou ele não tem a chave e o certificado.");
  }
  key_.reset(key);
  certificate_.reset(certificate);
}

void A1Certificate::CheckFor(const std::string& root, std::time_t now) const {
  const ASN1_TIME* from = X509_get0_notBefore(certificate_.get());
  const ASN1_TIME* until = X509_get0_notAfter(certificate_.get());
  if (X509_cmp_time(from, &now) > 0 || X509_cmp_time(until, &now) < 0) {
    throw host::UsageError("O certificado " + host::Echoed(path_) + " não vale agora: vale de " +
                           ShownDate(from) + " a " + ShownDate(until) + ".");
  }
  const std::string cnpj = Cnpj();
  // The length is tested too, so that a shorter number cannot pass on its first digits. With root
  // 12345678, 12345678000195 passes, and so does any other branch of that root.
  if (cnpj.size() != kCnpjDigits || cnpj.substr(0, kRootDigits) != root) {
    throw host::UsageError("O certificado " + host::Echoed(path_) + " é do CNPJ " +
                           (cnpj.empty() ? std::string("(nenhum)") : cnpj) + ", de raiz " +
                           cnpj.substr(0, kRootDigits) + ", e a empresa tem a raiz " + root + ".");
  }
}

SecretBytes::~SecretBytes() {
  // OPENSSL_cleanse rather than memset, which a compiler may drop when the memory is about to be
  // released.
  OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

SecretBytes A1Certificate::KeyDer() const {
  return SecretBytes(Der(i2d_PrivateKey(key_.get(), nullptr),
                         [this](unsigned char** out) { i2d_PrivateKey(key_.get(), out); }));
}

std::string A1Certificate::CertificateDer() const {
  return Der(i2d_X509(certificate_.get(), nullptr),
             [this](unsigned char** out) { i2d_X509(certificate_.get(), out); });
}

std::string A1Certificate::Cnpj() const {
  std::string cnpj = OtherNameCnpj(certificate_.get());
  return cnpj.empty() ? CommonNameCnpj(certificate_.get()) : cnpj;
}

}  // namespace retidos::app::reinf
