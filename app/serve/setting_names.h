// How serve's messages name its settings: as options and variables on the command line, or,
// under the service, as the files the administrator edits (the token file and the settings
// file, which the service's start script names in the environment).
#pragma once

#include <string>

namespace retidos::app {

// The sign-in token's environment variable.
inline constexpr const char* kServeTokenVariable = "RETIDOS_SERVE_TOKEN";

struct SettingNames {
  bool Service = false;     // under the service, from its start script
  std::string Token;        // what the token's messages start with: the variable or its file
  std::string SetToken;     // how to give a token
  std::string SetTls;       // how to give the certificate and the key
  std::string TlsTogether;  // the message for one of them without the other
  std::string Cert;         // the certificate as its messages name it
  std::string Key;
  std::string MissingFileHint;  // said after a certificate or key not found
  std::string Settings;         // the settings file, under the service

  // What listening on another address than loopback needs: on the command line both the token
  // and HTTPS; under the service, whose token is always there, what is missing.
  std::string ToListenOn(bool hasToken) const;
  // A message about an option's value, under the service followed by the setting to correct:
  // "...; corrija RETIDOS_LISTEN em /etc/default/retidos."
  std::string ToCorrect(const std::string& message, const std::string& setting) const;
  // The option, or under the service the setting and its file: "RETIDOS_PROXY de
  // /etc/default/retidos".
  std::string Of(const std::string& option, const std::string& setting) const;
};

// The names for the certificate and key given as `cert` and `key` (paths on the command line,
// the service's credentials under it).
SettingNames ServeSettingNames(const std::string& cert, const std::string& key);

}  // namespace retidos::app
