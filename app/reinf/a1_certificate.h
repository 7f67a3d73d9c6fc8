// The company's A1 certificate: a PKCS#12 file opened with its password, its private key and its
// own certificate (the chain's others are not sent), and the checks before anything is signed.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace retidos::app::reinf {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// Bytes of a private key, wiped when they go.
class SecretBytes {
 public:
  explicit SecretBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  ~SecretBytes();
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class A1Certificate {
 public:
  // Opens the file; raises UsageError naming the file (never the password) when it cannot be
  // read, is not a PKCS#12 file, or the password does not open it.
  A1Certificate(const std::string& path, const std::string& password);

  // Refuses (UsageError) a certificate not valid at now, with its dates, or of another CNPJ root
  // than root, with the root it holds.
  void CheckFor(const std::string& root, std::time_t now) const;

  // The key and the certificate in DER, for the signer.
  SecretBytes KeyDer() const;
  std::string CertificateDer() const;

  // The CNPJ the certificate names (ICP-Brasil's otherName 2.16.76.1.3.3, or the common name's
  // ":CNPJ" ending); empty when none.
  std::string Cnpj() const;

 private:
  std::string path_;
  std::unique_ptr<EVP_PKEY, KeyFree> key_;
  std::unique_ptr<X509, CertificateFree> certificate_;
};

}  // namespace retidos::app::reinf
