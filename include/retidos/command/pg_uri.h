// A PostgreSQL URI and its public description: what of it may be shown to the user.
#pragma once

#include <string>

#include "retidos/plugin/export.h"

namespace retidos::host {

// Why the URI cannot be used, or empty when it can: its user information (before the last "@")
// holds an unencoded "/", "?", "#", "@" or a second ":" (a password that libpq would read as
// host, port or database, and then quote), libpq cannot read it, or a port it reads is no number
// (a password without its user's "@"). The scheme may be written in any letter case. The message
// names the URI by its scheme only, never by a part of it.
HOST_API std::string UriRefusal(const std::string& uri);

class HOST_API PgUri {
 public:
  // Reads the URI with libpq's own parser. Raises Exception with UriRefusal's message when the
  // URI cannot be used.
  explicit PgUri(const std::string& uri);

  // The URI as libpq reads it (its scheme in small letters).
  const std::string& Full() const { return full_; }
  // "postgresql://user@host:port/database", built from the parts libpq read (any part that the
  // URI leaves out is left out); never the password, nor any other option.
  const std::string& Public() const { return public_; }

 private:
  std::string full_;
  std::string public_;
};

}  // namespace retidos::host
