/*
 * Builds test certificates and checks signatures by running command-line tools through the shell.
 * MakeCertificate lets openssl write a key and a self-signed certificate, then packs both into a
 * password-protected PKCS#12 file, and VerifiedByXmlsec later takes that certificate's PEM as its
 * only trust anchor.
 */
#include "tests/app/reinf/reinf_fixtures.h"

#include <stdexcept>

#include "tests/support/command_output.h"

namespace retidos::app::reinf {

namespace {

// Throws on a non-zero exit, so a test stops here instead of going on with a missing certificate
// file.
void Run(const std::string& command) {
  if (RunCommand(command + " 2>&1").Status != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

TestCertificate MakeCertificate(const TempFolder& folder, const std::string& cnpj, int days) {
  const std::string key = (folder / ("a1-" + cnpj + ".key")).string();
  TestCertificate made{(folder / ("a1-" + cnpj + ".pfx")).string(),
                       (folder / ("a1-" + cnpj + ".pem")).string(),
                       folder.Write("senha-" + cnpj + ".txt", std::string(kPassword) + "\n")};
  // The order matters: this command writes the key and the PEM that the next one reads. With
  // -nodes the key stays unencrypted, so the export needs no password for it.
  Run("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + made.Pem +
      "' -days " + std::to_string(days) + " -subj '/CN=EMPRESA DE TESTE:" + cnpj +
      "' -addext 'subjectAltName=otherName:2.16.76.1.3.3;UTF8:" + cnpj + "'");
  Run("openssl pkcs12 -export -inkey '" + key + "' -in '" + made.Pem + "' -out '" + made.Pfx +
      "' -passout 'pass:" + kPassword + "'");
  return made;
}

bool VerifiedByXmlsec(const std::string& file, const std::string& pem) {
  // A signature reference to an id resolves only if xmlsec1 knows which attribute is an ID, so
  // each event element is named here.
  const CommandOutput out =
      RunCommand("xmlsec1 --verify --enabled-key-data x509 --trusted-pem '" + pem +
                 "' --id-attr:id evtServTom --id-attr:id evtServPrest "
                 "--id-attr:id evtRetPF --id-attr:id evtRetPJ --id-attr:id "
                 "evtInfoContri --id-attr:id evtFechaEvPer --id-attr:id "
                 "evtFech '" +
                 file + "' 2>&1");
  return out.Status == 0;
}

std::string BuiltSchemaFolder() {
  return RETIDOS_BINARY_DIR "/reinf/xsd";
}

}  // namespace retidos::app::reinf
