/*
 * Chooses the wording of messages from two environment variables. ServeSettingNames fills in the
 * command-line wording first, then overwrites the parts that the token file and the settings file
 * change. The member functions later combine those parts into sentences, with Service choosing
 * between the two forms.
 */
#include "app/serve/setting_names.h"

#include <cstdlib>

namespace retidos::app {

namespace {

// Set by the service's start script: the file the token came from and the settings file.
constexpr const char* kTokenFileVariable = "RETIDOS_SERVE_TOKEN_FILE";
constexpr const char* kSettingsFileVariable = "RETIDOS_SERVE_SETTINGS_FILE";

std::string Variable(const char* name) {
  // getenv returns null for an unset variable, from which no std::string may be built; unset and
  // empty thus look the same to the callers.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// A setting of the settings file and the path it holds: "/etc/retidos/tls/cert.pem (RETIDOS_CERT
// em /etc/default/retidos)".
std::string FileSetting(const char* setting, const std::string& settings) {
  return Variable(setting) + " (" + setting + " em " + settings + ")";
}

}  // namespace

std::string SettingNames::ToListenOn(bool hasToken) const {
  // Without Service both parts are named even when a token was given: "defina RETIDOS_SERVE_TOKEN
  // e informe --cert e --key".
  return Service && hasToken ? SetTls : SetToken + " e " + SetTls;
}

std::string SettingNames::ToCorrect(const std::string& message, const std::string& setting) const {
  if (!Service) return message;
  const std::string sentence =
      message.ends_with('.') ? message.substr(0, message.size() - 1) : message;
  return sentence + "; corrija " + setting + " em " + Settings + ".";
}

std::string SettingNames::Of(const std::string& option, const std::string& setting) const {
  return Service ? setting + " de " + Settings : option;
}

SettingNames ServeSettingNames(const std::string& cert, const std::string& key) {
  SettingNames names{.Token = kServeTokenVariable,
                     .SetToken = std::string("defina ") + kServeTokenVariable,
                     .SetTls = "informe --cert e --key",
                     .TlsTogether = "Informe --cert e --key juntos.",
                     .Cert = cert,
                     .Key = key,
                     .MissingFileHint = "",
                     .Settings = ""};
  if (const std::string tokenFile = Variable(kTokenFileVariable); !tokenFile.empty()) {
    names.Token = "O token de " + tokenFile;
    names.SetToken = "escreva o token em " + tokenFile;
  }
  // This variable alone decides Service; a token file without it changes only the token's wording.
  if (const std::string settings = Variable(kSettingsFileVariable); !settings.empty()) {
    names.Service = true;
    names.Settings = settings;
    names.SetTls = "defina RETIDOS_CERT e RETIDOS_KEY em " + settings;
    names.TlsTogether = "Defina RETIDOS_CERT e RETIDOS_KEY juntos em " + settings + ".";
    // From here the cert and key arguments are no longer shown: the messages give the paths in the
    // environment, which the administrator can edit.
    names.Cert = FileSetting("RETIDOS_CERT", settings);
    names.Key = FileSetting("RETIDOS_KEY", settings);
    names.MissingFileHint = "; o serviço recebe só arquivos comuns da pasta, não links simbólicos";
  }
  return names;
}

}  // namespace retidos::app
