// What the EFD-Reinf tests share: a self-signed A1 certificate made with openssl in a test
// folder, and the verification of a signed file with Debian's xmlsec1.
#pragma once

#include <string>

#include "tests/support/temp_folder.h"

namespace retidos::app::reinf {

constexpr const char* kPassword = "s3nh@-do-A1";

struct TestCertificate {
  std::string Pfx;       // the PKCS#12 file
  std::string Pem;       // its certificate alone, for xmlsec1
  std::string Password;  // a file whose first line is the password
};

// A certificate of the CNPJ (ICP-Brasil's otherName and the common name's ending), valid from
// now for days.
TestCertificate MakeCertificate(const TempFolder& folder, const std::string& cnpj, int days = 30);

// Whether xmlsec1 verifies the signed event file with the certificate.
bool VerifiedByXmlsec(const std::string& file, const std::string& pem);

// The schema files the build holds (reinf/xsd/ beside the command).
std::string BuiltSchemaFolder();

}  // namespace retidos::app::reinf
